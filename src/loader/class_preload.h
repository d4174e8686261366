// Loading ahead. Some class files of a take-off are large and need nothing that the steps before
// them build: the containment, property-definition and classification relationships, the element
// quantities and the single-value properties (each only fills its own relation sets or its own
// table, and its own column definitions). Two worker threads read them, each class into a model
// of its own, while the earlier steps run, and sort their relation sets; at the class's step the
// load hands them over, so that the model is exactly what loading the class there would have made
// it. A class listed among the
// building-element classes or their types is handled by more than its own handler there, so it is
// then loaded at its step as usual.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "loader/class_data_loader.h"

namespace qto {

class ClassPreloader {
 public:
  // Starts the workers. The tables must stay unchanged while they run (all threads read them).
  ClassPreloader(const SubstitutionTables& tables, const std::string& exedir, const std::string& prjdir,
                 const std::string& iFSep);
  // Waits for the workers; results that were not handed over are dropped.
  ~ClassPreloader();
  ClassPreloader(const ClassPreloader&) = delete;
  ClassPreloader& operator=(const ClassPreloader&) = delete;

  // ExtractCSVData(ctx, ifcClass), from the worker's result when there is one for the class (the
  // class's error, if its load failed, is thrown here).
  size_t Load(LoadContext& ctx, const std::string& ifcClass);

  // The classes read ahead, in the order of their steps.
  static const std::vector<std::string_view>& Classes();

 private:
  struct Preload;
  void Work(int line);
  Preload* Find(std::string_view ifcClass);

  const SubstitutionTables& tables_;
  std::string exedir_;
  std::string prjdir_;
  std::vector<std::unique_ptr<Preload>> preloads_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool stop_ = false;
  std::thread workers_[2];
};

}  // namespace qto
