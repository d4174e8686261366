// What makes a file's reading untrustworthy, told before its class files are written: a file cut
// short, an id given twice or too large to look up (refused, or a file cut short taken with a
// warning when asked), GlobalIds given to several instances and strings that are not UTF-8
// (warnings: the rows stay, but comparisons by GlobalId and the text's bytes would mislead).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_schema.h"
#include "convert/step_reader.h"
#include "text/log.h"
#include "convert/layer.h"

namespace qto::convert {

// Throws a file error naming `path` for a repeated id, an id of 2^63 or more, and a text cut short
// unless `allowTruncated`; a text cut short and allowed gets a warning line in `log`.
void RefuseDamagedText(const TextFindings& findings, std::string_view text, const std::string& path,
                       bool allowTruncated, const Log& log);

// The warning for GlobalIds that several listed instances share (the first attribute of every
// class whose first field is GlobalId), with the count and the first few; empty when there are none.
std::string SharedGlobalIdsWarning(const std::vector<TifcClassItem>& ifcClassItemList);

// The warning for `strings` strings whose bytes were not UTF-8 and were read as ISO 8859-1.
std::string Latin1Warning(size_t strings);

}  // namespace qto::convert
