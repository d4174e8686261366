// A file's bytes mapped read-only instead of copied. A take-off reads tens of megabytes of class
// files once each: copied, they cost the copy and as much fresh memory, and a virtual machine can
// charge dearly for fresh pages (clearing them took a fifth of a take-off's time). Mapped, the
// pages the conversion just wrote are read where the kernel keeps them.
//
// A mapped file that another program shortens while it is read would end the process with a bus
// error at the first missing page. While a BusErrorGuard lives, a missing page reads as zeros
// instead, and FileBytes::CheckUnchanged() tells that the file changed.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qto::text {

// Installs, for its lifetime, the handler that puts a page of zeros over a page of a mapped file
// past the file's end, and restores the handler it replaced. Signal handlers belong to the whole
// process: one guard is made by the run that maps files, around all of its threads' reading, and
// guards are made and dropped in nested order.
class BusErrorGuard {
 public:
  BusErrorGuard();
  ~BusErrorGuard();
  BusErrorGuard(const BusErrorGuard&) = delete;
  BusErrorGuard& operator=(const BusErrorGuard&) = delete;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
};

// Throws a file error naming `path` with the text `changed` when the file open as `fd` no longer
// has the size and modification time it had as `opened` (fstat), or cannot be asked.
void ThrowIfChanged(int fd, const struct stat& opened, const std::string& path, const char* changed);

// The bytes of a regular file, mapped where the file system allows it, else read (an empty file
// maps nothing). Opening fails as ReadWholeFile does, with a file error naming the file.
class FileBytes {
 public:
  FileBytes() = default;  // no file: empty
  explicit FileBytes(const std::string& path);
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view view() const { return data_ ? std::string_view(data_, size_) : std::string_view(read_); }

  // Throws a file error naming the file when it was written to, shortened or lengthened in place
  // since it was opened: what was read may then mix old and new bytes, or zeros. A file replaced
  // by another under its name is no change: the bytes read are still the old file's, whole.
  void CheckUnchanged() const;

 private:
  void Release();

  std::string path_;
  int fd_ = -1;  // kept open to notice changes of the file read
  struct stat opened_ {};
  const char* data_ = nullptr;  // the mapping, when mapped
  size_t size_ = 0;
  std::string read_;  // the bytes, when read
};

}  // namespace qto::text
