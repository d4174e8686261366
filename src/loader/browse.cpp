// `qto browse`: the load and the storey navigation on grids that nobody draws, printed.
#include "loader/browse.h"

#include "loader/headless_controls.h"
#include "loader/quantity_takeoff.h"
#include "text/error.h"
#include "views/storey_navigation.h"

namespace qto {

namespace {

void PrintGrid(std::ostream& out, const StringGrid& grid) {
  out << "== " << grid.layout.name << '\n';
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) out << (col ? "\t" : "") << grid.Cell(col, row);
    out << '\n';
  }
}

}  // namespace

// Storeys count from 1. Zero or a negative number skips the selection, so the grids come out as
// the load left them, showing the first storey; a number past the last storey throws before
// anything is written to out.
void BrowseProject(const std::string& exedir, const std::string& prjdir, int storey, std::ostream& out,
                   const Log& log) {
  HeadlessControls c;
  TakeoffControls& ui = c.ui;
  ProjectModel model;
  SubstitutionTables tables;
  QuantityTakeOff(model, tables, ui, exedir, prjdir, log);

  if (storey > 0) {
    const int storeys = static_cast<int>(model.BuildingStoreyData.size());
    if (storey > storeys) {
      throw Error(prjdir + "IfcBuildingStorey.csv: no storey " + std::to_string(storey) + " (the project has " +
                  std::to_string(storeys) + ")");
    }
    bool canSelect = true;
    // The storey number serves directly as the grid row. The handler works on the grids of c
    // through ui, so it has to run before the loop that prints them.
    SGBuildingStoreySelectCell(model, ui, 0, storey, canSelect);
  }
  for (const StringGrid* grid : {&c.SGProject, &c.SGSite, &c.SGBuilding, &c.SGBuildingStorey, &c.SGSpace,
                                 &c.SGBldgElement})
    PrintGrid(out, *grid);
}

}  // namespace qto
