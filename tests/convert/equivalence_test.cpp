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
#include "support/digests.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

const char* const kDigestsFile = QTO_SOURCE_DIR "/tests/fixtures/class-file-digests.txt";

// The digest lines of every class file that converting `source` writes, sorted by file name.
std::vector<std::string> ConvertAndDigest(const std::string& source) {
  test::TempDir project;
  const std::string name = fs::path(source).filename();
  fs::copy_file(source, project / name);
  ConversionTables tables;
  LogLines log;
  // The class files and the units file alone: the quantities measured on the geometry have tests
  // of their own.
  ConvertsIfcFileToCsv(tables, test::BinDir(), project.dir(), name, project.dir(), log.sink(), {},
                       ConversionOptions{.geometry = false});
  std::vector<std::string> files;
  // The manifest holds the copy's modification time: it has tests of its own.
  for (const auto& entry : fs::directory_iterator(project.path()))
    if (entry.path().extension() == ".csv" && entry.path().filename() != kManifestFileName)
      files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const std::string& file : files) lines.push_back(test::DigestLine(name, file, test::ReadFile(project / file)));
  return lines;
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
  test::ExpectCommittedDigests(kDigestsFile, model.name, lines);
}

INSTANTIATE_TEST_SUITE_P(Models, SameClassFiles,
                         ::testing::Values(ModelCase{"demo-house.ifc", false},
                                           ModelCase{"AC20-FZK-Haus.ifc", true},
                                           ModelCase{"LargeBuilding.ifc", true},
                                           ModelCase{"Schependomlaan-kalkzandsteen.ifc", true}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return test::TestNameOfModel(info.param.name); });

}  // namespace
}  // namespace qto::test
