// The command line and the Qt front end build on the ui layer and the layers below it that its row
// in src/layers.txt lists (not the geometry, which only the conversion uses): their names are its
// own, and it names nothing above it. Each file includes the header of every name it uses, so the
// include's folder tells the name's layer.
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
