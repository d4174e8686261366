// `qto browse`: the load and the storey navigation on grids that nobody draws, printed.
#include "loader/browse.h"

#include <algorithm>

#include "loader/quantity_takeoff.h"
#include "text/error.h"
#include "views/storey_navigation.h"

namespace qto {

namespace {

// Text width as the window's grid font draws it is the front end's business; here a character
// cell per byte keeps the column widths meaningful.
constexpr int kCharWidth = 7;

void PrintGrid(std::ostream& out, const StringGrid& grid) {
  out << "== " << grid.layout.name << '\n';
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) out << (col ? "\t" : "") << grid.Cell(col, row);
    out << '\n';
  }
}

}  // namespace

void BrowseProject(const std::string& exedir, const std::string& prjdir, int storey, std::ostream& out,
                   const Log& log) {
  // The grids as the window creates them.
  StringGrid SGProject{5, 5, 1}, SGSite{5, 5, 1}, SGBuilding{5, 5, 1};
  StringGrid SGBuildingStorey{5, 1, 0}, SGSpace{5, 1, 0}, SGBldgElement{5, 1, 0};
  SGProject.layout.name = "SGProject";
  SGSite.layout.name = "SGSite";
  SGBuilding.layout.name = "SGBuilding";
  SGBuildingStorey.layout.name = "SGBuildingStorey";
  SGSpace.layout.name = "SGSpace";
  SGBldgElement.layout.name = "SGBldgElement";
  Button BOpenProject, BSpaceQTO, BBldgElementsQTO;
  RadioGroup RGoFSep;
  RGoFSep.items = {"comma", "semicolon", "tab", "pipe"};
  RGoFSep.SetItemIndex(1);
  TakeoffControls ui{SGProject, SGSite, SGBuilding, SGBuildingStorey, SGSpace, SGBldgElement, BOpenProject, RGoFSep,
                     BSpaceQTO, BBldgElementsQTO, [](StringGrid& grid, int col) {
                       int widest = 0;
                       for (int row = 0; row < grid.RowCount(); ++row)
                         widest = std::max(widest, kCharWidth * static_cast<int>(grid.Cell(col, row).size()));
                       grid.SetColWidth(col, widest + 10);
                     }};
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
    SGBuildingStoreySelectCell(model, ui, 0, storey, canSelect);
  }
  for (const StringGrid* grid : {&SGProject, &SGSite, &SGBuilding, &SGBuildingStorey, &SGSpace, &SGBldgElement})
    PrintGrid(out, *grid);
}

}  // namespace qto
