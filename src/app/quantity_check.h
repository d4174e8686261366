// `qto check-quantities` without its conversion: load a converted project once with the file's
// quantities and once with the geometry's, and write "_QuantityCheck.csv" into its folder
// (report/quantity_check.h says what the file holds).
#pragma once

#include <string>
#include <vector>

#include "model/project_units.h"
#include "model/report_separator.h"
#include "report/quantity_check.h"
#include "text/log.h"
#include "app/layer.h"

namespace qto::app {

struct QuantityCheckRun {
  std::string path;
  QuantityCheckSummary summary;
  ProjectUnits units;  // of the values compared: the project's own
};

// Loads the project in `prjdir` (trailing "/") with the data files of `exedir` twice, logging both
// loads, and writes the check file with the given separator. A check without lines is a warning in
// the log. Throws an Error when a load fails (a folder converted without the geometry has no
// computed values) or the file cannot be written; an earlier check file then stays as it was.
QuantityCheckRun CheckQuantities(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                                 const Log& log);

// What standard output gets: a summary line per class and quantity, then the check file's path.
std::vector<std::string> CheckOutputLines(const QuantityCheckRun& run);

// "_QuantityCheck.csv: 57 rows", the line standard error gets.
std::string CheckSummaryLine(const QuantityCheckRun& run);

}  // namespace qto::app
