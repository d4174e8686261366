#include "app/quantity_check.h"

#include "load/quantity_takeoff.h"

namespace qto::app {

namespace {

ProjectModel Load(const std::string& exedir, const std::string& prjdir, QuantitiesMode quantities, const Log& log) {
  LoadOptions options;
  options.units = UnitsMode::Model;  // the file's values and the computed ones are both in these
  options.quantities = quantities;
  // The file's values alone leave rows empty by design: only the geometry's load says why.
  options.warnMissingQuantities = quantities != QuantitiesMode::File;
  return QuantityTakeOff(prjdir, exedir, options, log);
}

}  // namespace

QuantityCheckRun CheckQuantities(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                                 const Log& log) {
  // The file's values leave their model before the second load: one model is held at a time.
  log("quantity check: loading with the file's quantities");
  const ExporterQuantities exporter(Load(exedir, prjdir, QuantitiesMode::File, log));
  log("quantity check: loading with the geometry's quantities");
  const ProjectModel model = Load(exedir, prjdir, QuantitiesMode::Geometry, log);

  QuantityCheckRun run{QuantityCheckPath(model), WriteQuantityCheck(exporter, model, separator), model.units};
  WarnIfEmpty({.rows = run.summary.rows}, kQuantityCheckFileName, log);
  return run;
}

std::vector<std::string> CheckOutputLines(const QuantityCheckRun& run) {
  std::vector<std::string> lines;
  for (const QuantityCheckGroup& group : run.summary.groups) lines.push_back(SummaryText(group));
  lines.push_back(run.path);
  return lines;
}

// A count of 1 gives "1 row"; 0 and 2 give "0 rows" and "2 rows".
std::string CheckSummaryLine(const QuantityCheckRun& run) {
  const size_t rows = run.summary.rows;
  return std::string(kQuantityCheckFileName) + ": " + std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

}  // namespace qto::app
