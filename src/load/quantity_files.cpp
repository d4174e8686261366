#include "load/quantity_files.h"

#include <string>

#include "load/protected_step.h"
#include "text/task_group.h"

namespace qto::load {

bool QuantityFiles::ReadNext() {
  const size_t k = next_.fetch_add(1);
  if (k >= files_.size()) return false;
  File& file = files_[k];
  // The error waits for the file's turn; whatever it is, the file counts as read, so that no
  // thread waits for it forever.
  file.error = ErrorOf([&] {
    LoadContext context = context_;
    context.quantityWrites = &file.writes;
    ExtractCSVData(context, std::string(kQuantityClasses[k]));
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file.read = true;
  }
  read_.notify_all();
  return true;
}

bool QuantityFiles::IsRead(const File& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  return file.read;
}

void QuantityFiles::Open() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
  }
  read_.notify_all();
}

void QuantityFiles::Settle() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    settled_ = true;
  }
  read_.notify_all();
}

void QuantityFiles::Help() {
  {
    // A helper that comes before the targets are made waits for them: the files are the longest
    // part of the take-off, and the thread that makes the targets would read them all alone.
    std::unique_lock<std::mutex> lock(mutex_);
    read_.wait(lock, [&] { return open_ || settled_; });
    if (!open_) return;
  }
  while (ReadNext()) {
  }
}

void QuantityFiles::ReadAndWriteAll(const Log& log) {
  for (size_t k = 0; k < files_.size(); ++k) {
    File& file = files_[k];
    // While another thread reads the file, the files no thread has taken are read here.
    while (!IsRead(file) && ReadNext()) {
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      read_.wait(lock, [&] { return file.read; });
    }
    Protected(log, kWarning, [&] {
      // "IfcQuantityArea" is logged as "Ifc QuantityArea".
      log("   loading Ifc " + std::string(kQuantityClasses[k].substr(3)) + " ...");
      if (file.error) std::rethrow_exception(file.error);
      log("      done.");
    });
    // What a file gave before failing stays, as when written at once.
    file.writes.Apply();
  }
}

}  // namespace qto::load
