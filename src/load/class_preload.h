// Loading ahead. Some class files of a take-off are large and need nothing that the steps before
// them build: the containment, property-definition and classification relationships, the element
// quantities and the single-value properties (each only fills its own relation sets or its own
// table, and its own column definitions). Two worker threads read them while the earlier steps
// run, each class into a model of its own, and sort its relation sets; at the class's step the
// load hands them over, so that the model is exactly what loading the class there would have made
// it. A class listed among the building-element classes or their types is handled by more than its
// own handler there, so it is then loaded at its step as usual.
//
// The work comes in small tasks, taken in the order of the steps by whichever worker is free: a
// class file is read, its rows are loaded in runs of about a chunk's bytes, each run into a model
// of its own, the runs are joined in file order, and each relation set is sorted. A step that
// finds its class not ready takes that class's tasks itself rather than wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "load/class_data_loader.h"
#include "text/task_group.h"
#include "load/layer.h"

namespace qto::load {

class ClassPreloader {
 public:
  // The size of the runs of rows that the workers share (a class file is split into runs only when
  // it is larger than two of them).
  static constexpr size_t kChunkBytes = size_t{2} << 20;

  // Starts the workers. The tables must stay unchanged while they run (all threads read them).
  ClassPreloader(const SubstitutionTables& tables, const std::string& exedir, const std::string& prjdir,
                 const std::string& iFSep, size_t chunkBytes = kChunkBytes);
  // Waits for the workers; results that were not handed over are dropped.
  ~ClassPreloader();
  ClassPreloader(const ClassPreloader&) = delete;
  ClassPreloader& operator=(const ClassPreloader&) = delete;

  // ExtractCSVData(ctx, ifcClass), from the workers' result when there is one for the class (the
  // class's error, if its load failed, is thrown here).
  size_t Load(LoadContext& ctx, const std::string& ifcClass);

  // The classes read ahead, in the order of their steps.
  static const std::vector<std::string_view>& Classes();

 private:
  enum class State : int;
  struct Preload;
  struct Task;
  static constexpr int kWorkers = 2;
  void Work(std::stop_token stop);
  // The next task of the preload (of any, when null) that can start now, marked as taken.
  bool TakeTask(Preload* only, Task& task);
  // Runs a taken task, and records that it is done.
  void Run(const Task& task);
  // The tasks: reading the class file and splitting it into runs; loading run k (the last one in
  // joins the runs); sorting relation set j.
  void ReadClassFile(Preload& preload);
  void LoadPart(Preload& preload, size_t k);
  void SortSet(Preload& preload, size_t j);
  // Adds the model of run r to the class's model, after the runs before it, and drops it.
  void JoinPart(Preload& preload, size_t r);
  // Moves the class to its next state and wakes whoever waits for it.
  void Finish(Preload& preload, State state);
  Preload* Find(std::string_view ifcClass);

  const SubstitutionTables& tables_;
  std::string exedir_;
  std::string prjdir_;
  std::string iFSep_;
  size_t chunkBytes_;
  std::vector<std::unique_ptr<Preload>> preloads_;
  std::mutex mutex_;
  std::condition_variable_any changed_;  // waits that a stop request ends too
  TaskGroup workers_;  // last: joined before anything they use goes
};

}  // namespace qto::load
