#include "text/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/error.h"
#include "text/files.h"

namespace qto::text {

namespace {

// A fault on a mapped page past the end of its file (the file was shortened): a page of zeros takes
// the place of the missing one and the access is made again. Any other bus error keeps its default
// action, which ends the process as before.
void ZeroPageOverMissingPage(int, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (info->si_code == BUS_ADRERR) {
    const auto pageSize = static_cast<std::uintptr_t>(::getpagesize());
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(pageSize - 1));
    if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      errno = savedErrno;
      return;
    }
  }
  ::signal(SIGBUS, SIG_DFL);
  errno = savedErrno;
}

}  // namespace

void ThrowIfChanged(int fd, const struct stat& opened, const std::string& path, const char* changed) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) throw FileError(path, "cannot read: " + Reason(errno));
  if (now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
    throw FileError(path, changed);
}

BusErrorGuard::BusErrorGuard() {
  struct sigaction action {};
  action.sa_sigaction = ZeroPageOverMissingPage;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  installed_ = ::sigaction(SIGBUS, &action, &previous_) == 0;
}

BusErrorGuard::~BusErrorGuard() {
  if (installed_) ::sigaction(SIGBUS, &previous_, nullptr);
}

FileBytes::FileBytes(const std::string& path) : path_(path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError(path, "cannot open for reading: " + Reason(errno));
  struct stat info {};
  const bool regular = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && info.st_size > 0) {
    // Populated at once: one call maps every cached page instead of a fault per few pages.
    void* memory = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
    if (memory != MAP_FAILED) {
      data_ = static_cast<const char*>(memory);
      size_ = static_cast<size_t>(info.st_size);
    }
  }
  try {
    // What cannot be mapped is read, with the checks and errors of any file read whole.
    if (!data_) read_ = ReadWholeFile(path);
  } catch (...) {
    Release();
    throw;
  }
  opened_ = info;
}

FileBytes::~FileBytes() { Release(); }

FileBytes::FileBytes(FileBytes&& other) noexcept { *this = std::move(other); }

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this == &other) return *this;
  Release();
  path_ = std::move(other.path_);
  read_ = std::move(other.read_);
  fd_ = std::exchange(other.fd_, -1);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  opened_ = other.opened_;
  return *this;
}

void FileBytes::Release() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
  if (fd_ >= 0) ::close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
  read_.clear();
}

void FileBytes::CheckUnchanged() const {
  if (fd_ >= 0)
    ThrowIfChanged(fd_, opened_, path_, "changed while it was being read: read it again once it is written");
}

}  // namespace qto::text
