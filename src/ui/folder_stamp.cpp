/*
 * Lists a folder once and notes name, size, modification time and file number of the files a load
 * depends on, so that comparing two such lists with == shows a file added, removed or replaced. A
 * folder that cannot be opened gives an empty list.
 */
#include "ui/folder_stamp.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "text/conversion_manifest.h"
#include "text/measure_text.h"

namespace qto::ui {

std::vector<FileStamp> StampsOfProject(const std::string& folder) {
  std::vector<FileStamp> stamps;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return stamps;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const bool loaded = (name.starts_with("Ifc") && name.ends_with(".csv")) || name == kUnitsFileName ||
                        name == kManifestFileName;
    struct stat info {};
    if (!loaded || ::stat((folder + entry->d_name).c_str(), &info) != 0) continue;
    stamps.push_back({std::string(name), static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                      static_cast<std::uint64_t>(info.st_ino)});
  }
  ::closedir(dir);
  // The directory is read in no set order, and lists are compared position by position.
  std::sort(stamps.begin(), stamps.end(), [](const FileStamp& a, const FileStamp& b) { return a.name < b.name; });
  return stamps;
}

}  // namespace qto::ui
