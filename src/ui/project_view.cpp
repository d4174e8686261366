// The grids of a loaded project, filled from the model in the order the window always showed them.
#include "ui/project_view.h"

#include <algorithm>

#include "ui/storey_navigation.h"

namespace qto::ui {

namespace {

// Titles of a fresh grid: one column per shown entry of the head from entry `from` on, starting at
// grid column `first`, each written into the column's first empty cell. Returns the columns written.
int WriteTitles(StringGrid& grid, const TifcHead& head, size_t from, int first) {
  int k = first;
  for (size_t i = from; i < head.size(); ++i) {
    if (!IsShownColumn(head[i])) continue;
    grid.SetColCount(k + 1);
    grid.AddToColumn(k, head[i].fieldname);
    ++k;
  }
  return k - first;
}

// A spatial level's grid: the titles of its shown columns, then one row per instance with its
// shown cells as ShownCells gives them, the columns sized, the first data row selected.
void ShowLevel(const ProjectModel& model, const TifcHead& head, const TifcData& data, const TakeoffGrids& grids,
               StringGrid& grid) {
  const int shown = WriteTitles(grid, head, 0, 0);
  const int rows = static_cast<int>(data.size());
  grid.SetRowCount(rows + 1);
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string> cells = ShownCells(model, head, data[static_cast<size_t>(r)]);
    for (size_t c = 0; c < cells.size() && static_cast<int>(c) < grid.ColCount(); ++c)
      grid.SetCell(static_cast<int>(c), r + 1, cells[c]);
  }
  grids.AutosizeAll(grid);
  // The selection's right edge is the last shown column of a row, or past the titles when there
  // is no row.
  grid.SetSelection({0, 1, std::max(rows > 0 ? shown - 1 : shown, 0), 1});
}

void OpenGrid(StringGrid& grid) {
  grid.enabled = true;
  if (grid.RowCount() > 1) grid.SetFixedRows(1);
}

}  // namespace

void ResetGrid(StringGrid& grid) {
  grid.SetRowCount(1);
  grid.SetColCount(1);
  grid.SetCell(0, 0, "");
  grid.SetColWidth(0, StringGrid::kDefaultColWidth);
  grid.enabled = false;
}

void ClearProjectView(const TakeoffGrids& grids) {
  for (StringGrid* grid : grids.All()) ResetGrid(*grid);
  for (ReportTable* table : {grids.spaceTable, grids.elementTable})
    if (table) table->Detach();
}

void ShowProject(const ProjectModel& model, const TakeoffGrids& grids) {
  ClearProjectView(grids);
  for (ReportTable* table : {grids.spaceTable, grids.elementTable})
    if (table) table->Attach(model);

  ShowLevel(model, model.ProjectHead, model.ProjectData, grids, grids.SGProject);
  OpenGrid(grids.SGProject);
  ShowLevel(model, model.SiteHead, model.SiteData, grids, grids.SGSite);
  OpenGrid(grids.SGSite);
  ShowLevel(model, model.BuildingHead, model.BuildingData, grids, grids.SGBuilding);
  OpenGrid(grids.SGBuilding);
  ShowLevel(model, model.BuildingStoreyHead, model.BuildingStoreyData, grids, grids.SGBuildingStorey);

  // The list grids' titles leave out entry 0, the id; the element grid's first column is the class.
  WriteTitles(grids.SGSpace, model.SpaceHead, 1, 0);
  grids.SGBldgElement.SetColCount(1);
  grids.SGBldgElement.AddToColumn(0, "ifcClass");
  WriteTitles(grids.SGBldgElement, model.CombBldgElementHead, 1, 1);

  // What is on no storey gets a row of its own after the storeys.
  StringGrid& storeys = grids.SGBuildingStorey;
  if (PlacementOf(model)->AnyOffStorey()) {
    const int row = storeys.RowCount();
    storeys.SetRowCount(row + 1);
    storeys.SetCell(0, row, std::string(kOffStoreyRow));
    grids.AutosizeAll(storeys);
  }

  // The storey selected (the first) lists its spaces and elements.
  if (storeys.RowCount() <= 1) return;
  storeys.enabled = true;
  storeys.SetFixedRows(1);
  bool canSelect = true;
  SGBuildingStoreySelectCell(model, grids, 0, std::max(storeys.Row(), 1), canSelect);
}

LoadOptions BeginLoad(TakeoffControls& ui) {
  ui.BOpenProject.enabled = false;
  ui.BSpaceQTO.enabled = false;
  ui.BBldgElementsQTO.enabled = false;
  ClearProjectView(ui.grids);
  ui.RGoFSep.enabled = false;
  return LoadOptions{};
}

void FinishLoad(const ProjectModel& model, TakeoffControls& ui) {
  ShowProject(model, ui.grids);
  ui.BSpaceQTO.enabled = true;
  ui.BBldgElementsQTO.enabled = true;
}

ReportSeparator ChosenSeparator(const RadioGroup& group, ReportSeparator fallback) {
  return SeparatorAt(group.ItemIndex()).value_or(fallback);
}

ProjectModel OpenProject(TakeoffControls& ui, const std::string& exedir, const std::string& prjdir, const Log& log) {
  const LoadOptions options = BeginLoad(ui);
  ProjectModel model = QuantityTakeOff(prjdir, exedir, options, log);
  FinishLoad(model, ui);
  return model;
}

}  // namespace qto::ui
