// The quantity class files of a take-off, read by whichever thread asks next and written in their
// order: each file's values wait in writes of their own until the files before it are in, so that
// model and log are what reading them one after the other makes.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>

#include "load/cell_handlers.h"
#include "load/class_data_loader.h"
#include "text/log.h"

namespace qto::load {

class QuantityFiles {
 public:
  // `context` carries the shared quantity targets.
  explicit QuantityFiles(const LoadContext& context) : context_(context) {}

  // Reads every file in turn and writes its values, logging "loading" and "done." (or the warning
  // of a file that failed) for each, in file order: while another thread reads the next file to
  // write, the files no thread has taken yet are read here. An error that is no std::exception
  // ends it, as it would end the load.
  void ReadAndWriteAll(const Log& log);
  // Lets other threads help from now on: the targets are made.
  void Open();
  // Says that Open() will not come (the thread that makes the targets has left): no helper waits
  // for it any longer. Harmless after Open().
  void Settle();
  // Waits until the files are open or settled without; then reads the files no thread has taken
  // yet, one after the other, if they are open.
  void Help();

 private:
  struct File {
    QuantityWrites writes;
    std::exception_ptr error;
    bool read = false;
  };
  // Reads the next file no thread has taken; false when none is left.
  bool ReadNext();
  bool IsRead(const File& file);

  LoadContext context_;
  std::array<File, kQuantityClasses.size()> files_;
  std::atomic<size_t> next_{0};
  bool open_ = false;     // under mutex_
  bool settled_ = false;  // under mutex_
  std::mutex mutex_;
  std::condition_variable read_;
};

}  // namespace qto::load
