// `qto takeoff` and `qto run` end to end: the real executable with the shipped data converts a
// model, loads it and writes the two reports, compared with reports written by hand from our
// sample house; and, on the shared real exports, every space with its storey and a wall's
// quantities as the IFC file states them.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell. Paths within the arguments must already be quoted,
// which Ifc() and Folder() of the fixture below do.
test::RunResult Qto(const std::string& arguments) {
  return test::Run(test::ShellQuote(test::BinDir() + "qto") + " " + arguments);
}

using Report = ReportTable;

// Gives each test a temporary folder of its own with a fresh copy of the sample, so tests may
// convert, overwrite or block files without affecting one another. The report accessors read the
// disk on every call and therefore show the latest run; a test that needs an earlier state has to
// keep the string.
class TakeoffCli : public ::testing::Test {
 protected:
  // The member dir is declared last but is constructed before this body runs, so the folder exists
  // when the file is copied.
  TakeoffCli() { fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir / "demo-house.ifc"); }
  std::string Ifc() const { return test::ShellQuote((dir / "demo-house.ifc").string()); }
  std::string Folder() const { return test::ShellQuote(dir.dir()); }
  std::string SpaceReport() const { return test::ReadFile(dir / "_Space_QTO.csv"); }
  std::string ElementReport() const { return test::ReadFile(dir / "_BldgElement_QTO.csv"); }
  static std::string Expected(const std::string& name) {
    return test::ReadFile(fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / name);
  }
  test::TempDir dir;
};

TEST_F(TakeoffCli, RunConvertsAndWritesTheReportsOfOurSampleHouse) {
  const test::RunResult run = Qto("run -v " + Ifc());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Standard output is compared whole: even with -v it holds nothing but the paths of the reports,
  // so that a script can read them.
  EXPECT_EQ(run.out, dir.dir() + "_Space_QTO.csv\n" + dir.dir() + "_BldgElement_QTO.csv\n" +
                         dir.dir() + "_Material_QTO.csv\n");
  EXPECT_NE(run.err.find("loading Ifc ClassificationReference..."), std::string::npos) << "the log goes to standard error";
  EXPECT_TRUE(fs::exists(dir / "IfcSpace.csv"));
  // The whole reports are compared byte for byte first; the table of single values further down
  // then tells which quantity or name went wrong.
  EXPECT_EQ(SpaceReport(), Expected("demo-house_Space_QTO.csv"));
  EXPECT_EQ(ElementReport(), Expected("demo-house_BldgElement_QTO.csv"));

  // The values that matter, by header name.
  const Report spaces(SpaceReport());
  const Report elements(ElementReport());
  // Each case only refers to its report, so spaces and elements must outlive the list.
  struct Case {
    const Report& report;
    std::string keyName, key, column, value;
  };
  // An empty expected value means that the column exists but this row has nothing for it, as with
  // a door's column in a window's row. The literal with the umlaut is split in two because a hex
  // escape takes every hex digit that follows and would swallow the c of "che".
  for (const Case& k : std::vector<Case>{
           {spaces, "Name", "0.01", "NetFloorArea", "20.0"},
           {spaces, "Name", "0.01", "NetPerimeter", "18.0"},
           {spaces, "Name", "0.01", "GrossVolume", "50.0"},
           {spaces, "Name", "0.01", "TypeName", "Living area"},  // the zone
           {spaces, "Name", "0.01", "StoreyName", "Ground floor"},
           {spaces, "Name", "0.02", "LongName", "K\xC3\xBC" "che"},
           {spaces, "Name", "1.02", "NetFloorArea", "7.5"},
           {spaces, "Name", "1.02", "GrossVolume", "18.75"},
           {spaces, "Name", "1.02", "TypeName", ""},
           {spaces, "Name", "1.02", "StoreyLongName", "Obergeschoss"},
           {spaces, "Name", "1.02", "StoreyElevation", "3.0"},
           {elements, "Tag", "W-01", "Length", "10.0"},
           {elements, "Tag", "W-01", "NetSideArea", "30.0"},
           {elements, "Tag", "W-01", "NetVolume", "7.2"},
           {elements, "Tag", "W-01", "TypeName", "Exterior wall 240"},
           {elements, "Tag", "W-01", "LoadBearing", "TRUE"},
           {elements, "Tag", "W-01", "FireRating", "REI 90 (EN 13501-2, 'tested')"},
           {elements, "Tag", "W-04", "NL/SfB 2 code", "21.12"},
           {elements, "Tag", "W-04", "NL/SfB 2 name", "Buitenwanden, massief"},
           {elements, "Tag", "W-04", "Length", ""},
           {elements, "Tag", "W-05", "FireRating", "EI 30"},
           {elements, "Tag", "W-05", "NL/SfB 2 code", ""},
           {elements, "Tag", "W-05", "StoreyName", "Upper floor"},
           {elements, "Tag", "D-01", "OverallWidth", "1.01"},
           {elements, "Tag", "F-01", "OperationType", ""},  // a door column the window lacks
           {elements, "Tag", "F-01", "PartitioningType", "DOUBLE_PANEL_VERTICAL"},
       }) {
    EXPECT_EQ(k.report.Field(k.keyName, k.key, k.column), k.value) << k.key << " " << k.column;
  }
}

// One conversion serves all the cases, as each take-off rewrites the reports from the same tables.
// The cases cover the option before and after the folder, with a blank and with an equals sign;
// the first gives no option and expects the semicolon.
TEST_F(TakeoffCli, TheSeparatorIsChosenByNameBeforeOrAfterTheFolder) {
  ASSERT_EQ(Qto("convert " + Ifc()).exitCode, 0);
  struct Case {
    std::string arguments;
    char separator;
  };
  for (const Case& k : std::vector<Case>{{"takeoff " + Folder(), ';'},
                                         {"takeoff --separator comma " + Folder(), ','},
                                         {"takeoff " + Folder() + " --separator=tab", '\t'},
                                         {"takeoff " + Folder() + " --separator pipe", '|'},
                                         {"takeoff --separator=semicolon " + Folder(), ';'}}) {
    const test::RunResult run = Qto(k.arguments);
    ASSERT_EQ(run.exitCode, 0) << k.arguments << "\n" << run.err;
    const std::string sep(1, k.separator);
    // The expected beginnings end with a separator, so the last name in them must be a complete
    // header field and not just the start of a longer one.
    const std::string space = "GlobalId" + sep + "Name" + sep + "Description" + sep;
    const std::string element = "Bldg Element" + sep + "GlobalId" + sep;
    EXPECT_EQ(SplitLines(SpaceReport())[0].substr(0, space.size()), space) << k.arguments;
    EXPECT_EQ(SplitLines(ElementReport())[0].substr(0, element.size()), element) << k.arguments;
  }
}

// A value holding the separator is quoted as spreadsheet programs read it, so that every line has
// its header's fields.
TEST_F(TakeoffCli, AValueHoldingTheSeparatorIsQuoted) {
  const test::RunResult run = Qto("run --separator comma " + Ifc());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Lines lines = SplitLines(ElementReport());
  const size_t headerFields = SplitFields(lines[0], ',').size();
  // The header and nine elements. Checked before a row is picked by its index.
  ASSERT_EQ(lines.size(), 10u);
  const std::string& north = lines[1];
  // The commas outside the quotation marks show that the quotes enclose the whole field and not
  // just part of it.
  EXPECT_NE(north.find(",\"Brick, 240 mm (plastered)\","), std::string::npos) << north;
  EXPECT_NE(north.find(",\"REI 90 (EN 13501-2, 'tested')\","), std::string::npos) << north;
  EXPECT_NE(north.find(",Exterior wall north,"), std::string::npos) << "a field without a comma stands as it is";
  // Three commas stand inside quoted values (description, classification name, fire rating): read
  // as a spreadsheet reads them, the line has its header's fields.
  EXPECT_EQ(std::count(north.begin(), north.end(), ','), std::count(lines[0].begin(), lines[0].end(), ',') + 3);
  // SplitFields honours the quotes: if the header has n commas and so n + 1 fields, this line has
  // n + 3 commas and still n + 1 fields.
  EXPECT_EQ(SplitFields(north, ',').size(), headerFields);
}

// Goes through three kinds of failure in one folder, and their order matters: the first two need
// it without converted tables, and the last needs a complete earlier run. Exit code 1 stands for
// work that failed, 2 for a command line that was refused.
TEST_F(TakeoffCli, FailuresAreClearAndLeaveEarlierReports) {
  // Nothing converted yet.
  const test::RunResult missing = Qto("takeoff " + Folder());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("qto: "), std::string::npos) << missing.err;
  // The message has to name the table that is missing, with its full path.
  EXPECT_NE(missing.err.find(dir.dir() + "IfcProject.csv"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  struct Usage {
    std::string arguments;
  };
  // In turn: an unknown separator, an option without its value, no folder, an unknown separator
  // given to run, and one folder too many.
  for (const Usage& k : std::vector<Usage>{{"takeoff " + Folder() + " --separator colon"},
                                           {"takeoff " + Folder() + " --separator"},
                                           {"takeoff"},
                                           {"run " + Ifc() + " --separator=space"},
                                           {"takeoff " + Folder() + " " + Folder()}}) {
    const test::RunResult run = Qto(k.arguments);
    EXPECT_EQ(run.exitCode, 2) << k.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find("usage: qto"), std::string::npos) << run.err;
  }
  // Of the cases above, only the one with run could have created this table.
  EXPECT_FALSE(fs::exists(dir / "IfcProject.csv")) << "a bad separator stops run before the conversion";

  // A folder in the space report's place: exit 1 naming it, and the element report of an earlier
  // run stays as it was.
  ASSERT_EQ(Qto("run " + Ifc()).exitCode, 0);
  const std::string earlier = ElementReport();
  // The report has to go first, since a folder cannot be created where a file of that name stands.
  // A folder there then keeps the new report from taking its place.
  fs::remove(dir / "_Space_QTO.csv");
  fs::create_directory(dir / "_Space_QTO.csv");
  // The earlier run used the semicolon. With tabs, a rewritten element report would differ from
  // the kept one, so their equality below shows that it was not touched.
  const test::RunResult blocked = Qto("takeoff --separator tab " + Folder());
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.err.find("qto: " + dir.dir() + "_Space_QTO.csv"), std::string::npos) << blocked.err;
  EXPECT_EQ(blocked.out, "");
  EXPECT_EQ(ElementReport(), earlier);
  // A failed take-off must not leave its temporary files behind either.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The spaces of an IFC file with the GlobalId of the storey that aggregates each, read from its
// instance lines (the shared samples have one instance per line).
std::map<std::string, std::string> SpacesWithTheirStorey(const std::string& ifc) {
  std::map<std::string, std::string> guidOfSpace;   // id -> GlobalId
  std::map<std::string, std::string> guidOfStorey;  // id -> GlobalId
  std::vector<std::pair<std::string, std::string>> aggregates;  // whole id, part ids
  // Captures the instance number, the entity name and the first attribute if that is a quoted
  // string: #12= IFCSPACE('abc',... gives 12, IFCSPACE and abc. Other lines do not match and are
  // skipped.
  const std::regex instance(R"(^#(\d+)\s*=\s*(IFC[A-Z]+)\('([^']*)')");
  // Takes the last two attributes of the relationship, the whole and the list of its parts: a line
  // ending in ,#5,(#7,#8)); gives 5 and "#7,#8".
  const std::regex aggregation(R"(,#(\d+),\(([^)]*)\)\);\s*$)");
  for (const std::string& line : SplitLines(ifc)) {
    std::smatch m;
    if (!std::regex_search(line, m, instance)) continue;
    if (m[2] == "IFCSPACE") guidOfSpace[m[1]] = m[3];
    if (m[2] == "IFCBUILDINGSTOREY") guidOfStorey[m[1]] = m[3];
    // The second search overwrites m, so the entity name has to be compared before it, and m[1]
    // and m[2] in the call are then the whole and the parts. This is also why the line comes last
    // in the loop.
    if (m[2] == "IFCRELAGGREGATES" && std::regex_search(line, m, aggregation)) aggregates.emplace_back(m[1], m[2]);
  }
  std::map<std::string, std::string> storeyOfSpace;  // space GlobalId -> storey GlobalId
  // Every space starts with an empty storey, so one that no storey aggregates stays in the result
  // and the test can report it.
  for (const auto& [id, guid] : guidOfSpace) storeyOfSpace[guid] = "";
  // Resolved only after all lines are read, because a relationship may stand before the instances
  // it refers to. Wholes that are not storeys are passed over.
  for (const auto& [whole, parts] : aggregates) {
    if (!guidOfStorey.count(whole)) continue;
    for (std::string part : SplitFields(parts, ',')) {
      // Drops everything up to and including the number sign, so "#7" becomes "7", the form of the
      // map's keys. Without a sign, npos + 1 wraps to 0 and nothing is erased.
      part.erase(0, part.find('#') + 1);
      if (guidOfSpace.count(part)) storeyOfSpace[guidOfSpace[part]] = guidOfStorey[whole];
    }
  }
  return storeyOfSpace;
}

class SampleTakeoff : public ::testing::TestWithParam<std::string> {};

// The expectation comes from a separate, simple reading of the IFC text and not from the converted
// tables, so an error in the conversion cannot hide itself.
TEST_P(SampleTakeoff, EverySpaceAppearsOnceWithItsStorey) {
  const std::string samples = test::SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  test::TempDir dir;
  fs::copy_file(fs::path(samples) / GetParam(), dir / GetParam());
  const test::RunResult run = Qto("run " + test::ShellQuote((dir / GetParam()).string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::map<std::string, std::string> expected = SpacesWithTheirStorey(test::ReadFile(dir / GetParam()));
  // Had the expressions matched no space, the checks on the rows would have nothing to compare.
  ASSERT_FALSE(expected.empty());

  const Report report(test::ReadFile(dir / "_Space_QTO.csv"));
  // One row more than there are spaces, for the header in rows[0]; the loop therefore starts at 1.
  ASSERT_EQ(report.rows.size(), expected.size() + 1);
  const size_t guid = report.column.at("GlobalId");
  const size_t storeyGuid = report.column.at("StoreyGlobalId");
  std::map<std::string, int> seen;
  for (size_t r = 1; r < report.rows.size(); ++r) {
    const Lines& row = report.rows[r];
    ASSERT_EQ(row.size(), report.rows[0].size()) << "line " << r;
    ++seen[row[guid]];
    // Has to be an assertion that ends the test, as expected.at() below would throw for an unknown
    // space.
    ASSERT_TRUE(expected.count(row[guid])) << row[guid];
    EXPECT_FALSE(expected.at(row[guid]).empty()) << row[guid] << " has no storey in the IFC file";
    EXPECT_EQ(row[storeyGuid], expected.at(row[guid])) << row[guid];
  }
  // Completes the proof that no space is missing. With spaces A, B and C, the rows A, A, B would
  // pass both the row count and the lookup; only the count of 2 for A reveals the gap.
  for (const auto& [space, count] : seen) EXPECT_EQ(count, 1) << space;
}

INSTANTIATE_TEST_SUITE_P(Shared, SampleTakeoff, ::testing::Values("LargeBuilding.ifc", "AC20-FZK-Haus.ifc"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in such
                           // names, so AC20-FZK-Haus.ifc becomes AC20_FZK_Haus.
                           std::string name = info.param.substr(0, info.param.find('.'));
                           // The cast matters because isalnum is undefined for negative values,
                           // which a plain char may hold.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(SampleWall, QuantitiesOfAFzkHausWallAreThoseOfItsElementQuantity) {
  const std::string samples = test::SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  test::TempDir dir;
  fs::copy_file(fs::path(samples) / "AC20-FZK-Haus.ifc", dir / "AC20-FZK-Haus.ifc");
  const test::RunResult run = Qto("run --separator pipe " + test::ShellQuote((dir / "AC20-FZK-Haus.ifc").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The table must be split at the same character that the run was told to write.
  const Report report(test::ReadFile(dir / "_BldgElement_QTO.csv"), '|');
  // #15042 'Wand-Int-ERDG-4', its base quantities #15160..#15168 in element quantity #15169.
  const std::string wall = "2XPyKWY018sA1ygZKgQPtU";
  EXPECT_EQ(report.Field("GlobalId", wall, "Bldg Element"), "IfcWallStandardCase");
  EXPECT_EQ(report.Field("GlobalId", wall, "Name"), "Wand-Int-ERDG-4");
  // The length and width do give the footprint, 4.17 * 0.24 = 1.0008, but the side area times the
  // width would be 10.425 * 0.24 = 2.502 and not 2.49624. A take-off that multiplied dimensions
  // instead of passing on the stated volume would fail here. The values are compared as text, so
  // their formatting counts too.
  for (const auto& [column, value] : std::vector<std::pair<std::string, std::string>>{
           {"Length", "4.17"},
           {"Height", "2.5"},
           {"Width", "0.24"},
           {"GrossFootprintArea", "1.0008"},
           {"NetFootprintArea", "1.0008"},
           {"GrossSideArea", "10.425"},
           {"NetSideArea", "10.425"},
           {"GrossVolume", "2.49624"},
           {"NetVolume", "2.49624"},
           {"StoreyName", "Erdgeschoss"}}) {
    EXPECT_EQ(report.Field("GlobalId", wall, column), value) << column;
  }
}

}  // namespace
}  // namespace qto::test
