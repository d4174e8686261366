// Storey navigation: the storey grid steers the window. Selecting a storey lists the spaces it
// aggregates in SGSpace and the building elements it contains in SGBldgElement, found through
// the relationship store and filled from the model's data tables. Nothing here logs or writes a
// file; a data fault (an unknown id, a class without a member entry) gives an empty grid row.
#pragma once

#include <string>
#include <string_view>

#include "model/project_model.h"
#include "ui/takeoff_controls.h"
#include "ui/layer.h"

namespace qto::ui {

// Empties every cell below the title row and scrolls back to the first data row.
void ClearStringGrid(StringGrid& Grid);

// Copies the first row of SpaceData (BldgElementData) whose id is the given one into the out
// record and returns true; leaves the record untouched and returns false when there is none.
bool GetSpaceDataRow(const ProjectModel& model, std::string_view SpaceId, TifcRow& SpaceRow);
bool GetBldgElementDataRow(const ProjectModel& model, std::string_view BldgElementId, TifcRow& BldgElementRow);

// Refill SGSpace / SGBldgElement with one row per id, in list order, under the titles the load
// wrote; an id without a data row gives an empty row.
void ViewSpaces(const ProjectModel& model, const TakeoffGrids& grids, const TRelIds& relatedIds);
void ViewBldgElements(const ProjectModel& model, const TakeoffGrids& grids, const TRelIds& relatedIds);

// The first cell of the storey grid's last row when some space or element is on no storey: that
// row lists them.
inline constexpr std::string_view kOffStoreyRow = "(not on a storey)";

// The spaces and the elements on the storey of that id, directly or through the objects they are
// part of or stand in (placement.h), in the order of their tables (elements class by class, in
// configuration order); the empty id lists those on no storey. A storey with none empties its
// grid down to the title row.
void SGSpaceRefresh(const ProjectModel& model, const TakeoffGrids& grids, std::string_view StoreyId);
void SGBldgElementRefresh(const ProjectModel& model, const TakeoffGrids& grids, std::string_view StoreyId);

// Cell-selection events. The storey grid's selects the whole row and shows that storey's spaces
// and elements, or those on no storey for the row kOffStoreyRow (row 0, or a storey without an
// id, changes nothing); the three upper grids' only
// select the whole row.
void SGBuildingStoreySelectCell(const ProjectModel& model, const TakeoffGrids& grids, int ACol, int ARow, bool& CanSelect);
void SGProjectSelectCell(const TakeoffGrids& grids, int ACol, int ARow, bool& CanSelect);
void SGSiteSelectCell(const TakeoffGrids& grids, int ACol, int ARow, bool& CanSelect);
void SGBuildingSelectCell(const TakeoffGrids& grids, int ACol, int ARow, bool& CanSelect);

}  // namespace qto::ui
