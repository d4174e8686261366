#include "loader/class_preload.h"

#include <algorithm>
#include <utility>

#include "loader/headless_controls.h"
#include "model/project_model.h"
#include "text/files.h"

namespace qto {

namespace {

struct PreloadedClass {
  std::string_view ifcClass;
  std::vector<std::string_view> sortedSets;  // sorted by its step right after the load
};

// In the order of their steps, which is the order the workers take them in.
const std::vector<PreloadedClass>& PreloadedClasses() {
  static const std::vector<PreloadedClass> classes{
      {"IfcRelContainedInSpatialStructure",
       {"IfcRelContainedInSpatialStructure", "IfcRelContainedInSpatialStructure_inverse"}},
      {"IfcRelDefinesByProperties", {"IfcRelDefinesByProperties"}},
      {"IfcElementQuantity", {"", "inverse"}},
      {"IfcPropertySingleValue", {}},
      {"IfcRelAssociatesClassification", {"IfcRelAssociatesClassification"}},
  };
  return classes;
}

// The rows split into `count` runs of whole lines, as even in bytes as the lines allow.
std::vector<std::string_view> SplitRows(std::string_view rows, size_t count) {
  std::vector<std::string_view> runs;
  size_t begin = 0;
  for (size_t k = 1; k <= count && begin < rows.size(); ++k) {
    size_t end = k == count ? rows.size() : std::max(begin, rows.size() / count * k);
    if (end < rows.size()) {
      const size_t lf = rows.find('\n', end);
      end = lf == std::string_view::npos ? rows.size() : lf + 1;
    }
    runs.push_back(rows.substr(begin, end - begin));
    begin = end;
  }
  return runs;
}

}  // namespace

struct ClassPreloader::Preload {
  enum class State { kUnread, kReading, kLoading, kJoining, kSorting, kDone };

  const PreloadedClass* what = nullptr;
  State state = State::kUnread;
  ProjectModel model;  // the result: the class's column definitions, rows and relation sets
  size_t rows = 0;
  std::exception_ptr error;
  bool handedOver = false;

  // While loading: the class file, its runs of rows, and a model for each run. Runs that are done
  // are joined into `model` in file order by one thread at a time (`joining`), as soon as the runs
  // before them are in, so that the memory of a joined run serves those still to come.
  std::string text;
  std::string_view allRows;
  std::vector<std::string_view> runs;
  std::vector<std::unique_ptr<ProjectModel>> parts;
  std::vector<size_t> partRows;
  std::vector<std::exception_ptr> partErrors;
  std::vector<char> runDone;
  size_t nextRun = 0;
  size_t runsDone = 0;
  size_t joined = 0;
  bool joining = false;
  size_t nextSort = 0;
  size_t sortsDone = 0;

  // Whether a task of this class can start now.
  bool HasTask() const {
    return state == State::kUnread || (state == State::kLoading && nextRun < runs.size()) ||
           (state == State::kSorting && nextSort < what->sortedSets.size());
  }
};

struct ClassPreloader::Task {
  enum class Kind { kRead, kRun, kSort };
  Preload* preload = nullptr;
  Kind kind = Kind::kRead;
  size_t index = 0;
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
                               const std::string& prjdir, const std::string& iFSep, size_t chunkBytes)
    : tables_(tables), exedir_(exedir), prjdir_(prjdir), iFSep_(iFSep), chunkBytes_(std::max<size_t>(chunkBytes, 1)) {
  for (const PreloadedClass& c : PreloadedClasses()) {
    auto preload = std::make_unique<Preload>();
    preload->what = &c;
    preload->model.iFSep = iFSep;
    preloads_.push_back(std::move(preload));
  }
  for (std::thread& worker : workers_) worker = std::thread([this] { Work(); });
}

ClassPreloader::~ClassPreloader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ClassPreloader::TakeTask(Preload* only, Task& task) {
  for (auto& each : preloads_) {
    Preload& preload = *each;
    if ((only && &preload != only) || !preload.HasTask()) continue;
    task.preload = &preload;
    switch (preload.state) {
      case Preload::State::kUnread:
        task.kind = Task::Kind::kRead;
        preload.state = Preload::State::kReading;
        break;
      case Preload::State::kLoading:
        task.kind = Task::Kind::kRun;
        task.index = preload.nextRun++;
        break;
      default:
        task.kind = Task::Kind::kSort;
        task.index = preload.nextSort++;
        break;
    }
    return true;
  }
  return false;
}

void ClassPreloader::Work() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits while every class left is in other hands; a class being read or loaded brings
      // tasks of its own later.
      changed_.wait(lock, [&] {
        if (stop_) return true;
        bool allDone = true;
        for (const auto& preload : preloads_) {
          if (preload->HasTask()) return true;
          allDone = allDone && preload->state == Preload::State::kDone;
        }
        return allDone;
      });
      if (stop_ || !TakeTask(nullptr, task)) return;
    }
    Run(task);
  }
}

void ClassPreloader::Run(const Task& task) {
  Preload& preload = *task.preload;
  const std::string ifcClass(preload.what->ifcClass);
  // The workers' grids are never shown: none of these classes has one.
  HeadlessControls controls;
  using State = Preload::State;
  State next = State::kDone;

  if (task.kind == Task::Kind::kRead) {
    try {
      preload.text = ReadWholeFile(prjdir_ + ifcClass + ".csv");
      preload.allRows = ClassFileRows(preload.text);
      const size_t size = preload.allRows.size();
      preload.runs = SplitRows(preload.allRows, size > 2 * chunkBytes_ ? size / chunkBytes_ : 1);
      // A file without rows still gives its column definitions, as one empty run.
      if (preload.runs.empty()) preload.runs.emplace_back();
      const size_t count = preload.runs.size();
      preload.parts.resize(count);
      preload.partRows.assign(count, 0);
      preload.partErrors.assign(count, nullptr);
      preload.runDone.assign(count, 0);
      next = State::kLoading;
    } catch (...) {
      // A file that cannot be read fails as its step's load does, column definitions first.
      LoadContext ctx{preload.model, tables_, controls.ui, exedir_, prjdir_};
      try {
        preload.rows = ExtractCSVData(ctx, ifcClass);
      } catch (...) {
        preload.error = std::current_exception();
      }
    }
  } else if (task.kind == Task::Kind::kRun) {
    const size_t k = task.index;
    preload.parts[k] = std::make_unique<ProjectModel>();
    ProjectModel& part = *preload.parts[k];
    part.iFSep = iFSep_;
    LoadContext ctx{part, tables_, controls.ui, exedir_, prjdir_};
    try {
      // The first run's tables and sets get room for the whole file: the others join them.
      preload.partRows[k] = ExtractCSVRows(ctx, ifcClass, preload.runs[k], k == 0 ? preload.allRows : preload.runs[k]);
    } catch (...) {
      preload.partErrors[k] = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    preload.runDone[k] = 1;
    ++preload.runsDone;
    if (preload.joining) return;  // the thread joining now takes this run too
    preload.joining = true;
    while (preload.joined < preload.runs.size() && preload.runDone[preload.joined] && !preload.error) {
      const size_t r = preload.joined;
      lock.unlock();
      JoinRun(preload, r);
      lock.lock();
      ++preload.joined;
    }
    preload.joining = false;
    // A run that failed is the last one joined, as the load would have stopped there.
    if (preload.runsDone < preload.runs.size() || (preload.joined < preload.runs.size() && !preload.error)) return;
    preload.parts.clear();
    preload.runs.clear();
    std::string().swap(preload.text);
    if (!preload.error && !preload.what->sortedSets.empty()) next = State::kSorting;
    preload.state = next;
    lock.unlock();
    changed_.notify_all();
    return;
  } else {
    try {
      qsort_TIfcRels(preload.model.AIfcRels, preload.what->sortedSets[task.index]);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!preload.error) preload.error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (++preload.sortsDone < preload.what->sortedSets.size()) return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    preload.state = next;
  }
  changed_.notify_all();
}

void ClassPreloader::JoinRun(Preload& preload, size_t r) {
  const std::string ifcClass(preload.what->ifcClass);
  ProjectModel& model = preload.model;
  ProjectModel& part = *preload.parts[r];
  TifcHead* head = r == 0 ? HeadOfClass(model, ifcClass) : nullptr;
  if (head) *head = std::move(*HeadOfClass(part, ifcClass));
  model.PropertySingleValueData.AppendAll(std::move(part.PropertySingleValueData));
  MoveSetsInto(part.AIfcRels, model.AIfcRels);
  preload.rows += preload.partRows[r];
  preload.error = preload.partErrors[r];
  preload.parts[r].reset();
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
  // The step takes what is left of its class rather than wait for the workers.
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return preload->state == Preload::State::kDone || preload->HasTask(); });
      if (preload->state == Preload::State::kDone) break;
      TakeTask(preload, task);
    }
    Run(task);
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
