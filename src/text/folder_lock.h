// One run at a time in a project folder: a conversion and a take-off each hold an advisory lock
// (flock) on the folder's lock file "_QTO.lock" for as long as they write there, so that two runs
// never mix their files. A run that finds the folder taken waits, saying so, then gives up. Taking
// the lock also removes the temporary files that runs killed earlier left in the folder: no live
// run can own one then. The lock file exists while a run holds it. The lock is advisory and
// network file systems may not honour it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "text/log.h"

namespace qto::text {

inline constexpr std::string_view kFolderLockFileName = "_QTO.lock";
// The log line of a run that waits, followed by the folder.
inline constexpr std::string_view kWaitingForFolder = "waiting for another run in ";

// How long a run waits for the folder: 60 s, or the seconds in QTO_LOCK_WAIT_SECONDS.
std::chrono::milliseconds FolderLockWait();

class FolderLock {
 public:
  // Takes the lock of `folder` (with a trailing "/"), logging "waiting for another run in FOLDER"
  // once when it must wait; throws an Error naming the folder when the wait ends without it. A
  // folder where the lock file cannot be made (no right to write) is not locked: nothing is
  // written there either.
  FolderLock(const std::string& folder, const Log& log);
  ~FolderLock() { Release(); }
  // Lets the folder go before the end of the scope (a process that ends without unwinding).
  void Release();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

// Whether `name` is a safe writer's temporary file of a class file, a report or the workbook:
// "<name>.csv.tmp-XXXXXX" or "<name>.xlsx.tmp-XXXXXX".
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files of dead runs from `folder` (trailing "/"); returns how many.
size_t RemoveStaleTemporaries(const std::string& folder);

}  // namespace qto::text
