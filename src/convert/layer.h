// The conversion builds on the text layer: their names are its own, and it names nothing above it.
#pragma once

namespace qto::text {}

namespace qto::convert {
using namespace qto::text;
}  // namespace qto::convert
