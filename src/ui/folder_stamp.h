// What the window remembers of a loaded project's files, to notice when they change on disk (a
// conversion into the folder from the window itself, another window or the command line): each
// class file's, the units file's and the manifest's size, modification time and file number. Each
// file is replaced by a rename, so a new file always has a new number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/layer.h"

namespace qto::ui {

struct FileStamp {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in nanoseconds
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamps of the files a load reads in `folder` (trailing "/"): "Ifc*.csv", "_Units.csv" and
// "_Conversion.csv", by name.
std::vector<FileStamp> StampsOfProject(const std::string& folder);

}  // namespace qto::ui
