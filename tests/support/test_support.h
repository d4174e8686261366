// Small helpers shared by the tests: temporary folders, whole-file reads and writes, and running
// the real executables.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include "support/layers.h"

namespace qto::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  // The folder as the engine takes it: with a trailing "/".
  std::string dir() const { return path_.string() + "/"; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, std::string_view content);

// The folder of the built executables with the data files beside them ("build/bin/").
std::string BinDir();
// The folder of the shared real IFC exports, or empty when this machine does not have it.
std::string SharedSamplesDir();

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
// Runs a command line through /bin/sh and collects its exit code, standard output and error.
RunResult Run(const std::string& commandLine);
// A test-name suffix for a model file: its name before the first ".", "-" turned into "_"
// ("AC20-FZK-Haus.ifc" gives "AC20_FZK_Haus").
std::string TestNameOfModel(std::string_view fileName);

// Quotes a text for /bin/sh.
std::string ShellQuote(std::string_view text);

}  // namespace qto::test
