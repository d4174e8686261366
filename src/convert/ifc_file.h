// The IFC file's text, held whole in memory for the instances to point into. Files of hundreds of
// megabytes are common, so a regular file is mapped rather than copied: the pages the kernel
// already caches are used as they are, where reading would first have the kernel clear as much
// fresh memory and then copy the file into it (the larger part of the whole conversion's time).
//
// A mapped file that another program shortens while it is mapped would kill the process with
// SIGBUS at the first byte past its new end. While a file is mapped, such a fault is answered with
// a page of zeros instead, and CheckUnchanged tells the run that the file changed under it, as it
// also does for a file rewritten in place.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include "convert/layer.h"

namespace qto::convert {

class IfcFileText {
 public:
  IfcFileText();
  ~IfcFileText();
  IfcFileText(const IfcFileText&) = delete;
  IfcFileText& operator=(const IfcFileText&) = delete;

  // Reads the whole file; throws a file error naming `path` when it cannot (missing, a folder, no
  // right to read, a read error).
  void Read(const std::string& path);
  void Release();

  // Throws a file error naming `path` when the file read has changed since (written to, shortened
  // or lengthened in place): what was read may then mix old and new content.
  void CheckUnchanged(const std::string& path) const;

  std::string_view text() const { return {data_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  void ReadByBlocks(const std::string& path, size_t expected);

  struct FaultGuard;
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
  bool fileMapped_ = false;  // data_ maps the file; otherwise anonymous memory read into
  int fd_ = -1;              // kept open to notice changes of the file read
  struct stat readState_ {};
  std::unique_ptr<FaultGuard> guard_;
};

}  // namespace qto::convert
