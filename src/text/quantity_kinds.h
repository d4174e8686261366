// The vocabulary of quantity kinds: one row per kind (area, length, volume, weight, count) with
// everything the program spells about it, the IFC quantity class and its value attribute, the
// configuration files of its columns, the IFC unit type and the SI unit. The conversion (units
// file) and the model (columns, load order, unit conversion, unit symbols) both derive their
// tables from it, which is why it lives in the lowest layer: adding a kind is one row here plus
// its data files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qto::text {

// What a quantity column measures: None for the type, classification and property columns.
enum class QuantityKind : uint8_t { None, Area, Length, Volume, Weight, Count };

struct QuantityKindRow {
  QuantityKind kind;
  std::string_view name;            // as log lines name it: "area"
  std::string_view ifcClass;        // the IFC quantity class: "IfcQuantityArea"
  std::string_view valueAttribute;  // its value attribute: "AreaValue"
  // The columns of this kind are listed in "QTO-col-" + "IfcSpace" or "IfcBldgElement" + this.
  std::string_view columnFile;
  std::string_view unitType;  // the IFC unit type: "AREAUNIT"; empty: counted, in no unit
  std::string_view siSymbol;  // the unit the SI take-off writes: "m²"
  // The power of the length unit this kind's unit is: an area or volume unit a file does not
  // state is its length unit squared or cubed. 0: not a power of length.
  int lengthPower;
  // Whether the geometry measures it (areas, lengths, volumes of the bodies).
  bool geometric;
  // Whether its values add up over objects (metres of wall, square metres of floor). A length
  // column that measures one object's own dimension does not (AddsUp below).
  bool addsUp;
};

// In the order the quantity classes are loaded and their columns configured.
inline constexpr std::array<QuantityKindRow, 5> kQuantityKinds{{
    {QuantityKind::Area, "area", "IfcQuantityArea", "AreaValue", "QuantityArea.txt", "AREAUNIT", "m²", 2, true, true},
    {QuantityKind::Length, "length", "IfcQuantityLength", "LengthValue", "QuantityLength.txt", "LENGTHUNIT", "m", 1,
     true, true},
    {QuantityKind::Volume, "volume", "IfcQuantityVolume", "VolumeValue", "QuantityVolume.txt", "VOLUMEUNIT", "m³", 3,
     true, true},
    {QuantityKind::Weight, "weight", "IfcQuantityWeight", "WeightValue", "QuantityWeight.txt", "MASSUNIT", "kg", 0,
     false, true},
    {QuantityKind::Count, "count", "IfcQuantityCount", "CountValue", "QuantityCount.txt", "", "", 0, false, true},
}};

// Every kind has a row; the enum's values are the rows' positions plus one (None has no row).
constexpr size_t kQuantityKindSlots = kQuantityKinds.size() + 1;
static_assert([] {
  for (size_t k = 0; k < kQuantityKinds.size(); ++k)
    if (static_cast<size_t>(kQuantityKinds[k].kind) != k + 1) return false;
  return true;
}());

// The row of a kind; None has none.
constexpr const QuantityKindRow* RowOf(QuantityKind kind) {
  const size_t slot = static_cast<size_t>(kind);
  return slot == 0 || slot > kQuantityKinds.size() ? nullptr : &kQuantityKinds[slot - 1];
}

// The row of an IFC quantity class ("IfcQuantityVolume"), or null.
constexpr const QuantityKindRow* RowOfClass(std::string_view ifcClass) {
  for (const QuantityKindRow& row : kQuantityKinds)
    if (row.ifcClass == ifcClass) return &row;
  return nullptr;
}

// The row of an IFC unit type ("LENGTHUNIT"), or null.
constexpr const QuantityKindRow* RowOfUnitType(std::string_view unitType) {
  if (unitType.empty()) return nullptr;
  for (const QuantityKindRow& row : kQuantityKinds)
    if (row.unitType == unitType) return &row;
  return nullptr;
}

// The quantity classes in load order.
constexpr std::array<std::string_view, kQuantityKinds.size()> QuantityClassNames() {
  std::array<std::string_view, kQuantityKinds.size()> names{};
  for (size_t k = 0; k < kQuantityKinds.size(); ++k) names[k] = kQuantityKinds[k].ifcClass;
  return names;
}

// The kinds that have a unit, in the order a units file and the units line list them: the powers
// of length by power (length, area, volume), then the others (mass).
inline constexpr std::array<QuantityKind, 4> kUnitKinds = [] {
  std::array<QuantityKind, 4> kinds{};
  size_t n = 0;
  for (int power = 1; power <= 3; ++power)
    for (const QuantityKindRow& row : kQuantityKinds)
      if (!row.unitType.empty() && row.lengthPower == power) kinds[n++] = row.kind;
  for (const QuantityKindRow& row : kQuantityKinds)
    if (!row.unitType.empty() && row.lengthPower == 0) kinds[n++] = row.kind;
  return kinds;
}();
static_assert([] {
  size_t withUnit = 0;
  for (const QuantityKindRow& row : kQuantityKinds) withUnit += !row.unitType.empty();
  return withUnit == kUnitKinds.size();
}());

// The words that end the name of a length column measuring one object's own dimension: its
// values do not add up over objects, as metres of wall or of skirting do.
inline constexpr std::array<std::string_view, 7> kSingleObjectDimensions{
    "Width", "Height", "Depth", "Thickness", "Diameter", "Spacing", "Elevation"};

// Whether the values of a quantity column of `kind` named `name` add up over objects.
constexpr bool AddsUp(QuantityKind kind, std::string_view name) {
  const QuantityKindRow* row = RowOf(kind);
  if (!row || !row->addsUp) return false;
  if (kind != QuantityKind::Length) return true;
  for (std::string_view word : kSingleObjectDimensions)
    if (name.ends_with(word)) return false;
  return true;
}

}  // namespace qto::text
