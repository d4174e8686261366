// The quantity kinds' table and what is derived from it: the order units are listed in, which
// columns add up over objects, and the lookups by class and unit type.
#include "text/quantity_kinds.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qto::text {
namespace {

// The units file and the units line list length, area, volume, mass: files written before rely on
// that order, and area and volume units are derived from the first.
TEST(QuantityKinds, UnitKindsAreListedLengthFirstThenByPowerThenMass) {
  EXPECT_EQ(kUnitKinds, (std::array{QuantityKind::Length, QuantityKind::Area, QuantityKind::Volume, QuantityKind::Weight}));
}

TEST(QuantityKinds, LookupsFindTheRowOfEachSpelling) {
  for (const QuantityKindRow& row : kQuantityKinds) {
    EXPECT_EQ(RowOf(row.kind), &row);
    EXPECT_EQ(RowOfClass(row.ifcClass), &row);
    if (!row.unitType.empty()) {
      EXPECT_EQ(RowOfUnitType(row.unitType), &row);
    }
  }
  EXPECT_EQ(RowOf(QuantityKind::None), nullptr);
  EXPECT_EQ(RowOfClass("IfcQuantityTime"), nullptr);
  EXPECT_EQ(RowOfClass("ifcquantityarea"), nullptr);
  EXPECT_EQ(RowOfUnitType(""), nullptr);  // a count's row has no unit type
  EXPECT_EQ(RowOfUnitType("TIMEUNIT"), nullptr);
}

TEST(QuantityKinds, ColumnsAddUpUnlessTheyMeasureOneObjectsOwnDimension) {
  struct Case {
    QuantityKind kind;
    std::string_view name;
    bool addsUp;
  };
  const Case cases[] = {
      {QuantityKind::Area, "NetSideArea", true},     {QuantityKind::Volume, "NetVolume", true},
      {QuantityKind::Weight, "GrossWeight", true},   {QuantityKind::Count, "Count", true},
      {QuantityKind::Length, "Length", true},        {QuantityKind::Length, "NetPerimeter", true},
      {QuantityKind::Length, "Width", false},        {QuantityKind::Length, "Height", false},
      {QuantityKind::Length, "ClearHeight", false},  {QuantityKind::Length, "Depth", false},
      {QuantityKind::Length, "Thickness", false},    {QuantityKind::Length, "NominalDiameter", false},
      {QuantityKind::None, "Type", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AddsUp(c.kind, c.name), c.addsUp) << c.name;
}

}  // namespace
}  // namespace qto::text
