// What the fuzz targets share: the folder of the data files (beside the executable, as for `qto`),
// a scratch folder in memory-backed storage where one is available, and a converted project to
// load. Inputs that choose one of several files begin with the file's name on a line of its own.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_run.h"
#include "app/browse.h"
#include "text/error.h"
#include "text/files.h"

namespace qto::text {}
namespace qto::convert {}
namespace qto::model {}
namespace qto::load {}
namespace qto::app {}

namespace qto::fuzz {
using namespace qto::text;
using namespace qto::convert;
using namespace qto::model;
using namespace qto::load;
using namespace qto::app;


namespace fs = std::filesystem;

inline std::string ExeDir() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

inline void Quiet(std::string_view) {}

// A fresh folder, removed with its content when the fuzzer ends normally.
class ScratchDir {
 public:
  ScratchDir() {
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string pattern = base + "/qto-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern + "/";
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& dir() const { return path_; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// The names of the regular files in `dir` that `keep` accepts, sorted.
template <typename Keep>
std::vector<std::string> FileNames(const std::string& dir, Keep keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && keep(entry.path().filename().string())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Splits "<name>\n<content>": the name picks one of `names` (exactly, or by its bytes when it names
// none, so that every input lands somewhere).
inline size_t PickFile(std::string_view input, const std::vector<std::string>& names, std::string_view& content) {
  const size_t lf = input.find('\n');
  const std::string_view name = lf == std::string_view::npos ? input : input.substr(0, lf);
  content = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  size_t sum = 0;
  for (unsigned char c : name) sum += c;
  return sum % names.size();
}

// Our sample house converted into `prjdir` with the data files of `exedir`.
inline void ConvertDemoHouse(const std::string& exedir, const std::string& prjdir) {
  const std::string model = ReadWholeFile(QTO_SOURCE_DIR "/samples/demo-house.ifc");
  WriteBytes(prjdir + "demo-house.ifc", model);
  ConversionTables tables;
  ConvertsIfcFileToCsv(tables, exedir, prjdir, "demo-house.ifc", Quiet);
  fs::remove(prjdir + "demo-house.ifc");
}

// The whole load of the project in `prjdir` and the grids of its first storey, printed nowhere. A
// failure must be an Error (a file that cannot be read, a project without storeys); any other
// exception escapes and is a finding.
inline void LoadProject(const std::string& exedir, const std::string& prjdir) {
  struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
  } nothing;
  std::ostream out(&nothing);
  try {
    BrowseProject(exedir, prjdir, 0, UnitsMode::Model, out, Quiet);
  } catch (const Error&) {
  }
}

}  // namespace qto::fuzz
