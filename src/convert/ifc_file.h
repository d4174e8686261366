// The IFC file's text, held whole in memory for the instances to point into. Files of hundreds of
// megabytes are common, so a regular file is mapped rather than copied: the pages the kernel
// already caches are used as they are, where reading would first have the kernel clear as much
// fresh memory and then copy the file into it (the larger part of the whole conversion's time).
//
// A mapped file that another program shortens while it is mapped would kill the process with
// SIGBUS at the first byte past its new end. While a file is mapped, such a fault is answered with
// a page of zeros instead, and CheckUnchanged tells the run that the file changed under it, as it
// also does for a file rewritten in place.
//
// A zipped IFC file (see ifc_archive.h) is read the same way, then its model is inflated into
// memory of its own and the archive let go: the text is the model's, while CheckUnchanged still
// watches the archive.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "convert/step_reader.h"
#include "convert/layer.h"

namespace qto::text {
class BusErrorGuard;
}  // namespace qto::text

namespace qto::convert {

class IfcFileText {
 public:
  IfcFileText();
  ~IfcFileText();
  IfcFileText(const IfcFileText&) = delete;
  IfcFileText& operator=(const IfcFileText&) = delete;

  // Reads the whole file, or the model a zipped one holds, reporting the bytes inflated of it;
  // throws a file error naming `path` when it cannot (missing, a folder, no right to read, a read
  // error, an archive that is damaged or does not hold one model that fits in memory).
  void Read(const std::string& path, const Progress& inflating = {});
  void Release();

  // Throws a file error naming `path` when the file read has changed since (written to, shortened
  // or lengthened in place): what was read may then mix old and new content.
  void CheckUnchanged(const std::string& path) const;

  std::string_view text() const { return {data_, size_}; }
  bool empty() const { return size_ == 0; }
  // Whether the text was inflated from an archive.
  bool inflated() const { return inflated_; }

 private:
  void ReadByBlocks(const std::string& path, size_t expected);
  void InflateModel(const std::string& path, const Progress& progress);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
  bool fileMapped_ = false;  // data_ maps the file; otherwise anonymous memory read into
  bool inflated_ = false;    // data_ holds the model inflated from the archive read
  int fd_ = -1;              // kept open to notice changes of the file read
  struct stat readState_ {};
  std::unique_ptr<text::BusErrorGuard> guard_;  // while the file is mapped
};

}  // namespace qto::convert
