// The load's steps, each as the numbered comment says; the log texts, blanks included, are the
// ones a user has come to read in the memo.
#include "load/load_steps.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <utility>

#include "load/computed_values.h"
#include "load/material_step.h"
#include "load/measured_values.h"
#include "load/protected_step.h"
#include "load/quantity_files.h"
#include "load/unread_classes.h"
#include "model/takeoff_config.h"
#include "text/assert.h"
#include "text/error.h"
#include "text/task_group.h"

namespace qto::load {

namespace {

// Property sets are loaded in two halves at once past twice this many bytes of rows.
constexpr size_t kPropertySetPartBytes = size_t{32} << 10;

// A step that loads one class and sorts the sets it made, between two log lines.
struct ClassStep {
  std::string_view before;
  std::string_view ifcClass;
  std::initializer_list<std::string_view> sortedSets;
  std::string_view after;
};

void Run(LoadState& s, const ClassStep& step) {
  s.log(step.before);
  s.Load(std::string(step.ifcClass));
  for (std::string_view set : step.sortedSets) {
    s.Sort(set);
    // The steps after it query the set by bisection.
    QTO_ASSERT(!s.model.AIfcRels.Find(set) || s.model.AIfcRels.InOrder(set));
  }
  s.log(step.after);
}

// Numbers every element quantity's name as a source, in the order of the sorted names.
QuantityTargets::SourceCodes RankElementQuantities(ProjectModel& model) {
  QuantityTargets::SourceCodes codes;
  // An element quantity without a name is ranked as the empty name.
  codes.emplace("", model.quantitySources.Register(SourceKind::Quantities, ""));
  if (const TIfcRelsA* names = model.AIfcRels.Find(kElementQuantityNames))
    for (const TIfcRelsStored& record : names->IfcRels)
      if (!codes.contains(record.related))
        codes.emplace(record.related, model.quantitySources.Register(SourceKind::Quantities, record.related));
  return codes;
}

}  // namespace

void PrepareModel(LoadState& s) {
  ProjectModel& model = s.model;
  model.iFSep.assign(1, '\t');
  model.units = ReadProjectUnits(s.ctx.prjdir);
}

void ReadAccentsAndProjectFiles(LoadState& s) {
  ReadAccentsFile(AccentsMode::Load, s.ctx.exedir, s.model.substitution, s.log);
  for (const std::string& name : s.config.ProjectFiles()) s.log("reading " + name + " from the project folder");
}

void LoadProjectStructure(LoadState& s) {
  Run(s, {"loading Ifc Project ...", "IfcProject", {}, "   done."});
  Run(s, {"loading Ifc RelAggregates ...", "IfcRelAggregates", {"IfcRelAggregates", "IfcRelAggregates_inverse"},
          "   done."});
  Run(s, {"loading Ifc Site ...", "IfcSite", {}, "   done."});
  Run(s, {"loading Ifc Building ...", "IfcBuilding", {}, "   done."});
  Run(s, {"loading Ifc RelDefinesByType ...", "IfcRelDefinesByType", {"IfcRelDefinesByType"}, "   done"});
}

void LoadClassificationSystems(LoadState& s) {
  s.log("reading QTO-InformationClasssificationSystemsTables.txt");
  Protected(s.log, kWarning, [&] {
    LoadInformationClassificationSystems(s.model, s.config);
    s.log("   done.");
  });
}

void LoadSpaces(LoadState& s) {
  const Log& log = s.log;
  // 8.
  log("loading Spaces Quantity columns definitions ...");
  ExtractQuantityColumns(s.model, s.config, "IfcSpace");
  log("   done.");

  // 9.
  log("loading Space Common columns definitions ...");
  ExtractSpaceCommonColumns(s.model, s.config);
  log("   done.");

  // 10.
  Run(s, {"loading Ifc Spaces ...", "IfcSpace", {}, "   done."});

  // 11. Zones, or space types when there are none. The conversion writes every listed class file,
  //     header-only when the model has no instance, so a zone file without rows counts as missing.
  const bool zonesLoaded = Protected(log, nullptr, [&] {
    Run(s, {"      loading Ifc RelAssignsToGroup ...", "IfcRelAssignsToGroup", {"IfcRelAssignsToGroup"}, "         done"});
    log("      loading Ifc Zone");
    if (s.Load("IfcZone") == 0) throw FileError(s.ctx.prjdir + "IfcZone.csv", "no zone");
    log("         done");
  });
  if (!zonesLoaded) Run(s, {"      alternate Ifc SpaceType", "IfcSpaceType", {}, "      done"});
}

void LoadStoreys(LoadState& s) {
  Run(s, {"loading Ifc Building Storeys ...", "IfcBuildingStorey", {}, "   done."});
  Run(s, {"loading Ifc RelContainedInSpatialStructure ...", "IfcRelContainedInSpatialStructure",
          {"IfcRelContainedInSpatialStructure", "IfcRelContainedInSpatialStructure_inverse"}, "   done"});
}

void LoadElementConfiguration(LoadState& s) {
  ProjectModel& model = s.model;
  const Log& log = s.log;
  // 14.
  log("loading BldgElement Quantity columns definitions ...");
  ExtractQuantityColumns(model, s.config, "IfcBldgElement");
  log("   done.");

  // 15.
  log("loading BldgElement Common columns definitions ...");
  ExtractBldgElementCommonColumns(model, s.config);
  log("   done.");

  // 16.
  log("loading synonyms for quantity headings");
  ExtractQuantitySynonyms(model, s.config, "IfcSpace");
  ExtractQuantitySynonyms(model, s.config, "IfcBldgElement");
  log("   done.");

  // 17.
  log("reading QTO-BldgElementClasses.txt");
  LoadBldgElementClasses(model, s.config);

  // Which sets the quantity values may come from, and which outranks which.
  log(std::string("reading ") + kQuantitySourceRanksFile);
  LoadQuantitySourceRanks(model, s.config);
  if (s.options.quantities == QuantitiesMode::Geometry) KeepGeometryQuantitiesOnly(model);
}

void LoadBldgElements(LoadState& s) {
  // A class listed once per type or style class is read once; each entry's type class is read. A
  // class that failed fails again at each of its later entries, with the same warning.
  const TIfcMemberSet& classes = s.model.BldgElementClasses;
  std::unordered_map<std::string, std::exception_ptr> failedClasses;
  for (size_t e = 0; e < classes.size(); ++e) {
    const TIfcMemberClass entry = classes[e];
    bool readBefore = false;
    for (size_t prior = 0; prior < e && !readBefore; ++prior) readBefore = classes[prior].IfcClass == entry.IfcClass;
    s.log("   loading " + entry.IfcClass + " ...");
    Protected(s.log, "      > Warning :", [&] {
      if (const auto failed = failedClasses.find(entry.IfcClass); failed != failedClasses.end())
        std::rethrow_exception(failed->second);
      if (!readBefore) {
        if (std::exception_ptr error = ErrorOf([&] { s.Load(entry.IfcClass); })) {
          failedClasses.emplace(entry.IfcClass, error);
          std::rethrow_exception(error);
        }
      }
      s.log("      done");
      if (!entry.TypeOrStyle.empty() && entry.Read == "T") {
        s.log("      loading " + entry.TypeOrStyle + " ...");
        s.Load(entry.TypeOrStyle);
        s.log("         done");
      }
    });
  }
}

void LoadPropertyDefinitions(LoadState& s) {
  // 19.
  Run(s, {"loading Ifc RelDefinesByProperties ...", "IfcRelDefinesByProperties", {"IfcRelDefinesByProperties"},
          "   done."});

  // 20.
  s.hasBaseQuantity = Protected(s.log, kWarning, [&] {
    Run(s, {"loading Ifc ElementQuantity ...", "IfcElementQuantity", {"inverse", kElementQuantityNames}, "   done."});
  });
  s.setCodes = RankElementQuantities(s.model);
  s.ctx.quantitySetCodes = &s.setCodes;
  // Each cell of the quantity rows keeps the source of its value from here on.
  FitValueSources(s.model);
}

void LoadQuantities(LoadState& s) {
  QuantityTargets targets;
  LoadContext quantityCtx = s.ctx;
  quantityCtx.quantityTargets = &targets;
  QuantityFiles quantityFiles(quantityCtx);
  if (s.hasBaseQuantity) quantityFiles.ReadAndWriteAll(s.log);
}

void LoadPropertySteps(LoadState& s, const Log& log) {
  // 22.
  log("loading QTO-col-SpaceClassification ...");
  LoadSinglePropertyClassificationNamesAndCodes(s.model, s.config, "IfcSpace");
  log("      done.");

  // 23.
  log("loading QTO-col-BldgElementClassification ...");
  LoadSinglePropertyClassificationNamesAndCodes(s.model, s.config, "IfcBldgElement");
  log("      done.");

  // 24.
  log("loading Ifc PropertySingleValue");
  s.Load("IfcPropertySingleValue");
  log("      done");

  // 25.
  log("reading QTO-PSetsToRead.txt");
  LoadPSetsToRead(s.model, s.config);
  log("      done");

  // 26.
  log("loading Ifc PropertySet");
  if (s.ctx.laterValues)
    ExtractPropertySets(s.ctx, kPropertySetPartBytes);
  else
    s.Load("IfcPropertySet");
  log("      done");
}

void FitValueSources(ProjectModel& model) {
  model.SpaceQuantitySources.Fit(model.SpaceQuantity.size(), model.SpaceQuantityHead.size() + 1);
  model.BldgElementQuantitySources.Fit(model.BldgElementQuantity.size(), model.CombBldgElementQuantityHead.size() + 1);
}

void LoadClassifications(LoadState& s) {
  Protected(s.log, kWarning, [&] {
    Run(s, {"loading Ifc RelAssociatesClassification...", "IfcRelAssociatesClassification",
            {"IfcRelAssociatesClassification"}, "done."});
    Run(s, {"loading Ifc ClassificationReference...", "IfcClassificationReference", {}, "done."});
  });
}

bool FillsFromGeometry(const LoadState& s) { return s.options.quantities != QuantitiesMode::File; }

void FillFromGeometry(LoadState& s, const Log& log) {
  LoadComputedQuantities(s.model, s.ctx.prjdir, s.options.quantities, log);
}

Placed PlaceAndFindUnread(const ProjectModel& model) { return {PlaceObjects(model), UnreadClasses(model)}; }

void FinishLoad(LoadState& s, Placed placed) {
  ProjectModel& model = s.model;
  LoadMaterials(s);
  model.placement = std::move(placed.placement);
  ExplainMissingQuantities(model, s.ctx.prjdir, s.options.quantities, s.options.warnMissingQuantities, s.log);
  ApplyUnits(model, s.options.units);
  s.log(UnitsLine(model.units));
  if (!placed.unread.empty())
    s.log(std::string(kWarning) + "not read, as no configuration line reads their class: " + placed.unread);
}

}  // namespace qto::load
