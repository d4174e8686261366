// For the profile makers: a profile from loops known not to cross themselves (built from checked
// parameters), which skips ArbitraryProfile's crossing test but is otherwise the same.
#pragma once

#include <optional>
#include <vector>

#include "geometry/profile.h"

namespace qto::geometry {

std::optional<Profile> ProfileOfSimpleLoops(Loop outer, std::vector<Loop> holes = {});

}  // namespace qto::geometry
