// A whole load of a converted project (our sample house) with one of its class files replaced by
// the input: "<IfcClass>.csv" on the first line, the file's content after it.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

using namespace qto::fuzz;  // and, through it, the engine's layers

namespace {

struct Project {
  std::string exedir = qto::fuzz::ExeDir();
  qto::fuzz::ScratchDir folder;
  std::vector<std::string> classFiles;
  std::vector<std::string> original;
  Project() {
    qto::fuzz::ConvertDemoHouse(exedir, folder.dir());
    classFiles = qto::fuzz::FileNames(folder.dir(), [](const std::string& name) { return name.ends_with(".csv"); });
    for (const std::string& name : classFiles) original.push_back(ReadWholeFile(folder.dir() + name));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Project project;
  std::string_view content;
  const size_t pick = qto::fuzz::PickFile({reinterpret_cast<const char*>(data), size}, project.classFiles, content);
  const std::string path = project.folder.dir() + project.classFiles[pick];
  qto::fuzz::WriteBytes(path, content);
  qto::fuzz::LoadProject(project.exedir, project.folder.dir());
  qto::fuzz::WriteBytes(path, project.original[pick]);
  return 0;
}
