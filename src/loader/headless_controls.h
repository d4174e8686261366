// The window's grids, buttons and separator group for a load that nobody draws (the command
// line): laid out and named as the window creates them, with text measured at a fixed width per
// byte so that column widths stay meaningful.
#pragma once

#include <algorithm>

#include "views/takeoff_controls.h"

namespace qto {

struct HeadlessControls {
  static constexpr int kCharWidth = 7;

  StringGrid SGProject{5, 5, 1};
  StringGrid SGSite{5, 5, 1};
  StringGrid SGBuilding{5, 5, 1};
  StringGrid SGBuildingStorey{5, 1, 0};
  StringGrid SGSpace{5, 1, 0};
  StringGrid SGBldgElement{5, 1, 0};
  Button BOpenProject;
  RadioGroup RGoFSep;
  Button BSpaceQTO;
  Button BBldgElementsQTO;
  TakeoffControls ui{SGProject, SGSite, SGBuilding, SGBuildingStorey, SGSpace, SGBldgElement,
                     BOpenProject, RGoFSep, BSpaceQTO, BBldgElementsQTO, [](StringGrid& grid, int col) {
                       int widest = 0;
                       for (int row = 0; row < grid.RowCount(); ++row)
                         widest = std::max(widest, kCharWidth * static_cast<int>(grid.Cell(col, row).size()));
                       grid.SetColWidth(col, widest + 10);
                     }};

  HeadlessControls() {
    SGProject.layout.name = "SGProject";
    SGSite.layout.name = "SGSite";
    SGBuilding.layout.name = "SGBuilding";
    SGBuildingStorey.layout.name = "SGBuildingStorey";
    SGSpace.layout.name = "SGSpace";
    SGBldgElement.layout.name = "SGBldgElement";
    RGoFSep.items = {"comma", "semicolon", "tab", "pipe"};
    RGoFSep.SetItemIndex(1);
  }
  HeadlessControls(const HeadlessControls&) = delete;
  HeadlessControls& operator=(const HeadlessControls&) = delete;
};

}  // namespace qto
