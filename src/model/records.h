// The record types of the project model: column definitions, rows, building-element classes,
// classification systems and the small sequences the loader passes around. Plain data; the
// tables that hold them live in ProjectModel (project_model.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/cell_text.h"
#include "text/quantity_kinds.h"
#include "model/layer.h"

namespace qto::model {

// One column definition. fieldused "T" marks a column the handlers take; fieldtype is a two-letter
// code: "VC" value, "1L"/"mL"/"sL" reference cells, "ID" own id, "AT" a name, "VA" a quantity value;
// kind is what a quantity column measures (text/quantity_kinds.h).

struct TifcCol {
  std::string fieldused;
  std::string fieldtype;
  std::string prefix;
  std::string fieldname;
  std::string synonym;
  QuantityKind kind = QuantityKind::None;
};

using TifcHead = std::vector<TifcCol>;

// The columns of a head by the names a value may carry: each column's fieldname and its synonym
// (when it has one), the first column winning a name two share. The names view the head.
std::unordered_map<std::string_view, size_t> ColumnsByName(const TifcHead& head);

// A column definition's fieldtype as a code, so that the handlers of each cell compare a byte
// rather than text. Other: any code the handlers do not test.
enum class FieldType : uint8_t { Other, VC, OneL, mL, sL, ID, AT, VA };

FieldType FieldTypeOf(std::string_view fieldtype);

struct TifcValue {
  CellText value;
};

// One row: the instance's IFC class and its cells; values[0] is the instance id.
struct TifcRow {
  std::string IfcClass;
  std::vector<TifcValue> values;
};

// One column of a building-element class, mapped to a combined column (-1: none).
struct TifcMemberCol {
  std::string fieldname;
  int32_t combCol = 0;
};

// One building-element class with its type (or style) class. Read "T" with a non-empty
// TypeOrStyle makes the load read the type class too.
struct TIfcMemberClass {
  std::string IfcClass;
  std::string TypeOrStyle;
  std::string Read;
  std::vector<TifcMemberCol> cols;
  std::vector<TifcMemberCol> tcols;
};

using TIfcMemberSet = std::vector<TIfcMemberClass>;

// One classification system. The two indexes are positions in SpaceQuantityHead when AppliesTo is
// exactly "IfcSpace", else in CombBldgElementQuantityHead.
struct TInfoClassSystemTable {
  std::string ICSname;
  std::string ICStable;
  std::string AppliesTo;
  int32_t IndexInQuantityHeadForName = 0;
  int32_t IndexInQuantityHeadForCode = 0;
  std::string SinglePropertyForName;
  std::string SinglePropertyForCode;
};

// A value collected from a property set for a quantity column. The value views the nominal value
// in the single-value table, which stays as it is until the load ends.
struct TDimensionProperty {
  int32_t DimensionCol = 0;
  std::string_view DimensionValue;
  std::string SinglePropertyValueId;
  std::string PropertySetId;
};

using TPSets = std::vector<std::string>;
using TRelIds = std::vector<std::string>;
using TArrayOfInteger = std::vector<int32_t>;

}  // namespace qto::model
