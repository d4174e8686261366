// `qto browse`: the load, then the grids the window would show, filled by the ui layer from the
// model and printed; the space and element lists are the window's report tables, every column of
// the reports, in list order and without totals.
#include "app/browse.h"

#include "load/quantity_takeoff.h"
#include "text/error.h"
#include "ui/project_view.h"
#include "ui/storey_navigation.h"

namespace qto::app {

namespace {

void PrintGrid(std::ostream& out, const StringGrid& grid) {
  out << "== " << grid.layout.name << '\n';
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) out << (col ? "\t" : "") << grid.Cell(col, row);
    out << '\n';
  }
}

// A report table under its grid's name: the column titles, then a line per row.
void PrintTable(std::ostream& out, const StringGrid& grid, const ReportTable& table) {
  out << "== " << grid.layout.name << '\n';
  for (size_t col = 0; col < table.ColumnCount(); ++col) out << (col ? "\t" : "") << table.ColumnTitle(col);
  out << '\n';
  for (size_t row = 0; row < table.RowCount(); ++row) {
    const std::vector<std::string> fields = table.Line(row);
    for (size_t col = 0; col < fields.size(); ++col) out << (col ? "\t" : "") << fields[col];
    out << '\n';
  }
}

}  // namespace

void BrowseProject(const std::string& exedir, const std::string& prjdir, int storey, UnitsMode units,
                   std::ostream& out, const Log& log) {
  LoadOptions options;
  options.units = units;
  const ProjectModel model = QuantityTakeOff(prjdir, exedir, options, log);
  ProjectGrids grids;
  const TakeoffGrids view = grids.TableView();
  ShowProject(model, view);

  if (storey > 0) {
    const int storeys = static_cast<int>(model.BuildingStoreyData.size());
    // The storey grid's rows: the storeys, and the row of what is on no storey when there is some.
    if (storey >= view.SGBuildingStorey.RowCount()) {
      throw Error(prjdir + "IfcBuildingStorey.csv: no storey " + std::to_string(storey) + " (the project has " +
                  std::to_string(storeys) + ")");
    }
    bool canSelect = true;
    SGBuildingStoreySelectCell(model, view, 0, storey, canSelect);
  }
  for (const StringGrid* grid : {&view.SGProject, &view.SGSite, &view.SGBuilding, &view.SGBuildingStorey})
    PrintGrid(out, *grid);
  PrintTable(out, view.SGSpace, grids.spaceTable);
  PrintTable(out, view.SGBldgElement, grids.elementTable);
}

}  // namespace qto::app
