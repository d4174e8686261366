// The project model builds on the text layer: their names are its own, and it names nothing above
// it.
#pragma once

namespace qto::text {}

namespace qto::model {
using namespace qto::text;
}  // namespace qto::model
