// The load builds on the project model and the text layer: their names are its own, and it names
// nothing above it.
#pragma once

namespace qto::model {}
namespace qto::text {}

namespace qto::load {
using namespace qto::model;
using namespace qto::text;
}  // namespace qto::load
