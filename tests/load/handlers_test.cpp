// The class data loader and its handlers on small class files and column definitions written
// inline: the cell dispatch, the pending lists of the relationship classes, the combined columns
// of building-element classes, type rows and space types.
#include <gtest/gtest.h>

#include <random>

#include "load_fixture.h"
#include "load/cell_handlers.h"
#include "load/class_data_loader.h"
#include "model/relationship_store.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// A test writes definitions with Defs and rows with Csv, runs the loader with Extract and then
// looks at what it left in the model. Member classes, quantity columns and type records go into
// the model before the Extract that uses them, since the loader works on this same model through
// ctx.
class Handlers : public ::testing::Test {
 protected:
  // The entity goes into the tables handed to the loader, not into model.substitution, so a test
  // that shows data has to copy the tables over first.
  void SetUp() override {
    model.iFSep = "\t";
    tables.FromHtmlToChar.Add("&eacute;", "\xC3\xA9");
  }

  // The column-definition file of a class, one definition per line.
  void Defs(const std::string& ifcClass, const std::vector<std::string>& lines) {
    // The place of a definition in the list is the place of its cell in a row: the third line
    // describes the third tab-separated cell.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile(exe / ("QTO-" + ifcClass + ".txt"), text);
  }
  // A class file with its two header lines and the given rows (cells joined by tabs).
  void Csv(const std::string& ifcClass, const std::vector<std::string>& rows) {
    // The second header line is ID, A, B whatever the definitions say, so a cell that reaches the
    // right column got there by its position and not by a header name. The count in the first line
    // includes rows given as empty strings.
    std::string text = ifcClass + "(" + std::to_string(rows.size()) + ")\r\nID\tA\tB\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    WriteFile(prj / (ifcClass + ".csv"), text);
  }
  // Gives the number of data rows read, which also counts rows that no handler keeps.
  size_t Extract(const std::string& ifcClass) { return ExtractCSVData(ctx, ifcClass); }

  // The records of a set as "relating relatingId related relatedId", in set order.
  std::vector<std::string> Records(std::string_view set) const {
    std::vector<std::string> out;
    // A set that was never created gives an empty list, just as a set without records does, so an
    // emptiness check holds for both.
    if (const TIfcRelsA* found = model.AIfcRels.Find(set))
      for (const TIfcRelsStored& r : found->IfcRels)
        out.push_back(std::string(r.relating) + " " + std::string(r.relatingId) + " " + std::string(r.related) + " " +
                      std::string(r.relatedId));
    return out;
  }

  static std::vector<std::string> Values(const TifcRow& row) {
    std::vector<std::string> out;
    for (const TifcValue& v : row.values) out.push_back(v.value.str());
    return out;
  }

  // Entries stay in call order, and the tests address them by that index. Both column lists start
  // empty: cols is filled when the class itself is read, tcols when its type class is.
  void Member(const std::string& ifcClass, const std::string& type = "", const std::string& read = "") {
    model.BldgElementClasses.push_back(TIfcMemberClass{ifcClass, type, read, {}, {}});
  }

  TempDir exe;
  TempDir prj;
  ProjectModel model;
  SubstitutionTables tables;
  // Declared after the four members it is built from, because members are initialised in
  // declaration order. It refers to the model and the tables, so what SetUp and the tests add to
  // them later is seen by the loader.
  LoadContext ctx{model, tables, exe.dir(), prj.dir()};
};

TEST(ColumnDefinition, CharactersOneThreeToFourAndSixOn) {
  struct Case {
    std::string line, used, type, name;
  };
  // The characters at positions two and five are skipped without being checked, which is why
  // "TxVCxName" parses like "T VC Name". A line that ends early gives whatever part it has: "T V"
  // has the type "V" and no name.
  for (const Case& k : std::vector<Case>{{"T VC Name", "T", "VC", "Name"},
                                         {"T VC Net Floor Area", "T", "VC", "Net Floor Area"},
                                         {"F 1L OwnerHistory", "F", "1L", "OwnerHistory"},
                                         {"", "", "", ""},
                                         {"T", "T", "", ""},
                                         {"T V", "T", "V", ""},
                                         {"T VC ", "T", "VC", ""},
                                         {"TxVCxName", "T", "VC", "Name"}}) {
    const TifcCol col = ParseColumnDefinition(k.line);
    EXPECT_EQ(col.fieldused, k.used) << k.line;
    EXPECT_EQ(col.fieldtype, k.type) << k.line;
    EXPECT_EQ(col.fieldname, k.name) << k.line;
    EXPECT_TRUE(col.prefix.empty() && col.synonym.empty());
  }
}

TEST_F(Handlers, SpatialLevelKeepsCellsAsReadAndShowsTheSubstitutedShownOnes) {
  // The empty last line still counts as a definition. It makes a fourth column with an empty use
  // code, and that column takes the row's fourth cell.
  Defs("IfcProject", {"T ID ID", "T VC Name", "F VC Phase", ""});
  // Five cells meet four definitions, so "beyond" is dropped. The quotes around a cell go away on
  // reading, while the entity stays as it was read.
  Csv("IfcProject", {"1\t'Caf&eacute;'\t'Design'\textra\tbeyond"});
  EXPECT_EQ(Extract("IfcProject"), 1u);
  ASSERT_EQ(model.ProjectHead.size(), 4u);
  EXPECT_TRUE(model.ProjectHead[3].fieldused.empty());
  ASSERT_EQ(model.ProjectData.size(), 1u);
  EXPECT_EQ(Values(model.ProjectData[0]), (std::vector<std::string>{"1", "Caf&eacute;", "Design", "extra"}));
  EXPECT_EQ(model.ProjectData[0].IfcClass, "IfcProject");
  // ShowProject gets the model and not ctx, so the entity can turn into its character on display
  // only with the tables copied here.
  model.substitution = tables;
  LoadControls c;
  ShowProject(model, c.ui.grids);
  // Phase is marked "F" and the fourth column has no use code, so neither is shown, though both
  // cells are kept in ProjectData.
  EXPECT_EQ(LoadControls::Rows(c.SGProject), (std::vector<std::string>{"Name", "Caf\xC3\xA9"}));
  EXPECT_EQ(c.SGProject.Selection(), (GridRect{0, 1, 0, 1}));
  // The width goes by bytes: the substituted name has five, as its accented letter takes two in
  // UTF-8, against four for the heading "Name". That gives 7 * 5 + 10 = 45.
  EXPECT_EQ(c.SGProject.ColWidth(0), 7 * 5 + 10);
}

TEST_F(Handlers, ClassFilesWithoutRowsReadNothing) {
  Defs("IfcBuildingStorey", {"T ID ID", "T VC Name"});
  // The three ways to have no rows: an entirely empty file, the count line alone without a line
  // end, and both header lines with nothing after them.
  for (const std::string content : {"", "IfcBuildingStorey(0)", "IfcBuildingStorey(0)\r\nID\tName\r\n"}) {
    WriteFile(prj / "IfcBuildingStorey.csv", content);
    EXPECT_EQ(Extract("IfcBuildingStorey"), 0u) << content;
    EXPECT_TRUE(model.BuildingStoreyData.empty());
    LoadControls c;
    ShowProject(model, c.ui.grids);
    EXPECT_EQ(c.SGBuildingStorey.RowCount(), 1);
  }
}

TEST_F(Handlers, MissingFilesNameThemselves) {
  Defs("IfcSite", {"T ID ID", "T VC Name"});
  try {
    Extract("IfcSite");
    // Reached only when Extract did not throw; without it a silent success would pass the test.
    FAIL();
  } catch (const Error& e) {
    // The folder and the file name are joined without a separator, so the match relies on dir()
    // ending in one. The message has to hold the full path, not just the class name.
    EXPECT_NE(std::string(e.what()).find(prj.dir() + "IfcSite.csv"), std::string::npos) << e.what();
  }
  // The definitions were rebuilt before the class file failed.
  EXPECT_EQ(model.SiteHead.size(), 2u);
  EXPECT_THROW(Extract("IfcBuilding"), Error);  // no column definitions
}

TEST_F(Handlers, ShortRowsGiveEmptyCellsAndEmptyLinesAreRows) {
  Defs("IfcSpace", {"T ID ID", "T VC Name", "T VC LongName"});
  // A quantity row is the id followed by one cell per quantity column, so two columns here make
  // rows of three cells.
  model.SpaceQuantityHead.resize(2);
  // Three rows against three definitions: one a cell short, one empty line, and one with a fourth
  // cell that has no definition and is dropped.
  Csv("IfcSpace", {"7\tKitchen", "", "8\tHall\tBig\tignored"});
  EXPECT_EQ(Extract("IfcSpace"), 3u);
  ASSERT_EQ(model.SpaceData.size(), 3u);
  EXPECT_EQ(Values(model.SpaceData[0]), (std::vector<std::string>{"7", "Kitchen", ""}));
  // The empty line keeps its place as a row of empty cells, so the rows after it keep their index,
  // and SpaceQuantity stays in step with SpaceData.
  EXPECT_EQ(Values(model.SpaceData[1]), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Values(model.SpaceData[2]), (std::vector<std::string>{"8", "Hall", "Big"}));
  ASSERT_EQ(model.SpaceQuantity.size(), 3u);
  EXPECT_EQ(Values(model.SpaceQuantity[2]), (std::vector<std::string>{"8", "", ""}));
}

TEST_F(Handlers, AggregatesRecordEveryGroupWithItsInverse) {
  Defs("IfcRelAggregates", {"T ID ID", "T 1L RelatingObject", "T mL RelatedObjects"});
  // A group is a count in brackets, a class and its ids, and three blanks part one group from the
  // next. The second row must therefore give one record for the beam and two for the plates.
  Csv("IfcRelAggregates", {"40\tIfcBuilding 3\t(2) IfcBuildingStorey 10 11",
                           "41\tIfcElementAssembly 5\t(1) IfcBeam 20   (2) IfcPlate 21 22"});
  Extract("IfcRelAggregates");
  EXPECT_EQ(Records("IfcRelAggregates"),
            (std::vector<std::string>{"IfcBuilding 3 IfcBuildingStorey 10", "IfcBuilding 3 IfcBuildingStorey 11",
                                      "IfcElementAssembly 5 IfcBeam 20", "IfcElementAssembly 5 IfcPlate 21",
                                      "IfcElementAssembly 5 IfcPlate 22"}));
  EXPECT_EQ(Records("IfcRelAggregates_inverse"),
            (std::vector<std::string>{"IfcBuildingStorey 10 IfcBuilding 3", "IfcBuildingStorey 11 IfcBuilding 3",
                                      "IfcBeam 20 IfcElementAssembly 5", "IfcPlate 21 IfcElementAssembly 5",
                                      "IfcPlate 22 IfcElementAssembly 5"}));
}

// Property sets shared by walls and slabs, groups of spaces and elements: every class group of
// the related cell is read, not only the first (which would also take the joints as ids).
TEST_F(Handlers, RelatedGroupsOfSeveralClassesWaitForTheirRelatingObject) {
  for (const std::string cls : {"IfcRelDefinesByProperties", "IfcRelAssignsToGroup"}) {
    // The related column comes before the relating one, so the ids have to be held back until the
    // object they belong to is known.
    Defs(cls, {"T ID ID", "F VC Name", "T mL RelatedObjects", "T 1L Relating"});
    Csv(cls, {"80\tx\t(2) IfcWall 200 201   (1) IfcSlab 210\tIfcPropertySet 700",
              "81\tx\t(1) IfcSpace 99\tIfcPropertySet 701"});
    Extract(cls);
    // The held ids belong to one row. If they were not cleared after row 80, walls 200 and 201 and
    // slab 210 would turn up again under property set 701.
    EXPECT_EQ(Records(cls), (std::vector<std::string>{"IfcPropertySet 700 IfcWall 200", "IfcPropertySet 700 IfcWall 201",
                                                      "IfcPropertySet 700 IfcSlab 210",
                                                      "IfcPropertySet 701 IfcSpace 99"}))
        << cls;
  }
}

TEST_F(Handlers, ContainedElementsWaitInOnStoreyForTheirStorey) {
  Defs("IfcRelContainedInSpatialStructure", {"T ID ID", "T sL RelatedElements", "T 1L RelatingStructure"});
  // Row 52 has a storey but no elements. It must add nothing, and in particular must not take over
  // door 400 from the row before it.
  Csv("IfcRelContainedInSpatialStructure",
      {"50\t(2) IfcWall 200 201   (1) IfcColumn 300\tIfcBuildingStorey 10", "51\t(1) IfcDoor 400\tIfcBuildingStorey 11",
       "52\t\tIfcBuildingStorey 12"});
  Extract("IfcRelContainedInSpatialStructure");
  EXPECT_EQ(Records("IfcRelContainedInSpatialStructure"),
            (std::vector<std::string>{"IfcBuildingStorey 10 IfcWall 200", "IfcBuildingStorey 10 IfcWall 201",
                                      "IfcBuildingStorey 10 IfcColumn 300", "IfcBuildingStorey 11 IfcDoor 400"}));
  // The last inverse record comes from row 51, which also shows that row 52 left nothing in the
  // inverse set.
  EXPECT_EQ(Records("IfcRelContainedInSpatialStructure_inverse").back(), "IfcDoor 400 IfcBuildingStorey 11");
}

TEST_F(Handlers, TypedObjectsWaitInAssocSetAndAnEmptyCellAddsNothing) {
  for (const std::string cls : {"IfcRelDefinesByType", "IfcRelAssociatesClassification"}) {
    Defs(cls, {"T ID ID", "T sL RelatedObjects", "T 1L Relating"});
    // The empty row stands between two filled ones, so anything left over from row 60 would appear
    // under type 401, and anything lost would be missing from row 62.
    Csv(cls, {"60\t(1) IfcWall 200   (1) IfcWallStandardCase 202\tIfcWallType 400", "61\t\tIfcWallType 401",
              "62\t(1) IfcDoor 300\tIfcDoorType 410"});
    Extract(cls);
    EXPECT_EQ(Records(cls), (std::vector<std::string>{"IfcWallType 400 IfcWall 200",
                                                      "IfcWallType 400 IfcWallStandardCase 202",
                                                      "IfcDoorType 410 IfcDoor 300"}))
        << cls;
  }
}

TEST_F(Handlers, ElementQuantityRelatesItsIdToItsQuantities) {
  Defs("IfcElementQuantity", {"T ID ID", "T VC Name", "T sL Quantities"});
  Csv("IfcElementQuantity", {"7\tBaseQuantities\t(1) IfcQuantityArea 71   (2) IfcQuantityVolume 72 73"});
  Extract("IfcElementQuantity");
  // There is no relating cell in this class: the relating side of each record is the class name
  // and the row's own id, here 7, so the id has to be read before the quantities.
  EXPECT_EQ(Records(""), (std::vector<std::string>{"IfcElementQuantity 7 IfcQuantityArea 71",
                                                   "IfcElementQuantity 7 IfcQuantityVolume 72",
                                                   "IfcElementQuantity 7 IfcQuantityVolume 73"}));
  // The quantities reach their objects through the element quantity's own records: a quantity's
  // element quantity is never looked up, so no inverse record is kept for it.
  EXPECT_TRUE(Records("inverse").empty());
}

TEST_F(Handlers, MemberClassesShareCombinedColumnsByName) {
  Member("IfcWall");
  Member("IfcDoor");
  Member("IfcSlab");
  // Three unnamed quantity columns are enough here, since only the length of the quantity rows and
  // their id are looked at.
  model.CombBldgElementQuantityHead.resize(3);
  Defs("IfcWall", {"T ID ID", "T VC GlobalId", "T VC Name", "T VC Tag"});
  Defs("IfcDoor", {"T ID ID", "F VC GlobalId", "T VC Name", "T VC OverallWidth"});
  // A new column, then one the combined table has at a lower position.
  Defs("IfcSlab", {"T ID ID", "T VC Depth", "T VC Name"});
  Csv("IfcWall", {"200\tW\tWall\tt1"});
  Csv("IfcDoor", {"300\tD\tDoor\t0.9"});
  Csv("IfcSlab", {"400\t0.2\tSl&eacute;b"});
  // The reading order sets the combined columns: the wall gives positions 0 to 3, the door adds
  // OverallWidth at 4, and the slab adds Depth at 5.
  Extract("IfcWall");
  Extract("IfcDoor");
  Extract("IfcSlab");
  std::vector<std::string> names;
  for (const TifcCol& col : model.CombBldgElementHead) names.push_back(col.fieldname);
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "GlobalId", "Name", "Tag", "OverallWidth", "Depth"}));
  EXPECT_EQ(model.CombBldgElementHead[1].fieldused, "T");  // the wall's use code stays
  ASSERT_EQ(model.BldgElementData.size(), 3u);
  // The row has five cells, not six, because it is as wide as the combined table was when the door
  // was read; Depth came later. "D" is kept although the door marks GlobalId with "F", and Tag,
  // which doors lack, is empty.
  EXPECT_EQ(Values(model.BldgElementData[1]), (std::vector<std::string>{"300", "D", "Door", "", "0.9"}));
  // Building-element cells are substituted on reading, unlike the spatial levels. The literal is
  // split before "b" because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(Values(model.BldgElementData[2]), (std::vector<std::string>{"400", "", "Sl\xC3\xA9" "b", "", "", "0.2"}));
  EXPECT_EQ(model.BldgElementData[2].IfcClass, "IfcSlab");
  EXPECT_EQ(Values(model.BldgElementQuantity[2]), (std::vector<std::string>{"400", "", "", ""}));
  ASSERT_EQ(model.BldgElementClasses[2].cols.size(), 3u);
  // Name is the slab's third definition and goes to combined position 2, the place the wall gave
  // it, even though Depth, defined before it, went to 5.
  EXPECT_EQ(model.BldgElementClasses[2].cols[2].combCol, 2);
}

TEST_F(Handlers, TypeSharedByTwoMemberClassesReachesTheElementsOfBoth) {
  Member("IfcWall", "IfcWallType", "T");
  Member("IfcWallStandardCase", "IfcWallType", "T");
  model.CombBldgElementQuantityHead = {TifcCol{"T", "VC", "Type", "Name", ""}, TifcCol{"T", "AT", "", "Width", ""}};
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcWallType", "400", "IfcWall", "200"});
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcWallType", "400", "IfcWallStandardCase", "202"});
  // The search for an object's records bisects, so the set is sorted after the last add and before
  // the type class is read.
  qsort_TIfcRels(model.AIfcRels, "IfcRelDefinesByType");
  for (const std::string cls : {"IfcWall", "IfcWallStandardCase"}) Defs(cls, {"T ID ID", "T VC Name"});
  Csv("IfcWall", {"200\tA", "201\tB"});
  Csv("IfcWallStandardCase", {"202\tC"});
  Defs("IfcWallType", {"T ID ID", "T VC Name", "T sL HasPropertySets", "T VC Unmatched"});
  Csv("IfcWallType", {"400\tBrick &eacute;\t(1) IfcPropertySet 700\tx", "401\tUnused\t(2) IfcPropertySet 701 702\ty"});
  // Both element classes are read before their type, because the type's cells are copied into
  // quantity rows that must already exist.
  Extract("IfcWall");
  Extract("IfcWallStandardCase");
  Extract("IfcWallType");
  for (size_t k : {0, 1}) {
    ASSERT_EQ(model.BldgElementClasses[k].tcols.size(), 4u);
    // combCol counts the quantity columns from 0, while a quantity row starts with the id.
    // Position 0 is therefore values[1] in the checks below.
    EXPECT_EQ(model.BldgElementClasses[k].tcols[1].combCol, 0);
    // A type column whose name matches no quantity column gets -1, and its cells go nowhere.
    EXPECT_EQ(model.BldgElementClasses[k].tcols[3].combCol, -1);
  }
  EXPECT_EQ(model.BldgElementQuantity[model.BldgElementQuantity.FindFirst("200")].values[1].value, "Brick \xC3\xA9");
  EXPECT_EQ(model.BldgElementQuantity[model.BldgElementQuantity.FindFirst("202")].values[1].value, "Brick \xC3\xA9");
  // Wall 201 has no type record, so its type column stays empty although it is of the same class
  // as 200.
  EXPECT_EQ(model.BldgElementQuantity[model.BldgElementQuantity.FindFirst("201")].values[1].value, "");
  // A type that types nothing still records its property sets, the set first (the property sets
  // look their holders up so): once, though two member entries share the type, and not again when
  // the type class is read again after the next member class.
  Extract("IfcWallType");
  const std::vector<std::string> held{"IfcPropertySet 700 IfcWallType 400", "IfcPropertySet 701 IfcWallType 401",
                                      "IfcPropertySet 702 IfcWallType 401"};
  EXPECT_EQ(Records("inverse"), held);
  EXPECT_TRUE(Records("").empty());
  EXPECT_EQ(model.BldgElementQuantity[model.BldgElementQuantity.FindFirst("202")].values[1].value, "Brick \xC3\xA9");
}

// A single value keeps its id, its name (blanks dropped, as an "AT" name) and its nominal value,
// substituted, in whatever order the column definitions give them; the other columns are not
// kept, and a short line leaves the rest empty.
TEST_F(Handlers, SingleValuesKeepTheirIdNameAndValueInAnyColumnOrder) {
  Defs("IfcPropertySingleValue", {"T ID ID", "F VC Description", "T VC NominalValue", "T AT Name", "F 1L Unit"});
  // The value comes before the name in these definitions. Row 71 ends after its value and row 72
  // after its id, while row 73 has an empty description that must still take up its position.
  Csv("IfcPropertySingleValue", {"70	not kept	Caf&eacute;	'Fire Rating'	IfcSIUnit 5", "71		'.T.'", "72",
                                 "73		0.25	Width	IfcSIUnit 6"});
  EXPECT_EQ(Extract("IfcPropertySingleValue"), 4u);
  const SingleValueTable& values = model.PropertySingleValueData;
  std::vector<std::string> rows;
  for (const SingleValueTable::Row& row : values)
    rows.push_back(std::string(row.id) + "|" + std::string(row.name) + "|" + std::string(row.value));
  EXPECT_EQ(rows, (std::vector<std::string>{"70|FireRating|Caf\xC3\xA9", "71||.T.", "72||", "73|Width|0.25"}));
}

// A type row's cells reach each typed element once the row is read: every column, a column named
// twice keeping its later cell, a short line its missing cells as empty, and each row its own
// elements only, the file's last row too.
TEST_F(Handlers, TypeRowCellsReachEveryTypedElementWhateverTheLineLength) {
  Member("IfcSlab", "IfcSlabType", "T");
  // Only the first column has the "Type" prefix. Width and Finish have none and are still filled
  // from the slab type, because for member classes the field name decides.
  model.CombBldgElementQuantityHead = {TifcCol{"T", "VC", "Type", "Name", ""}, TifcCol{"T", "AT", "", "Width", ""},
                                       TifcCol{"T", "VC", "", "Finish", ""}};
  // Two slabs share type 500 and one has type 501. Slab 603 gets no record, so it shows what an
  // untyped element looks like.
  for (const auto& [type, slab] : {std::pair{"500", "600"}, {"500", "601"}, {"501", "602"}})
    IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcSlabType", type, "IfcSlab", slab});
  qsort_TIfcRels(model.AIfcRels, "IfcRelDefinesByType");
  Defs("IfcSlab", {"T ID ID"});
  Csv("IfcSlab", {"600", "601", "602", "603"});
  Defs("IfcSlabType", {"T ID ID", "T VC Name", "T AT Width", "T VC Finish", "T VC Finish"});
  // Finish is defined twice, so "polished" replaces "rough". Row 501 stops after the name, and
  // being the last row, it has no following row that could trigger its copying.
  Csv("IfcSlabType", {"500\tFloor\t0.25\trough\tpolished", "501\tRoof"});
  Extract("IfcSlab");
  Extract("IfcSlabType");
  const auto row = [&](std::string_view id) { return Values(model.BldgElementQuantity[model.BldgElementQuantity.FindFirst(id)]); };
  EXPECT_EQ(row("600"), (std::vector<std::string>{"600", "Floor", "0.25", "polished"}));
  EXPECT_EQ(row("601"), (std::vector<std::string>{"601", "Floor", "0.25", "polished"}));
  // Width and Finish must be empty here. A buffer not reset between rows would give this slab 0.25
  // and "polished" from type 500.
  EXPECT_EQ(row("602"), (std::vector<std::string>{"602", "Roof", "", ""}));
  EXPECT_EQ(row("603"), (std::vector<std::string>{"603", "", "", ""}));
}

TEST_F(Handlers, ClassListedTwiceUsesItsFirstEntrysColumns) {
  // Two entries for one class, as when its elements can have either of two type classes. The
  // element file must be read into the model once and not once per entry.
  Member("IfcDoor", "IfcDoorStyle", "T");
  Member("IfcDoor", "IfcDoorType", "T");
  Defs("IfcDoor", {"T ID ID", "T VC Name"});
  Csv("IfcDoor", {"300\tDoor"});
  Extract("IfcDoor");
  EXPECT_EQ(model.BldgElementClasses[0].cols.size(), 2u);
  EXPECT_TRUE(model.BldgElementClasses[1].cols.empty());
  EXPECT_EQ(model.BldgElementData.size(), 1u);
}

TEST_F(Handlers, SpaceTypeCopiesShownCellsIntoTypeColumnsOnly) {
  // Two columns are called Name, and only the second has the "Type" prefix. The type's name must
  // reach that one and leave the space's own column empty.
  model.SpaceQuantityHead = {TifcCol{"T", "AT", "", "Name", ""}, TifcCol{"T", "VC", "Type", "Name", ""},
                             TifcCol{"T", "VC", "Type", "LongName", ""}};
  Defs("IfcSpace", {"T ID ID", "T VC Name"});
  Csv("IfcSpace", {"99\tKitchen", "100\tHall", "101\tBath"});
  Extract("IfcSpace");
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcSpaceType", "510", "IfcSpace", "99"});
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcSpaceType", "510", "IfcSpace", "101"});
  // No space has the id 404. The record must be passed over without disturbing the spaces that do
  // exist.
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcSpaceType", "510", "IfcSpace", "404"});
  qsort_TIfcRels(model.AIfcRels, "IfcRelDefinesByType");
  // LongName is "T" but no "VC": not copied.
  Defs("IfcSpaceType", {"T ID ID", "T VC Name", "T AT LongName", "T VC Other"});
  Csv("IfcSpaceType", {"510\tWet &eacute;\tlong\tother", "511\tUnrelated\tx\ty"});
  Extract("IfcSpaceType");
  EXPECT_EQ(Values(model.SpaceQuantity[0]), (std::vector<std::string>{"99", "", "Wet \xC3\xA9", ""}));
  EXPECT_EQ(Values(model.SpaceQuantity[1]), (std::vector<std::string>{"100", "", "", ""}));
  EXPECT_EQ(Values(model.SpaceQuantity[2]), (std::vector<std::string>{"101", "", "Wet \xC3\xA9", ""}));
  // The head keeps every definition of the type class, also those whose cells are not copied, such
  // as LongName and Other.
  EXPECT_EQ(model.SpaceTypeHead.size(), 4u);
}

// Malformed reference cells never stop a load: they give records with empty or odd fields.
TEST_F(Handlers, MalformedReferenceCellsAreReadWithoutFailing) {
  // Covers missing parts, stray blanks, a lone or repeated bracket and a cut-off second group. The
  // count in the last cell is beyond the signed 64-bit maximum of 9223372036854775807, so it
  // cannot be converted to such a number.
  const std::vector<std::string> cells{"", " ", "(", "(1)", "(1) ", "(2) IfcWall", "IfcWall", "   (1) IfcSlab 2",
                                       "(1) IfcWall 1   ", "(1) IfcWall 1      (1) IfcSlab 2", "'quoted'", "((((",
                                       "(1) IfcWall 1   (", "(9999999999999999999) IfcWall 1"};
  // Without this entry IfcWallType would belong to no member class, and the last pass of the loop
  // would not reach the type handling.
  Member("IfcWall", "IfcWallType", "T");
  for (const std::string cls : {"IfcRelAggregates", "IfcRelContainedInSpatialStructure", "IfcElementQuantity",
                                "IfcRelDefinesByProperties", "IfcRelDefinesByType",
                                "IfcRelAssociatesClassification", "IfcRelAssignsToGroup", "IfcWallType"}) {
    // One set of definitions serves all eight classes. It puts single references and lists before
    // and after each other, so every cell is tried in both kinds of column.
    Defs(cls, {"T ID ID", "T 1L A", "T mL B", "T sL C", "T 1L D", "T sL HasPropertySets"});
    std::vector<std::string> rows;
    for (const std::string& cell : cells) rows.push_back("1\t" + cell + "\t" + cell + "\t" + cell + "\t" + cell + "\t" + cell);
    // A row with an empty id and too few cells, following rows that filled every column.
    rows.push_back("\t\t");
    Csv(cls, rows);
    EXPECT_NO_THROW(Extract(cls)) << cls;
  }
}

TEST_F(Handlers, CaseDifferentClassNamesMatchNoHandler) {
  Defs("IfcSPACE", {"T ID ID", "T VC Name"});
  Csv("IfcSPACE", {"99\tKitchen"});
  // The row is counted although nothing keeps it: class names are compared with their case, so
  // "IfcSPACE" is not the space class.
  EXPECT_EQ(Extract("IfcSPACE"), 1u);
  EXPECT_TRUE(model.SpaceData.empty());
}

// Looked for from any position on, the search for an object's records gives what the bisection
// gives: the same run, or the same empty place. Sets of up to 60 records take the doubling steps
// several times before they pass the key.
TEST(RecordsOfNear, FindsWhatTheBisectionFindsWhereverItLooksFirst) {
  // The fixed seed makes every run build the same sets, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 random(3);
  const std::vector<std::string> classes = {"IfcElementQuantity", "IfcPropertySet", "IfcSpace"};
  for (int round = 0; round < 300; ++round) {
    TATIfcRels store;
    const int n = static_cast<int>(random() % 60);
    // Ids below 20 and three classes give 60 possible keys, so sets of this size tend to hold both
    // repeated keys, which form runs, and keys that are absent.
    for (int i = 0; i < n; ++i)
      IfcRelsAdd(store, "s", TIfcRels{classes[random() % 3], std::to_string(random() % 20), "IfcWall",
                                      std::to_string(random() % 50)});
    // An empty round would never create the set, and the Find below would have nothing to
    // dereference.
    if (n == 0) IfcRelsAdd(store, "s", TIfcRels{"IfcSpace", "1", "IfcWall", "2"});
    qsort_TIfcRels(store, "s");
    const TIfcRelsA& set = *store.Find("s");
    const std::string relating = classes[random() % 3];
    // Ids run to 20 here but only to 19 in the sets, so some searches are sure to find nothing.
    const std::string id = std::to_string(random() % 21);
    const std::span<const TIfcRelsStored> expected = RecordsOf(set, relating, id);
    // Starts at the first record and goes on to one past the end position, so a starting point
    // outside the set is tried as well.
    for (size_t near = 0; near <= set.IfcRels.size() + 1; ++near) {
      const std::span<const TIfcRelsStored> found = RecordsOfNear(set, relating, id, near);
      // Comparing addresses also checks empty results: both searches must point to the same place
      // in the set, not merely agree that nothing was found.
      ASSERT_EQ(found.data(), expected.data()) << "round " << round << " near " << near;
      ASSERT_EQ(found.size(), expected.size()) << "round " << round << " near " << near;
    }
  }
}

}  // namespace
}  // namespace qto::test
