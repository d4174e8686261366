// Browsing a converted project without the window: the ui layer fills grids of its own from the
// loaded model, as it fills the window's, and the grids are printed as text, so that a script or a person at a terminal sees
// what the window would show.
#pragma once

#include <ostream>
#include <string>

#include "model/project_units.h"
#include "text/log.h"
#include "app/layer.h"

namespace qto::app {

// Loads the converted project in `prjdir` (with a trailing "/"), selects storey `storey` (1-based;
// 0 keeps the first, which the load shows) and prints the project, site, building, storey, space
// and element grids to `out`: for each a line "== " + the grid's name, then its rows from the
// title row on, cells joined by tabs. The space and element grids hold the columns of the reports
// (a measured column's title names its unit), and no totals. Throws an Error when the load fails or when the project has
// no storey of that number. The values are in `units` (load/measured_values.h).
void BrowseProject(const std::string& exedir, const std::string& prjdir, int storey, UnitsMode units,
                   std::ostream& out, const Log& log);

}  // namespace qto::app
