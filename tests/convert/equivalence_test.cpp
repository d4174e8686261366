// Guards the conversion's output while it is tuned for speed: every class file of our sample model
// and of the shared real exports must stay byte for byte what it was. The digests were taken from
// the conversion as it stood before any tuning and are kept in tests/fixtures/. After an intended
// change of the output (schema, substitution file, encoding), regenerate them with
//   QTO_UPDATE_DIGESTS=1 build/tests/test_convert --gtest_filter='SameClassFiles*'
// and review the difference like any other change of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "support/test_support.h"

namespace qto {
namespace {

namespace fs = std::filesystem;

const char* const kDigestsFile = QTO_SOURCE_DIR "/tests/fixtures/class-file-digests.txt";

// 64-bit FNV-1a: enough to notice any changed byte, simple enough to need no library.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// One line of the digests file per class file: model, class file, size, digest (tab-separated).
std::string DigestLine(const std::string& model, const std::string& file, const std::string& content) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a(content)));
  return model + "\t" + file + "\t" + std::to_string(content.size()) + "\t" + digest;
}

// The digest lines of every class file that converting `source` writes, sorted by file name.
std::vector<std::string> ConvertAndDigest(const std::string& source) {
  test::TempDir project;
  const std::string name = fs::path(source).filename();
  fs::copy_file(source, project / name);
  ConversionTables tables;
  LogLines log;
  ConvertsIfcFileToCsv(tables, test::BinDir(), project.dir(), name, log.sink());
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(project.path()))
    if (entry.path().extension() == ".csv") files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const std::string& file : files) lines.push_back(DigestLine(name, file, test::ReadFile(project / file)));
  return lines;
}

// The committed digest lines of one model.
std::vector<std::string> CommittedDigests(const std::string& model) {
  std::vector<std::string> lines;
  std::string text = test::ReadFile(kDigestsFile);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(model + "\t", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Replaces the lines of `model` in the digests file by `lines`, keeping the other models' lines.
void UpdateDigests(const std::string& model, const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> byModel;
  if (fs::exists(kDigestsFile)) {
    const std::string text = test::ReadFile(kDigestsFile);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) byModel[line.substr(0, line.find('\t'))].push_back(line);
      start = end + 1;
    }
  }
  byModel[model] = lines;
  std::string out;
  for (const auto& [name, modelLines] : byModel)
    for (const std::string& line : modelLines) out += line + "\n";
  test::WriteFile(kDigestsFile, out);
}

struct ModelCase {
  const char* name;
  bool shared;  // one of the shared real exports, absent on some machines
};

class SameClassFiles : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SameClassFiles, AsBeforeTuning) {
  const ModelCase& model = GetParam();
  std::string source;
  if (model.shared) {
    const std::string shared = test::SharedSamplesDir();
    if (shared.empty()) GTEST_SKIP() << "shared samples not found (" QTO_SHARED_SAMPLES ")";
    source = shared + "/" + model.name;
  } else {
    source = std::string(QTO_SOURCE_DIR) + "/samples/" + model.name;
  }
  const std::vector<std::string> lines = ConvertAndDigest(source);
  ASSERT_FALSE(lines.empty()) << "no class file written for " << model.name;
  if (const char* update = std::getenv("QTO_UPDATE_DIGESTS"); update && *update == '1') {
    UpdateDigests(model.name, lines);
    GTEST_SKIP() << "digests of " << model.name << " written to " << kDigestsFile;
  }
  const std::vector<std::string> committed = CommittedDigests(model.name);
  ASSERT_FALSE(committed.empty()) << "no committed digests for " << model.name << " in " << kDigestsFile;
  // Compared line by line, so that a failure names the class file that changed.
  EXPECT_EQ(lines.size(), committed.size()) << "number of class files of " << model.name;
  for (size_t i = 0; i < std::min(lines.size(), committed.size()); ++i) EXPECT_EQ(lines[i], committed[i]);
}

INSTANTIATE_TEST_SUITE_P(Models, SameClassFiles,
                         ::testing::Values(ModelCase{"demo-house.ifc", false},
                                           ModelCase{"AC20-FZK-Haus.ifc", true},
                                           ModelCase{"LargeBuilding.ifc", true},
                                           ModelCase{"Schependomlaan-kalkzandsteen.ifc", true}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           std::string name = info.param.name;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace qto
