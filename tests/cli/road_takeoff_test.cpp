// An IFC4X3 road end to end: `qto run` on our hand-written road converts its infrastructure classes,
// reads each element with its type and its base quantities, and reports every element; no class of
// the model is left out of the conversion or the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Turns the semicolon-separated element report into one header-to-field map per line, so that the
// tests can look up a cell by GlobalId and column name. The fixture has by then copied the road
// model into a temporary folder and run the executable on it. Both tests check the exit code
// first, since the report and the log prove nothing after a failed run. One then compares chosen
// cells as text, the other searches the log for two warnings.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  // getline gives no part after a final separator: a report ending in a line feed yields no empty
  // last line, and "a;b;" yields two parts, not three.
  for (std::string part; std::getline(in, part, separator);) {
    // Without this a report with CRLF line ends would carry a carriage return in its last header
    // and in the last field of each line.
    if (!part.empty() && part.back() == '\r') part.pop_back();
    parts.push_back(part);
  }
  return parts;
}

// The element report's lines, each a map from header to field; a header named twice keeps its first
// column.
std::vector<std::map<std::string, std::string>> ReportLines(const std::string& report) {
  const std::vector<std::string> lines = Split(report, '\n');
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], ';');
  for (size_t l = 1; l < lines.size(); ++l) {
    // Quotes mean nothing to Split, so this reading holds only while no value contains a
    // semicolon; one that did would shift the fields after it.
    const std::vector<std::string> fields = Split(lines[l], ';');
    auto& row = rows.emplace_back();
    // A line shorter than the header gives "<missing>" rather than an empty string, so the two
    // stay distinguishable.
    for (size_t f = 0; f < header.size(); ++f) row.try_emplace(header[f], f < fields.size() ? fields[f] : "<missing>");
  }
  return rows;
}

// GoogleTest builds a new fixture for each test, so each has its own folder and its own run of the
// executable.
class RoadTakeoff : public ::testing::Test {
 protected:
  RoadTakeoff() {
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "road-ifc4x3.ifc", dir / "road-ifc4x3.ifc");
    run = test::Run(ShellQuote(BinDir() + "qto") + " run -v " + ShellQuote((dir / "road-ifc4x3.ifc").string()));
  }
  TempDir dir;
  RunResult run;
};

TEST_F(RoadTakeoff, EveryElementIsReportedWithItsTypeAndBaseQuantities) {
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::map<std::string, std::string>> byGlobalId;
  for (const auto& row : ReportLines(ReadFile(dir / "_BldgElement_QTO.csv"))) byGlobalId[row.at("GlobalId")] = row;
  // Counts distinct GlobalIds, as a second line of the same element would replace the first in the
  // map.
  EXPECT_EQ(byGlobalId.size(), 3u);

  struct Case {
    const char* globalId;
    const char* column;
    const char* value;
  };
  // The quantities agree with each other: the course has 120.0 x 7.5 x 0.25 = 225.0, the kerb
  // 118.0 x 0.15 x 0.32 = 5.664, and the pavement's areas times its depth give 836.5 x 0.3 =
  // 250.95 and 820.25 x 0.3 = 246.075.
  const Case cases[] = {
      {"1RoadCourse00000000000", "Bldg Element", "IfcCourse"},
      {"1RoadCourse00000000000", "TypeName", "Crushed stone 250"},
      {"1RoadCourse00000000000", "Length", "120.0"},
      {"1RoadCourse00000000000", "Width", "7.5"},
      {"1RoadCourse00000000000", "Thickness", "0.25"},
      {"1RoadCourse00000000000", "Volume", "225.0"},
      {"1RoadPavement000000000", "Bldg Element", "IfcPavement"},
      {"1RoadPavement000000000", "PredefinedType", "FLEXIBLE"},
      {"1RoadPavement000000000", "TypeName", "Asphalt 300"},
      {"1RoadPavement000000000", "Length", "119.5"},
      {"1RoadPavement000000000", "Depth", "0.3"},
      {"1RoadPavement000000000", "GrossArea", "836.5"},
      {"1RoadPavement000000000", "NetArea", "820.25"},
      {"1RoadPavement000000000", "GrossVolume", "250.95"},
      {"1RoadPavement000000000", "NetVolume", "246.075"},
      {"1RoadKerb0000000000000", "Bldg Element", "IfcKerb"},
      {"1RoadKerb0000000000000", "TypeName", "Granite kerb 150"},
      {"1RoadKerb0000000000000", "Length", "118.0"},
      {"1RoadKerb0000000000000", "Width", "0.15"},
      {"1RoadKerb0000000000000", "Height", "0.32"},
      {"1RoadKerb0000000000000", "Volume", "5.664"},
  };
  for (const Case& k : cases) {
    const auto row = byGlobalId.find(k.globalId);
    // Asserted rather than expected, because the next statement dereferences the iterator.
    ASSERT_NE(row, byGlobalId.end()) << "no line of " << k.globalId;
    const auto field = row->second.find(k.column);
    ASSERT_NE(field, row->second.end()) << "no column " << k.column;
    EXPECT_EQ(field->second, k.value) << k.globalId << " " << k.column;
  }
}

TEST_F(RoadTakeoff, NoClassIsLeftOutOfTheConversionOrTheLoad) {
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* warning : {"not converted", "not read"})
    EXPECT_EQ(run.err.find(warning), std::string::npos) << warning << " in\n" << run.err;
}

}  // namespace
}  // namespace qto::test
