// The material step: the material classes read through the class data loader, then resolved into
// each element's parts. An element's own association wins over its type's; a layer set usage
// names the layer set it uses (the type's, as exporters write it). Densities come from
// Pset_MaterialCommon (IFC4) or IfcGeneralMaterialProperties (IFC2X3), in kg/m³; thicknesses in the project's length unit, kept in m.
#include "load/material_step.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "load/material_rows.h"
#include "load/protected_step.h"
#include "model/cell_readers.h"
#include "text/measure_text.h"

namespace qto::load {

namespace {

using Row = std::vector<std::string>;

double Number(std::string_view text) {
  double value = 0;
  return ParseMeasure(text, value) ? value : kNoMeasure;
}

// "IfcMaterial 100": the class and the id.
std::pair<std::string, std::string> Reference(std::string_view cell) {
  std::string cls, id;
  ExtractCSV1LData(cell, cls, id);
  return {cls, id};
}

// The ids of a one-group list cell.
TRelIds ListIds(std::string_view cell) {
  std::string cls;
  TRelIds ids;
  if (!cell.empty()) ExtractCSVmLData(cell, cls, ids);
  std::erase(ids, std::string());
  return ids;
}

// Runs act(class, ids) for every reference group of a mixed list cell ("(n) <class> <id>..."
// joined by three blanks); an empty cell has none.
template <typename Act>
void ForEachGroup(std::string_view cell, Act act) {
  std::string cls;
  TRelIds ids;
  while (!cell.empty()) {
    std::string_view group;
    ExtractCSVsLFieldSet(cell, group, cell);
    ExtractCSVmLData(group, cls, ids);
    act(cls, ids);
  }
}

class Resolver {
 public:
  Resolver(const MaterialRows& rows, const ProjectModel& model) : rows_(rows), model_(model) {
    lengthToSI_ = model.units.stated[static_cast<size_t>(QuantityKind::Length)].toSI;
    ReadDensities();
  }

  ElementMaterials Resolve(std::string_view cls, std::string_view id) const {
    ElementMaterials materials;
    const MaterialRows::Table* table = rows_.Of(cls);
    const Row* row = table ? table->Row(id) : nullptr;
    if (!row) return materials;
    if (cls == "IfcMaterial") {
      materials.parts.push_back(Single(id));
    } else if (cls == "IfcMaterialList") {
      for (const std::string& material : ListIds(table->Cell(*row, "Materials"))) materials.parts.push_back(Single(material));
    } else if (cls == "IfcMaterialLayerSetUsage") {
      const auto [setClass, setId] = Reference(table->Cell(*row, "ForLayerSet"));
      return Resolve(setClass, setId);
    } else if (cls == "IfcMaterialProfileSetUsage") {
      const auto [setClass, setId] = Reference(table->Cell(*row, "ForProfileSet"));
      return Resolve(setClass, setId);
    } else if (cls == "IfcMaterialLayerSet") {
      materials.setName = table->Cell(*row, "LayerSetName");
      for (const std::string& layer : ListIds(table->Cell(*row, "MaterialLayers"))) materials.parts.push_back(Layer(layer));
    } else if (cls == "IfcMaterialProfileSet") {
      materials.setName = table->Cell(*row, "Name");
      for (const std::string& profile : ListIds(table->Cell(*row, "MaterialProfiles")))
        materials.parts.push_back(Part(MaterialPartKind::Profile, {"IfcMaterialProfile", "IfcMaterialProfileWithOffsets"}, profile));
    } else if (cls == "IfcMaterialConstituentSet") {
      materials.setName = table->Cell(*row, "Name");
      for (const std::string& constituent : ListIds(table->Cell(*row, "MaterialConstituents")))
        materials.parts.push_back(Part(MaterialPartKind::Constituent, {"IfcMaterialConstituent"}, constituent));
    } else if (cls == "IfcMaterialLayer" || cls == "IfcMaterialLayerWithOffsets") {
      materials.parts.push_back(Layer(id));
    } else if (cls == "IfcMaterialProfile" || cls == "IfcMaterialProfileWithOffsets") {
      materials.parts.push_back(Part(MaterialPartKind::Profile, {cls}, id));
    } else if (cls == "IfcMaterialConstituent") {
      materials.parts.push_back(Part(MaterialPartKind::Constituent, {cls}, id));
    }
    return materials;
  }

 private:
  void ReadDensities() {
    // Exporters write densities in kg/m³ whatever their length unit; the units file states no
    // mass density unit of its own.
    constexpr double densityToSI = 1;
    if (const MaterialRows::Table* props = rows_.Of("IfcMaterialProperties")) {
      for (const Row& row : props->rows) {
        const std::string material = Reference(props->Cell(row, "Material")).second;
        ForEachGroup(props->Cell(row, "Properties"), [&](const std::string& cls, const TRelIds& ids) {
          if (cls != "IfcPropertySingleValue") return;
          for (const std::string& id : ids) {
            const size_t found = model_.PropertySingleValueData.FindFirst(id);
            if (found == SingleValueTable::npos) continue;
            const SingleValueTable::Row& value = model_.PropertySingleValueData[found];
            if (std::string_view(value.name) == "MassDensity") density_[material] = Number(value.value) * densityToSI;
          }
        });
      }
    }
    if (const MaterialRows::Table* props = rows_.Of("IfcGeneralMaterialProperties"))
      for (const Row& row : props->rows) {
        const double density = Number(props->Cell(row, "MassDensity"));
        if (!std::isnan(density)) density_[Reference(props->Cell(row, "Material")).second] = density * densityToSI;
      }
  }

  // The material of the id: its name, category and density, as a single part.
  MaterialPart Single(std::string_view id) const {
    MaterialPart part;
    const MaterialRows::Table* table = rows_.Of("IfcMaterial");
    const Row* row = table ? table->Row(id) : nullptr;
    if (!row) {
      part.name = kNoMaterialName;
      return part;
    }
    part.name = table->Cell(*row, "Name");
    part.category = table->Cell(*row, "Category");
    const auto density = density_.find(std::string(id));
    if (density != density_.end()) part.densitySI = density->second;
    return part;
  }

  MaterialPart Layer(std::string_view id) const {
    MaterialPart part = Part(MaterialPartKind::Layer, {"IfcMaterialLayer", "IfcMaterialLayerWithOffsets"}, id);
    return part;
  }

  // A layer, profile or constituent: its material, and what the part itself says.
  MaterialPart Part(MaterialPartKind kind, std::initializer_list<std::string_view> classes, std::string_view id) const {
    for (const std::string_view cls : classes) {
      const MaterialRows::Table* table = rows_.Of(cls);
      const Row* row = table ? table->Row(id) : nullptr;
      if (!row) continue;
      const std::string material = Reference(table->Cell(*row, "Material")).second;
      MaterialPart part = material.empty() ? MaterialPart{} : Single(material);
      if (material.empty()) part.name = kNoMaterialName;
      part.kind = kind;
      const std::string_view category = table->Cell(*row, "Category");
      if (!category.empty()) part.category = category;
      const double thickness = Number(table->Cell(*row, "LayerThickness"));
      if (!std::isnan(thickness)) part.thicknessSI = thickness * lengthToSI_;
      part.fraction = Number(table->Cell(*row, "Fraction"));
      part.ventilated = table->Cell(*row, "IsVentilated") == "TRUE";
      return part;
    }
    MaterialPart part;
    part.kind = kind;
    part.name = kNoMaterialName;
    return part;
  }

  const MaterialRows& rows_;
  const ProjectModel& model_;
  double lengthToSI_ = 1;
  std::unordered_map<std::string, double> density_;  // by material id, kg/m³
};

// The element rows by id, and each typed element's type id.
MaterialTable ResolveElements(const MaterialRows& rows, const ProjectModel& model) {
  MaterialTable table;
  const MaterialRows::Table* associations = rows.Of("IfcRelAssociatesMaterial");
  if (!associations) return table;
  std::unordered_map<std::string_view, size_t> elementRow;
  for (size_t r = 0; r < model.BldgElementData.size(); ++r) {
    const TifcRow& row = model.BldgElementData[r];
    if (!row.values.empty()) elementRow.emplace(row.values[0].value.view(), r);
  }
  // What each object is associated with, its own association the last one written.
  std::unordered_map<std::string, std::pair<std::string, std::string>> materialOf;
  for (const Row& row : associations->rows) {
    const auto relating = Reference(associations->Cell(row, "RelatingMaterial"));
    ForEachGroup(associations->Cell(row, "RelatedObjects"), [&](const std::string&, const TRelIds& ids) {
      for (const std::string& id : ids)
        if (!id.empty()) materialOf[id] = relating;
    });
  }
  std::unordered_map<std::string_view, std::string_view> typeOf;
  if (const TIfcRelsA* typed = model.AIfcRels.Find("IfcRelDefinesByType"))
    for (const TIfcRelsStored& record : typed->IfcRels) typeOf.emplace(record.relatedId, record.relatingId);

  const Resolver resolver(rows, model);
  for (const auto& [id, r] : elementRow) {
    auto found = materialOf.find(std::string(id));
    if (found == materialOf.end()) {
      const auto type = typeOf.find(id);
      if (type != typeOf.end()) found = materialOf.find(std::string(type->second));
    }
    if (found == materialOf.end()) continue;
    ElementMaterials materials = resolver.Resolve(found->second.first, found->second.second);
    if (materials.parts.empty()) continue;
    if (table.size() <= r) table.resize(r + 1);
    table[r] = std::move(materials);
  }
  return table;
}

}  // namespace

void LoadMaterials(LoadState& s) {
  Protected(s.log, kWarning, [&] {
    MaterialRows rows;
    s.ctx.materialRows = &rows;
    struct Reset {
      LoadContext& ctx;
      ~Reset() { ctx.materialRows = nullptr; }
    } reset{s.ctx};
    // A project converted before the material classes has none of their files: it has no materials.
    if (!std::filesystem::exists(s.ctx.prjdir + "IfcRelAssociatesMaterial.csv")) return;
    for (const std::string_view cls : kMaterialClasses) {
      const std::string ifcClass(cls);
      if (std::filesystem::exists(s.ctx.prjdir + ifcClass + ".csv")) ExtractCSVData(s.ctx, ifcClass);
    }
    s.model.elementMaterials = ResolveElements(rows, s.model);
  });
}

}  // namespace qto::load
