// The profiles of swept solids (IfcProfileDef and its kinds) as exact profiles (profile.h), placed
// by their Position. An open (curve) profile, a composite one or a shape feature the profile
// builders do not make (a sloped flange) is unread, named by its entity.
#pragma once

#include <string_view>

#include "geometry/profile.h"
#include "geometry/read_context.h"

namespace qto::geometry {

Profile ReadProfile(ReadContext& context, std::string_view reference);

}  // namespace qto::geometry
