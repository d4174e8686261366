// What each building element is made of: its material parts (layers in order, profiles,
// constituents, or its single materials) and the name of the set they come from. The load fills
// the table, one entry per element row; the reports' material columns and the material report
// read it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/layer.h"

namespace qto::model {

enum class MaterialPartKind : uint8_t { Layer, Profile, Constituent, Single };

// "layer", "profile", "constituent", "single", as the material report writes them.
std::string_view MaterialPartKindName(MaterialPartKind kind);

inline constexpr double kNoMeasure = std::numeric_limits<double>::quiet_NaN();

struct MaterialPart {
  MaterialPartKind kind = MaterialPartKind::Single;
  std::string name;      // the material's name; a layer without a material has kNoMaterialName
  std::string category;  // the part's category, else the material's
  double thicknessSI = kNoMeasure;  // of a layer, in m
  double fraction = kNoMeasure;     // of a constituent, of the element's volume
  double densitySI = kNoMeasure;    // kg/m³
  bool ventilated = false;          // a layer that is an air gap
};

// The name a layer without a material is given.
inline constexpr std::string_view kNoMaterialName = "(no material)";

struct ElementMaterials {
  std::string setName;  // the layer, profile or constituent set's name
  std::vector<MaterialPart> parts;

  // The parts' names in order, " / " between: the Material column.
  std::string Names() const;
  // The sum of the layers' thicknesses, in m (0 without layers).
  double TotalThicknessSI() const;
};

// Per element row of BldgElementData, its materials; shorter than the rows when the last ones
// have none.
using MaterialTable = std::vector<ElementMaterials>;

}  // namespace qto::model
