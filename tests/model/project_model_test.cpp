/*
 * Checks the project model's tables and the lookups over them against small hand-built data. The
 * TifcData tests append rows, then change ids, cells and row counts, and after the edits ask
 * FindFirst and FindAll for row positions, because the id lookup has to follow each way a row's
 * first cell can change. A randomised test compares those answers with a plain scan. The remaining
 * tests cover column visibility, the layout of quantity rows, member matching, clearing the model,
 * and the mapping from class names to the model's own tables.
 */
#include "model/project_model.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace qto::model {
namespace {

// The id goes into values[0], the cell the id lookup reads; the row has no other cell, so setting
// a later one has to grow it.
TifcRow RowWithId(std::string id, std::string ifcClass = "IfcSpace") {
  TifcRow row;
  row.IfcClass = std::move(ifcClass);
  row.values.push_back(TifcValue{std::move(id)});
  return row;
}

// Rows without cells are skipped, so a search for "" finds only rows whose first cell exists and
// is empty. Positions come out ascending, the order FindAll must match.
std::vector<size_t> ScanAll(const TifcData& data, const std::string& id) {
  std::vector<size_t> found;
  for (size_t i = 0; i < data.size(); ++i)
    if (!data[i].values.empty() && data[i].values[0].value == id) found.push_back(i);
  return found;
}

TEST(TifcData, FindsTheFirstAndEveryRowOfAnId) {
  TifcData data;
  data.Append(RowWithId("7"));
  data.Append(RowWithId("8"));
  data.Append(RowWithId("7", "IfcWall"));
  data.Append(TifcRow{"IfcSlab", {}});  // no values: no id
  EXPECT_EQ(data.FindFirst("7"), 0u);
  EXPECT_EQ(data.FindAll("7"), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(data.FindFirst("9"), TifcData::npos);
  // The IfcSlab row has no cell 0 at all, which is not the same as an empty id, so it must not
  // turn up under "".
  EXPECT_EQ(data.FindFirst(""), TifcData::npos);
  EXPECT_TRUE(data.FindAll("9").empty());
}

// A cell set from text the table holds itself: short text lives inside the row's cells, which
// growing the row moves; long text lives apart from them.
TEST(TifcData, SetsACellFromTheTablesOwnText) {
  // Forty characters exceed the inline buffer of the common std::string implementations, while
  // "short" fits in it, so the two texts cover both kinds of storage.
  const std::string longText(40, 'L');
  TifcData data;
  data.Append(RowWithId("1"));
  data.SetCell(0, 1, "short");
  data.SetCell(0, 2, longText);
  data.Append(RowWithId("2"));
  data.Row(0).values.shrink_to_fit();  // no room: the next cell grows the row
  // Row 0 grows from 3 cells to 9 while the argument names its own cell 1; the text must outlast
  // the move of the cells.
  data.SetCell(0, 8, data[0].values[1].value);
  data.SetCell(0, 20, data[0].values[2].value);
  data.SetCell(0, 1, data[0].values[1].value);  // onto itself
  data.SetCell(1, 9, data[0].values[8].value);  // from another row
  data.SetId(1, data[0].values[0].value);
  EXPECT_EQ(data[0].values[8].value, "short");
  EXPECT_EQ(data[0].values[20].value, longText);
  EXPECT_EQ(data[0].values[1].value, "short");
  EXPECT_EQ(data[1].values[9].value, "short");
  EXPECT_EQ(data.FindAll("1"), (std::vector<size_t>{0, 1}));
}

TEST(TifcData, FollowsIdsThatChangeAndRowsThatGo) {
  TifcData data;
  data.Append(RowWithId("1"));
  data.Append(RowWithId("2"));
  data.Append(RowWithId("1"));
  // The ids are now "2", "2", "1", so the first "1" moves from row 0 to row 2, and row 0 must be
  // listed before row 1 under "2".
  data.SetId(0, "2");
  EXPECT_EQ(data.FindFirst("1"), 2u);
  EXPECT_EQ(data.FindAll("2"), (std::vector<size_t>{0, 1}));

  data.Resize(1);  // a rebuilt table keeps its first row and loses the others
  EXPECT_EQ(data.FindFirst("1"), TifcData::npos);
  EXPECT_EQ(data.FindAll("2"), (std::vector<size_t>{0}));

  data.Resize(3);
  // Writing column 0 through SetCell changes the id just as SetId does, so the lookup must pick it
  // up.
  data.SetCell(2, 0, "2");
  data.SetCell(1, 3, "x");  // an empty row grown by a later cell gets an empty id
  EXPECT_EQ(data.FindAll("2"), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(data.FindFirst(""), 1u);
  EXPECT_EQ(data[1].values.size(), 4u);

  data.Clear();
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(data.FindFirst("2"), TifcData::npos);
}

// The index must answer exactly what a scan over values[0] in table order answers, whatever the
// sequence of appends, id changes and resizes.
TEST(TifcData, AgreesWithALinearScanUnderRandomEdits) {
  // The fixed seed repeats the same edits on each run of a build, so the step number in a failure
  // message can be reproduced.
  std::mt19937 rng(3);
  TifcData data;
  for (int step = 0; step < 20000; ++step) {
    // Only 30 different ids are drawn, so duplicates are common and FindAll often has several rows
    // to return.
    const std::string id = std::to_string(rng() % 30);
    switch (rng() % 10) {
      case 0:
        if (!data.empty()) data.SetId(rng() % data.size(), id);
        break;
      case 1:
        // The new size runs from 0 to two more than the present one: with 5 rows, 0 to 7. This
        // covers emptying the table, cutting it, and adding rows without cells.
        data.Resize(rng() % (data.size() + 3));
        break;
      case 2:
        // Columns 0 to 2 are drawn, so some of these edits change the id and others must leave a
        // row's existing id alone.
        if (!data.empty()) data.SetCell(rng() % data.size(), rng() % 3, id);
        break;
      default:
        data.Append(RowWithId(id));
    }
    const std::string probe = std::to_string(rng() % 30);
    const std::vector<size_t> expected = ScanAll(data, probe);
    ASSERT_EQ(data.FindAll(probe), expected) << "step " << step;
    ASSERT_EQ(data.FindFirst(probe), expected.empty() ? TifcData::npos : expected[0]) << "step " << step;
  }
}

struct ShownCase {
  TifcCol col;
  bool shown;
};

// Both of the first two fields must match to the letter: "t", "vc" and "T " with a trailing blank
// all hide the column.
TEST(IsShownColumn, OnlyExactlyTAndVC) {
  const std::vector<ShownCase> cases = {
      {{"T", "VC", "", "Name", ""}, true},  {{"T", "AT", "", "Name", ""}, false},
      {{"F", "VC", "", "Name", ""}, false}, {{"t", "VC", "", "Name", ""}, false},
      {{"T ", "VC", "", "Name", ""}, false}, {{"T", "vc", "", "Name", ""}, false},
      {{"T", "ID", "", "ID", ""}, false},
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(IsShownColumn(c.col), c.shown) << c.col.fieldused << "/" << c.col.fieldtype;
}

TEST(NewQuantityRow, HoldsTheIdAndOneEmptyValuePerQuantityColumn) {
  const TifcHead head(5);
  const TifcRow row = NewQuantityRow("IfcSpace", "42", head);
  EXPECT_EQ(row.IfcClass, "IfcSpace");
  // The id takes value 0 and the five columns take values 1 to 5, so column 4 is at index 5, the
  // last one.
  ASSERT_EQ(row.values.size(), 6u);
  EXPECT_EQ(row.values[0].value, "42");
  EXPECT_EQ(row.values[QuantityValueIndex(4)].value, "");
  EXPECT_EQ(QuantityValueIndex(0), 1u);
}

// ClassOrType chooses which name of a member entry ifcClass is compared with: "Class" the first,
// "Type" the second; other spellings, such as "class", match nothing.
struct MemberCase {
  const char* ClassOrType;
  const char* ifcClass;
  TArrayOfInteger expected;
};

TEST(GetActualMemberIndex, ReturnsEveryMatchingEntryInConfigurationOrder) {
  // The expected numbers are positions in this list. IfcWall at 4 is found although it is marked
  // "F", and its empty type name is what the search for type "" matches.
  const TIfcMemberSet members = {
      {"IfcDoor", "IfcDoorStyle", "T", {}, {}},       {"IfcDoor", "IfcDoorType", "T", {}, {}},
      {"IfcFurnishingElement", "IfcFurnitureType", "T", {}, {}}, {"IfcFurniture", "IfcFurnitureType", "T", {}, {}},
      {"IfcWall", "", "F", {}, {}},
  };
  const std::vector<MemberCase> cases = {
      {"Class", "IfcDoor", {0, 1}},
      {"Type", "IfcFurnitureType", {2, 3}},
      {"Type", "IfcDoorStyle", {0}},
      {"Class", "IfcWall", {4}},
      {"Class", "ifcwall", {}},
      {"Type", "", {4}},
      {"Class", "IfcDoorType", {}},
      {"class", "IfcDoor", {}},
      {"Both", "IfcDoor", {}},
  };
  for (const MemberCase& c : cases) {
    // The stale 99 shows that the result replaces what the caller passed in, even when nothing
    // matches.
    TArrayOfInteger posSet{99};
    GetActualMemberIndex(members, c.ClassOrType, c.ifcClass, posSet);
    EXPECT_EQ(posSet, c.expected) << c.ClassOrType << " " << c.ifcClass;
  }
}

TEST(ProjectModel, ClearGivesTheEmptyModelOfStartUp) {
  ProjectModel model;
  model.SpaceQuantityHead.push_back({"T", "AT", "", "NetFloorArea", ""});
  model.SpaceData.Append(RowWithId("7"));
  model.BldgElementClasses.push_back({"IfcWall", "IfcWallType", "T", {}, {}});
  model.PSets.push_back("Pset_WallCommon");
  model.iFSep = "\t";
  IfcRelsAdd(model.AIfcRels, "IfcRelAggregates", TIfcRels{"a", "1", "b", "2"});
  model.Clear();
  EXPECT_TRUE(model.SpaceQuantityHead.empty());
  EXPECT_TRUE(model.SpaceData.empty());
  // An id index that outlived the rows would still answer 0 here.
  EXPECT_EQ(model.SpaceData.FindFirst("7"), TifcData::npos);
  EXPECT_TRUE(model.BldgElementClasses.empty());
  EXPECT_TRUE(model.PSets.empty());
  EXPECT_TRUE(model.iFSep.empty());
  EXPECT_TRUE(model.AIfcRels.empty());
  EXPECT_EQ(model.AIfcRels.Find("IfcRelAggregates"), nullptr);
}

TEST(HeadOfClass, NamesTheTableEachClassFileFills) {
  ProjectModel model;
  EXPECT_EQ(HeadOfClass(model, "IfcSpace"), &model.SpaceHead);
  EXPECT_EQ(HeadOfClass(model, "IfcRelContainedInSpatialStructure"), &model.RelContainedInSpatialStructureHead);
  EXPECT_EQ(HeadOfClass(model, "IfcZone"), &model.SpaceTypeHead);
  EXPECT_EQ(HeadOfClass(model, "IfcSpaceType"), &model.SpaceTypeHead);
  EXPECT_EQ(HeadOfClass(model, "IfcWall"), nullptr);
  EXPECT_EQ(HeadOfClass(model, "ifcspace"), nullptr);
  // Each quantity class has a head of its own.
  std::set<const TifcHead*> quantityHeads;
  // The set merges equal pointers, so two kinds sharing a head would make it smaller than the
  // list. A single null would still count as one entry, hence the separate check for it.
  for (const QuantityKindRow& kind : kQuantityKinds) quantityHeads.insert(HeadOfClass(model, kind.ifcClass));
  EXPECT_EQ(quantityHeads.size(), kQuantityKinds.size());
  EXPECT_FALSE(quantityHeads.contains(nullptr));
}

// The spatial levels' rows go to data tables of their own; every other class has none.
TEST(LevelDataOfClass, NamesTheDataTableOfEachSpatialLevel) {
  ProjectModel model;
  EXPECT_EQ(LevelDataOfClass(model, "IfcProject"), &model.ProjectData);
  EXPECT_EQ(LevelDataOfClass(model, "IfcSite"), &model.SiteData);
  EXPECT_EQ(LevelDataOfClass(model, "IfcBuilding"), &model.BuildingData);
  EXPECT_EQ(LevelDataOfClass(model, "IfcBuildingStorey"), &model.BuildingStoreyData);
  // IfcSpace has a head but no level table, and "ifcsite" shows that case matters here too.
  for (const char* other : {"IfcSpace", "IfcQuantityArea", "IfcWall", "IfcZone", "ifcsite"})
    EXPECT_EQ(LevelDataOfClass(model, other), nullptr) << other;
}

}  // namespace
}  // namespace qto::model
