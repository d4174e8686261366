// What `qto` writes to standard error, end to end on our sample house: by default only errors,
// warnings gathered by kind and a summary line per report; with -v or --verbose the whole log.
// Also the options every command takes, and the help that names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/conversion_manifest.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// What every take-off of the demo house says on standard error: its walls and slabs have no body.
const std::string kNoBody = "qto: warning: 6 elements without a quantity: no body";

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Lines LinesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A report's summary line, with the report's rows; the rows without quantity are the report's
// own count.
std::regex SummaryLine(const std::string& report, int rows) {
  return std::regex(std::regex_replace(report, std::regex("\\."), "\\.") + ": " + std::to_string(rows) +
                    " rows, [0-9]+ without any area, length or volume");
}

class QuietLog : public ::testing::Test {
 protected:
  QuietLog() { fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir / "demo-house.ifc"); }
  static test::RunResult Qto(const std::string& arguments) {
    return test::Run(test::ShellQuote(test::BinDir() + "qto") + " " + arguments);
  }
  std::string Ifc() const { return test::ShellQuote((dir / "demo-house.ifc").string()); }
  std::string Folder() const { return test::ShellQuote(dir.dir()); }
  void Convert() const { ASSERT_EQ(Qto("convert " + Ifc()).exitCode, 0); }
  // A folder whose class files are then changed by hand, as no conversion leaves them: without
  // its manifest, so that the load takes the files as they are.
  void ConvertAndDropManifest() const {
    Convert();
    fs::remove(dir / std::string(kManifestFileName));
  }
  // The lines of standard error after the one warning such a folder gives first.
  Lines AfterTheManifestWarning(const std::string& text) const {
    Lines lines = LinesOf(text);
    const std::string folder = dir.dir().substr(0, dir.dir().size() - 1);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines.front(), "qto: warning: " + folder + " has no _Conversion.csv: its class files are loaded unchecked, as one model");
    lines.erase(lines.begin());
    return lines;
  }
  std::string Paths() const {
    return dir.dir() + "_Space_QTO.csv\n" + dir.dir() + "_BldgElement_QTO.csv\n" + dir.dir() + "_Material_QTO.csv\n";
  }
  // Whether standard error ends with the three summary lines of our sample house's reports: 5
  // spaces, unless class files are missing 9 elements, and no material part (the house has no
  // materials).
  // A summary line per report, then the units the values are in.
  static bool EndsWithTheSummaries(const Lines& err, int elements = 9) {
    return err.size() >= 4 && std::regex_match(err[err.size() - 4], SummaryLine("_Space_QTO.csv", 5)) &&
           std::regex_match(err[err.size() - 3], SummaryLine("_BldgElement_QTO.csv", elements)) &&
           std::regex_match(err[err.size() - 2], SummaryLine("_Material_QTO.csv", 0)) &&
           err.back() == "units: length m, area m\u00b2, volume m\u00b3 (as in the model)";
  }
  static constexpr const char* kNoMaterialWarning = "qto: warning: _Material_QTO.csv has no rows";
  test::TempDir dir;
};

TEST_F(QuietLog, EachCommandWritesItsLogOnlyWhenVerbose) {
  struct Case {
    std::string command;  // its operand added after
    std::string before, after;  // options before and after the operand
    bool verbose;
    const char* logLine;  // a line of the log the command's steps write
    bool reports;
  };
  const Case cases[] = {
      {"convert", "", "", false, "reading demo-house.ifc", false},
      {"convert", "-v", "", true, "reading demo-house.ifc", false},
      {"takeoff", "", "", false, "loading Ifc Project ...", true},
      {"takeoff", "--verbose", "", true, "loading Ifc Project ...", true},
      {"run", "", "--separator tab", false, "Generating CSV files...", true},
      {"run", "", "-v", true, "Generating CSV files...", true},
      {"browse", "", "", false, "loading Ifc Project ...", false},
      {"browse", "", "--verbose", true, "loading Ifc Project ...", false},
  };
  for (const Case& c : cases) {
    const std::string arguments = c.command + " " + c.before + " " + (c.command == "convert" || c.command == "run" ? Ifc() : Folder()) + " " + c.after;
    SCOPED_TRACE(arguments);
    if (c.command == "takeoff" || c.command == "browse") Convert();
    const test::RunResult run = Qto(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines err = LinesOf(run.err);
    EXPECT_EQ(std::find(err.begin(), err.end(), c.logLine) != err.end(), c.verbose) << run.err;
    // The sample's walls and slabs have no body: every take-off says so, with or without -v.
    const bool loads = c.command != "convert";
    if (c.reports) {
      EXPECT_EQ(run.out, Paths());
      EXPECT_TRUE(EndsWithTheSummaries(err)) << run.err;
      if (!c.verbose) {
        // The warnings that the house has no bodies and no materials, then the summaries.
        ASSERT_EQ(err.size(), 6u) << run.err;
        EXPECT_EQ(err[0], kNoBody);
        EXPECT_EQ(err[1], kNoMaterialWarning) << run.err;
      }
    } else if (!c.verbose) {
      EXPECT_EQ(run.err, loads ? kNoBody + "\n" : "");
    }
  }
}

// Missing class files make a warning each in the log, and one line with their count without it.
TEST_F(QuietLog, WarningsOfOneKindAreOneLineWithTheirCount) {
  ConvertAndDropManifest();
  const char* const missing[] = {"IfcBeam.csv", "IfcColumn.csv", "IfcDoor.csv", "IfcSlab.csv", "IfcWindow.csv"};
  for (const char* name : missing) ASSERT_TRUE(fs::remove(dir / name)) << name;

  const test::RunResult quiet = Qto("takeoff " + Folder());
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, Paths());
  const Lines err = AfterTheManifestWarning(quiet.err);
  ASSERT_EQ(err.size(), 7u) << quiet.err;
  EXPECT_EQ(err[1], "qto: warning: 4 elements without a quantity: no body");
  EXPECT_EQ(err[2], kNoMaterialWarning);
  EXPECT_TRUE(std::regex_match(err[0], std::regex(R"(qto: warning: 5 class files could not be read \((Ifc[A-Za-z]+\.csv, ){3}\.\.\.\))")))
      << err[0];
  EXPECT_TRUE(EndsWithTheSummaries(err, 9 - 4)) << "no door, window or slab: " << quiet.err;

  const test::RunResult verbose = Qto("takeoff " + Folder() + " -v");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  for (const char* name : missing) {
    const std::string warning = "> Warning :" + dir.dir() + name + ": cannot open for reading: No such file or directory";
    EXPECT_NE(verbose.err.find(warning), std::string::npos) << name << "\n" << verbose.err;
  }
  EXPECT_EQ(verbose.err.find("qto: warning:"), std::string::npos) << "the log has said it all";
}

TEST_F(QuietLog, AReportWithoutRowsIsAWarning) {
  ConvertAndDropManifest();
  // The space class file with its two title lines and no instance.
  const std::string spaces = test::ReadFile(dir / "IfcSpace.csv");
  test::WriteFile(dir / "IfcSpace.csv", spaces.substr(0, spaces.find("\r\n", spaces.find("\r\n") + 2) + 2));

  const test::RunResult quiet = Qto("takeoff " + Folder());
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  const Lines err = AfterTheManifestWarning(quiet.err);
  ASSERT_EQ(err.size(), 6u) << quiet.err;
  EXPECT_EQ(err[0], kNoBody);
  // With the house's empty material report, one warning of that kind.
  EXPECT_EQ(err[1], "qto: warning: 2 reports have no rows (_Space_QTO.csv, _Material_QTO.csv)");
  EXPECT_EQ(err[2], "_Space_QTO.csv: 0 rows, 0 without any area, length or volume");
  EXPECT_EQ(quiet.out, Paths());

  const test::RunResult verbose = Qto("takeoff -v " + Folder());
  EXPECT_NE(verbose.err.find("\n   > Warning : _Space_QTO.csv has no rows\n"), std::string::npos) << verbose.err;
}

// A job that fails after warnings: the warnings, then the error, and no summary of a report that
// was not written.
TEST_F(QuietLog, TheWarningsComeBeforeAnError) {
  ConvertAndDropManifest();
  ASSERT_TRUE(fs::remove(dir / "IfcBeam.csv"));
  fs::create_directory(dir / "_Space_QTO.csv");
  const test::RunResult run = Qto("takeoff " + Folder());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  const Lines err = AfterTheManifestWarning(run.err);
  ASSERT_EQ(err.size(), 3u) << run.err;
  EXPECT_EQ(err[0], "qto: warning: " + dir.dir() + "IfcBeam.csv: cannot open for reading: No such file or directory");
  EXPECT_EQ(err[1], kNoBody);
  EXPECT_EQ(err[2].rfind("qto: " + dir.dir() + "_Space_QTO.csv: ", 0), 0u) << err[2];
}

TEST_F(QuietLog, NoTrailingColumnsLeavesOutTheTrailingColumns) {
  struct Case {
    std::string arguments;
    bool trailing;
  };
  const Case cases[] = {
      {"run " + Ifc(), true},
      {"run --no-trailing-columns " + Ifc(), false},
      {"takeoff " + Folder(), true},
      {"takeoff " + Folder() + " --no-trailing-columns", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const test::RunResult run = Qto(c.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string report = test::ReadFile(dir / "_BldgElement_QTO.csv");
    const std::string header = report.substr(0, report.find("\r\n"));
    EXPECT_EQ(header.ends_with(";PartOf;NoQuantityReason;Material;MaterialSet"), c.trailing) << header;
    EXPECT_EQ(header.find("QuantitySource") != std::string::npos, c.trailing) << header;
  }
}

TEST_F(QuietLog, HelpNamesEveryOptionWithWhatItMeans) {
  const test::RunResult help = Qto("--help");
  ASSERT_EQ(help.exitCode, 0);
  const test::RunResult usage = Qto("takeoff");
  ASSERT_EQ(usage.exitCode, 2);
  for (const char* option : {"--separator S", "--storey N", "--no-trailing-columns", "-v, --verbose", "-h, --help", "--version"}) {
    // "  <option>   <what it means>"
    const auto explains = [&](const std::string& line) {
      if (!line.starts_with("  " + std::string(option) + " ")) return false;
      const size_t meaning = line.find_first_not_of(' ', std::string(option).size() + 2);
      return meaning != std::string::npos && line.size() - meaning > 10;
    };
    for (const test::RunResult* run : {&help, &usage}) {
      const Lines lines = LinesOf(run == &help ? run->out : run->err);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), explains))
          << option << (run == &help ? " in the help" : " in the usage");
    }
  }
}

TEST_F(QuietLog, MisfitOptionsAreUsageErrorsOfEveryCommand) {
  for (const std::string& arguments : {"convert " + Ifc() + " --bogus", "takeoff " + Folder() + " -q",
                                      "run --verbose=yes " + Ifc(), "browse " + Folder() + " --no-trailing-columns",
                                      "convert -v -v " + Ifc(), "takeoff --no-trailing-columns=1 " + Folder()}) {
    const test::RunResult run = Qto(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(run.err.rfind("qto: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("usage: qto"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "IfcProject.csv")) << "a usage error runs nothing";
}

}  // namespace
}  // namespace qto::test
