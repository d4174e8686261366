// The classes a take-off counts: every element a building or a road is priced by (built elements,
// distribution elements, furnishings, assemblies, accessories, reinforcement) and the quantity
// classes that measure them. An instance of one of them that the conversion schema does not list
// is lost to the take-off, so the conversion counts those and says so.
#pragma once

#include <span>
#include <string_view>

#include "convert/layer.h"

namespace qto::convert {

std::span<const std::string_view> TakeOffClasses();

}  // namespace qto::convert
