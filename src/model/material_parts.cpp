/*
 * Names the kinds of material part and condenses an element's parts into the single name text and
 * the single thickness its callers show.
 */
#include "model/material_parts.h"

#include <array>
#include <cmath>

namespace qto::model {

std::string_view MaterialPartKindName(MaterialPartKind kind) {
  // Indexed by the enum's value, so the names must keep the order of MaterialPartKind.
  static constexpr std::array<std::string_view, 4> kNames{"layer", "profile", "constituent", "single"};
  return kNames[static_cast<size_t>(kind)];
}

std::string ElementMaterials::Names() const {
  std::string names;
  for (const MaterialPart& part : parts) {
    if (!names.empty()) names += " / ";
    names += part.name;
  }
  return names;
}

double ElementMaterials::TotalThicknessSI() const {
  double total = 0;
  // Adding one NaN, an unmeasured thickness, would make the whole sum NaN.
  for (const MaterialPart& part : parts)
    if (part.kind == MaterialPartKind::Layer && !std::isnan(part.thicknessSI)) total += part.thicknessSI;
  return total;
}

}  // namespace qto::model
