// The tests name the engine's and the window's types plainly: every layer's names are theirs. The
// layering test holds this list to src/layers.txt.
#pragma once

namespace qto::text {}
namespace qto::geometry {}
namespace qto::convert {}
namespace qto::model {}
namespace qto::load {}
namespace qto::report {}
namespace qto::ui {}
namespace qto::app {}

namespace qto::test {
using namespace qto::text;
using namespace qto::geometry;
using namespace qto::convert;
using namespace qto::model;
using namespace qto::load;
using namespace qto::report;
using namespace qto::ui;
using namespace qto::app;
}  // namespace qto::test
