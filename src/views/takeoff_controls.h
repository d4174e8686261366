// The window's controls that the project load and the storey navigation fill, handed over
// explicitly so that neither needs the window: the window (or a command-line run, or a test)
// owns them and passes references.
#pragma once

#include <functional>

#include "app/controls/controls.h"

namespace qto {

struct TakeoffControls {
  StringGrid& SGProject;
  StringGrid& SGSite;
  StringGrid& SGBuilding;
  StringGrid& SGBuildingStorey;
  StringGrid& SGSpace;
  StringGrid& SGBldgElement;
  Button& BOpenProject;
  RadioGroup& RGoFSep;
  Button& BSpaceQTO;
  Button& BBldgElementsQTO;
  // Sizes one column of a grid to its widest text; the window measures in the grid's font.
  std::function<void(StringGrid&, int)> Autosizecol;

  void AutosizeAll(StringGrid& grid) const {
    if (!Autosizecol) return;
    for (int col = 0; col < grid.ColCount(); ++col) Autosizecol(grid, col);
  }
};

}  // namespace qto
