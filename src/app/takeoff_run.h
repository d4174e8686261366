// `qto takeoff` without the window: load a converted project and write the take-off reports into
// its folder through the report run (report/report_run.h), as "Open Project" followed by the
// report buttons would.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "load/quantity_takeoff.h"
#include "model/project_model.h"
#include "report/report_run.h"
#include "text/log.h"
#include "app/layer.h"

namespace qto::app {

// The words of --format: each format by its name, and "both" for all of them.
struct ReportFormatChoice {
  std::string_view name;
  ReportFormats value;
};
inline constexpr auto kReportFormatChoices = [] {
  std::array<ReportFormatChoice, kReportFormats.size() + 1> choices{};
  ReportFormats all;
  for (size_t i = 0; i < kReportFormats.size(); ++i) {
    choices[i] = {kReportFormats[i].name, {kReportFormats[i].format}};
    all.insert(kReportFormats[i].format);
  }
  choices.back() = {"both", all};
  return choices;
}();

// Loads the project in `prjdir` (with a trailing "/") into `model`, which holds it afterwards, and
// writes the reports the request asks for there, holding the folder's lock (text/folder_lock.h)
// throughout unless the caller holds it already. Throws an Error when the load fails or a report
// cannot be written; an earlier report then stays as it was.
WrittenReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              const LoadOptions& load, const ReportRequest& request, const Log& log,
                              bool folderLocked = false);

}  // namespace qto::app
