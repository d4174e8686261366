// The load sequence, step by step as the numbered comments say; the log texts, blanks included,
// are the ones a user has come to read in the memo.
#include "load/quantity_takeoff.h"

#include "load/measured_values.h"
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "load/cell_handlers.h"
#include "load/class_data_loader.h"
#include "load/class_preload.h"
#include "load/computed_values.h"
#include "load/measured_values.h"
#include "load/protected_step.h"
#include "load/quantity_files.h"
#include "model/takeoff_config.h"
#include "text/error.h"
#include "text/mapped_file.h"
#include "text/task_group.h"
#include "text/text_helpers.h"

namespace qto::load {

namespace {

// Property sets are loaded in two halves at once past twice this many bytes of rows.
constexpr size_t kPropertySetPartBytes = size_t{32} << 10;

// Whether loading one of the classes would make rows: it is listed as a building element or type.
bool MakesRows(const ProjectModel& model, std::span<const std::string_view> classes) {
  for (std::string_view ifcClass : classes)
    if (ListedAsBldgElementOrType(model.BldgElementClasses, ifcClass)) return true;
  return false;
}

bool MakesRows(const ProjectModel& model, std::initializer_list<std::string_view> classes) {
  return MakesRows(model, std::span<const std::string_view>(classes.begin(), classes.size()));
}

// The quantity cells the classification step may write: a system's code cell and the name cell
// after it, in either quantity table.
std::vector<char> ClassificationCells(const ProjectModel& model) {
  std::vector<char> cells;
  for (const TInfoClassSystemTable& system : model.InfoClassSystemTable) {
    if (system.IndexInQuantityHeadForCode < 0) continue;
    const size_t code = QuantityValueIndex(static_cast<size_t>(system.IndexInQuantityHeadForCode));
    if (cells.size() < code + 2) cells.resize(code + 2, 0);
    cells[code] = cells[code + 1] = 1;
  }
  return cells;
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

void FitValueSources(ProjectModel& model) {
  model.SpaceQuantitySources.Fit(model.SpaceQuantity.size(), model.SpaceQuantityHead.size() + 1);
  model.BldgElementQuantitySources.Fit(model.BldgElementQuantity.size(), model.CombBldgElementQuantityHead.size() + 1);
}

// "<count> <class>, ..." for the objects that the model relates but no configuration line reads:
// elements contained in or aggregated by something, and quantities held by element quantities.
std::string UnreadClasses(const ProjectModel& model) {
  std::unordered_set<std::string_view> read = BldgElementClassNames(model.BldgElementClasses);
  // The spatial structure, the quantities read, and what is placed in a storey but no element
  // (grids, annotations) or never taken off on its own (openings).
  for (std::string_view known : {"IfcProject", "IfcSite", "IfcBuilding", "IfcBuildingStorey", "IfcSpace", "IfcGrid",
                                 "IfcAnnotation", "IfcOpeningElement", "IfcOpeningStandardCase", "IfcVirtualElement"})
    read.insert(known);
  read.insert(kQuantityClasses.begin(), kQuantityClasses.end());
  std::vector<std::pair<std::string_view, size_t>> counts;  // in the order first met
  // An object both contained and aggregated counts once: the unread ones met are remembered.
  std::unordered_set<std::string> met;
  const auto countOnce = [&](std::string_view ifcClass, std::string_view id) {
    if (!met.insert(std::string(ifcClass) + '\0' + std::string(id)).second) return;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == ifcClass; });
    if (it == counts.end()) it = counts.insert(counts.end(), {ifcClass, 0});
    ++it->second;
  };
  // The store keeps a class name once, and runs of records share one: the last verdict is reused
  // while the name's address stays the same.
  std::string_view lastClass;
  bool lastUnread = false;
  const auto unread = [&](std::string_view ifcClass) {
    if (ifcClass.data() != lastClass.data() || ifcClass.size() != lastClass.size()) {
      lastClass = ifcClass;
      lastUnread = !read.contains(ifcClass);
    }
    return lastUnread;
  };
  for (std::string_view setName : {"IfcRelContainedInSpatialStructure_inverse", "IfcRelAggregates_inverse"}) {
    if (const TIfcRelsA* set = model.AIfcRels.Find(setName))
      for (const TIfcRelsStored& record : set->IfcRels)
        if (unread(record.relating)) countOnce(record.relating, record.relatingId);
  }
  // The quantities the element quantities hold, of classes not read, by class and then id as text.
  std::vector<std::pair<std::string_view, std::string_view>> quantities;
  if (const TIfcRelsA* held = model.AIfcRels.Find(""))
    for (const TIfcRelsStored& record : held->IfcRels)
      if (record.relating == "IfcElementQuantity" && unread(record.related) &&
          record.related.view().starts_with("IfcQuantity"))
        quantities.emplace_back(record.related, record.relatedId);
  std::sort(quantities.begin(), quantities.end());
  for (const auto& [ifcClass, id] : quantities) countOnce(ifcClass, id);
  std::string text;
  for (const auto& [ifcClass, count] : counts) AppendCount(text, count, ifcClass);
  return text;
}

}  // namespace

ProjectModel QuantityTakeOff(const std::string& prjdir, const std::string& exedir, const LoadOptions& options,
                             const Log& log) {
  // The class files are mapped while their rows are read, by every thread of the load.
  const BusErrorGuard busErrors;
  ProjectModel model;
  SubstitutionTables& tables = model.substitution;
  LoadContext ctx{model, tables, exedir, prjdir};
  const bool oneThread = options.threads == 1;
  std::optional<ClassPreloader> ahead;  // started once the substitution table is read
  auto load = [&](const std::string& ifcClass) { return ahead ? ahead->Load(ctx, ifcClass) : ExtractCSVData(ctx, ifcClass); };
  auto sort = [&model](std::string_view set) { qsort_TIfcRels(model.AIfcRels, set); };

  // 0.
  model.iFSep.assign(1, '\t');
  model.units = ReadProjectUnits(prjdir);

  // 1.
  ReadAccentsFile(AccentsMode::Load, exedir, tables, log);
  const ConfigFolders config{prjdir, exedir};
  for (const std::string& name : config.ProjectFiles()) log("reading " + name + " from the project folder");
  if (!oneThread) ahead.emplace(tables, exedir, prjdir, model.iFSep);

  // 2.
  log("loading Ifc Project ...");
  load("IfcProject");
  log("   done.");

  // 3.
  log("loading Ifc RelAggregates ...");
  load("IfcRelAggregates");
  sort("IfcRelAggregates");
  sort("IfcRelAggregates_inverse");
  log("   done.");

  // 4.
  log("loading Ifc Site ...");
  load("IfcSite");
  log("   done.");

  // 5.
  log("loading Ifc Building ...");
  load("IfcBuilding");
  log("   done.");

  // 6.
  log("loading Ifc RelDefinesByType ...");
  load("IfcRelDefinesByType");
  sort("IfcRelDefinesByType");
  log("   done");

  // 7.
  log("reading QTO-InformationClasssificationSystemsTables.txt");
  Protected(log, kWarning, [&] {
    LoadInformationClassificationSystems(model, config);
    log("   done.");
  });

  // 8.
  log("loading Spaces Quantity columns definitions ...");
  ExtractQuantityColumns(model, config, "IfcSpace");
  log("   done.");

  // 9.
  log("loading Space Common columns definitions ...");
  ExtractSpaceCommonColumns(model, config);
  log("   done.");

  // 10.
  log("loading Ifc Spaces ...");
  load("IfcSpace");
  log("   done.");

  // 11. Zones, or space types when there are none. The conversion writes every listed class file,
  //     header-only when the model has no instance, so a zone file without rows counts as missing.
  const bool zonesLoaded = Protected(log, nullptr, [&] {
    log("      loading Ifc RelAssignsToGroup ...");
    load("IfcRelAssignsToGroup");
    sort("IfcRelAssignsToGroup");
    log("         done");
    log("      loading Ifc Zone");
    if (load("IfcZone") == 0) throw FileError(prjdir + "IfcZone.csv", "no zone");
    log("         done");
  });
  if (!zonesLoaded) {
    log("      alternate Ifc SpaceType");
    load("IfcSpaceType");
    log("      done");
  }

  // 12.
  log("loading Ifc Building Storeys ...");
  load("IfcBuildingStorey");
  log("   done.");

  // 13.
  log("loading Ifc RelContainedInSpatialStructure ...");
  load("IfcRelContainedInSpatialStructure");
  sort("IfcRelContainedInSpatialStructure");
  sort("IfcRelContainedInSpatialStructure_inverse");
  log("   done");

  // 14.
  log("loading BldgElement Quantity columns definitions ...");
  ExtractQuantityColumns(model, config, "IfcBldgElement");
  log("   done.");

  // 15.
  log("loading BldgElement Common columns definitions ...");
  ExtractBldgElementCommonColumns(model, config);
  log("   done.");

  // 16.
  log("loading synonyms for quantity headings");
  ExtractQuantitySynonyms(model, config, "IfcSpace");
  ExtractQuantitySynonyms(model, config, "IfcBldgElement");
  log("   done.");

  // 17.
  log("reading QTO-BldgElementClasses.txt");
  LoadBldgElementClasses(model, config);

  // Which sets the quantity values may come from, and which outranks which.
  log(std::string("reading ") + kQuantitySourceRanksFile);
  LoadQuantitySourceRanks(model, config);
  if (options.quantities == QuantitiesMode::Geometry) KeepGeometryQuantitiesOnly(model);

  // 18. A class listed once per type or style class is read once; each entry's type class is read.
  //     A class that failed fails again at each of its later entries, with the same warning.
  std::unordered_map<std::string, std::exception_ptr> failedClasses;
  for (size_t e = 0; e < model.BldgElementClasses.size(); ++e) {
    const TIfcMemberClass entry = model.BldgElementClasses[e];
    bool readBefore = false;
    for (size_t prior = 0; prior < e && !readBefore; ++prior)
      readBefore = model.BldgElementClasses[prior].IfcClass == entry.IfcClass;
    log("   loading " + entry.IfcClass + " ...");
    Protected(log, "      > Warning :", [&] {
      if (const auto failed = failedClasses.find(entry.IfcClass); failed != failedClasses.end())
        std::rethrow_exception(failed->second);
      if (!readBefore) {
        try {
          load(entry.IfcClass);
        } catch (...) {
          failedClasses.emplace(entry.IfcClass, std::current_exception());
          throw;
        }
      }
      log("      done");
      if (!entry.TypeOrStyle.empty() && entry.Read == "T") {
        log("      loading " + entry.TypeOrStyle + " ...");
        load(entry.TypeOrStyle);
        log("         done");
      }
    });
  }

  // 19.
  log("loading Ifc RelDefinesByProperties ...");
  load("IfcRelDefinesByProperties");
  sort("IfcRelDefinesByProperties");
  log("   done.");

  // 20.
  const bool HasBaseQuantity = Protected(log, kWarning, [&] {
    log("loading Ifc ElementQuantity ...");
    load("IfcElementQuantity");
    sort("inverse");
    sort(kElementQuantityNames);
    log("   done.");
  });
  QuantityTargets::SourceCodes setCodes = RankElementQuantities(model);
  ctx.quantitySetCodes = &setCodes;
  // Each cell of the quantity rows keeps the source of its value from here on.
  FitValueSources(model);

  // 21-26. The quantity class files (21) are loaded on a thread of their own while steps 22 to 26
  //    run: the two touch different parts of the model, except that the property sets (26) also
  //    write quantity values, which must land after the quantities' own. Those values wait until
  //    the quantities are in, and the later steps' log lines wait behind the quantities' lines, so
  //    that model and log are what one step after the other makes. A class of these steps listed
  //    as a building element or type makes rows of its own: then everything runs in order.
  QuantityTargets targets;
  LoadContext quantityCtx = ctx;
  quantityCtx.quantityTargets = &targets;
  QuantityFiles quantityFiles(quantityCtx);
  const bool beside = !oneThread && HasBaseQuantity && !MakesRows(model, kQuantityClasses) &&
                      !MakesRows(model, {"IfcPropertySingleValue", "IfcPropertySet"});
  if (HasBaseQuantity && !beside) quantityFiles.ReadAndWriteAll(log);

  // Stream 0 the quantities' lines, stream 1 the later steps': these go out once the quantities
  // are in, and not at all when their load fails, as that error then ends the load.
  OrderedLog ordered(log, 2);
  const Log laterSteps = beside ? ordered.Stream(1) : log;
  QuantityValues laterValues;
  TaskGroup quantities;
  if (beside) {
    // The indexes the quantities look up are brought up to date first; from then on both sides
    // only read them, and the relation sets.
    model.SpaceQuantity.Index();
    model.BldgElementQuantity.Index();
    quantities.Run([&, names = BldgElementClassNames(model.BldgElementClasses)] {
      // However this task ends, a helper waits no longer than it.
      struct Settle {
        QuantityFiles& files;
        ~Settle() { files.Settle(); }
      } settle{quantityFiles};
      targets.Make(
          model, [&names](std::string_view ifcClass) { return names.count(ifcClass) > 0; }, &setCodes);
      quantityFiles.Open();
      quantityFiles.ReadAndWriteAll(ordered.Stream(0));
      ordered.Close(0);
    });
    ctx.laterValues = &laterValues;
  }

  // Where each space and element stands, and which related classes nothing reads, depend on the
  // data rows and the relation sets alone, which no step from here to the classifications changes
  // (unless a class of theirs makes rows): beside the quantities, they are found on a thread of
  // their own meanwhile, the tables' indexes made first so that it only reads.
  const bool placeBeside =
      beside && !MakesRows(model, {"IfcRelAssociatesClassification", "IfcClassificationReference"});
  Placement placement;
  std::string unread;
  const auto place = [&] {
    placement = PlaceObjects(model);
    unread = UnreadClasses(model);
  };
  TaskGroup placing;
  if (placeBeside) {
    model.BuildingStoreyData.Index();
    model.SpaceData.Index();
    model.BldgElementData.Index();
    placing.Run(place);
  }

  try {
    // 22.
    laterSteps("loading QTO-col-SpaceClassification ...");
    LoadSinglePropertyClassificationNamesAndCodes(model, config, "IfcSpace");
    laterSteps("      done.");

    // 23.
    laterSteps("loading QTO-col-BldgElementClassification ...");
    LoadSinglePropertyClassificationNamesAndCodes(model, config, "IfcBldgElement");
    laterSteps("      done.");

    // 24.
    laterSteps("loading Ifc PropertySingleValue");
    load("IfcPropertySingleValue");
    laterSteps("      done");

    // 25.
    laterSteps("reading QTO-PSetsToRead.txt");
    LoadPSetsToRead(model, config);
    laterSteps("      done");

    // 26.
    laterSteps("loading Ifc PropertySet");
    if (beside)
      ExtractPropertySets(ctx, kPropertySetPartBytes);
    else
      load("IfcPropertySet");
    laterSteps("      done");
  } catch (...) {
    // This step's error is the load's: the quantities are let finish and the values that wait
    // for them written, whatever became of them.
    quantities.Join();
    placing.Join();
    WriteQuantityValues(laterValues);
    throw;
  }
  // The files the quantities' thread has not taken yet are read here too.
  if (beside) quantityFiles.Help();
  quantities.Wait();
  placing.Wait();
  ctx.laterValues = nullptr;

  // The waiting values go in before the classification step, which writes its codes and names
  // after them. Only those in the cells the step writes must be in first: the others are written
  // on a thread of their own while the step runs (unless the step's classes make rows), and then
  // while the data tables' indexes that the storey grid and the reports look up are made. The
  // sources get room for every row first, so that the two writers never grow them.
  FitValueSources(model);
  TaskGroup laterWrites;
  const bool writeBeside = !laterValues.empty() &&
                           !MakesRows(model, {"IfcRelAssociatesClassification", "IfcClassificationReference"});
  // 28. What no set of the file gave, the geometry may. It fills quantity cells that are empty
  //     once the waiting values are in, and the classification step writes none of those: the
  //     thread that writes the waiting values fills them next, while the step runs, and its log
  //     lines follow the step's.
  const bool fillFromGeometry = options.quantities != QuantitiesMode::File;
  const bool fillBeside = writeBeside && fillFromGeometry;
  std::vector<std::string> fillLog;
  if (fillBeside) PrepareComputedQuantities(model, prjdir);
  const auto fill = [&](const Log& fillLogger) {
    LoadComputedQuantities(model, prjdir, options.quantities, fillLogger);
  };
  if (writeBeside) {
    const std::vector<char> codeCells = ClassificationCells(model);
    laterWrites.Run([&laterValues, codeCells, fillBeside, &fill, &fillLog] {
      WriteQuantityValuesIn(laterValues, codeCells, false);
      if (fillBeside) fill([&fillLog](std::string_view line) { fillLog.emplace_back(line); });
    });
    WriteQuantityValuesIn(laterValues, codeCells, true);
  } else {
    WriteQuantityValues(laterValues);
  }

  // 27.
  Protected(log, kWarning, [&] {
    log("loading Ifc RelAssociatesClassification...");
    load("IfcRelAssociatesClassification");
    sort("IfcRelAssociatesClassification");
    log("done.");
    log("loading Ifc ClassificationReference...");
    load("IfcClassificationReference");
    log("done.");
  });
  if (writeBeside) {
    model.BldgElementData.Index();
    model.SpaceData.Index();
  }
  const auto replayFillLog = [&] {
    for (const std::string& line : fillLog) log(line);
  };
  try {
    laterWrites.Wait();
  } catch (...) {
    replayFillLog();  // what the fill logged before its error
    throw;
  }
  replayFillLog();
  // The workers read the substitution tables in the model: they end before it is handed over.
  ahead.reset();
  ctx.quantitySetCodes = nullptr;

  if (fillFromGeometry && !fillBeside) fill(log);

  if (!placeBeside) place();
  model.placement = std::move(placement);
  ApplyUnits(model, options.units);
  log(UnitsLine(model.units));
  if (!unread.empty())
    log(std::string(kWarning) + "not read, as no configuration line reads their class: " + unread);
  return model;
}

}  // namespace qto::load
