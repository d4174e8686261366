// The IFC file's text, read whole into one buffer that the instances point into. Files of hundreds
// of megabytes are common, so the buffer is mapped memory that the kernel may back with huge pages:
// reading it then costs a few hundred page faults instead of one per 4 KB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qto {

class IfcFileText {
 public:
  IfcFileText() = default;
  ~IfcFileText() { Release(); }
  IfcFileText(const IfcFileText&) = delete;
  IfcFileText& operator=(const IfcFileText&) = delete;

  // Reads the whole file; throws a file error naming `path` when it cannot (missing, a folder, no
  // right to read, a read error).
  void Read(const std::string& path);
  void Release();

  std::string_view text() const { return {data_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace qto
