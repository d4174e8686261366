// The steps of the project load over one shared state. The sequence (load_sequence.cpp) calls them
// in order on one thread; the plan (parallel_steps.cpp) calls the same ones, some of them beside
// each other. Each step logs its own lines, the texts a user has come to read in the memo; the
// steps 21 to 26 log to the sink given, as the plan holds their lines back while another step
// runs. A step's number is the one the load has always given it.
#pragma once

#include <string>
#include <string_view>

#include "load/class_data_loader.h"
#include "load/class_preload.h"
#include "load/quantity_takeoff.h"
#include "load/quantity_targets.h"
#include "model/config_folders.h"
#include "model/placement.h"
#include "model/project_model.h"
#include "text/log.h"
#include "load/layer.h"

namespace qto::load {

// What every step reads and writes: the model being loaded and the context its class calls get.
struct LoadState {
  LoadState(ProjectModel& loaded, const std::string& prjdir, const std::string& exedir, const LoadOptions& loadOptions,
            const Log& loadLog)
      : model(loaded), ctx{loaded, loaded.substitution, exedir, prjdir}, config{prjdir, exedir}, options(loadOptions),
        log(loadLog) {}
  LoadState(const LoadState&) = delete;
  LoadState& operator=(const LoadState&) = delete;

  // The class's rows, from the read-ahead while there is one.
  size_t Load(const std::string& ifcClass) { return ahead ? ahead->Load(ctx, ifcClass) : ExtractCSVData(ctx, ifcClass); }
  void Sort(std::string_view set) { qsort_TIfcRels(model.AIfcRels, set); }

  ProjectModel& model;
  LoadContext ctx;
  const ConfigFolders config;
  const LoadOptions& options;
  const Log& log;
  ClassPreloader* ahead = nullptr;  // set by the plan once the substitution table is read
  bool hasBaseQuantity = false;     // step 20 loaded the element quantities
  QuantityTargets::SourceCodes setCodes;  // the element quantities' names as sources, from step 20
};

// Where each space and element stands, and the objects related that no configuration line reads.
struct Placed {
  Placement placement;
  std::string unread;  // "<count> <class>, ...", empty when every class is read
};

// The load in order on the calling thread (load_sequence.cpp), and the same with the read-ahead and
// some steps side by side (parallel_steps.cpp): both leave the same model and log.
void LoadInSequence(LoadState& s);
void LoadInParallel(LoadState& s);
// 2-20, and 21-28 with the load's end: parts of the sequence that the plan runs as they are.
void LoadObjectsAndDefinitions(LoadState& s);
void LoadValuesAndClassifications(LoadState& s);

// 0-1. The separators, the project's units, the substitution table and the project's own
//      configuration files.
void PrepareModel(LoadState& s);
void ReadAccentsAndProjectFiles(LoadState& s);
// 2-6. Project, aggregation, site, building, typing.
void LoadProjectStructure(LoadState& s);
// 7. The classification systems (protected).
void LoadClassificationSystems(LoadState& s);
// 8-11. The space columns, the spaces, and their zones or else their types.
void LoadSpaces(LoadState& s);
// 12-13. The storeys and what they contain.
void LoadStoreys(LoadState& s);
// 14-17. The element columns, the heading synonyms, the element classes and the sources' ranks.
void LoadElementConfiguration(LoadState& s);
// 18. The building elements and their types, class by class.
void LoadBldgElements(LoadState& s);
// 19-20. The property definitions and the element quantities; ranks the quantities' sources.
void LoadPropertyDefinitions(LoadState& s);
// 21. The quantity class files, one after the other, when step 20 found element quantities.
void LoadQuantities(LoadState& s);
// 22-26. The classification columns, the single values, the listed sets and the property sets.
//        With ctx.laterValues set the property sets' values wait there, the file read in halves.
void LoadPropertySteps(LoadState& s, const Log& log);
// Gives every quantity row a source for each cell, so that no later writer grows the sources.
void FitValueSources(ProjectModel& model);
// 27. The classification references (protected).
void LoadClassifications(LoadState& s);
// 28. What no set of the file gave, the geometry may (unless the file's sets alone are wanted).
bool FillsFromGeometry(const LoadState& s);
void FillFromGeometry(LoadState& s, const Log& log);
// Where everything stands, from the data rows and relation sets alone.
Placed PlaceAndFindUnread(const ProjectModel& model);
// The placement into the model, the units applied and logged, the warning of unread classes.
void FinishLoad(LoadState& s, Placed placed);

}  // namespace qto::load
