// The two take-off reports on a model built by hand: header and line rules, storey fields of the
// storey an object stands on (directly or through its parents), combined columns a class lacks, the
// separator, values holding the separator, the trailing source and part-of columns, and a report
// that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/relationship_store.h"
#include "support/model_rows.h"
#include "support/test_support.h"
#include "text/error.h"
#include "report/takeoff_reports.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

class TakeoffReports : public ::testing::Test {
 protected:
  void SetUp() override {
    model.prjdir = dir.dir();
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
    model.CombBldgElementQuantityHead = {{"T", "VC", "NL/SfB 2 ", "code", ""},
                                         {"T", "AT", "", "Length", "", QuantityKind::Length}};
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
  const ReportSummary summary = OutputSpaceQTO(model);
  // Every line has the header's fields: a space on no storey has empty storey fields.
  EXPECT_EQ(SpaceReport(),
            "Name;LongName;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation;QuantitySource;PartOf;NoQuantityReason\r\n"
            "0.01;Living;SL_20;Zone A;20.;Ground & floor;0.;;;\r\n"
            "0.02;Kitchen;;;12.;Ground & floor;0.;;;\r\n"
            "0.03;Attic;;;8.;;;;;\r\n"
            "0.04;Loose;;;;;;;;\r\n");
  EXPECT_EQ(summary.rows, 4u);
  EXPECT_EQ(summary.rowsWithoutQuantity, 4u) << "no column of the fixture's space head measures anything";
}

TEST_F(TakeoffReports, ElementLinesKeepEveryCombinedColumnAndTheFirstMemberEntry) {
  const ReportSummary summary = OutputBldgElementQTO(model);
  // The partition stands in a space of the ground floor, and so on that floor.
  EXPECT_EQ(ElementReport(),
            "Bldg Element;Name;OverallWidth;Tag;NL/SfB 2 code;Length;StoreyName;StoreyElevation;QuantitySource;PartOf;NoQuantityReason;Material;MaterialSet\r\n"
            "IfcWall;North;;W-01;21.12;10.;Ground & floor;0.;;;;;\r\n"
            "IfcDoor;Front;1.01;;;;Upper;3.;;;;;\r\n"
            "IfcWall;Partition;;;;4.;Ground & floor;0.;;;;;\r\n");
  EXPECT_EQ(summary.rows, 3u);
  EXPECT_EQ(summary.rowsWithoutQuantity, 1u) << "the door has no length";
}

// QuantitySource names the sets of the row's area, length and volume values, highest rank first;
// PartOf the GlobalId of the aggregate when that is a row of the report too; Material the parts in
// order and MaterialSet their set's name.
TEST_F(TakeoffReports, TrailingColumnsNameTheSourcesAndTheAggregate) {
  model.CombBldgElementHead[4].fieldname = "GlobalId";  // the walls' tags serve as their GlobalIds
  model.CombBldgElementQuantityHead.push_back({"T", "AT", "", "NetVolume", "", QuantityKind::Volume});
  for (size_t i = 0; i < model.BldgElementQuantity.size(); ++i) model.BldgElementQuantity.Row(i).values.resize(4);
  model.BldgElementQuantity.Row(0).values[3].value = "2.5";
  model.quantitySources.SetRanks({{SourceKind::Quantities, {"BaseQuantities"}}, {SourceKind::Properties, {"*"}}});
  const SourceCode base = model.quantitySources.Register(SourceKind::Quantities, "BaseQuantities");
  const SourceCode dimensions = model.quantitySources.Register(SourceKind::Properties, "Dimensions; \"old\"");
  model.BldgElementQuantitySources.Fit(model.BldgElementQuantity.size(), 4);
  model.BldgElementQuantitySources.Take(0, 3, dimensions);
  model.BldgElementQuantitySources.Take(0, 2, base);
  model.BldgElementQuantitySources.Take(0, 1, dimensions);  // a code column: no quantity of the row
  // The door is a part of the North wall, the partition of a door that is no row.
  Aggregate("IfcWall", "81", "IfcDoor", "89");
  Aggregate("IfcDoor", "999", "IfcWall", "85");
  qsort_TIfcRels(model.AIfcRels, "IfcRelAggregates_inverse");
  // The North wall has two layers of a set, the door one material; the partition none (the table
  // ends before it).
  const auto part = [](MaterialPartKind kind, const char* name) {
    MaterialPart made;
    made.kind = kind;
    made.name = name;
    return made;
  };
  model.elementMaterials = {
      {"Wall; 2", {part(MaterialPartKind::Layer, "Brick"), part(MaterialPartKind::Layer, "Plaster")}},
      {"", {part(MaterialPartKind::Single, "Oak")}}};
  // NoQuantityReason is the load's reason for a row without a quantity.
  model.quantityGaps.element = {0, model.quantityGaps.CodeOf("no body"), 0};

  OutputBldgElementQTO(model);
  EXPECT_EQ(ElementReport(),
            "Bldg Element;Name;OverallWidth;GlobalId;NL/SfB 2 code;Length;NetVolume;StoreyName;StoreyElevation;"
            "QuantitySource;PartOf;NoQuantityReason;Material;MaterialSet\r\n"
            "IfcWall;North;;W-01;21.12;10.;2.5;Ground & floor;0.;\"BaseQuantities; Dimensions; \"\"old\"\"\";;;"
            "Brick / Plaster;\"Wall; 2\"\r\n"
            "IfcDoor;Front;1.01;;;;;Upper;3.;;W-01;no body;Oak;\r\n"
            "IfcWall;Partition;;;;4.;;Ground & floor;0.;;;;;\r\n");

  // Without the trailing columns a line holds what it held before them.
  OutputBldgElementQTO(model, ReportOptions{false});
  EXPECT_EQ(ElementReport(),
            "Bldg Element;Name;OverallWidth;GlobalId;NL/SfB 2 code;Length;NetVolume;StoreyName;StoreyElevation\r\n"
            "IfcWall;North;;W-01;21.12;10.;2.5;Ground & floor;0.\r\n"
            "IfcDoor;Front;1.01;;;;;Upper;3.\r\n"
            "IfcWall;Partition;;;;4.;;Ground & floor;0.\r\n");
}

// A large model's lines are made in chunks on two threads: every element still has its one line,
// in table order, with its own storey.
TEST_F(TakeoffReports, ALargeModelsElementLinesKeepTheirOrderAndStoreys) {
  std::string expected =
      "Bldg Element;Name;OverallWidth;Tag;NL/SfB 2 code;Length;StoreyName;StoreyElevation;QuantitySource;PartOf;NoQuantityReason;Material;MaterialSet\r\n"
      "IfcWall;North;;W-01;21.12;10.;Ground & floor;0.;;;;;\r\n"
      "IfcDoor;Front;1.01;;;;Upper;3.;;;;;\r\n"
      "IfcWall;Partition;;;;4.;Ground & floor;0.;;;;;\r\n";
  for (int i = 0; i < 9001; ++i) {
    const std::string id = std::to_string(1000 + i);
    Element(MakeRow("IfcWall", {id, "w" + id, "", "", "t" + id}), {"", std::to_string(i) + "."});
    const bool upper = i % 3 == 0;
    Contain("IfcBuildingStorey", upper ? "53" : "52", "IfcWall", id);
    expected += "IfcWall;w" + id + ";;t" + id + ";;" + std::to_string(i) + ".;" + (upper ? "Upper;3." : "Ground & floor;0.") +
                ";;;;;\r\n";
  }
  qsort_TIfcRels(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse");
  OutputBldgElementQTO(model);
  EXPECT_EQ(ElementReport(), expected);
}

// A field holding the separator or a double quote is quoted, its quotes doubled, as spreadsheet
// programs read it; every other field stands as it is.
TEST_F(TakeoffReports, TheSeparatorIsTheLoadsChoiceAndAFieldHoldingItIsQuoted) {
  model.SpaceData.Row(1).values[3].value = "Kitchen, dining; \"open\"|\tplan";
  model.SpaceData.Row(2).values[3].value = "Attic, 22,5 cm";
  struct Case {
    std::string separator, header, kitchen, attic;
  };
  for (const Case& k : std::vector<Case>{
           {",", "Name,LongName,Uniclass2015 SL code,TypeName,NetFloorArea,StoreyName,StoreyElevation,QuantitySource,PartOf,NoQuantityReason",
            "0.02,\"Kitchen, dining; \"\"open\"\"|\tplan\",,,12.,Ground & floor,0.,,,", "0.03,\"Attic, 22,5 cm\",,,8.,,,,,"},
           {";", "Name;LongName;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation;QuantitySource;PartOf;NoQuantityReason",
            "0.02;\"Kitchen, dining; \"\"open\"\"|\tplan\";;;12.;Ground & floor;0.;;;", "0.03;Attic, 22,5 cm;;;8.;;;;;"},
           {"\t",
            "Name\tLongName\tUniclass2015 SL code\tTypeName\tNetFloorArea\tStoreyName\tStoreyElevation\tQuantitySource\tPartOf\tNoQuantityReason",
            "0.02\t\"Kitchen, dining; \"\"open\"\"|\tplan\"\t\t\t12.\tGround & floor\t0.\t\t\t", "0.03\tAttic, 22,5 cm\t\t\t8.\t\t\t\t\t"},
           {"|", "Name|LongName|Uniclass2015 SL code|TypeName|NetFloorArea|StoreyName|StoreyElevation|QuantitySource|PartOf|NoQuantityReason",
            "0.02|\"Kitchen, dining; \"\"open\"\"|\tplan\"|||12.|Ground & floor|0.|||", "0.03|Attic, 22,5 cm|||8.|||||"}}) {
    OutputSpaceQTO(model, ReportOptions{.oFSep = SeparatorWithText(k.separator).value()});
    const std::string report = SpaceReport();
    EXPECT_EQ(report.substr(0, report.find("\r\n")), k.header);
    EXPECT_NE(report.find("\r\n" + k.kitchen + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n" + k.attic + "\r\n"), std::string::npos) << report;
  }
}

// A quantity value holding the separator is quoted too, the other quantity fields of its line not.
TEST_F(TakeoffReports, AQuantityValueHoldingTheSeparatorIsQuoted) {
  model.BldgElementQuantity.Row(0).values[1].value = "21,12";
  OutputBldgElementQTO(model, ReportOptions{.oFSep = ReportSeparator::Comma});
  EXPECT_NE(ElementReport().find("\r\nIfcWall,North,,W-01,\"21,12\",10.,Ground & floor,0.,,,,,\r\n"), std::string::npos)
      << ElementReport();
}

// Texts a spreadsheet would evaluate, wherever a line holds them (an attribute, a quantity column
// filled from a property set, the storey's fields), are written as text; numbers with a sign stay,
// and raw text leaves every field as it is.
TEST_F(TakeoffReports, FormulaLikeTextsAreWrittenAsTextUnlessRawAndNumbersWithASignStay) {
  model.BldgElementData.Row(0).values[1].value = "-North";
  model.BldgElementQuantity.Row(0).values[1].value = "=1+1";
  model.BldgElementQuantity.Row(0).values[2].value = "-4.5";
  model.BldgElementData.Row(1).values[1].value = "@Front";
  model.BldgElementData.Row(1).values[2].value = "-0";
  model.BuildingStoreyData.Row(1).values[1].value = "+Upper";
  model.BuildingStoreyData.Row(1).values[3].value = "-3.";
  struct Case {
    std::string separator;
    bool raw;
    std::vector<std::string> lines;
  };
  for (const Case& k : std::vector<Case>{
           {";", false,
            {"IfcWall;\"'-North\";;W-01;\"'=1+1\";-4.5;Ground & floor;0.;;;;;", "IfcDoor;\"'@Front\";-0;;;;\"'+Upper\";-3.;;;;;"}},
           {";", true, {"IfcWall;-North;;W-01;=1+1;-4.5;Ground & floor;0.;;;;;", "IfcDoor;@Front;-0;;;;+Upper;-3.;;;;;"}},
           {",", false,
            {"IfcWall,\"'-North\",,W-01,\"'=1+1\",-4.5,Ground & floor,0.,,,,,", "IfcDoor,\"'@Front\",-0,,,,\"'+Upper\",-3.,,,,,"}},
           {"\t", true, {"IfcWall\t-North\t\tW-01\t=1+1\t-4.5\tGround & floor\t0.\t\t\t\t\t", "IfcDoor\t@Front\t-0\t\t\t\t+Upper\t-3.\t\t\t\t\t"}},
           {"|", false,
            {"IfcWall|\"'-North\"||W-01|\"'=1+1\"|-4.5|Ground & floor|0.|||||", "IfcDoor|\"'@Front\"|-0||||\"'+Upper\"|-3.|||||"}},
       }) {
    SCOPED_TRACE(k.separator + (k.raw ? " raw" : ""));
    OutputBldgElementQTO(model, ReportOptions{.rawText = k.raw, .oFSep = SeparatorWithText(k.separator).value()});
    for (const std::string& line : k.lines)
      EXPECT_NE(ElementReport().find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << ElementReport();
  }
}

TEST_F(TakeoffReports, EdgesOfTheHeads) {
  // A storey id on two storey rows: the first row's fields, once, so that the line keeps its
  // header's fields.
  model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"52", "Again", "h", "0."}));
  const ReportOptions plain{false};
  OutputSpaceQTO(model, plain);
  EXPECT_NE(SpaceReport().find("\r\n0.01;Living;SL_20;Zone A;20.;Ground & floor;0.\r\n"), std::string::npos);

  // No shown space attribute: every line starts with a separator. A shown id column is an ordinary
  // field, and the storey fields stay empty.
  for (TifcCol& col : model.SpaceHead) col.fieldused = "F";
  OutputSpaceQTO(model, plain);
  EXPECT_EQ(SpaceLines(2),
            ";Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n"
            ";SL_20;Zone A;20.;Ground & floor;0.\r\n");
  model.SpaceHead[0] = {"T", "VC", "", "ID", ""};
  OutputSpaceQTO(model, plain);
  EXPECT_EQ(SpaceLines(2),
            "ID;Uniclass2015 SL code;TypeName;NetFloorArea;StoreyName;StoreyElevation\r\n"
            "60;SL_20;Zone A;20.;;\r\n");

  // No spaces, no elements: the header alone.
  model.SpaceData.Clear();
  model.SpaceQuantity.Clear();
  model.BldgElementData.Clear();
  model.BldgElementQuantity.Clear();
  EXPECT_EQ(OutputSpaceQTO(model, plain).rows, 0u);
  EXPECT_EQ(OutputBldgElementQTO(model, plain).rows, 0u);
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
