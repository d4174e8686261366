// `qto convert` and `qto run` with --out and several files, the byte-order mark of --bom, and a
// project folder's own configuration files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// The arguments are pasted into the shell command as they stand, so a caller has to put every path
// through ShellQuote itself. BinDir() must end with a slash, since the program's name is appended
// directly.
RunResult Qto(const std::string& arguments) { return test::Run(ShellQuote(BinDir() + "qto") + " " + arguments); }

// copy_file does not make missing folders, hence the create_directories first. It also refuses to
// overwrite, so a test can use each target path only once in its folder.
void CopyDemo(const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", to);
}

// Only the start of a line is compared, so a test can pin the part it cares about and leave out
// counts or messages that follow. The line may stand anywhere in the text.
bool HasLineStarting(const std::string& text, const std::string& start) {
  const Lines lines = SplitLines(text);
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

// The broken model stands between the two good ones on the command line: south.ifc can only be
// done if the run went on after the failure. The exit code is still 1, because one model failed.
TEST(SeveralModels, EachGetsItsFolderAndOneBrokenModelStopsNoOther) {
  TempDir dir;
  CopyDemo(dir / "in" / "north.ifc");
  CopyDemo(dir / "in" / "south.ifc");
  WriteFile(dir / "in" / "broken.ifc", "this is no STEP file\n");
  const std::string in = dir.dir() + "in/";
  const RunResult run = Qto("run -v --out " + ShellQuote(dir.dir() + "out") + " " + ShellQuote(in + "north.ifc") + " " +
                            ShellQuote(in + "broken.ifc") + " " + ShellQuote(in + "south.ifc"));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  for (const char* model : {"north", "south"}) {
    const fs::path folder = dir / "out" / model;
    EXPECT_TRUE(fs::exists(folder / "IfcWall.csv")) << model;
    // Compared with the same fixture as a run on a single file, so neither the output folder nor
    // the neighbouring models may change a byte of a report.
    EXPECT_EQ(ReadFile(folder / "_BldgElement_QTO.csv"),
              ReadFile(fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / "demo-house_BldgElement_QTO.csv"))
        << model;
    EXPECT_NE(run.out.find(folder.string() + "/_Space_QTO.csv\n"), std::string::npos) << run.out;
  }
  EXPECT_FALSE(fs::exists(dir / "in" / "IfcWall.csv")) << "nothing beside the files";
  EXPECT_FALSE(fs::exists(dir / "out" / "broken" / "_Space_QTO.csv"));
  // The log names the model of each line; the table ends the run, a line per model.
  EXPECT_TRUE(HasLineStarting(run.err, "south.ifc: loading Ifc Project ...")) << run.err;
  // The error line carries the path as it was given, while the log line above carries the file
  // name alone.
  EXPECT_TRUE(HasLineStarting(run.err, "qto: " + in + "broken.ifc: ")) << run.err;
  const Lines err = SplitLines(run.err);
  ASSERT_GE(err.size(), 4u);
  // The last four lines are the heading and one line for each of the three models, in command-line
  // order. The size assertion before it keeps end() - 4 from reaching before the first line.
  const Lines table(err.end() - 4, err.end());
  EXPECT_TRUE(table[0].starts_with("model ")) << table[0];
  EXPECT_TRUE(table[1].starts_with("north.ifc ") && table[1].ends_with(" done")) << table[1];
  // The blanks on both sides make the 5 a whole column; 15 or 50 would not match.
  EXPECT_NE(table[1].find("  5  "), std::string::npos) << "its space rows: " << table[1];
  EXPECT_TRUE(table[2].starts_with("broken.ifc ") && table[2].find(" failed: ") != std::string::npos) << table[2];
  EXPECT_TRUE(table[3].starts_with("south.ifc ") && table[3].ends_with(" done")) << table[3];
}

TEST(SeveralModels, ConvertWithoutOutPutsEachBesideItsFileInAFolderOfItsName) {
  TempDir dir;
  CopyDemo(dir / "north.ifc");
  CopyDemo(dir / "south.ifc");
  const RunResult run = Qto("convert " + ShellQuote(dir.dir() + "north.ifc") + " " + ShellQuote(dir.dir() + "south.ifc"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "north" / "IfcWall.csv"));
  EXPECT_TRUE(fs::exists(dir / "south" / "_Units.csv"));
  // Tables lying loose in the shared folder would let the second model overwrite the first one's.
  EXPECT_FALSE(fs::exists(dir / "IfcWall.csv"));
}

// Folders are named after the file without its extension, so a/house.ifc and b/house.ifc would
// both go to out/house. The clash is found before any work starts: the exit code is 2 and not even
// the output folder exists.
TEST(SeveralModels, TwoFilesOfOneNameAreAUsageError) {
  TempDir dir;
  CopyDemo(dir / "a" / "house.ifc");
  CopyDemo(dir / "b" / "house.ifc");
  const RunResult run = Qto("run --out " + ShellQuote(dir.dir() + "out") + " " + ShellQuote(dir.dir() + "a/house.ifc") +
                            " " + ShellQuote(dir.dir() + "b/house.ifc"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("would share the folder"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// With a single file, --out names the project folder itself and no subfolder called house is
// added, unlike the case of several files. The shell joins --out= and the quoted path into one
// argument.
TEST(SeveralModels, OneFileWithOutGoesIntoThatFolder) {
  TempDir dir;
  CopyDemo(dir / "house.ifc");
  const RunResult run = Qto("run --out=" + ShellQuote(dir.dir() + "reports") + " " + ShellQuote(dir.dir() + "house.ifc"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, dir.dir() + "reports/_Space_QTO.csv\n" + dir.dir() + "reports/_BldgElement_QTO.csv\n" +
                         dir.dir() + "reports/_Material_QTO.csv\n");
  EXPECT_TRUE(fs::exists(dir / "reports" / "IfcProject.csv"));
  EXPECT_FALSE(fs::exists(dir / "IfcProject.csv"));
}

TEST(Reports, BomBeginsEachReportWithTheByteOrderMark) {
  TempDir dir;
  CopyDemo(dir / "house.ifc");
  ASSERT_EQ(Qto("run " + ShellQuote(dir.dir() + "house.ifc")).exitCode, 0);
  // Both plain reports are read into memory now because the take-off below writes to the same
  // names. It works on the tables that this first run left in the folder.
  const std::string plainSpaces = ReadFile(dir / "_Space_QTO.csv");
  const std::string plainElements = ReadFile(dir / "_BldgElement_QTO.csv");
  const RunResult run = Qto("takeoff --bom " + ShellQuote(dir.dir()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The mark is the only permitted difference: everything after its three bytes must equal the
  // plain report.
  EXPECT_EQ(ReadFile(dir / "_Space_QTO.csv"), "\xEF\xBB\xBF" + plainSpaces);
  EXPECT_EQ(ReadFile(dir / "_BldgElement_QTO.csv"), "\xEF\xBB\xBF" + plainElements);
  EXPECT_FALSE(plainSpaces.starts_with("\xEF\xBB\xBF"));
}

TEST(Reports, FormatChoosesTheFilesWritten) {
  TempDir dir;
  CopyDemo(dir / "house.ifc");
  // Only the conversion runs here, so no CSV report exists yet and the check below that
  // _Space_QTO.csv is absent really tests --format xlsx.
  ASSERT_EQ(Qto("convert " + ShellQuote(dir.dir() + "house.ifc")).exitCode, 0);
  const RunResult xlsx = Qto("takeoff --format xlsx " + ShellQuote(dir.dir()));
  ASSERT_EQ(xlsx.exitCode, 0) << xlsx.err;
  EXPECT_EQ(xlsx.out, dir.dir() + "_QTO.xlsx\n");
  EXPECT_FALSE(fs::exists(dir / "_Space_QTO.csv"));
  EXPECT_TRUE(HasLineStarting(xlsx.err, "_QTO.xlsx Spaces: 5 rows, ")) << xlsx.err;
  EXPECT_TRUE(HasLineStarting(xlsx.err, "_QTO.xlsx Building elements: 9 rows, ")) << xlsx.err;
  // An .xlsx file is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(ReadFile(dir / "_QTO.xlsx").substr(0, 2), "PK");

  const RunResult both = Qto("takeoff --format=both " + ShellQuote(dir.dir()));
  ASSERT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(both.out, dir.dir() + "_Space_QTO.csv\n" + dir.dir() + "_BldgElement_QTO.csv\n" + dir.dir() +
                          "_Material_QTO.csv\n" + dir.dir() + "_QTO.xlsx\n");
  EXPECT_TRUE(HasLineStarting(both.err, "_Space_QTO.csv: 5 rows, ")) << both.err;

  EXPECT_EQ(Qto("takeoff --format pdf " + ShellQuote(dir.dir())).exitCode, 2);
}

// A project folder's configuration file is read instead of the installation's, and the log says so.
TEST(ProjectConfiguration, AFileInTheProjectFolderTakesPrecedence) {
  TempDir dir;
  CopyDemo(dir / "house.ifc");
  // This first run uses the installation's configuration and shows that the fire rating is
  // normally filled; without it, the empty field at the end would prove nothing.
  ASSERT_EQ(Qto("run " + ShellQuote(dir.dir() + "house.ifc")).exitCode, 0);
  ASSERT_EQ(ReportTable(ReadFile(dir / "_BldgElement_QTO.csv")).Field("Tag", "W-01", "FireRating"),
            "REI 90 (EN 13501-2, 'tested')");
  // This project reads no wall properties.
  std::string sets = ReadFile(BinDir() + "QTO-PSetsToRead.txt");
  // The line is removed together with its CR LF. If the shipped file no longer held it, find would
  // return npos and erase would throw, so the test cannot pass on an unchanged list.
  sets.erase(sets.find("Pset_WallCommon\r\n"), std::string("Pset_WallCommon\r\n").size());
  WriteFile(dir / "QTO-PSetsToRead.txt", sets);
  // Only the take-off is repeated, so the configuration has to take effect on tables that are
  // already converted.
  const RunResult run = Qto("takeoff -v " + ShellQuote(dir.dir()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(HasLineStarting(run.err, "reading QTO-PSetsToRead.txt from the project folder")) << run.err;
  EXPECT_EQ(ReportTable(ReadFile(dir / "_BldgElement_QTO.csv")).Field("Tag", "W-01", "FireRating"), "");
  // The wall's length is still there, so dropping the property set emptied the property and not
  // the whole row.
  EXPECT_EQ(ReportTable(ReadFile(dir / "_BldgElement_QTO.csv")).Field("Tag", "W-01", "Length"), "10.0");
}

}  // namespace
}  // namespace qto::test
