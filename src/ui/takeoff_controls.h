// The window's controls that a take-off fills, handed over explicitly so that neither the grids'
// filling nor the storey navigation needs the window: the window (or a command-line run, or a
// test) owns them and passes references.
#pragma once

#include <array>
#include <functional>

#include "ui/controls.h"
#include "ui/report_table.h"
#include "ui/layer.h"

namespace qto::ui {

// The six grids of a loaded project.
struct TakeoffGrids {
  StringGrid& SGProject;
  StringGrid& SGSite;
  StringGrid& SGBuilding;
  StringGrid& SGBuildingStorey;
  StringGrid& SGSpace;
  StringGrid& SGBldgElement;
  // Sizes one column of a grid to its widest text; the window measures in the grid's font. None:
  // widths stay as they are.
  std::function<void(StringGrid&, int)> Autosizecol;
  // The report tables that list a storey's spaces and elements with every column of the reports
  // (the window, `qto browse`). None: SGSpace and SGBldgElement list them with their shown
  // attributes, cell by cell. With a table, its grid keeps only its title row and its enabling.
  ReportTable* spaceTable = nullptr;
  ReportTable* elementTable = nullptr;

  void AutosizeAll(StringGrid& grid) const {
    if (!Autosizecol) return;
    for (int col = 0; col < grid.ColCount(); ++col) Autosizecol(grid, col);
  }

  // In the window's order, top left to bottom.
  std::array<StringGrid*, 6> All() const {
    return {&SGProject, &SGSite, &SGBuilding, &SGBuildingStorey, &SGSpace, &SGBldgElement};
  }
};

// The grids with the buttons and the separator group that a load job steers.
struct TakeoffControls {
  TakeoffGrids grids;
  Button& BOpenProject;
  RadioGroup& RGoFSep;
  Button& BSpaceQTO;
  Button& BBldgElementsQTO;
};

// Six grids of their own, named and laid out as the window's: what `qto browse` prints.
struct ProjectGrids {
  StringGrid SGProject{5, 5, 1};
  StringGrid SGSite{5, 5, 1};
  StringGrid SGBuilding{5, 5, 1};
  StringGrid SGBuildingStorey{5, 1, 0};
  StringGrid SGSpace{5, 1, 0};
  StringGrid SGBldgElement{5, 1, 0};
  ReportTable spaceTable{ReportKind::Spaces};
  ReportTable elementTable{ReportKind::Elements};

  ProjectGrids() {
    SGProject.layout.name = "SGProject";
    SGSite.layout.name = "SGSite";
    SGBuilding.layout.name = "SGBuilding";
    SGBuildingStorey.layout.name = "SGBuildingStorey";
    SGSpace.layout.name = "SGSpace";
    SGBldgElement.layout.name = "SGBldgElement";
  }
  ProjectGrids(const ProjectGrids&) = delete;
  ProjectGrids& operator=(const ProjectGrids&) = delete;

  TakeoffGrids View(std::function<void(StringGrid&, int)> autosize = {}) {
    return {SGProject, SGSite, SGBuilding, SGBuildingStorey, SGSpace, SGBldgElement, std::move(autosize)};
  }
  // The same with the space and element lists as report tables.
  TakeoffGrids TableView(std::function<void(StringGrid&, int)> autosize = {}) {
    TakeoffGrids grids = View(std::move(autosize));
    grids.spaceTable = &spaceTable;
    grids.elementTable = &elementTable;
    return grids;
  }
};

}  // namespace qto::ui
