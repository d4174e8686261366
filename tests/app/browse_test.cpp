// Browsing a converted project as text: the grids the window would show, for a chosen storey.
#include <gtest/gtest.h>

#include <sstream>

#include "load/load_fixture.h"
#include "app/browse.h"
#include "app/command_line.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Two storeys with one space each, and a wall in First alone, so the rows under SGSpace and
// SGBldgElement tell which storey was printed. Tests ask for a storey by its number, counted from
// 1: storey 1 is Ground (id 10), storey 2 is First (id 11).
class Browse : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Row("IfcProject", "1", {{"GlobalId", "'P-1'"}, {"Name", "'Demo'"}});
    Row("IfcBuildingStorey", "10", {{"GlobalId", "'G-0'"}, {"Name", "'Ground'"}});
    Row("IfcBuildingStorey", "11", {{"GlobalId", "'G-1'"}, {"Name", "'First'"}});
    Row("IfcRelAggregates", "43", {{"RelatingObject", "IfcBuildingStorey 10"}, {"RelatedObjects", "(1) IfcSpace 99"}});
    Row("IfcRelAggregates", "44", {{"RelatingObject", "IfcBuildingStorey 11"}, {"RelatedObjects", "(1) IfcSpace 102"}});
    Row("IfcSpace", "99", {{"GlobalId", "'R-99'"}, {"Name", "'Kitchen'"}});
    Row("IfcSpace", "102", {{"GlobalId", "'R-102'"}, {"Name", "'Bedroom'"}});
    Row("IfcWall", "200", {{"GlobalId", "'W-200'"}, {"Name", "'Wall'"}});
    Row("IfcRelContainedInSpatialStructure", "51",
        {{"RelatedElements", "(1) IfcWall 200"}, {"RelatingStructure", "IfcBuildingStorey 11"}});
    WriteProject();
  }

  // A storey of 0 stands for no choice and gives what storey 1 gives. The log goes to a sink of
  // its own, apart from the returned text.
  std::string Print(int storey) {
    std::ostringstream out;
    BrowseProject(exedir(), prjdir(), storey, UnitsMode::Model, out, logLines.sink());
    return out.str();
  }

  // The lines of one grid's block, without its "== " line.
  static std::vector<std::string> Block(const std::string& text, const std::string& grid) {
    // Stays empty when the grid has no block. Otherwise the title row comes first, so the first
    // data row is at [1] and reading it relies on a size of at least 2.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool in_block = false;
    while (std::getline(in, line)) {
      if (line.rfind("== ", 0) == 0) {
        // The whole line is compared, so that SGBuilding does not match the title of
        // SGBuildingStorey; the title of another grid ends the block.
        in_block = line == "== " + grid;
        continue;
      }
      if (in_block) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(Browse, PrintsEveryGridInWindowOrder) {
  const std::string text = Print(0);
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("== ", 0) == 0) names.push_back(line.substr(3));
  EXPECT_EQ(names, (std::vector<std::string>{"SGProject", "SGSite", "SGBuilding", "SGBuildingStorey", "SGSpace",
                                             "SGBldgElement"}));
  // Five columns make four tabs: Description, LongName and Elevation, which the fixture's rows
  // leave out, print as empty cells, and the quotes around the stored values are gone.
  EXPECT_EQ(Block(text, "SGBuildingStorey"),
            (std::vector<std::string>{"GlobalId\tName\tDescription\tLongName\tElevation", "G-0\tGround\t\t\t",
                                      "G-1\tFirst\t\t\t"}));
  EXPECT_EQ(Block(text, "SGSpace").size(), 2u);
  EXPECT_EQ(Block(text, "SGSpace")[1].substr(0, 13), "R-99\tKitchen\t");
  EXPECT_EQ(Block(text, "SGBldgElement").size(), 1u);  // the ground floor holds no element
  EXPECT_EQ(Print(1), text);
}

TEST_F(Browse, ChosenStoreyShowsItsSpacesAndElements) {
  const std::string text = Print(2);
  EXPECT_EQ(Block(text, "SGSpace")[1].substr(0, 14), "R-102\tBedroom\t");
  ASSERT_EQ(Block(text, "SGBldgElement").size(), 2u);
  EXPECT_EQ(Block(text, "SGBldgElement")[1].substr(0, 19), "IfcWall\tW-200\tWall\t");
}

TEST_F(Browse, StoreyBeyondTheProjectIsAnError) {
  // The project has two storeys, so 3 is the first number beyond them. FAIL marks a call that
  // returned without throwing.
  try {
    Print(3);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("no storey 3"), std::string::npos) << e.what();
  }
}

// A project without storeys still has grids to show: their title rows, and exit status 0. Only a
// storey asked for by number must exist.
class BrowseWithoutStoreys : public LoadTest {
 protected:
  // Runs the command line inside the test process. out and err are overwritten by each call, so
  // after a second call they describe that call alone.
  int Browse(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    CommandLineContext context;
    context.exedir = exedir();
    const int code = RunCommandLine(args, outStream, errStream, context);
    out = outStream.str();
    err = errStream.str();
    return code;
  }
};

TEST_F(BrowseWithoutStoreys, PrintsTheTitleRowsAndSucceeds) {
  Row("IfcProject", "1", {{"GlobalId", "'P-1'"}, {"Name", "'Demo'"}});
  WriteProject();
  std::string out;
  std::string err;
  ASSERT_EQ(Browse({"browse", prjdir()}, out, err), 0) << err;
  EXPECT_NE(out.find("== SGBuildingStorey\nGlobalId\tName\t"), std::string::npos) << out;
  // The element list has the element report's columns, from its first to its last.
  EXPECT_NE(out.find("== SGBldgElement\nBldg Element\tGlobalId\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\tStoreyName\t"), std::string::npos) << out;
  // The closing newline makes NoQuantityReason the last column of the title row.
  EXPECT_NE(out.find("\tQuantitySource\tPartOf\tNoQuantityReason\n"), std::string::npos) << out;
  // A well-formed number that no storey has exits 1, where a malformed command line exits 2.
  EXPECT_EQ(Browse({"browse", prjdir(), "--storey", "1"}, out, err), 1);
  EXPECT_NE(err.find("no storey 1 (the project has 0)"), std::string::npos) << err;
}

}  // namespace
}  // namespace qto::test
