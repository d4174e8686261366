// The project load end to end on class files written into a temporary folder, with the shipped
// configuration and column definitions: what the grids show, what the log says, which optional
// class files may be missing, and that a second load shows what the first did.
#include <gtest/gtest.h>

#include "load_fixture.h"
#include "model/relationship_store.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Two storeys: the ground floor aggregates two spaces and contains two walls and a door, the
// first floor one space and a standard-case wall. One wall type types a wall of each class, a
// door type the door; a zone groups a space of each storey.
class DemoProject : public LoadTest {
 protected:
  // Writes no result of its own: each call adds one row to a class file, and a test may add or
  // withhold rows until it calls Load(). Values keep the spelling of the source model, so texts
  // carry their single quotes and numbers stand bare, as "0." does. The ids are what ties the rows
  // together, so a changed id has to change in the relation rows too.
  void Demo() {
    Row("IfcProject", "1", {{"GlobalId", "'P-1'"}, {"Name", "'Demo'"}, {"LongName", "'Demo house'"}});
    Row("IfcSite", "2", {{"GlobalId", "'S-1'"}, {"Name", "'Site'"}});
    Row("IfcBuilding", "3", {{"GlobalId", "'B-1'"}, {"Name", "'House'"}});
    Row("IfcBuildingStorey", "10", {{"GlobalId", "'G-0'"}, {"Name", "'Ground'"}, {"Elevation", "0."}});
    Row("IfcBuildingStorey", "11", {{"GlobalId", "'G-1'"}, {"Name", "'First'"}, {"Elevation", "3."}});
    // A reference cell reads as a count, a class and that many ids: "(1) IfcSite 2" is one site
    // with id 2. A cell with several classes repeats the group after three spaces, as relation 50
    // does for two walls and a door.
    Row("IfcRelAggregates", "40", {{"RelatingObject", "IfcProject 1"}, {"RelatedObjects", "(1) IfcSite 2"}});
    Row("IfcRelAggregates", "41", {{"RelatingObject", "IfcSite 2"}, {"RelatedObjects", "(1) IfcBuilding 3"}});
    Row("IfcRelAggregates", "42",
        {{"RelatingObject", "IfcBuilding 3"}, {"RelatedObjects", "(2) IfcBuildingStorey 10 11"}});
    // The ids 99 and 100 are chosen for their order: sorted as text, "100" would come before "99",
    // so a grid showing 99 first has kept the order of the class file.
    Row("IfcRelAggregates", "43",
        {{"RelatingObject", "IfcBuildingStorey 10"}, {"RelatedObjects", "(2) IfcSpace 99 100"}});
    Row("IfcRelAggregates", "44", {{"RelatingObject", "IfcBuildingStorey 11"}, {"RelatedObjects", "(1) IfcSpace 102"}});
    // The entity in the long name gives the substitution something to do: the space grid has to
    // show "Café" for it.
    Row("IfcSpace", "99", {{"GlobalId", "'R-99'"}, {"Name", "'Kitchen'"}, {"LongName", "'Caf&eacute;'"}});
    Row("IfcSpace", "100", {{"GlobalId", "'R-100'"}, {"Name", "'Living'"}});
    Row("IfcSpace", "102", {{"GlobalId", "'R-102'"}, {"Name", "'Bedroom'"}});
    Row("IfcWall", "200", {{"GlobalId", "'W-200'"}, {"Name", "'Wall A'"}, {"Tag", "'t200'"}});
    Row("IfcWall", "201", {{"GlobalId", "'W-201'"}, {"Name", "'Wall B'"}});
    Row("IfcWallStandardCase", "202", {{"GlobalId", "'W-202'"}, {"Name", "'Wall C'"}});
    Row("IfcDoor", "300", {{"GlobalId", "'D-300'"}, {"Name", "'Door'"}, {"OverallWidth", "0.9"}});
    Row("IfcRelContainedInSpatialStructure", "50",
        {{"RelatedElements", "(2) IfcWall 200 201   (1) IfcDoor 300"}, {"RelatingStructure", "IfcBuildingStorey 10"}});
    Row("IfcRelContainedInSpatialStructure", "51",
        {{"RelatedElements", "(1) IfcWallStandardCase 202"}, {"RelatingStructure", "IfcBuildingStorey 11"}});
    // Demo() writes no row for property set 700. The reference alone is enough for the inverse
    // relation that the type test looks up.
    Row("IfcWallType", "400", {{"Name", "'WT-200'"}, {"HasPropertySets", "(1) IfcPropertySet 700"}});
    Row("IfcDoorType", "410", {{"Name", "'DT-90'"}});
    // Wall 201 is left out on purpose: it is the untyped element whose type values have to stay
    // empty.
    Row("IfcRelDefinesByType", "60",
        {{"RelatedObjects", "(1) IfcWall 200   (1) IfcWallStandardCase 202"}, {"RelatingType", "IfcWallType 400"}});
    Row("IfcRelDefinesByType", "61", {{"RelatedObjects", "(1) IfcDoor 300"}, {"RelatingType", "IfcDoorType 410"}});
    Row("IfcZone", "500", {{"Name", "'Zone A'"}});
    // Space 100 is in no zone, so it is the counterpart to 99 and 102: its row exists, but its
    // zone value is empty.
    Row("IfcRelAssignsToGroup", "70", {{"RelatedObjects", "(2) IfcSpace 99 102"}, {"RelatingGroup", "IfcZone 500"}});
  }

  // The quantity value of an element's or a space's "Type" column of that name.
  static std::string TypeValue(const TifcData& quantity, const TifcHead& head, const std::string& id,
                               const std::string& column) {
    // Looks the row up by id alone, without the class, so the ids of the objects within one table
    // have to differ. The two bracketed results keep a missing row and a missing column apart from
    // a value that is there but empty.
    const size_t row = quantity.FindFirst(id);
    if (row == TifcData::npos) return "<no row>";
    // A row holds one value ahead of those the head describes, hence the shift by one: the column
    // at head[3] has its value in values[4]. The prefix is compared as well, because a field such
    // as "Name" can also stand in the head under another prefix.
    for (size_t k = 0; k < head.size(); ++k)
      if (head[k].fieldname == column && head[k].prefix == "Type") return quantity[row].values[k + 1].value.str();
    return "<no column>";
  }
};

// The space and element grids follow the storey selected in the storey grid, which after a load is
// the first one. So 99 and 100 are expected but not 102, and 200, 201 and 300 but not 202.
TEST_F(DemoProject, GridsShowTheLevelsAndTheFirstStoreysSpacesAndElements) {
  Demo();
  Load();
  EXPECT_EQ(LoadControls::Rows(c.SGProject),
            (std::vector<std::string>{"GlobalId\tName\tDescription\tLongName\tPhase", "P-1\tDemo\t\tDemo house\t"}));
  EXPECT_EQ(LoadControls::Rows(c.SGBuildingStorey),
            (std::vector<std::string>{"GlobalId\tName\tDescription\tLongName\tElevation", "G-0\tGround\t\t\t0.",
                                      "G-1\tFirst\t\t\t3."}));
  // The spaces in the order of their class file. The long name is shown substituted.
  EXPECT_EQ(LoadControls::Rows(c.SGSpace),
            (std::vector<std::string>{
                "GlobalId\tName\tDescription\tObjectType\tLongName\tPredefinedType\tElevationWithFlooring",
                "R-99\tKitchen\t\t\tCafé\t\t", "R-100\tLiving\t\t\t\t\t"}));
  // Four rows are the header and the three elements of the ground floor. Only the start of each
  // row is compared, so columns further right can change without touching this test.
  const std::vector<std::string> elements = LoadControls::Rows(c.SGBldgElement);
  // Stops the test here if the count is off, since the lines below index up to elements[3].
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].substr(0, 32), "ifcClass\tGlobalId\tName\tDescripti");
  EXPECT_EQ(elements[1].substr(0, 22), "IfcWall\tW-200\tWall A\t\t");
  EXPECT_EQ(elements[2].substr(0, 22), "IfcWall\tW-201\tWall B\t\t");
  EXPECT_EQ(elements[3].substr(0, 19), "IfcDoor\tD-300\tDoor\t");

  // The grid's name goes into the message, as a failure inside the loop would otherwise not tell
  // which of the six grids it was.
  for (StringGrid* grid : {&c.SGProject, &c.SGSite, &c.SGBuilding, &c.SGBuildingStorey, &c.SGSpace, &c.SGBldgElement}) {
    EXPECT_TRUE(grid->enabled) << grid->layout.name;
    EXPECT_EQ(grid->FixedRows(), 1) << grid->layout.name;
  }
  // Row 1 across columns 0 to 4, that is the whole first storey below the fixed header row.
  EXPECT_EQ(c.SGBuildingStorey.Selection(), (GridRect{0, 1, 4, 1}));
  EXPECT_TRUE(c.BSpaceQTO.enabled);
  EXPECT_TRUE(c.BBldgElementsQTO.enabled);
  // A finished load leaves the open button and the separator choice disabled, while the two report
  // buttons above are enabled.
  EXPECT_FALSE(c.BOpenProject.enabled);
  EXPECT_FALSE(c.RGoFSep.enabled);
  // Two separators that must not be mixed up: the radio group's choice, ";" here, and model.iFSep,
  // which stays a tab whatever the group says.
  EXPECT_EQ(SeparatorText(ChosenSeparator(c.RGoFSep)), ";");
  EXPECT_EQ(model.iFSep, "\t");
  EXPECT_EQ(model.prjdir, prjdir());
}

// The expected widths count 7 for each byte of the widest text in the column, header included, and
// add 10. "Elevation" gives 7 * 9 + 10 = 73 and "Ground" 7 * 6 + 10 = 52.
TEST_F(DemoProject, ColumnsAreSizedToTheirWidestTextPlusTen) {
  Demo();
  Load();
  // "Elevation" (9 bytes) is wider than every value of its column; "Ground" against "Name".
  EXPECT_EQ(c.SGBuildingStorey.ColWidth(4), 7 * 9 + 10);
  EXPECT_EQ(c.SGBuildingStorey.ColWidth(1), 7 * 6 + 10);
  // The é takes two bytes in UTF-8. The width also shows that the substituted text is measured:
  // the entity spelling has 11 bytes and would give 87 instead of 66.
  EXPECT_EQ(c.SGSpace.ColWidth(4), 7 * 8 + 10);  // "LongName" is wider than "Café" (5 bytes)
}

// Follows both ways a "Type" column is filled: elements get the name of their type through
// IfcRelDefinesByType, spaces the name of their zone through IfcRelAssignsToGroup.
TEST_F(DemoProject, TypeAndZoneValuesReachTheTypedAndGroupedObjects) {
  Demo();
  Load();
  const TifcHead& elementHead = model.CombBldgElementQuantityHead;
  // One wall type types a wall of two member classes.
  EXPECT_EQ(TypeValue(model.BldgElementQuantity, elementHead, "200", "Name"), "WT-200");
  EXPECT_EQ(TypeValue(model.BldgElementQuantity, elementHead, "202", "Name"), "WT-200");
  // An empty string, not one of the bracketed markers, so the untyped wall does have its row and
  // the column. The same holds for space 100 below.
  EXPECT_EQ(TypeValue(model.BldgElementQuantity, elementHead, "201", "Name"), "");
  EXPECT_EQ(TypeValue(model.BldgElementQuantity, elementHead, "300", "Name"), "DT-90");
  EXPECT_EQ(TypeValue(model.SpaceQuantity, model.SpaceQuantityHead, "99", "Name"), "Zone A");
  EXPECT_EQ(TypeValue(model.SpaceQuantity, model.SpaceQuantityHead, "102", "Name"), "Zone A");
  EXPECT_EQ(TypeValue(model.SpaceQuantity, model.SpaceQuantityHead, "100", "Name"), "");

  // The wall type's property set, recorded once, though the type class is read after each of the
  // two member classes and each read has both entries of the type.
  TRelIds types;
  // Asks in the inverse direction, from property set 700 to the IfcWallType objects holding it.
  // The last field is left open and the ids found are collected in types, where a second record of
  // the same pair would show up as a second "400".
  IfcRelsGetRelatedObjectsIds(model.AIfcRels, "inverse", TIfcRels{"IfcPropertySet", "700", "IfcWallType", ""}, types);
  EXPECT_EQ(types, TRelIds{"400"});
}

// Door 300 is now named by two type relations, 61 from Demo() and 62 here. Since the door class is
// read once for each of its type classes, a load that appended on each read would hold the door
// twice.
TEST_F(DemoProject, DoorListedWithItsStyleAndItsTypeIsLoadedOnce) {
  Demo();
  Row("IfcDoorStyle", "420", {{"Name", "'DS-1'"}});
  Row("IfcRelDefinesByType", "62", {{"RelatedObjects", "(1) IfcDoor 300"}, {"RelatingType", "IfcDoorStyle 420"}});
  Load();
  size_t doors = 0;
  // Adds the comparison's result, 1 for a door row and 0 for any other.
  for (const TifcRow& row : model.BldgElementData) doors += row.IfcClass == "IfcDoor";
  EXPECT_EQ(doors, 1u);
  // Data and quantity rows have to stay equal in number: a door kept once in one table and twice
  // in the other would fail here even if the count above were right.
  EXPECT_EQ(model.BldgElementQuantity.size(), model.BldgElementData.size());
  // Both entries' type classes are read: the type, read after the style, wins.
  EXPECT_EQ(TypeValue(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "300", "Name"), "DT-90");
  // The excerpt includes its first line and stops before the line of the next class. It shows
  // IfcDoor read twice, with the style's file after the first read and the type's after the
  // second.
  const std::vector<std::string> door = LogBetween("   loading IfcDoor ...", "   loading IfcDoorStandardCase ...");
  EXPECT_EQ(door, (std::vector<std::string>{"   loading IfcDoor ...", "      done", "      loading IfcDoorStyle ...",
                                            "         done", "   loading IfcDoor ...", "      done",
                                            "      loading IfcDoorType ...", "         done"}));
  const std::vector<std::string> elements = LoadControls::Rows(c.SGBldgElement);
  EXPECT_EQ(elements.size(), 4u);  // two walls and the door, once
}

// The texts are compared literally, with their indentation and with "done" and "done." as each
// step writes them. The start and the end of the log are checked; the lines of the element classes
// in between are left to the tests that concern them.
TEST_F(DemoProject, LogOfACompleteLoad) {
  Demo();
  Load();
  // A folder written by hand has no manifest: one warning says so, first.
  ASSERT_FALSE(logLines.lines.empty());
  // Drops the separator at the end of the folder's path, since the warning names the folder
  // without it.
  const std::string folder = prjdir().substr(0, prjdir().size() - 1);
  EXPECT_EQ(logLines.lines.front(),
            "   > Warning : " + folder + " has no _Conversion.csv: its class files are loaded unchecked, as one model");
  // Taken out once checked, so that the excerpt below starts at the first step and the loop at the
  // end finds no other warning to trip over.
  logLines.lines.erase(logLines.lines.begin());
  // The 30 is the number of lines in the list below; a line added to or removed from the list
  // needs the same change here.
  const std::vector<std::string> head(logLines.lines.begin(), logLines.lines.begin() + 30);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "reading QTO-accents.txt",
                      "loading Ifc Project ...",
                      "   done.",
                      "loading Ifc RelAggregates ...",
                      "   done.",
                      "loading Ifc Site ...",
                      "   done.",
                      "loading Ifc Building ...",
                      "   done.",
                      "loading Ifc RelDefinesByType ...",
                      "   done",
                      "reading QTO-InformationClasssificationSystemsTables.txt",
                      "   done.",
                      "loading Spaces Quantity columns definitions ...",
                      "   done.",
                      "loading Space Common columns definitions ...",
                      "   done.",
                      "loading Ifc Spaces ...",
                      "   done.",
                      "      loading Ifc RelAssignsToGroup ...",
                      "         done",
                      "      loading Ifc Zone",
                      "         done",
                      "loading Ifc Building Storeys ...",
                      "   done.",
                      "loading Ifc RelContainedInSpatialStructure ...",
                      "   done",
                      "loading BldgElement Quantity columns definitions ...",
                      "   done.",
                      "loading BldgElement Common columns definitions ...",
                  }));
  // Demo() gives no object a quantity, so the two warnings count all of them: the spaces 99, 100
  // and 102, and the elements 200, 201, 202 and 300. Both storeys count, not just the one the
  // grids show.
  const std::vector<std::string> tail = LogBetween("loading Ifc RelDefinesByProperties ...", "");
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "loading Ifc RelDefinesByProperties ...",
                      "   done.",
                      "loading Ifc ElementQuantity ...",
                      "   done.",
                      "   loading Ifc QuantityArea ...",
                      "      done.",
                      "   loading Ifc QuantityLength ...",
                      "      done.",
                      "   loading Ifc QuantityVolume ...",
                      "      done.",
                      "   loading Ifc QuantityWeight ...",
                      "      done.",
                      "   loading Ifc QuantityCount ...",
                      "      done.",
                      "loading QTO-col-SpaceClassification ...",
                      "      done.",
                      "loading QTO-col-BldgElementClassification ...",
                      "      done.",
                      "loading Ifc PropertySingleValue",
                      "      done",
                      "reading QTO-PSetsToRead.txt",
                      "      done",
                      "loading Ifc PropertySet",
                      "      done",
                      "loading Ifc RelAssociatesClassification...",
                      "done.",
                      "loading Ifc ClassificationReference...",
                      "done.",
                      "no IfcComputedQuantity.csv: the quantities come from the file alone",
                      "   > Warning : 3 spaces without a quantity: no IfcComputedQuantity.csv",
                      "   > Warning : 4 elements without a quantity: no IfcComputedQuantity.csv",
                      "units: none stated (values as in the model)",  // the fixture has no units file
                  }));
  // The rows without a quantity are the only warnings of a complete load.
  for (const std::string& line : logLines.lines)
    if (line.find("without a quantity") == std::string::npos) {
      EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    }
}

// Optional class files: each missing one gives its warning (or its fallback) and the load goes on.
struct MissingCase {
  // Becomes the last part of the test's name, so it has to be unique among the cases and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  // Class names without ".csv". With several, the order matters: the lines marked "~" have to name
  // the last one.
  std::vector<std::string> missing;
  std::string from;                   // the log excerpt starts at this line...
  std::vector<std::string> expected;  // ...and reads so (a line starting "~" only has to start with the rest)
};

// GoogleTest finds this by its name and signature and prints the case's name in its messages;
// without it, the struct would be printed as raw bytes.
void PrintTo(const MissingCase& param, std::ostream* os) { *os << param.name; }

// DemoProject already is a test fixture, so only the parameter interface is added; deriving from
// TestWithParam as well would bring in the Test base a second time.
class MissingOptionalFile : public DemoProject, public ::testing::WithParamInterface<MissingCase> {};

// Checks each case in two ways: the log from the step concerned onwards has to match the listed
// lines, and the load has to reach its end with the report button enabled.
TEST_P(MissingOptionalFile, LogsItsWarningAndGoesOn) {
  Demo();
  // Has to be filled before Load(), which is where the absence of the class files takes effect.
  missing.insert(GetParam().missing.begin(), GetParam().missing.end());
  // These cases lead to the fallback on space types, which needs a file to read. Nothing refers to
  // type 510, so only the log tells that the fallback ran.
  if (missing.count("IfcZone") || missing.count("IfcRelAssignsToGroup")) Row("IfcSpaceType", "510", {{"Name", "'ST'"}});
  Load();
  const std::vector<std::string>& expected = GetParam().expected;
  std::vector<std::string> got = LogBetween(GetParam().from, "<none>");
  // Cuts the excerpt to the length of the expected list and never lengthens it. If the log ends
  // too early, the assertion below reports that instead of the loop reading past the end.
  got.resize(std::min(got.size(), expected.size()));
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The mark itself is cut off before comparing. A search with rfind from position 0 can only
    // match at the start, so "~   > Warning : " accepts whatever follows that beginning; the next
    // check then asks for the file name in it, such as "IfcQuantityLength.csv".
    if (expected[i][0] == '~') {
      EXPECT_EQ(got[i].rfind(expected[i].substr(1), 0), 0u) << got[i];
      EXPECT_NE(got[i].find(GetParam().missing.back() + ".csv"), std::string::npos) << got[i];
    } else {
      EXPECT_EQ(got[i], expected[i]);
    }
  }
  EXPECT_TRUE(c.BSpaceQTO.enabled);
  // The header and both storeys: the missing file did not cost the storey grid a row.
  EXPECT_EQ(LoadControls::Rows(c.SGBuildingStorey).size(), 3u);
}

// Most lists run on into the step after the missing file, which shows that the load continued.
// NoGroups and NoZones differ in one point: without the group relation the zone step is not even
// logged, while without the zones it is logged and then replaced by the space types.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingOptionalFile,
    ::testing::Values(
        MissingCase{"NoGroups", {"IfcRelAssignsToGroup"}, "      loading Ifc RelAssignsToGroup ...",
                    {"      loading Ifc RelAssignsToGroup ...", "      alternate Ifc SpaceType", "      done",
                     "loading Ifc Building Storeys ..."}},
        MissingCase{"NoZones", {"IfcZone"}, "      loading Ifc RelAssignsToGroup ...",
                    {"      loading Ifc RelAssignsToGroup ...", "         done", "      loading Ifc Zone",
                     "      alternate Ifc SpaceType", "      done"}},
        MissingCase{"NoElementQuantity", {"IfcElementQuantity"}, "loading Ifc ElementQuantity ...",
                    {"loading Ifc ElementQuantity ...", "~   > Warning : ", "loading QTO-col-SpaceClassification ..."}},
        MissingCase{"NoLengths", {"IfcQuantityLength"}, "   loading Ifc QuantityLength ...",
                    {"   loading Ifc QuantityLength ...", "~   > Warning : ", "   loading Ifc QuantityVolume ...",
                     "      done."}},
        MissingCase{"NoMemberClass", {"IfcSlab"}, "   loading IfcSlab ...",
                    {"   loading IfcSlab ...", "~      > Warning :", "   loading IfcSlabStandardCase ...", "      done"}},
        // A class listed once per type class fails at each of its entries, and none reads its type.
        MissingCase{"NoMemberClassListedTwice", {"IfcDoor"}, "   loading IfcDoor ...",
                    {"   loading IfcDoor ...", "~      > Warning :", "   loading IfcDoor ...", "~      > Warning :",
                     "   loading IfcDoorStandardCase ...", "      done"}},
        MissingCase{"NoMemberType", {"IfcSlabType"}, "   loading IfcSlab ...",
                    {"   loading IfcSlab ...", "      done", "      loading IfcSlabType ...", "~      > Warning :",
                     "   loading IfcSlabStandardCase ..."}},
        MissingCase{"NoClassificationRelations", {"IfcRelAssociatesClassification"},
                    "loading Ifc RelAssociatesClassification...",
                    {"loading Ifc RelAssociatesClassification...", "~   > Warning : "}},
        MissingCase{"NoClassificationReference", {"IfcClassificationReference"},
                    "loading Ifc RelAssociatesClassification...",
                    {"loading Ifc RelAssociatesClassification...", "done.", "loading Ifc ClassificationReference...",
                     "~   > Warning : "}}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(DemoProject, MissingClassificationSystemsFileIsAWarning) {
  Demo();
  // Removed before Load(), which reads the file from this folder. This is a configuration file, so
  // the set of missing class files does not cover it.
  fs::remove(exe / "QTO-InformationClasssificationSystemsTables.txt");
  Load();
  const std::vector<std::string> got =
      LogBetween("reading QTO-InformationClasssificationSystemsTables.txt", "loading Ifc Spaces ...");
  // The six lines are the step's own line, its warning, and two lines each for the two column
  // definition steps. The line of the spaces that ends the excerpt is not part of it.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[1].rfind("   > Warning : ", 0), 0u);
  EXPECT_NE(got[1].find("QTO-InformationClasssificationSystemsTables.txt"), std::string::npos);
  EXPECT_EQ(got[2], "loading Spaces Quantity columns definitions ...");
  // The table stays empty after the failed read, and the load still ends with the space report
  // enabled.
  EXPECT_TRUE(model.InfoClassSystemTable.empty());
  EXPECT_TRUE(c.BSpaceQTO.enabled);
}

// A zone file without rows (the conversion writes it header-only) counts as missing: the space
// types are read instead, so a model with space types and no zones still gets its type values.
TEST_F(DemoProject, HeaderOnlyZoneFileFallsBackToSpaceTypes) {
  // Builds a small model of its own because Demo() would write a zone, and one zone row is enough
  // to keep the fallback from running.
  Row("IfcProject", "1", {{"Name", "'P'"}});
  Row("IfcBuildingStorey", "10", {{"Name", "'Ground'"}});
  Row("IfcRelAggregates", "43", {{"RelatingObject", "IfcBuildingStorey 10"}, {"RelatedObjects", "(1) IfcSpace 99"}});
  Row("IfcSpace", "99", {{"Name", "'Kitchen'"}});
  Row("IfcSpaceType", "510", {{"Name", "'Kitchen type'"}});
  // In the fallback a space gets its type through this relation, the one elements use, and not
  // through a group.
  Row("IfcRelDefinesByType", "60", {{"RelatedObjects", "(1) IfcSpace 99"}, {"RelatingType", "IfcSpaceType 510"}});
  Load();
  EXPECT_EQ(LogBetween("      loading Ifc Zone", "loading Ifc Building Storeys ..."),
            (std::vector<std::string>{"      loading Ifc Zone", "      alternate Ifc SpaceType", "      done"}));
  // The value lands in the same "Type" column that a zone's name would fill, so a reader of the
  // column does not see which of the two it came from.
  EXPECT_EQ(TypeValue(model.SpaceQuantity, model.SpaceQuantityHead, "99", "Name"), "Kitchen type");
}

// A required file that is missing ends the load after that step's first line; the report buttons
// keep their state and the error names the file.
struct RequiredCase {
  const char* name;
  std::vector<std::string> missingClasses;  // class files (the last is the one the error names), or
  std::string missingConfig;                // a configuration file
  // The complete last line of the log, compared exactly: the failing step has announced itself but
  // written neither "done" nor a warning.
  std::string lastLine;
};

void PrintTo(const RequiredCase& param, std::ostream* os) { *os << param.name; }

class MissingRequiredFile : public DemoProject, public ::testing::WithParamInterface<RequiredCase> {};

// Serves class files and configuration files alike: a case fills one of the two fields and leaves
// the other empty, and the file name expected in the error follows from that choice.
TEST_P(MissingRequiredFile, EndsTheLoadWithTheError) {
  Demo();
  const RequiredCase& param = GetParam();
  missing.insert(param.missingClasses.begin(), param.missingClasses.end());
  if (!param.missingConfig.empty()) fs::remove(exe / param.missingConfig);
  // For a class file the last name counts: IfcZone and IfcSpaceType together expect
  // "IfcSpaceType.csv" in the error.
  const std::string file = param.missingClasses.empty() ? param.missingConfig : param.missingClasses.back() + ".csv";
  // A try block and not EXPECT_THROW, because the message has to be looked at. FAIL() leaves the
  // test function, so the checks below run only after the error was caught.
  try {
    Load();
    FAIL() << "the load went on without " << file;
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  ASSERT_FALSE(logLines.lines.empty());
  EXPECT_EQ(logLines.lines.back(), param.lastLine);
  // Beside the warning of a folder without a manifest (written by hand), none.
  for (size_t i = 1; i < logLines.lines.size(); ++i)
    EXPECT_EQ(logLines.lines[i].find("Warning"), std::string::npos) << logLines.lines[i];
  EXPECT_FALSE(c.BSpaceQTO.enabled);
  // The open button and the separator choice end up disabled here just as after a complete load;
  // the error does not enable them again.
  EXPECT_FALSE(c.BOpenProject.enabled);
  EXPECT_FALSE(c.RGoFSep.enabled);
}

// SpaceTypeInFallback needs both names: the missing zones make the load turn to the space types,
// and only there does the missing IfcSpaceType end it. In ColumnDefinitions the class file of the
// sites is present, and it is its column definition file that is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingRequiredFile,
    ::testing::Values(RequiredCase{"Project", {"IfcProject"}, "", "loading Ifc Project ..."},
                      RequiredCase{"Storeys", {"IfcBuildingStorey"}, "", "loading Ifc Building Storeys ..."},
                      RequiredCase{"PropertySets", {"IfcPropertySet"}, "", "loading Ifc PropertySet"},
                      // Read ahead of their steps: the error still ends the load at its step.
                      RequiredCase{"Containment", {"IfcRelContainedInSpatialStructure"}, "",
                                   "loading Ifc RelContainedInSpatialStructure ..."},
                      RequiredCase{"PropertyDefinitions", {"IfcRelDefinesByProperties"}, "",
                                   "loading Ifc RelDefinesByProperties ..."},
                      RequiredCase{"SingleValues", {"IfcPropertySingleValue"}, "", "loading Ifc PropertySingleValue"},
                      RequiredCase{"SpaceTypeInFallback", {"IfcZone", "IfcSpaceType"}, "", "      alternate Ifc SpaceType"},
                      RequiredCase{"PSetsToRead", {}, "QTO-PSetsToRead.txt", "reading QTO-PSetsToRead.txt"},
                      RequiredCase{"Accents", {}, "QTO-accents.txt", "reading QTO-accents.txt"},
                      RequiredCase{"ColumnDefinitions", {}, "QTO-IfcSite.txt", "loading Ifc Site ..."}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

// Starts from three rows without any relation between them, so neither the space nor the wall can
// be reached from a storey.
TEST_F(DemoProject, ProjectWithoutStoreys) {
  Row("IfcProject", "1", {{"Name", "'P'"}});
  Row("IfcSpace", "99", {{"Name", "'Kitchen'"}});
  Row("IfcWall", "200", {{"Name", "'Wall'"}});
  Load();
  // Without storeys everything is on no storey: the storey grid's one row lists it.
  EXPECT_EQ(LoadControls::Rows(c.SGBuildingStorey).back(), "(not on a storey)\t\t\t\t");
  EXPECT_EQ(c.SGBuildingStorey.RowCount(), 2);
  EXPECT_TRUE(c.SGBuildingStorey.enabled);
  EXPECT_EQ(c.SGSpace.RowCount(), 2);
  // Cell takes the column first, then the row: (1, 1) is the name in the first data row, and (0,
  // 1) further down the class in the first element row.
  EXPECT_EQ(c.SGSpace.Cell(0, 0), "GlobalId");
  EXPECT_EQ(c.SGSpace.Cell(1, 1), "Kitchen");
  EXPECT_EQ(c.SGBldgElement.RowCount(), 2);
  EXPECT_EQ(c.SGBldgElement.Cell(0, 0), "ifcClass");
  EXPECT_EQ(c.SGBldgElement.Cell(0, 1), "IfcWall");
  EXPECT_TRUE(c.SGSpace.enabled);
  EXPECT_TRUE(c.BSpaceQTO.enabled);
  EXPECT_TRUE(c.BBldgElementsQTO.enabled);
  EXPECT_EQ(model.SpaceData.size(), 1u);
  EXPECT_EQ(model.BldgElementData.size(), 1u);
}

// Guards against a load that adds to what the previous one left in the model or the controls: the
// 3 spaces would become 6, and heads, relations and substitution pairs would grow in the same way.
TEST_F(DemoProject, SecondLoadEqualsTheFirst) {
  Demo();
  Load();
  // Copies of the grid texts, taken now because the second load fills the same controls again.
  const std::vector<std::vector<std::string>> firstGrids{
      LoadControls::Rows(c.SGProject), LoadControls::Rows(c.SGSite),  LoadControls::Rows(c.SGBuilding),
      LoadControls::Rows(c.SGBuildingStorey), LoadControls::Rows(c.SGSpace), LoadControls::Rows(c.SGBldgElement)};
  const std::vector<std::string> firstLog = logLines.lines;
  const size_t spaces = model.SpaceData.size();
  const size_t elements = model.BldgElementData.size();
  const size_t spaceColumns = model.SpaceQuantityHead.size();
  const size_t elementColumns = model.CombBldgElementQuantityHead.size();
  const size_t members = model.BldgElementClasses.size();
  // The pointer from Find is used unchecked; the aggregation rows of Demo() see to it that the
  // relation is there.
  const size_t aggregates = model.AIfcRels.Find("IfcRelAggregates")->IfcRels.size();
  const size_t pairs = model.substitution.FromHtmlToChar.size();

  c.BOpenProject.enabled = true;  // a click in the file list brings the button back
  // Cleared so that the second log can be compared line by line. The first log was kept whole, so
  // the warning about the folder without a manifest has to come again as well.
  logLines.lines.clear();
  Load();
  EXPECT_EQ(logLines.lines, firstLog);
  const std::vector<std::vector<std::string>> secondGrids{
      LoadControls::Rows(c.SGProject), LoadControls::Rows(c.SGSite),  LoadControls::Rows(c.SGBuilding),
      LoadControls::Rows(c.SGBuildingStorey), LoadControls::Rows(c.SGSpace), LoadControls::Rows(c.SGBldgElement)};
  EXPECT_EQ(secondGrids, firstGrids);
  EXPECT_EQ(model.SpaceData.size(), spaces);
  // Compared with the count of the data rows, so this also requires one quantity row for each
  // space.
  EXPECT_EQ(model.SpaceQuantity.size(), spaces);
  EXPECT_EQ(model.BldgElementData.size(), elements);
  EXPECT_EQ(model.SpaceQuantityHead.size(), spaceColumns);
  EXPECT_EQ(model.CombBldgElementQuantityHead.size(), elementColumns);
  EXPECT_EQ(model.BldgElementClasses.size(), members);
  EXPECT_EQ(model.AIfcRels.Find("IfcRelAggregates")->IfcRels.size(), aggregates);
  EXPECT_EQ(model.substitution.FromHtmlToChar.size(), pairs);
  EXPECT_EQ(SeparatorText(ChosenSeparator(c.RGoFSep)), ";");
}

// Index 2 stands for the tab, unlike the ";" that applies when a test leaves the group alone. It
// is set before Load(), since the load disables the group.
TEST_F(DemoProject, SeparatorFollowsTheRadioGroup) {
  Demo();
  c.RGoFSep.SetItemIndex(2);
  Load();
  const ReportSeparator chosen = ChosenSeparator(c.RGoFSep);
  EXPECT_EQ(SeparatorText(chosen), "\t");
  // An index of -1 means that nothing is chosen. The separator read before is handed in as the
  // second argument, so it has to be taken while the choice still stands; the tab then survives
  // another load.
  c.RGoFSep.SetItemIndex(-1);
  Load();
  EXPECT_EQ(SeparatorText(ChosenSeparator(c.RGoFSep, chosen)), "\t");  // no choice keeps the previous separator
}

}  // namespace
}  // namespace qto::test
