#include "loader/class_preload.h"

#include <utility>

#include "loader/headless_controls.h"
#include "model/project_model.h"

namespace qto {

namespace {

struct PreloadedClass {
  std::string_view ifcClass;
  std::vector<std::string_view> sortedSets;  // sorted by its step right after the load
  int line;                                   // the worker that reads it
};

// Two workers, shared so that each class is in by the time its step asks for it: the element
// quantities, the longest to read and sort, have a worker nearly to themselves.
const std::vector<PreloadedClass>& PreloadedClasses() {
  static const std::vector<PreloadedClass> classes{
      {"IfcRelContainedInSpatialStructure",
       {"IfcRelContainedInSpatialStructure", "IfcRelContainedInSpatialStructure_inverse"},
       0},
      {"IfcRelDefinesByProperties", {"IfcRelDefinesByProperties"}, 1},
      {"IfcElementQuantity", {"", "inverse"}, 0},
      {"IfcPropertySingleValue", {}, 1},
      {"IfcRelAssociatesClassification", {"IfcRelAssociatesClassification"}, 1},
  };
  return classes;
}

}  // namespace

struct ClassPreloader::Preload {
  const PreloadedClass* what = nullptr;
  ProjectModel model;
  size_t rows = 0;
  std::exception_ptr error;
  bool done = false;
  bool handedOver = false;
};

const std::vector<std::string_view>& ClassPreloader::Classes() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const PreloadedClass& c : PreloadedClasses()) list.push_back(c.ifcClass);
    return list;
  }();
  return names;
}

ClassPreloader::ClassPreloader(const SubstitutionTables& tables, const std::string& exedir,
                               const std::string& prjdir, const std::string& iFSep)
    : tables_(tables), exedir_(exedir), prjdir_(prjdir) {
  for (const PreloadedClass& c : PreloadedClasses()) {
    auto preload = std::make_unique<Preload>();
    preload->what = &c;
    preload->model.iFSep = iFSep;
    preloads_.push_back(std::move(preload));
  }
  for (int line = 0; line < 2; ++line) workers_[line] = std::thread([this, line] { Work(line); });
}

ClassPreloader::~ClassPreloader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  for (std::thread& worker : workers_) worker.join();
}

void ClassPreloader::Work(int line) {
  for (auto& preload : preloads_) {
    if (preload->what->line != line) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    // The worker's grids are never shown: none of these classes has one.
    HeadlessControls controls;
    LoadContext ctx{preload->model, tables_, controls.ui, exedir_, prjdir_};
    const std::string ifcClass(preload->what->ifcClass);
    try {
      preload->rows = ExtractCSVData(ctx, ifcClass);
      for (std::string_view set : preload->what->sortedSets) qsort_TIfcRels(preload->model.AIfcRels, set);
    } catch (...) {
      preload->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      preload->done = true;
    }
    finished_.notify_all();
  }
}

ClassPreloader::Preload* ClassPreloader::Find(std::string_view ifcClass) {
  for (auto& preload : preloads_)
    if (preload->what->ifcClass == ifcClass) return preload.get();
  return nullptr;
}

size_t ClassPreloader::Load(LoadContext& ctx, const std::string& ifcClass) {
  Preload* preload = Find(ifcClass);
  if (!preload || preload->handedOver || ListedAsBldgElementOrType(ctx.model.BldgElementClasses, ifcClass))
    return ExtractCSVData(ctx, ifcClass);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return preload->done; });
  }
  preload->handedOver = true;
  ProjectModel& model = ctx.model;
  ProjectModel& loaded = preload->model;
  if (model.prjdir != ctx.prjdir) model.prjdir = ctx.prjdir;
  if (TifcHead* head = HeadOfClass(model, ifcClass)) *head = std::move(*HeadOfClass(loaded, ifcClass));
  if (!loaded.PropertySingleValueData.empty()) model.PropertySingleValueData = std::move(loaded.PropertySingleValueData);
  // A set the model does not have yet arrives whole and sorted, so that the step's sort has
  // nothing left to do; records of a set it has are added after its own, as the class's handler
  // would add them, and the step sorts them.
  MoveSetsInto(loaded.AIfcRels, model.AIfcRels);
  if (preload->error) std::rethrow_exception(preload->error);
  return preload->rows;
}

}  // namespace qto
