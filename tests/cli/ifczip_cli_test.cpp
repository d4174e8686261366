// `qto run` and `qto convert` on a zipped IFC file, end to end: the reports of the model it holds,
// written beside the archive, and a bad archive an error naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/archive_fixture.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

const fs::path kHouse = fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc";

// Only the file is quoted: `arguments` goes to the shell as it stands, so "run -v" arrives as two
// words.
test::RunResult Qto(const std::string& arguments, const fs::path& file) {
  return test::Run(test::ShellQuote(test::BinDir() + "qto") + " " + arguments + " " + test::ShellQuote(file.string()));
}

// The same model bytes are run twice, as a plain file and from an archive, each in its own folder;
// the plain run's reports are the expected values, so no figures are written down here.
TEST(IfczipCli, RunWritesTheReportsOfTheModelItHolds) {
  test::TempDir plain;
  fs::copy_file(kHouse, plain / "demo-house.ifc");
  const test::RunResult expected = Qto("run", plain / "demo-house.ifc");
  ASSERT_EQ(expected.exitCode, 0) << expected.err;

  test::TempDir zipped;
  // A fatal assertion inside a helper only returns from that helper; this wrapper ends the test
  // too, so that qto is not run on an archive that was not written.
  ASSERT_NO_FATAL_FAILURE(WriteZip(zipped / "demo-house.ifczip", {{"demo-house.ifc", test::ReadFile(kHouse)}}));
  const test::RunResult run = Qto("run -v", zipped / "demo-house.ifczip");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, zipped.dir() + "_Space_QTO.csv\n" + zipped.dir() + "_BldgElement_QTO.csv\n" +
                         zipped.dir() + "_Material_QTO.csv\n");
  EXPECT_NE(run.err.find("reading demo-house.ifczip\n"), std::string::npos) << run.err;
  for (const char* report : {"_Space_QTO.csv", "_BldgElement_QTO.csv"}) {
    // Two empty reports would also compare equal, so the plain one must first hold something.
    EXPECT_FALSE(test::ReadFile(plain / report).empty()) << report;
    EXPECT_EQ(test::ReadFile(zipped / report), test::ReadFile(plain / report)) << report;
  }
}

TEST(IfczipCli, ABadArchiveExitsWithAnErrorNamingIt) {
  const std::string model = test::ReadFile(kHouse);
  const struct {
    const char* name;
    std::vector<ZipEntry> entries;
    // The whole error output is compared, hence the leading colon and the final newline.
    const char* reason;  // after the archive's path
  } cases[] = {
      {"no model", {{"readme.txt", "see the model"}}, ": holds no .ifc file (entries: readme.txt)\n"},
      {"two models", {{"a.ifc", model}, {"b.ifc", model}}, ": holds 2 .ifc files (a.ifc, b.ifc): it must hold exactly one\n"},
  };
  for (const auto& c : cases) {
    for (const char* subcommand : {"convert", "run"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + subcommand);
      // A new folder for each pass, so that the listing below finds only what this command left.
      test::TempDir dir;
      const fs::path archive = dir / "model.ifczip";
      ASSERT_NO_FATAL_FAILURE(WriteZip(archive, c.entries));
      const test::RunResult run = Qto(subcommand, archive);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "qto: " + archive.string() + c.reason);
      for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path(), archive) << "written beside a bad archive";
    }
  }

  // A damaged entry: its data no longer inflate to what the archive states.
  test::TempDir dir;
  const fs::path archive = dir / "model.ifczip";
  ASSERT_NO_FATAL_FAILURE(WriteZip(archive, {{"model.ifc", model}}));
  std::string bytes = test::ReadFile(archive);
  const size_t data = FirstEntryData(bytes);
  // XOR with a nonzero value changes each of the 40 bytes, at offsets 100 to 139 of the entry's
  // data, while the archive keeps its length and its other fields.
  for (size_t at = data + 100; at < data + 140; ++at) bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  test::WriteFile(archive, bytes);
  const test::RunResult run = Qto("run", archive);
  EXPECT_EQ(run.exitCode, 1);
  const std::string named = "qto: " + archive.string() + ": model.ifc is damaged: ";
  // Only the start is compared, leaving the detail after "is damaged: " open; a shorter message
  // gives a shorter substring and fails.
  EXPECT_EQ(run.err.substr(0, named.size()), named) << run.err;
}

}  // namespace
}  // namespace qto::test
