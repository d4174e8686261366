// The small house end to end: `qto run` on our sample house (walls and slabs with openings, layered
// materials, types, a stair of two flights, a column, spaces) gives the values worked out by hand in
// the sample's head comment, whether the geometry fills what the file leaves empty or measures
// everything; nothing of the house goes unread or unmeasured, and the committed file is the one its
// generator writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

const fs::path kSample = fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc";

bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

struct Expected {
  const char* report;  // "space" (keyed by Name) or "element" (keyed by Tag)
  const char* key;
  const char* column;
  double value;
};

// From the sample's head comment.
const std::vector<Expected>& HandComputed() {
  static const std::vector<Expected> values = {
      // A wall with a door and a window opening.
      {"element", "W-01", "Length", 8.5},
      {"element", "W-01", "GrossSideArea", 23.8},
      {"element", "W-01", "NetSideArea", 20.26},
      {"element", "W-01", "GrossVolume", 5.95},
      {"element", "W-01", "NetVolume", 5.065},
      // A partition, rotated a quarter turn, with a door opening.
      {"element", "W-05", "Length", 6},
      {"element", "W-05", "Width", 0.12},
      {"element", "W-05", "NetSideArea", 15},
      {"element", "W-05", "GrossVolume", 2.016},
      {"element", "W-05", "NetVolume", 1.8},
      // A wall whose base quantities the file states.
      {"element", "W-11", "NetSideArea", 22.36},
      {"element", "W-11", "NetVolume", 5.59},
      // Walls running along -x and -y.
      {"element", "W-03", "NetVolume", 5.95},
      {"element", "W-14", "Length", 6},
      {"element", "W-14", "NetSideArea", 16.8},
      {"element", "W-14", "NetVolume", 4.2},
      // The upper floor slab with its stair opening.
      {"element", "S-01", "GrossArea", 55.25},
      {"element", "S-01", "NetArea", 52.75},
      {"element", "S-01", "Perimeter", 30},
      {"element", "S-01", "GrossVolume", 11.05},
      {"element", "S-01", "NetVolume", 10.55},
      {"element", "S-02", "NetVolume", 11.05},
      // Stepped flights: an arbitrary profile extruded sideways.
      {"element", "ST-01.1", "NetVolume", 0.84375},
      {"element", "ST-01.2", "NetVolume", 0.84375},
      {"element", "C-01", "CrossSectionArea", 0.00517},
      {"element", "C-01", "OuterSurfaceArea", 3.3236},
      {"element", "C-01", "NetVolume", 0.014476},
      {"element", "D-01", "Area", 2.1},
      {"element", "D-02", "Area", 1.8},
      {"element", "F-02", "Area", 1.44},
      {"space", "0.01", "NetFloorArea", 24},
      {"space", "0.01", "GrossVolume", 67.2},
      {"space", "0.02", "GrossFloorArea", 23.28},
      {"space", "0.02", "GrossPerimeter", 19.76},
      {"space", "0.02", "GrossVolume", 65.184},
      {"space", "1.01", "GrossFloorArea", 30},
      {"space", "1.02", "GrossFloorArea", 17.28},
      {"space", "1.02", "GrossVolume", 48.384},
  };
  return values;
}

class SmallHouse : public ::testing::Test {
 protected:
  RunResult RunQto(const std::string& arguments) {
    return test::Run(ShellQuote(BinDir() + "qto") + " run -v " + arguments + " --out " + ShellQuote(dir.path().string()) +
               " " + ShellQuote(kSample.string()));
  }
  ReportTable Report(const std::string& which) const {
    return ReportTable(ReadFile(dir / (which == "space" ? "_Space_QTO.csv" : "_BldgElement_QTO.csv")));
  }
  static const char* KeyColumn(const std::string& which) { return which == "space" ? "Name" : "Tag"; }
  TempDir dir;
};

// The file's stated quantities agree with the bodies, so every hand value holds both when the
// geometry only fills the gaps and when it measures everything.
TEST_F(SmallHouse, EveryValueIsTheHandComputedOne) {
  struct Mode {
    const char* arguments;
    const char* wallWithQuantities;  // W-11's QuantitySource
    const char* spaceWithQuantities;  // 0.01's
  };
  const Mode modes[] = {
      {"", "Qto_WallBaseQuantities; geometry", "Qto_SpaceBaseQuantities; geometry"},
      {"--quantities geometry", "geometry", "geometry"},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.arguments);
    const RunResult run = RunQto(mode.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportTable spaces = Report("space");
    const ReportTable elements = Report("element");
    for (const Expected& expected : HandComputed()) {
      const ReportTable& table = std::string(expected.report) == "space" ? spaces : elements;
      const std::string field = table.Field(KeyColumn(expected.report), expected.key, expected.column);
      double value = 0;
      ASSERT_TRUE(ParseNumber(field, value)) << expected.key << " " << expected.column << ": '" << field << "'";
      EXPECT_NEAR(value, expected.value, 1e-9 * std::abs(expected.value)) << expected.key << " " << expected.column;
    }
    EXPECT_EQ(elements.Field("Tag", "W-01", "QuantitySource"), "geometry");
    EXPECT_EQ(elements.Field("Tag", "W-11", "QuantitySource"), mode.wallWithQuantities);
    EXPECT_EQ(spaces.Field("Name", "0.01", "QuantitySource"), mode.spaceWithQuantities);
    EXPECT_EQ(spaces.Field("Name", "0.02", "QuantitySource"), "geometry");
  }
}

// Every class of the house is read and every body measured: the stair, whose flights carry the
// body, gets their sum.
TEST_F(SmallHouse, NothingIsLeftUnreadOrUnmeasured) {
  const RunResult run = RunQto("");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* warning : {"Warning", "no computed quantities", "not read", "could not be measured"})
    EXPECT_EQ(run.err.find(warning), std::string::npos) << warning << "\n" << run.err;
  EXPECT_NE(run.err.find("computed quantities: 25 of 25 spaces and elements\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("_Space_QTO.csv: 4 rows, 0 without any area, length or volume"), std::string::npos);
  EXPECT_NE(run.err.find("_BldgElement_QTO.csv: 21 rows, 0 without any area, length or volume"), std::string::npos);
}

TEST_F(SmallHouse, TheFlightsArePartOfTheStairAndEverythingStandsOnItsStorey) {
  ASSERT_EQ(RunQto("").exitCode, 0);
  const ReportTable elements = Report("element");
  const std::string stair = elements.Field("Tag", "ST-01", "GlobalId");
  ASSERT_EQ(stair.size(), 22u) << stair;
  for (const char* flight : {"ST-01.1", "ST-01.2"}) {
    EXPECT_EQ(elements.Field("Tag", flight, "PartOf"), stair) << flight;
    EXPECT_EQ(elements.Field("Tag", flight, "StoreyName"), "Ground floor") << flight;
  }
  EXPECT_EQ(elements.Field("Tag", "ST-01", "PartOf"), "");
  // The stair has no body of its own: its volume is its flights'.
  const double flights = std::stod(elements.Field("Tag", "ST-01.1", "NetVolume")) +
                         std::stod(elements.Field("Tag", "ST-01.2", "NetVolume"));
  EXPECT_NEAR(std::stod(elements.Field("Tag", "ST-01", "NetVolume")), flights, 1e-9);
  EXPECT_EQ(elements.Field("Tag", "ST-01", "QuantitySource"), "parts");
  // Doors and windows stand on the storey of the wall they fill; the roof on the upper floor.
  EXPECT_EQ(elements.Field("Tag", "F-02", "StoreyName"), "Upper floor");
  EXPECT_EQ(elements.Field("Tag", "S-02", "StoreyName"), "Upper floor");
  EXPECT_EQ(Report("space").Field("Name", "1.02", "StoreyElevation"), "3.0");
}

TEST_F(SmallHouse, TypesPropertiesAndClassificationReachTheWalls) {
  ASSERT_EQ(RunQto("").exitCode, 0);
  const ReportTable elements = Report("element");
  struct Case {
    const char* tag;
    const char* column;
    const char* value;
  };
  const Case cases[] = {
      {"W-01", "TypeName", "Exterior wall 250"},   {"W-01", "IsExternal", "TRUE"},
      {"W-01", "FireRating", "REI 90"},            {"W-01", "Uniformat B code", "B2010"},
      {"W-01", "Uniformat B name", "Exterior Walls"}, {"W-15", "TypeName", "Partition 120"},
      {"W-15", "IsExternal", "FALSE"},             {"W-15", "Uniformat C code", "C1010"},
      {"D-01", "TypeName", "Front door 1010"},     {"D-01", "OverallWidth", "1.0"},
      {"F-01", "TypeName", "Window 1200"},         {"F-01", "OverallHeight", "1.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(elements.Field("Tag", c.tag, c.column), c.value) << c.tag << " " << c.column;
}

// The sample is generated: a hand edit of the .ifc that the script does not make would be lost the
// next time the script runs.
TEST_F(SmallHouse, TheCommittedFileIsWhatItsGeneratorWrites) {
  const fs::path written = dir / "small-house.ifc";
  const RunResult gen = test::Run("python3 " + ShellQuote((fs::path(QTO_SOURCE_DIR) / "samples" / "gen_small_house.py").string()) +
                            " " + ShellQuote(written.string()));
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  EXPECT_TRUE(ReadFile(written) == ReadFile(kSample)) << "run python3 samples/gen_small_house.py";
}

}  // namespace
}  // namespace qto::test
