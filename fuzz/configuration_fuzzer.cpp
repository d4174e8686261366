// A whole load of a converted project (our sample house) with one of the files beside the
// executable replaced by the input: a take-off configuration file, a column-definition file or the
// substitution file, named on the input's first line, its content after it.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

using namespace qto::fuzz;  // and, through it, the engine's layers

namespace {

struct Setup {
  qto::fuzz::ScratchDir exedir;
  qto::fuzz::ScratchDir project;
  std::vector<std::string> dataFiles;
  std::vector<std::string> original;
  Setup() {
    const std::string shipped = qto::fuzz::ExeDir();
    qto::fuzz::ConvertDemoHouse(shipped, project.dir());
    dataFiles = qto::fuzz::FileNames(shipped, [](const std::string& name) {
      return name.starts_with("QTO-") && name.ends_with(".txt");
    });
    for (const std::string& name : dataFiles) {
      original.push_back(ReadWholeFile(shipped + name));
      qto::fuzz::WriteBytes(exedir.dir() + name, original.back());
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  std::string_view content;
  const size_t pick = qto::fuzz::PickFile({reinterpret_cast<const char*>(data), size}, setup.dataFiles, content);
  const std::string path = setup.exedir.dir() + setup.dataFiles[pick];
  qto::fuzz::WriteBytes(path, content);
  qto::fuzz::LoadProject(setup.exedir.dir(), setup.project.dir());
  qto::fuzz::WriteBytes(path, setup.original[pick]);
  return 0;
}
