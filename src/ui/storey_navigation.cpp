// The storey grid's lists: the relation store gives the ids, in its sorted order, and the data
// tables' id indexes give the rows, so that a storey of many thousand elements is listed without a
// scan of the element table per id.
#include "ui/storey_navigation.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/relationship_store.h"

namespace qto::ui {

namespace {

bool CopyFirstRow(const TifcData& table, std::string_view id, TifcRow& out) {
  const size_t i = table.FindFirst(id);
  if (i == TifcData::npos) return false;
  out = table[i];
  return true;
}

void SelectWholeRow(StringGrid& grid, int row) { grid.SetSelection({0, row, grid.ColCount() - 1, row}); }

// Row 0 stays an ordinary row while it is the only one (a fixed row needs a row below it).
void FinishListGrid(const TakeoffGrids& grids, StringGrid& grid) {
  grids.AutosizeAll(grid);
  if (grid.RowCount() > 1) {
    grid.SetFixedRows(1);
    SelectWholeRow(grid, 1);
  }
}

void SetCellIfInside(StringGrid& grid, int col, int row, std::string_view text) {
  if (col < grid.ColCount()) grid.SetCell(col, row, std::string(text));
}

}  // namespace

void ClearStringGrid(StringGrid& Grid) {
  for (int col = 0; col < Grid.ColCount(); ++col)
    for (int row = 1; row < Grid.RowCount(); ++row) Grid.SetCell(col, row, "");
  Grid.SetTopRow(1);
}

bool GetSpaceDataRow(const ProjectModel& model, std::string_view SpaceId, TifcRow& SpaceRow) {
  return CopyFirstRow(model.SpaceData, SpaceId, SpaceRow);
}

bool GetBldgElementDataRow(const ProjectModel& model, std::string_view BldgElementId, TifcRow& BldgElementRow) {
  return CopyFirstRow(model.BldgElementData, BldgElementId, BldgElementRow);
}

void ViewSpaces(const ProjectModel& model, const TakeoffGrids& grids, const TRelIds& relatedIds) {
  StringGrid& grid = grids.SGSpace;
  ClearStringGrid(grid);
  grid.SetRowCount(static_cast<int>(relatedIds.size()) + 1);
  TifcRow row;
  for (size_t i = 0; i < relatedIds.size(); ++i) {
    // A fresh record per id: an unknown id must not repeat the previous space's cells.
    row = TifcRow{};
    if (!GetSpaceDataRow(model, relatedIds[i], row)) continue;
    const int gridRow = static_cast<int>(i) + 1;
    int gridCol = 0;
    for (size_t k = 0; k < model.SpaceHead.size(); ++k) {
      if (!IsShownColumn(model.SpaceHead[k])) continue;
      if (k < row.values.size()) SetCellIfInside(grid, gridCol, gridRow, row.values[k].value);
      ++gridCol;
    }
  }
  FinishListGrid(grids, grid);
}

void ViewBldgElements(const ProjectModel& model, const TakeoffGrids& grids, const TRelIds& relatedIds) {
  StringGrid& grid = grids.SGBldgElement;
  ClearStringGrid(grid);
  grid.SetRowCount(static_cast<int>(relatedIds.size()) + 1);
  const TifcHead& comb = model.CombBldgElementHead;

  // Which combined columns each member entry has, worked out once per entry rather than by a
  // scan of its columns for every cell.
  std::vector<std::vector<char>> hasColumn(model.BldgElementClasses.size());
  auto columnsOf = [&](size_t entry) -> const std::vector<char>& {
    std::vector<char>& has = hasColumn[entry];
    if (has.empty()) {
      has.assign(comb.size() + 1, 0);
      for (const TifcMemberCol& col : model.BldgElementClasses[entry].cols)
        if (col.combCol >= 0 && static_cast<size_t>(col.combCol) < comb.size()) has[col.combCol] = 1;
    }
    return has;
  };

  TifcRow row;
  TArrayOfInteger members;
  for (size_t i = 0; i < relatedIds.size(); ++i) {
    row = TifcRow{};
    if (!GetBldgElementDataRow(model, relatedIds[i], row)) continue;
    GetActualMemberIndex(model.BldgElementClasses, "Class", row.IfcClass, members);
    if (members.empty()) continue;
    const std::vector<char>& has = columnsOf(static_cast<size_t>(members[0]));
    const int gridRow = static_cast<int>(i) + 1;
    SetCellIfInside(grid, 0, gridRow, row.IfcClass);
    int gridCol = 0;
    for (size_t c = 0; c < comb.size(); ++c) {
      if (!IsShownColumn(comb[c])) continue;
      ++gridCol;
      if (has[c] && c < row.values.size()) SetCellIfInside(grid, gridCol, gridRow, row.values[c].value);
    }
  }
  FinishListGrid(grids, grid);
}

namespace {

// A storey row that no object carries: the id names no row of the storey table.
constexpr uint32_t kNoStoreyRow = Placement::kNone - 1;

// The storey row that objects placed on the storey of that id carry: the first row of the id;
// kNone (the objects on no storey) for an empty id.
uint32_t StoreyRowOf(const ProjectModel& model, std::string_view StoreyId) {
  if (StoreyId.empty()) return Placement::kNone;
  const size_t row = model.BuildingStoreyData.FindFirst(StoreyId);
  return row == TifcData::npos ? kNoStoreyRow : static_cast<uint32_t>(row);
}

// The rows of `table` placed on that storey row, in table order.
std::vector<size_t> RowsOn(const TifcData& table, const std::vector<uint32_t>& storeyOfRow, uint32_t storeyRow) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < table.size() && i < storeyOfRow.size(); ++i)
    if (storeyOfRow[i] == storeyRow && !table[i].values.empty()) rows.push_back(i);
  return rows;
}

TRelIds IdsOf(const TifcData& table, const std::vector<size_t>& rows) {
  TRelIds ids;
  ids.reserve(rows.size());
  for (const size_t i : rows) ids.emplace_back(table[i].values[0].value.view());
  return ids;
}

// A report table lists the rows itself; its grid keeps the title row.
void ShowInTable(ReportTable& table, StringGrid& grid, std::vector<size_t> rows) {
  grid.SetRowCount(1);
  grid.SetTopRow(0);
  if (!rows.empty()) grid.enabled = true;
  table.SetRows(std::move(rows));
}

}  // namespace

void SGSpaceRefresh(const ProjectModel& model, const TakeoffGrids& grids, std::string_view StoreyId) {
  const PlacementOf placement(model);
  std::vector<size_t> rows = RowsOn(model.SpaceData, placement->spaceStorey, StoreyRowOf(model, StoreyId));
  if (grids.spaceTable && grids.spaceTable->attached()) return ShowInTable(*grids.spaceTable, grids.SGSpace, std::move(rows));
  ViewSpaces(model, grids, IdsOf(model.SpaceData, rows));
  if (grids.SGSpace.RowCount() > 1) grids.SGSpace.enabled = true;
}

void SGBldgElementRefresh(const ProjectModel& model, const TakeoffGrids& grids, std::string_view StoreyId) {
  // An empty list empties the grid too, as for the spaces, rather than leaving the previous
  // storey's elements on show.
  const PlacementOf placement(model);
  std::vector<size_t> rows = RowsOn(model.BldgElementData, placement->elementStorey, StoreyRowOf(model, StoreyId));
  // Class by class in configuration order; a class without a member entry last.
  const std::unordered_map<std::string_view, size_t> memberOfClass = FirstMemberEntries(model.BldgElementClasses);
  const auto memberOf = [&](size_t row) {
    const auto found = memberOfClass.find(model.BldgElementData[row].IfcClass);
    return found == memberOfClass.end() ? memberOfClass.size() + model.BldgElementClasses.size() : found->second;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) { return memberOf(a) < memberOf(b); });
  if (grids.elementTable && grids.elementTable->attached())
    return ShowInTable(*grids.elementTable, grids.SGBldgElement, std::move(rows));
  ViewBldgElements(model, grids, IdsOf(model.BldgElementData, rows));
  if (grids.SGBldgElement.RowCount() > 1) grids.SGBldgElement.enabled = true;
}

void SGBuildingStoreySelectCell(const ProjectModel& model, const TakeoffGrids& grids, int /*ACol*/, int ARow,
                                bool& /*CanSelect*/) {
  SelectWholeRow(grids.SGBuildingStorey, ARow);
  if (ARow <= 0) return;
  const size_t storeys = model.BuildingStoreyData.size();
  // The row after the storeys, when the grid has it, lists what is on no storey.
  if (static_cast<size_t>(ARow) == storeys + 1 && ARow < grids.SGBuildingStorey.RowCount() &&
      grids.SGBuildingStorey.Cell(0, ARow) == kOffStoreyRow) {
    SGSpaceRefresh(model, grids, "");
    SGBldgElementRefresh(model, grids, "");
    return;
  }
  if (static_cast<size_t>(ARow) > storeys) return;
  const TifcRow& storey = model.BuildingStoreyData[ARow - 1];
  if (storey.values.empty() || storey.values[0].value.empty()) return;
  const std::string StoreyId = storey.values[0].value.str();
  SGSpaceRefresh(model, grids, StoreyId);
  SGBldgElementRefresh(model, grids, StoreyId);
}

void SGProjectSelectCell(const TakeoffGrids& grids, int /*ACol*/, int ARow, bool& /*CanSelect*/) {
  SelectWholeRow(grids.SGProject, ARow);
}

void SGSiteSelectCell(const TakeoffGrids& grids, int /*ACol*/, int ARow, bool& /*CanSelect*/) {
  SelectWholeRow(grids.SGSite, ARow);
}

void SGBuildingSelectCell(const TakeoffGrids& grids, int /*ACol*/, int ARow, bool& /*CanSelect*/) {
  SelectWholeRow(grids.SGBuilding, ARow);
}

}  // namespace qto::ui
