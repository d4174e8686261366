// Where the take-off configuration files are read: the project folder first, so that one project
// can read another property set or classification without changing the installation, then the
// executable's folder. The substitution file and the conversion schema are the installation's
// alone and are not looked up here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/layer.h"

namespace qto::model {

struct ConfigFolders {
  ConfigFolders(std::string executableDir) : exedir(std::move(executableDir)) {}  // NOLINT: the installation alone
  ConfigFolders(std::string projectDir, std::string executableDir)
      : prjdir(std::move(projectDir)), exedir(std::move(executableDir)) {}

  std::string prjdir;  // with a trailing "/"; empty: the installation's files only
  std::string exedir;  // with a trailing "/"

  // The file of that name in the project folder when it is a regular file there, else beside the
  // executable.
  std::string PathOf(std::string_view name) const;

  // The configuration files ("QTO-*.txt" but the substitution file) the project folder holds, by
  // name, sorted.
  std::vector<std::string> ProjectFiles() const;
};

}  // namespace qto::model
