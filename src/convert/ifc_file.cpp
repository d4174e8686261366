#include "convert/ifc_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/error.h"

namespace qto {

namespace {

// Closes the descriptor on every way out of Read.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

void IfcFileText::Release() {
  if (data_) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

void IfcFileText::Read(const std::string& path) {
  Release();
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) throw FileError(path, "cannot open for reading: " + Reason(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) throw FileError(path, "cannot read: " + Reason(errno));
  if (S_ISDIR(info.st_mode)) throw FileError(path, "is a folder, not a file");
  if (!S_ISREG(info.st_mode)) throw FileError(path, "is not a regular file");
  const size_t expected = static_cast<size_t>(info.st_size);
  if (expected == 0) return;

  // One byte more than the file, so that a file that grew while being read is noticed and read on.
  size_t capacity = expected + 1;
  for (;;) {
    const size_t pageSize = 2u << 20;
    const size_t length = (capacity + pageSize - 1) / pageSize * pageSize;
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw FileError(path, "cannot read: " + Reason(errno));
    ::madvise(memory, length, MADV_HUGEPAGE);
    if (data_) {
      std::memcpy(memory, data_, size_);
      ::munmap(data_, mapped_);
    }
    data_ = static_cast<char*>(memory);
    mapped_ = length;
    while (size_ < mapped_) {
      const ssize_t got = ::read(file.fd, data_ + size_, std::min<size_t>(mapped_ - size_, 64u << 20));
      if (got < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        Release();
        throw FileError(path, "cannot read: " + Reason(err));
      }
      if (got == 0) return;
      size_ += static_cast<size_t>(got);
    }
    capacity = mapped_ * 2;
  }
}

}  // namespace qto
