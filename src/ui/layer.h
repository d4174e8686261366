// The toolkit-neutral window builds on the layers of its row in src/layers.txt (the reports, the
// load, the conversion for its job, the model, the text layer; the geometry only through the
// conversion): their names are its own, and it names nothing above it. Each file includes the
// header of every name it uses, so the include's folder tells the name's layer.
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
