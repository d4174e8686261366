// The two take-off reports on a model built by hand: header and line rules, storey fields from the
// storey grid, combined columns a class lacks, the separator, values holding the separator, and a
// report that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/relationship_store.h"
#include "support/test_support.h"
#include "text/error.h"
#include "report/takeoff_reports.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

TifcRow MakeRow(std::string cls, std::vector<std::string> values) {
  TifcRow row;
  row.IfcClass = std::move(cls);
  for (std::string& v : values) row.values.push_back(TifcValue{std::move(v)});
  return row;
}

class TakeoffReports : public ::testing::Test {
 protected:
  void SetUp() override {
    model.prjdir = dir.dir();
    model.oFSep = ";";
    model.SpaceHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}, {"F", "VC", "", "Hidden", ""},
                       {"T", "VC", "", "LongName", ""}};
    model.SpaceQuantityHead = {{"T", "VC", "Uniclass2015 SL ", "code", ""}, {"T", "VC", "Type", "Name", ""},
                               {"T", "AT", "", "NetFloorArea", "Area"}};
    model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}, {"F", "VC", "", "Hidden", ""},
                                {"T", "VC", "", "Elevation", ""}};
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"52", "Ground &amp; floor", "h", "0."}));
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"53", "Upper", "h", "3."}));
    // The storey fields are shown texts, substituted as the storey grid shows them.
    model.substitution.FromHtmlToChar.Add("&amp;", "&");

    Space({"60", "0.01", "h", "Living"}, {"SL_20", "Zone A", "20."});
    Space({"61", "0.02", "h", "Kitchen"}, {"", "", "12."});
    Space({"62", "0.03", "h", "Attic"}, {"", "", "8."});  // aggregated by the building only
    Space({"63", "0.04", "h", "Loose"}, {"", "", ""});    // aggregated by nothing
    Aggregate("IfcBuildingStorey", "52", "IfcSpace", "60");
    Aggregate("IfcBuildingStorey", "52", "IfcSpace", "61");
    Aggregate("IfcBuilding", "51", "IfcSpace", "62");

    // Walls lack OverallWidth, doors lack Tag; IfcDoor is listed twice (style and type), the
    // second entry with other columns.
    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""},
                                 {"T", "VC", "", "OverallWidth", ""}, {"F", "1L", "", "Placement", ""},
                                 {"T", "VC", "", "Tag", ""}};
    model.BldgElementClasses = {{"IfcWall", "IfcWallType", "T", {{"ID", 0}, {"Name", 1}, {"Placement", 3}, {"Tag", 4}}, {}},
                                {"IfcDoor", "IfcDoorStyle", "T", {{"ID", 0}, {"Name", 1}, {"OverallWidth", 2}}, {}},
                                {"IfcDoor", "IfcDoorType", "T", {{"ID", 0}, {"Tag", 4}}, {}}};
    model.CombBldgElementQuantityHead = {{"T", "VC", "NL/SfB 2 ", "code", ""}, {"T", "AT", "", "Length", ""}};
    Element(MakeRow("IfcWall", {"81", "North", "stale", "IfcLocalPlacement 42", "W-01"}), {"21.12", "10."});
    Element(MakeRow("IfcDoor", {"89", "Front", "1.01", "", "stale"}), {"", ""});
    Element(MakeRow("IfcWall", {"85", "Partition"}), {"", "4."});  // shorter row, in no storey
    Contain("IfcBuildingStorey", "52", "IfcWall", "81");
    Contain("IfcBuildingStorey", "53", "IfcDoor", "89");
    Contain("IfcSpace", "60", "IfcWall", "85");
    for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
      qsort_TIfcRels(model.AIfcRels, set);
  }

  void Space(std::vector<std::string> values, std::vector<std::string> quantities) {
    quantities.insert(quantities.begin(), values[0]);
    model.SpaceData.Append(MakeRow("IfcSpace", std::move(values)));
    model.SpaceQuantity.Append(MakeRow("IfcSpace", std::move(quantities)));
  }
  void Element(TifcRow row, std::vector<std::string> quantities) {
    quantities.insert(quantities.begin(), row.values[0].value.str());
    model.BldgElementQuantity.Append(MakeRow(row.IfcClass, std::move(quantities)));
    model.BldgElementData.Append(std::move(row));
  }
  // The inverse records, as the load makes them: the part relating, its whole related.
  void Aggregate(const std::string& whole, const std::string& wholeId, const std::string& part, const std::string& partId) {
    IfcRelsAdd(model.AIfcRels, "IfcRelAggregates_inverse", TIfcRels{part, partId, whole, wholeId});
  }
  void Contain(const std::string& structure, const std::string& structureId, const std::string& cls, const std::string& id) {
    IfcRelsAdd(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse", TIfcRels{cls, id, structure, structureId});
  }

  std::string SpaceReport() { return test::ReadFile(dir / "_Space_QTO.csv"); }
  // The first n lines of the space report, each with its CR LF.
  std::string SpaceLines(int n) {
    const std::string report = SpaceReport();
    size_t end = 0;
    for (int i = 0; i < n && end != std::string::npos; ++i) end = report.find("\r\n", end ? end + 2 : 0);
    return report.substr(0, end == std::string::npos ? end : end + 2);
  }
  std::string ElementReport() { return test::ReadFile(dir / "_BldgElement_QTO.csv"); }

  test::TempDir dir;
  ProjectModel model;
};

TEST_F(TakeoffReports, SpaceLinesHoldShownAttributesQuantitiesAndTheStoreyGridRow) {
  OutputSpaceQTO(model);
  EXPECT_EQ(SpaceReport(),
            "Name;LongName;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n"
            "0.01;Living;SL_20;Zone A;20.;Ground & floor;0.\r\n"
            "0.02;Kitchen;;;12.;Ground & floor;0.\r\n"
            "0.03;Attic;;;8.\r\n"
            "0.04;Loose;;;\r\n");
}

TEST_F(TakeoffReports, ElementLinesKeepEveryCombinedColumnAndTheFirstMemberEntry) {
  OutputBldgElementQTO(model);
  EXPECT_EQ(ElementReport(),
            "Bldg Element;Name;OverallWidth;Tag;NL/SfB 2 code;Length;StoreyName;StoreyElevation\r\n"
            "IfcWall;North;;W-01;21.12;10.;Ground & floor;0.\r\n"
            "IfcDoor;Front;1.01;;;;Upper;3.\r\n"
            "IfcWall;Partition;;;;4.\r\n");
}

// A large model's lines are made in chunks on two threads: every element still has its one line,
// in table order, with its own storey.
TEST_F(TakeoffReports, ALargeModelsElementLinesKeepTheirOrderAndStoreys) {
  std::string expected = "Bldg Element;Name;OverallWidth;Tag;NL/SfB 2 code;Length;StoreyName;StoreyElevation\r\n"
                         "IfcWall;North;;W-01;21.12;10.;Ground & floor;0.\r\n"
                         "IfcDoor;Front;1.01;;;;Upper;3.\r\n"
                         "IfcWall;Partition;;;;4.\r\n";
  for (int i = 0; i < 9001; ++i) {
    const std::string id = std::to_string(1000 + i);
    Element(MakeRow("IfcWall", {id, "w" + id, "", "", "t" + id}), {"", std::to_string(i) + "."});
    const bool upper = i % 3 == 0;
    Contain("IfcBuildingStorey", upper ? "53" : "52", "IfcWall", id);
    expected += "IfcWall;w" + id + ";;t" + id + ";;" + std::to_string(i) + ".;" + (upper ? "Upper;3." : "Ground & floor;0.") +
                "\r\n";
  }
  qsort_TIfcRels(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse");
  OutputBldgElementQTO(model);
  EXPECT_EQ(ElementReport(), expected);
}

TEST_F(TakeoffReports, TheSeparatorIsTheLoadsChoiceAndNothingIsQuoted) {
  model.SpaceData.Row(1).values[3].value = "Kitchen, dining; \"open\"|\tplan";
  struct Case {
    std::string separator, header, kitchen;
  };
  for (const Case& k : std::vector<Case>{
           {",", "Name,LongName,Uniclass2015 SL code,TypeName,NetFloorArea,StoreyName,StoreyElevation",
            "0.02,Kitchen, dining; \"open\"|\tplan,,,12.,Ground & floor,0."},
           {";", "Name;LongName;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation",
            "0.02;Kitchen, dining; \"open\"|\tplan;;;12.;Ground & floor;0."},
           {"\t", "Name\tLongName\tUniclass2015 SL code\tTypeName\tNetFloorArea\tStoreyName\tStoreyElevation",
            "0.02\tKitchen, dining; \"open\"|\tplan\t\t\t12.\tGround & floor\t0."},
           {"|", "Name|LongName|Uniclass2015 SL code|TypeName|NetFloorArea|StoreyName|StoreyElevation",
            "0.02|Kitchen, dining; \"open\"|\tplan|||12.|Ground & floor|0."}}) {
    model.oFSep = k.separator;
    OutputSpaceQTO(model);
    const std::string report = SpaceReport();
    EXPECT_EQ(report.substr(0, report.find("\r\n")), k.header);
    EXPECT_NE(report.find("\r\n" + k.kitchen + "\r\n"), std::string::npos) << report;
  }
}

TEST_F(TakeoffReports, EdgesOfTheHeads) {
  // A storey id on two storey rows gives the storey fields twice.
  model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"52", "Again", "h", "0."}));
  OutputSpaceQTO(model);
  EXPECT_NE(SpaceReport().find("\r\n0.01;Living;SL_20;Zone A;20.;Ground & floor;0.;Again;0.\r\n"), std::string::npos);

  // No shown space attribute: every line starts with a separator. A shown id column is an ordinary
  // field and no line gets storey fields.
  for (TifcCol& col : model.SpaceHead) col.fieldused = "F";
  OutputSpaceQTO(model);
  EXPECT_EQ(SpaceLines(2),
            ";Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n"
            ";SL_20;Zone A;20.;Ground & floor;0.;Again;0.\r\n");
  model.SpaceHead[0] = {"T", "VC", "", "ID", ""};
  OutputSpaceQTO(model);
  EXPECT_EQ(SpaceLines(2),
            "ID;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n"
            "60;SL_20;Zone A;20.\r\n");

  // No spaces, no elements: the header alone.
  model.SpaceData.Clear();
  model.SpaceQuantity.Clear();
  model.BldgElementData.Clear();
  model.BldgElementQuantity.Clear();
  OutputSpaceQTO(model);
  OutputBldgElementQTO(model);
  EXPECT_EQ(SpaceReport(), "ID;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n");
  EXPECT_EQ(ElementReport(), "Bldg Element;Name;OverallWidth;Tag;NL/SfB 2 code;Length;StoreyName;StoreyElevation\r\n");
}

TEST_F(TakeoffReports, AFolderInTheReportsPlaceIsAClearError) {
  fs::create_directory(dir / "_Space_QTO.csv");
  try {
    OutputSpaceQTO(model);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.dir() + "_Space_QTO.csv"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(dir / "_Space_QTO.csv"));
  EXPECT_TRUE(fs::is_empty(dir / "_Space_QTO.csv"));
}

TEST_F(TakeoffReports, AReadOnlyFolderLeavesTheEarlierReportWhole) {
  OutputBldgElementQTO(model);
  const std::string earlier = ElementReport();
  model.BldgElementData.Row(0).values[1].value = "Changed";
  ::chmod(dir.path().c_str(), 0555);
  const bool canStillWrite = ::access(dir.path().c_str(), W_OK) == 0;
  std::string message;
  if (!canStillWrite) {
    try {
      OutputBldgElementQTO(model);
    } catch (const Error& e) {
      message = e.what();
    }
  }
  ::chmod(dir.path().c_str(), 0755);
  if (canStillWrite) GTEST_SKIP() << "this user writes into read-only folders (root)";
  EXPECT_NE(message.find(dir.dir() + "_BldgElement_QTO.csv"), std::string::npos) << message;
  EXPECT_EQ(ElementReport(), earlier);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace qto::test
