/*
 * Resolves a configuration name to a path, project folder before executable's folder; lookup and
 * listing share one name test, so neither accepts a name the other refuses.
 */
#include "model/config_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qto::model {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSubstitutionFile = "QTO-accents.txt";

bool IsConfigurationName(std::string_view name) {
  return name.starts_with("QTO-") && name.ends_with(".txt") && name != kSubstitutionFile;
}

}  // namespace

std::string ConfigFolders::PathOf(std::string_view name) const {
  if (!prjdir.empty() && IsConfigurationName(name)) {
    std::string own = prjdir + std::string(name);
    std::error_code ec;
    // The error code keeps a failed check from throwing; it falls through to the installation
    // path, which is returned without checking that the file exists.
    if (fs::is_regular_file(own, ec)) return own;
  }
  return exedir + std::string(name);
}

std::vector<std::string> ConfigFolders::ProjectFiles() const {
  std::vector<std::string> names;
  if (prjdir.empty()) return names;
  std::error_code ec;
  for (fs::directory_iterator it(prjdir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsConfigurationName(name) && it->is_regular_file(ec)) names.push_back(name);
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qto::model
