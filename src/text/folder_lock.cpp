/*
 * Serialises runs on one folder by polling a non-blocking flock until a deadline. Constructing the
 * lock opens the lock file, locks it, confirms that the path still names that file, and only then
 * sweeps leftover temporary files. Releasing unlinks the file before closing it, which is why that
 * confirmation is needed.
 */
#include "text/folder_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "text/error.h"

namespace qto::text {

namespace {

constexpr auto kDefaultWait = std::chrono::seconds(60);
// flock has no timed wait, so the constructor tries, sleeps this long and tries again.
constexpr auto kPoll = std::chrono::milliseconds(50);

// For messages only: "out/" gives "out", "/" stays as it is, and an empty folder reads ".".
std::string FolderName(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder.empty() ? "." : folder;
}

}  // namespace

// Unset, empty, non-numeric or negative text gives the default; "1.5" gives 1500 ms.
std::chrono::milliseconds FolderLockWait() {
  const char* text = std::getenv("QTO_LOCK_WAIT_SECONDS");
  if (!text || !*text) return kDefaultWait;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || seconds < 0) return kDefaultWait;
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

FolderLock::FolderLock(const std::string& folder, const Log& log) : path_(folder + std::string(kFolderLockFileName)) {
  const auto deadline = std::chrono::steady_clock::now() + FolderLockWait();
  bool told = false;
  for (;;) {
    // Close-on-exec matters because a flock lasts while any inherited copy of the descriptor stays
    // open.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    int err = 0;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && (err = errno) == EINTR) {}
    if (err == 0) {
      // The run before may have removed the file between our open and our lock: then the lock is
      // on a file nobody else will see, and the one at the path is to be taken instead.
      struct stat held {}, named {};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
          held.st_dev == named.st_dev)
        break;
      ::close(fd_);
      continue;
    }
    ::close(fd_);
    fd_ = -1;
    if (err != EWOULDBLOCK) return;  // a file system without locks: run as before
    // Tested after an attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(FolderLockWait().count()) / 1000);
      throw FileError(FolderName(folder), "another run still writes in this folder after " + std::string(seconds) +
                                              " s of waiting (it holds " + std::string(kFolderLockFileName) +
                                              "): try again when it has ended");
    }
    if (!told && log) log(std::string(kWaitingForFolder) + FolderName(folder));
    told = true;
    std::this_thread::sleep_for(kPoll);
  }
  // Reached only through the break above, with the lock held; the early returns skip it, as
  // another run's temporaries could still be live.
  RemoveStaleTemporaries(folder);
}

// Closing first would let another run lock the file and then lose it to this unlink. Repeated
// calls, the destructor's included, do nothing once fd_ is -1.
void FolderLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so that a folder keeps no lock file between runs.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool IsTemporaryFileName(std::string_view name) {
  constexpr std::string_view kTmp = ".tmp-";
  constexpr size_t kSuffix = 6;  // mkstemp's characters
  // Keeps the subtractions below from wrapping. "a.csv.tmp-x1Y2z3" loses six characters, then
  // ".tmp-", leaving "a.csv".
  if (name.size() < kTmp.size() + kSuffix) return false;
  const std::string_view stem = name.substr(0, name.size() - kSuffix);
  if (!stem.ends_with(kTmp)) return false;
  const std::string_view target = stem.substr(0, stem.size() - kTmp.size());
  return target.ends_with(".csv") || target.ends_with(".xlsx");
}

size_t RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryFileName(entry->d_name)) continue;
    const std::string path = folder + entry->d_name;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link with a matching name stays; only successful
    // removals count.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace qto::text
