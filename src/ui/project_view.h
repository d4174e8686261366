// A loaded project on screen: the window's side of a load. Before the load the grids are emptied
// and the controls that must not change during it are disabled; after it the grids are filled
// from the model as the window shows a project (the project, site, building and storey grids,
// the titles of the space and element grids, the first storey's spaces and elements) and the
// report buttons are enabled. The grids hold nothing the model does not: they can be filled again
// from it at any time.
#pragma once

#include <string>

#include "load/quantity_takeoff.h"
#include "model/project_model.h"
#include "model/report_separator.h"
#include "text/log.h"
#include "ui/takeoff_controls.h"
#include "ui/layer.h"

namespace qto::ui {

// Back to one empty title cell at the default width, disabled: the titles are written into the
// first empty cell of a column, so the previous project's must go.
void ResetGrid(StringGrid& grid);

// Empties every grid and detaches the report tables: no project on show.
void ClearProjectView(const TakeoffGrids& grids);

// Fills the grids from the model; the report tables read it from now on.
void ShowProject(const ProjectModel& model, const TakeoffGrids& grids);

// The start of a load job: disables the open button, the separator group and the report buttons,
// empties the grids, and gives the load's options.
LoadOptions BeginLoad(TakeoffControls& ui);
// The end of a load job that succeeded: shows the project and enables the report buttons.
void FinishLoad(const ProjectModel& model, TakeoffControls& ui);

// A whole load job on the calling thread: BeginLoad, the load, FinishLoad. On an error the grids
// stay empty and the report buttons disabled.
ProjectModel OpenProject(TakeoffControls& ui, const std::string& exedir, const std::string& prjdir, const Log& log);

// The separator the next reports take: the group's choice, or `fallback` when it has none.
ReportSeparator ChosenSeparator(const RadioGroup& group, ReportSeparator fallback = kDefaultReportSeparator);

}  // namespace qto::ui
