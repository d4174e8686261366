// The command line and the Qt front end build on the ui layer and the whole engine: their names are
// its own, and it names nothing above it.
#pragma once

namespace qto::ui {}
namespace qto::report {}
namespace qto::load {}
namespace qto::convert {}
namespace qto::model {}
namespace qto::text {}

namespace qto::app {
using namespace qto::ui;
using namespace qto::report;
using namespace qto::load;
using namespace qto::convert;
using namespace qto::model;
using namespace qto::text;
}  // namespace qto::app
