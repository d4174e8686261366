// The window's controls that a take-off fills, handed over explicitly so that neither the grids'
// filling nor the storey navigation needs the window: the window (or a command-line run, or a
// test) owns them and passes references.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

#include "ui/controls.h"
#include "ui/report_table.h"
#include "ui/layer.h"

namespace qto::ui {

// The six grids of a loaded project, declared here once, in the window's order (top left to
// bottom): the name the window, the tests and `qto browse` know each by, the size it starts with,
// and its place in the window.
struct ProjectGridSpec {
  const char* name;
  int colCount;
  int rowCount;
  int fixedRows;
  int left, top, width, height;
};
inline constexpr size_t kProjectGridCount = 6;
inline constexpr std::array<ProjectGridSpec, kProjectGridCount> kProjectGridSpecs{{
    {"SGProject", 5, 5, 1, 463, 154, 426, 77},
    {"SGSite", 5, 5, 1, 463, 249, 426, 78},
    {"SGBuilding", 5, 5, 1, 463, 345, 426, 77},
    {"SGBuildingStorey", 5, 1, 0, 973, 154, 647, 185},
    {"SGSpace", 5, 1, 0, 973, 345, 647, 234},
    {"SGBldgElement", 5, 1, 0, 463, 585, 1290, 379},
}};
using ProjectGridPointers = std::array<StringGrid*, kProjectGridCount>;

// The six grids by name, bound in table order to grids that someone else owns.
struct ProjectGridNames {
  explicit ProjectGridNames(const ProjectGridPointers& grids)
      : SGProject(*grids[0]),
        SGSite(*grids[1]),
        SGBuilding(*grids[2]),
        SGBuildingStorey(*grids[3]),
        SGSpace(*grids[4]),
        SGBldgElement(*grids[5]) {}

  StringGrid& SGProject;
  StringGrid& SGSite;
  StringGrid& SGBuilding;
  StringGrid& SGBuildingStorey;
  StringGrid& SGSpace;
  StringGrid& SGBldgElement;

  // In table order.
  ProjectGridPointers All() const {
    return {&SGProject, &SGSite, &SGBuilding, &SGBuildingStorey, &SGSpace, &SGBldgElement};
  }
};

// The grids a load and the storey navigation fill, with how they are sized and listed.
struct TakeoffGrids : ProjectGridNames {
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
};

// The grids with the buttons and the separator group that a load job steers.
struct TakeoffControls {
  TakeoffGrids grids;
  Button& BOpenProject;
  RadioGroup& RGoFSep;
  Button& BSpaceQTO;
  Button& BBldgElementsQTO;
};

namespace detail {

template <size_t... I>
std::array<StringGrid, kProjectGridCount> MakeProjectGrids(std::index_sequence<I...>) {
  return {StringGrid(kProjectGridSpecs[I].colCount, kProjectGridSpecs[I].rowCount, kProjectGridSpecs[I].fixedRows)...};
}

// The grids themselves, made from the table and named by it; a base, so that they exist before
// the names are bound to them.
struct OwnedProjectGrids {
  std::array<StringGrid, kProjectGridCount> owned = MakeProjectGrids(std::make_index_sequence<kProjectGridCount>());

  OwnedProjectGrids() {
    for (size_t i = 0; i < kProjectGridCount; ++i) owned[i].layout.name = kProjectGridSpecs[i].name;
  }
  ProjectGridPointers Pointers() {
    ProjectGridPointers grids;
    for (size_t i = 0; i < kProjectGridCount; ++i) grids[i] = &owned[i];
    return grids;
  }
};

}  // namespace detail

// Six grids of their own, named as the table names them, with the report tables of the space and
// element lists: the window's, and what `qto browse` prints.
struct ProjectGrids : private detail::OwnedProjectGrids, ProjectGridNames {
  ReportTable spaceTable{ReportKind::Spaces};
  ReportTable elementTable{ReportKind::Elements};

  ProjectGrids() : ProjectGridNames(Pointers()) {}
  ProjectGrids(const ProjectGrids&) = delete;
  ProjectGrids& operator=(const ProjectGrids&) = delete;

  TakeoffGrids View(std::function<void(StringGrid&, int)> autosize = {}) {
    return TakeoffGrids{ProjectGridNames(Pointers()), std::move(autosize)};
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
