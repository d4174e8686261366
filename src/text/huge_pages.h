// Large tables that are written once from end to end (an index by id, a list reserved for a whole
// piece of the file) fault in a page at a time: asked for in huge pages they fault once per 2 MB.
#pragma once

#include <cstddef>

namespace qto::text {

// Asks the kernel to back the whole 2 MB pages inside [data, data + bytes) with huge pages, where
// it does that on request; does nothing elsewhere, or for less than one huge page.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace qto::text
