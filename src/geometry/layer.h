// The geometry builds on the text layer only: the conversion hands it the file's text and its
// instance index, and takes back the measured quantities.
#pragma once

namespace qto::text {}

namespace qto::geometry {
using namespace qto::text;
}  // namespace qto::geometry
