// A zipped IFC file converts to the very class files of the IFC file it holds, whatever the case of
// the names, the entry's folder or compression and the other files beside it; the model is never
// written out beside the class files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/archive_fixture.h"
#include "convert/conversion_run.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// The class files of a folder (with _Units.csv) and their content.
std::map<std::string, std::string> ClassFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // The manifest names the file converted, which differs by its kind.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".csv" && entry.path().filename() != kManifestFileName) files[entry.path().filename()] = test::ReadFile(entry.path());
  return files;
}

std::vector<std::string> Convert(const test::TempDir& project, const std::string& name) {
  ConversionTables tables;
  LogLines log;
  ConvertsIfcFileToCsv(tables, test::BinDir(), project.dir(), name, log.sink());
  return log.lines;
}

// Converts `model` as an IFC file and as the archive of `entries` (`model` stands for its text in
// them) and compares the class files.
void ExpectSameClassFiles(const fs::path& model, const std::string& archiveName, std::vector<ZipEntry> entries) {
  const std::string text = test::ReadFile(model);
  for (ZipEntry& entry : entries)
    if (entry.content == "<model>") entry.content = text;
  test::TempDir plain;
  const std::string name = model.filename();
  fs::copy_file(model, plain / name);
  Convert(plain, name);
  const auto expected = ClassFiles(plain.path());
  ASSERT_GT(expected.size(), 10u);
  ASSERT_TRUE(expected.contains("_Units.csv"));

  test::TempDir zipped;
  ASSERT_NO_FATAL_FAILURE(WriteZip(zipped / archiveName, entries));
  const std::vector<std::string> log = Convert(zipped, archiveName);
  EXPECT_NE(std::find(log.begin(), log.end(), "reading " + archiveName), log.end()) << "the log names the archive";
  EXPECT_TRUE(ClassFiles(zipped.path()) == expected) << "class files differ";
  for (const auto& entry : fs::directory_iterator(zipped.path()))
    EXPECT_TRUE(entry.path().extension() == ".csv" || entry.path().filename() == archiveName) << entry.path();
}

TEST(ArchiveEquivalence, AnArchiveOfOurSampleHouseGivesItsClassFiles) {
  const struct {
    const char* name;
    const char* archiveName;
    std::vector<ZipEntry> entries;
  } cases[] = {
      {"deflated", "house.ifczip", {{"house.ifc", "<model>"}}},
      {"upper-case names", "HOUSE.IFCZIP", {{"HOUSE.IFC", "<model>"}}},
      {"stored", "house.ifczip", {{"house.ifc", "<model>", false}}},
      {"in a folder beside other files", "house.ifczip",
       {{"export/", ""}, {"export/readme.txt", "exported"}, {"export/house.ifc", "<model>"},
        {"__MACOSX/export/._house.ifc", "resource fork"}}},
      {"zipped but named .ifc", "house.ifc", {{"model.ifc", "<model>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameClassFiles(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", c.archiveName, c.entries);
  }
}

class SharedSampleArchive : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedSampleArchive, GivesTheClassFilesOfItsModel) {
  const std::string shared = test::SharedSamplesDir();
  if (shared.empty()) GTEST_SKIP() << "shared samples not found (" QTO_SHARED_SAMPLES ")";
  const std::string name = GetParam();
  ExpectSameClassFiles(fs::path(shared) / name, name + "zip", {{name, "<model>"}});
}

INSTANTIATE_TEST_SUITE_P(Models, SharedSampleArchive,
                         ::testing::Values("AC20-FZK-Haus.ifc", "LargeBuilding.ifc", "Schependomlaan-kalkzandsteen.ifc"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::TestNameOfModel(info.param); });

}  // namespace
}  // namespace qto::test
