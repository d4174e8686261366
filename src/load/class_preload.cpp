#include "load/class_preload.h"

#include <algorithm>
#include <utility>

#include "model/project_model.h"
#include "text/assert.h"
#include "text/mapped_file.h"

namespace qto::load {

namespace {

struct PreloadedClass {
  std::string_view ifcClass;
  // The sets its load makes that its step sorts right after it: each task sorts its sets one after
  // the other.
  std::vector<std::vector<std::string_view>> sortedSets;
};

// In the order of their steps, which is the order the workers take them in.
const std::vector<PreloadedClass>& PreloadedClasses() {
  static const std::vector<PreloadedClass> classes{
      {"IfcRelContainedInSpatialStructure",
       {{"IfcRelContainedInSpatialStructure"}, {"IfcRelContainedInSpatialStructure_inverse"}}},
      {"IfcRelDefinesByProperties", {{"IfcRelDefinesByProperties"}}},
      {"IfcElementQuantity", {{kElementQuantityNames}}},
      {"IfcPropertySingleValue", {}},
      {"IfcRelAssociatesClassification", {{"IfcRelAssociatesClassification"}}},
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

// A class's way from its file to the model handed over.
enum class ClassPreloader::State : int { kUnread, kReading, kLoading, kSorting, kDone };

struct ClassPreloader::Preload {

  // One run of the class file's rows, loaded into a model of its own.
  struct Part {
    std::string_view rows;
    std::unique_ptr<ProjectModel> model;
    size_t count = 0;  // rows read
    std::exception_ptr error;
    bool done = false;
  };

  const PreloadedClass* what = nullptr;
  State state = State::kUnread;
  ProjectModel model;  // the result: the class's column definitions, rows and relation sets
  size_t rows = 0;
  std::exception_ptr error;
  bool handedOver = false;

  // While loading: the class file and its runs. Runs that are done are joined into `model` in
  // file order by one thread at a time (`joining`), as soon as the runs before them are in, so
  // that the memory of a joined run serves those still to come.
  FileBytes text;
  std::string_view allRows;
  std::vector<Part> parts;
  size_t nextPart = 0;
  size_t partsDone = 0;
  size_t joined = 0;
  bool joining = false;
  size_t nextSort = 0;
  size_t sortsDone = 0;

  // Whether a task of this class can start now.
  bool HasTask() const {
    return state == State::kUnread || (state == State::kLoading && nextPart < parts.size()) ||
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
  for (int w = 0; w < kWorkers; ++w) workers_.Run([this](std::stop_token stop) { Work(stop); });
}

ClassPreloader::~ClassPreloader() {
  // The workers see the stop request in their wait; the group joins them.
  workers_.RequestStop();
  workers_.Join();
}

bool ClassPreloader::TakeTask(Preload* only, Task& task) {
  for (auto& each : preloads_) {
    Preload& preload = *each;
    if ((only && &preload != only) || !preload.HasTask()) continue;
    task.preload = &preload;
    switch (preload.state) {
      case State::kUnread:
        task.kind = Task::Kind::kRead;
        preload.state = State::kReading;
        break;
      case State::kLoading:
        task.kind = Task::Kind::kRun;
        task.index = preload.nextPart++;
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

void ClassPreloader::Work(std::stop_token stop) {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits while every class left is in other hands; a class being read or loaded brings
      // tasks of its own later.
      const bool more = changed_.wait(lock, stop, [&] {
        bool allDone = true;
        for (const auto& preload : preloads_) {
          if (preload->HasTask()) return true;
          allDone = allDone && preload->state == State::kDone;
        }
        return allDone;
      });
      if (!more || stop.stop_requested() || !TakeTask(nullptr, task)) return;
    }
    Run(task);
  }
}

void ClassPreloader::Run(const Task& task) {
  switch (task.kind) {
    case Task::Kind::kRead:
      ReadClassFile(*task.preload);
      break;
    case Task::Kind::kRun:
      LoadPart(*task.preload, task.index);
      break;
    case Task::Kind::kSort:
      SortSet(*task.preload, task.index);
      break;
  }
}

void ClassPreloader::Finish(Preload& preload, State next) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    preload.state = next;
  }
  changed_.notify_all();
}

void ClassPreloader::ReadClassFile(Preload& preload) {
  const std::string ifcClass(preload.what->ifcClass);
  if (ErrorOf([&] { preload.text = FileBytes(prjdir_ + ifcClass + ".csv"); })) {
    // A file that cannot be read fails as its step's load does, column definitions first.
    LoadContext ctx{preload.model, tables_, exedir_, prjdir_};
    preload.error = ErrorOf([&] { preload.rows = ExtractCSVData(ctx, ifcClass); });
    Finish(preload, State::kDone);
    return;
  }
  preload.allRows = ClassFileRows(preload.text.view());
  const size_t size = preload.allRows.size();
  std::vector<std::string_view> runs = SplitRows(preload.allRows, size > 2 * chunkBytes_ ? size / chunkBytes_ : 1);
  // A file without rows still gives its column definitions, as one empty run.
  if (runs.empty()) runs.emplace_back();
  preload.parts.resize(runs.size());
  for (size_t k = 0; k < runs.size(); ++k) preload.parts[k].rows = runs[k];
  Finish(preload, State::kLoading);
}

void ClassPreloader::LoadPart(Preload& preload, size_t k) {
  Preload::Part& part = preload.parts[k];
  part.model = std::make_unique<ProjectModel>();
  part.model->iFSep = iFSep_;
  LoadContext ctx{*part.model, tables_, exedir_, prjdir_};
  // The first run's tables and sets get room for the whole file: the others join them.
  part.error = ErrorOf([&] {
    part.count = ExtractCSVRows(ctx, std::string(preload.what->ifcClass), part.rows, k == 0 ? preload.allRows : part.rows);
  });

  std::unique_lock<std::mutex> lock(mutex_);
  part.done = true;
  ++preload.partsDone;
  if (preload.joining) return;  // the thread joining now takes this run too
  preload.joining = true;
  while (preload.joined < preload.parts.size() && preload.parts[preload.joined].done && !preload.error) {
    const size_t r = preload.joined;
    lock.unlock();
    JoinPart(preload, r);
    lock.lock();
    ++preload.joined;
  }
  preload.joining = false;
  // A run that failed is the last one joined, as the load would have stopped there.
  const size_t count = preload.parts.size();
  if (preload.partsDone < count || (preload.joined < count && !preload.error)) return;
  preload.parts.clear();
  // Rows of a file that changed while they were read may mix old and new: the class fails.
  if (!preload.error) preload.error = ErrorOf([&] { preload.text.CheckUnchanged(); });
  preload.text = FileBytes();
  preload.state =
      !preload.error && !preload.what->sortedSets.empty() ? State::kSorting : State::kDone;
  lock.unlock();
  changed_.notify_all();
}

void ClassPreloader::JoinPart(Preload& preload, size_t r) {
  const std::string ifcClass(preload.what->ifcClass);
  ProjectModel& model = preload.model;
  Preload::Part& part = preload.parts[r];
  // In file order, each run once: the class's rows and records come as one load would add them.
  QTO_ASSERT(r == preload.joined && part.done && part.model);
  TifcHead* head = r == 0 ? HeadOfClass(model, ifcClass) : nullptr;
  if (head) *head = std::move(*HeadOfClass(*part.model, ifcClass));
  model.PropertySingleValueData.AppendAll(std::move(part.model->PropertySingleValueData));
  MoveSetsInto(part.model->AIfcRels, model.AIfcRels);
  preload.rows += part.count;
  preload.error = part.error;
  part.model.reset();
}

void ClassPreloader::SortSet(Preload& preload, size_t j) {
  const std::exception_ptr error = ErrorOf([&] {
    for (const std::string_view set : preload.what->sortedSets[j]) qsort_TIfcRels(preload.model.AIfcRels, set);
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (error && !preload.error) preload.error = error;
    if (++preload.sortsDone < preload.what->sortedSets.size()) return;
  }
  Finish(preload, State::kDone);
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
      changed_.wait(lock, [&] { return preload->state == State::kDone || preload->HasTask(); });
      if (preload->state == State::kDone) break;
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

}  // namespace qto::load
