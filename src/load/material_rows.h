// The rows of the material classes as the material handlers read them: every cell of every row,
// by class and column name, for the material step to resolve into each element's parts once all
// of them are read (a layer set usage names its set, the set its layers, a layer its material).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "load/layer.h"

namespace qto::load {

struct MaterialRows {
  struct Table {
    std::vector<std::string> columns;  // column k names cell k; cell 0 is the id
    std::vector<std::vector<std::string>> rows;
    std::unordered_map<std::string, size_t> rowOfId;

    // The row of the id, or null.
    const std::vector<std::string>* Row(std::string_view id) const {
      const auto found = rowOfId.find(std::string(id));
      return found == rowOfId.end() ? nullptr : &rows[found->second];
    }
    // The cell of the named column, empty when the class or row has none.
    std::string_view Cell(const std::vector<std::string>& row, std::string_view column) const {
      for (size_t k = 0; k < columns.size() && k < row.size(); ++k)
        if (columns[k] == column) return row[k];
      return {};
    }
  };
  std::unordered_map<std::string, Table> tables;

  const Table* Of(std::string_view ifcClass) const {
    const auto found = tables.find(std::string(ifcClass));
    return found == tables.end() ? nullptr : &found->second;
  }
};

// The material classes the material step reads, in the order it reads them.
inline constexpr std::string_view kMaterialClasses[] = {
    "IfcMaterial",
    "IfcMaterialProperties",
    "IfcGeneralMaterialProperties",
    "IfcMaterialList",
    "IfcMaterialLayer",
    "IfcMaterialLayerWithOffsets",
    "IfcMaterialLayerSet",
    "IfcMaterialLayerSetUsage",
    "IfcMaterialProfile",
    "IfcMaterialProfileWithOffsets",
    "IfcMaterialProfileSet",
    "IfcMaterialProfileSetUsage",
    "IfcMaterialConstituent",
    "IfcMaterialConstituentSet",
    "IfcRelAssociatesMaterial",
};

}  // namespace qto::load
