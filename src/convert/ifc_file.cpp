#include "convert/ifc_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "convert/ifc_archive.h"
#include "text/error.h"
#include "text/files.h"
#include "text/huge_pages.h"
#include "text/mapped_file.h"

namespace qto::convert {

namespace {

// Fresh memory for at least `size` bytes, in whole huge pages (a model is read through once, from
// end to end); `length` is what was mapped.
char* MapFreshMemory(size_t size, size_t& length, const std::string& path) {
  const size_t hugePage = 2u << 20;
  length = (size + hugePage - 1) / hugePage * hugePage;
  void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw FileError(path, "cannot read: " + Reason(errno));
  text::AdviseHugePages(memory, length);
  return static_cast<char*>(memory);
}

}  // namespace

IfcFileText::IfcFileText() = default;

IfcFileText::~IfcFileText() { Release(); }

void IfcFileText::Release() {
  if (data_) ::munmap(data_, mapped_);
  if (fd_ >= 0) ::close(fd_);
  guard_.reset();
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
  fileMapped_ = false;
  inflated_ = false;
  fd_ = -1;
}

void IfcFileText::Read(const std::string& path, const Progress& inflating) {
  Release();
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError(path, "cannot open for reading: " + Reason(errno));
  try {
    if (::fstat(fd_, &readState_) != 0) throw FileError(path, "cannot read: " + Reason(errno));
    if (S_ISDIR(readState_.st_mode)) throw FileError(path, "is a folder, not a file");
    if (!S_ISREG(readState_.st_mode)) throw FileError(path, "is not a regular file");
    const size_t expected = static_cast<size_t>(readState_.st_size);
    if (expected != 0) {
      guard_ = std::make_unique<text::BusErrorGuard>();
      // Populated at once: one call maps every cached page instead of a fault per few pages.
      void* memory = ::mmap(nullptr, expected, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
      if (memory != MAP_FAILED) {
        data_ = static_cast<char*>(memory);
        size_ = mapped_ = expected;
        fileMapped_ = true;
      } else {
        guard_.reset();  // a file system that cannot map: read it
        ReadByBlocks(path, expected);
      }
    }
    if (IsIfcArchive(path, text())) InflateModel(path, inflating);
  } catch (...) {
    Release();
    throw;
  }
}

void IfcFileText::ReadByBlocks(const std::string& path, size_t expected) {
  // One byte more than the file, so that a file that grew while being read is noticed and read on.
  size_t capacity = expected + 1;
  for (;;) {
    size_t length = 0;
    char* memory = MapFreshMemory(capacity, length, path);
    if (data_) {
      std::memcpy(memory, data_, size_);
      ::munmap(data_, mapped_);
    }
    data_ = memory;
    mapped_ = length;
    while (size_ < mapped_) {
      const ssize_t got = ::read(fd_, data_ + size_, std::min<size_t>(mapped_ - size_, 64u << 20));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw FileError(path, "cannot read: " + Reason(errno));
      }
      if (got == 0) return;
      size_ += static_cast<size_t>(got);
    }
    capacity = mapped_ * 2;
  }
}

void IfcFileText::InflateModel(const std::string& path, const Progress& progress) {
  size_t size = 0;
  size_t length = 0;
  char* model = nullptr;
  {
    const IfcArchive archive(text(), path, InflatedSizeCap());
    size = static_cast<size_t>(archive.EntrySize());
    if (size != 0) model = MapFreshMemory(size, length, path);
    try {
      archive.Inflate(model, progress);
    } catch (...) {
      if (model) ::munmap(model, length);
      CheckUnchanged(path);  // an archive rewritten while inflated is no damaged archive
      throw;
    }
  }
  // The model takes the place of the archive's bytes; the file stays open to be watched.
  if (data_) ::munmap(data_, mapped_);
  guard_.reset();
  data_ = model;
  size_ = size;
  mapped_ = length;
  fileMapped_ = false;
  inflated_ = true;
}

void IfcFileText::CheckUnchanged(const std::string& path) const {
  if (fd_ >= 0)
    text::ThrowIfChanged(fd_, readState_, path,
                         "changed while it was being converted: convert it again once it is written");
}

}  // namespace qto::convert
