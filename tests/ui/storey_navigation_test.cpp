// Storey navigation on a model built by hand: which spaces and elements a storey lists, in which
// order, what each grid row shows, and how the grids are sized, fixed and selected.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/relationship_store.h"
#include "support/grid_rows.h"
#include "support/model_rows.h"
#include "ui/storey_navigation.h"

namespace qto::ui {
namespace {

using test::MakeRow;

int TextWidth(std::string_view text) { return 7 * static_cast<int>(text.size()); }

// The grids are its own, as the window's are.
class StoreyNavigation : public ::testing::Test, public ProjectGrids {
 protected:
  void SetUp() override {
    model.SpaceHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}, {"F", "VC", "", "Hidden", ""},
                       {"T", "VC", "", "LongName", ""}};
    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""},
                                 {"T", "VC", "", "OverallWidth", ""}, {"F", "1L", "", "Placement", ""},
                                 {"T", "VC", "", "Tag", ""}};
    model.BldgElementClasses = {{"IfcWall", "", "F", {{"ID", 0}, {"Name", 1}, {"Tag", 4}}, {}},
                                {"IfcDoor", "IfcDoorStyle", "T", {{"ID", 0}, {"Name", 1}, {"OverallWidth", 2}}, {}},
                                {"IfcDoor", "IfcDoorType", "T", {}, {}}};
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"10", "Ground"}));
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"11", "First"}));
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"", "No id"}));
    model.SpaceData.Append(MakeRow("IfcSpace", {"99", "Kitchen", "h", "Cooking"}));
    model.SpaceData.Append(MakeRow("IfcSpace", {"100", "Living", "h", "L"}));
    model.SpaceData.Append(MakeRow("IfcSpace", {"102", "Bed", "h", "B"}));
    model.BldgElementData.Append(MakeRow("IfcWall", {"200", "Wall A", "", "", "t200"}));
    model.BldgElementData.Append(MakeRow("IfcDoor", {"300", "Door", "0.9"}));
    model.BldgElementData.Append(MakeRow("IfcWall", {"201", "Wall B", "", "", "t201"}));
    model.BldgElementData.Append(MakeRow("IfcBeam", {"500", "Beam"}));
    model.BldgElementData.Append(MakeRow("IfcWall", {"202", "Loose wall", "", "", "t202"}));  // on no storey

    Relate("IfcRelAggregates", "10", "IfcSpace", {"99", "100", "100"});  // 100 listed twice
    Relate("IfcRelAggregates", "11", "IfcSpace", {"102"});
    Relate("IfcRelContainedInSpatialStructure", "10", "IfcDoor", {"300"});
    Relate("IfcRelContainedInSpatialStructure", "10", "IfcWall", {"201", "200"});

    // Titles as the load writes them.
    ui.SGSpace.SetColCount(2);
    ui.SGSpace.SetCell(0, 0, "Name");
    ui.SGSpace.SetCell(1, 0, "LongName");
    ui.SGBldgElement.SetColCount(4);
    for (int col = 0; col < 4; ++col) ui.SGBldgElement.SetCell(col, 0, std::vector<std::string>{"ifcClass", "Name", "OverallWidth", "Tag"}[col]);
    for (StringGrid* grid : {&ui.SGSpace, &ui.SGBldgElement, &ui.SGBuildingStorey}) grid->enabled = false;
    ui.SGBuildingStorey.SetRowCount(4);
    ui.SGBuildingStorey.SetFixedRows(1);
  }

  // The records of a relationship and their inverse, sorted, as the load makes them.
  void Relate(const std::string& set, const std::string& storey, const std::string& cls,
              const std::vector<std::string>& ids, const std::string& parentClass = "IfcBuildingStorey") {
    for (const std::string& id : ids) {
      IfcRelsAdd(model.AIfcRels, set, TIfcRels{parentClass, storey, cls, id});
      IfcRelsAdd(model.AIfcRels, set + "_inverse", TIfcRels{cls, id, parentClass, storey});
    }
    qsort_TIfcRels(model.AIfcRels, set);
    qsort_TIfcRels(model.AIfcRels, set + "_inverse");
  }

  void Select(int row) {
    bool canSelect = true;
    SGBuildingStoreySelectCell(model, ui, 2, row, canSelect);
    EXPECT_TRUE(canSelect);
  }

  ProjectModel model;
  TakeoffGrids ui = View([](StringGrid& grid, int col) {
                       int widest = 0;
                       for (int row = 0; row < grid.RowCount(); ++row)
                         widest = std::max(widest, TextWidth(grid.Cell(col, row)));
                       grid.SetColWidth(col, widest + 10);
                     });
};

TEST_F(StoreyNavigation, StoreyListsItsSpacesInTableOrderOnce) {
  Select(1);
  // The space related twice is one space.
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName", "Kitchen\tCooking", "Living\tL"}));
  EXPECT_TRUE(ui.SGSpace.enabled);
  EXPECT_EQ(ui.SGSpace.FixedRows(), 1);
  EXPECT_EQ(ui.SGSpace.Selection(), (GridRect{0, 1, 1, 1}));
  EXPECT_EQ(ui.SGBuildingStorey.Selection(), (GridRect{0, 1, 4, 1}));
}

TEST_F(StoreyNavigation, ElementsGroupedByMemberClassKeepTheirColumns) {
  Select(1);
  // Walls first (configuration order), each group in table order; the door has no Tag, the walls
  // no width; the door's class listed twice still lists it once.
  EXPECT_EQ(test::GridRows(ui.SGBldgElement),
            (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag", "IfcWall\tWall A\t\tt200",
                                      "IfcWall\tWall B\t\tt201", "IfcDoor\tDoor\t0.9\t"}));
  EXPECT_TRUE(ui.SGBldgElement.enabled);
}

// A part of an assembly, a thing in a space and a space contained rather than aggregated are on
// the storey their parents stand on.
TEST_F(StoreyNavigation, ObjectsAreListedOnTheStoreyOfTheirParents) {
  Relate("IfcRelContainedInSpatialStructure", "11", "IfcSpace", {"103"});
  model.SpaceData.Append(MakeRow("IfcSpace", {"103", "Store", "h", "S"}));
  Relate("IfcRelAggregates", "300", "IfcWall", {"202"}, "IfcDoor");           // the loose wall: part of the door
  Relate("IfcRelContainedInSpatialStructure", "102", "IfcDoor", {"301"}, "IfcSpace");
  model.BldgElementData.Append(MakeRow("IfcDoor", {"301", "Inner door", "0.8"}));
  Select(1);
  EXPECT_EQ(test::GridRows(ui.SGBldgElement),
            (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag", "IfcWall\tWall A\t\tt200",
                                      "IfcWall\tWall B\t\tt201", "IfcWall\tLoose wall\t\tt202",
                                      "IfcDoor\tDoor\t0.9\t"}));
  Select(2);
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName", "Bed\tB", "Store\tS"}));
  EXPECT_EQ(test::GridRows(ui.SGBldgElement),
            (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag", "IfcDoor\tInner door\t0.8\t"}));
}

// The row after the storeys, which the grid's filling adds when something is on no storey, lists
// those objects; a row of that text anywhere else is an ordinary storey row.
TEST_F(StoreyNavigation, TheRowAfterTheStoreysListsWhatIsOnNoStorey) {
  ui.SGBuildingStorey.SetRowCount(5);
  ui.SGBuildingStorey.SetCell(0, 4, std::string(kOffStoreyRow));
  Select(4);
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName"}));
  // The beam has no member entry: its row stays empty.
  EXPECT_EQ(test::GridRows(ui.SGBldgElement),
            (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag", "IfcWall\tLoose wall\t\tt202", "\t\t\t"}));
  EXPECT_EQ(ui.SGBuildingStorey.Selection(), (GridRect{0, 4, 4, 4}));
}

TEST_F(StoreyNavigation, ColumnsFitTheirWidestTextHeaderIncluded) {
  Select(1);
  EXPECT_EQ(ui.SGSpace.ColWidth(0), 7 * 7 + 10);   // "Kitchen"
  EXPECT_EQ(ui.SGSpace.ColWidth(1), 7 * 8 + 10);   // the header "LongName" is wider than every value
  EXPECT_EQ(ui.SGBldgElement.ColWidth(2), 7 * 12 + 10);
}

TEST_F(StoreyNavigation, EmptyStoreyEmptiesBothGridsButKeepsThemEnabled) {
  Select(1);
  Relate("IfcRelAggregates", "11", "IfcSpace", {});
  Select(2);  // the first floor: one space, no element
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName", "Bed\tB"}));
  EXPECT_EQ(test::GridRows(ui.SGBldgElement), (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag"}));
  EXPECT_EQ(ui.SGBldgElement.FixedRows(), 0);
  EXPECT_TRUE(ui.SGBldgElement.enabled);
  model.AIfcRels.Clear();
  Select(2);
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName"}));
  EXPECT_TRUE(ui.SGSpace.enabled);
}

TEST_F(StoreyNavigation, TitleRowAndStoreyWithoutIdOrRowZeroChangeNothing) {
  Select(1);
  const std::vector<std::string> spaces = test::GridRows(ui.SGSpace);
  const std::vector<std::string> elements = test::GridRows(ui.SGBldgElement);
  Select(3);  // a storey row with an empty id
  Select(0);
  Select(9);  // beyond the table
  EXPECT_EQ(test::GridRows(ui.SGSpace), spaces);
  EXPECT_EQ(test::GridRows(ui.SGBldgElement), elements);
}

TEST_F(StoreyNavigation, UnknownIdsAndClassesGiveEmptyRows) {
  ViewSpaces(model, ui, {"99", "404", "102"});
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName", "Kitchen\tCooking", "\t", "Bed\tB"}));
  // 500 is a beam, a class without a member entry.
  ViewBldgElements(model, ui, {"500", "300", "404"});
  EXPECT_EQ(test::GridRows(ui.SGBldgElement), (std::vector<std::string>{"ifcClass\tName\tOverallWidth\tTag", "\t\t\t",
                                                              "IfcDoor\tDoor\t0.9\t", "\t\t\t"}));
}

TEST_F(StoreyNavigation, RowLookupsTakeTheFirstRowAndLeaveTheRecordWhenNone) {
  model.SpaceData.Append(MakeRow("IfcSpace", {"99", "Second"}));
  TifcRow row = MakeRow("keep", {"x"});
  EXPECT_FALSE(GetSpaceDataRow(model, "404", row));
  EXPECT_EQ(row.IfcClass, "keep");
  EXPECT_TRUE(GetSpaceDataRow(model, "99", row));
  EXPECT_EQ(row.values[1].value, "Kitchen");
  EXPECT_TRUE(GetBldgElementDataRow(model, "300", row));
  EXPECT_EQ(row.IfcClass, "IfcDoor");
}

TEST_F(StoreyNavigation, ClearStringGridKeepsTheTitleRow) {
  StringGrid grid{2, 4, 1};
  for (int row = 0; row < 4; ++row) grid.SetCell(1, row, "x" + std::to_string(row));
  grid.SetTopRow(3);
  ClearStringGrid(grid);
  EXPECT_EQ(test::GridRows(grid), (std::vector<std::string>{"\tx0", "\t", "\t", "\t"}));
  EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(StoreyNavigation, UpperGridsOnlySelectTheWholeRow) {
  SGSite.SetRowCount(3);
  SGSite.SetCell(0, 2, "site");
  const std::vector<std::string> before = test::GridRows(ui.SGSpace);
  bool canSelect = true;
  SGSiteSelectCell(ui, 3, 2, canSelect);
  EXPECT_EQ(SGSite.Selection(), (GridRect{0, 2, 4, 2}));
  EXPECT_TRUE(canSelect);
  SGProjectSelectCell(ui, 1, 1, canSelect);
  EXPECT_EQ(SGProject.Selection(), (GridRect{0, 1, 4, 1}));
  SGBuildingSelectCell(ui, 0, 1, canSelect);
  EXPECT_EQ(SGBuilding.Selection(), (GridRect{0, 1, 4, 1}));
  EXPECT_EQ(test::GridRows(ui.SGSpace), before);
}

// The window routes the grid's selection event to the handler: moving with the arrow keys
// refreshes the lists for every row passed.
TEST_F(StoreyNavigation, KeyboardMovesThroughTheStoreyGridRefreshEachTime) {
  SGBuildingStorey.onSelectCell = [this](int col, int row, bool& canSelect) {
    SGBuildingStoreySelectCell(model, ui, col, row, canSelect);
  };
  ASSERT_TRUE(SGBuildingStorey.SelectCell(0, 1));
  EXPECT_EQ(ui.SGSpace.RowCount(), 3);
  ASSERT_TRUE(SGBuildingStorey.SelectCell(0, 2));
  EXPECT_EQ(test::GridRows(ui.SGSpace), (std::vector<std::string>{"Name\tLongName", "Bed\tB"}));
  EXPECT_EQ(SGBuildingStorey.Row(), 2);
}

}  // namespace
}  // namespace qto::ui
