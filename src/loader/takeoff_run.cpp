/*
 * Loads a project into undrawn grids, writes its space and building-element reports and returns
 * their two paths; the shorter overload supplies a model that it drops afterwards.
 */
#include "loader/takeoff_run.h"

#include "loader/headless_controls.h"
#include "loader/quantity_takeoff.h"
#include "views/takeoff_reports.h"

namespace qto {

TakeoffReportPaths TakeOffProject(const std::string& exedir, const std::string& prjdir, int separator, const Log& log) {
  ProjectModel model;
  return TakeOffProject(model, exedir, prjdir, separator, log);
}

TakeoffReportPaths TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                                  int separator, const Log& log) {
  HeadlessControls c;
  // Replaces the constructor's semicolon (index 1) and must precede the load, which fixes the
  // separators.
  c.RGoFSep.SetItemIndex(separator);
  SubstitutionTables tables;
  QuantityTakeOff(model, tables, c.ui, exedir, prjdir, log);
  OutputSpaceQTO(model, c.SGBuildingStorey);
  OutputBldgElementQTO(model, c.SGBuildingStorey);
  return {SpaceQTOPath(model), BldgElementQTOPath(model)};
}

}  // namespace qto
