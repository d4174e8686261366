// The toolkit-neutral window builds on the whole engine: their names are its own, and it names
// nothing above it.
#pragma once

namespace qto::report {}
namespace qto::load {}
namespace qto::convert {}
namespace qto::model {}
namespace qto::text {}

namespace qto::ui {
using namespace qto::report;
using namespace qto::load;
using namespace qto::convert;
using namespace qto::model;
using namespace qto::text;
}  // namespace qto::ui
