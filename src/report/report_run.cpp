// The run walks the table of formats, so that a format added there is written, told and listed
// like the others without a change here.
#include "report/report_run.h"

#include "report/material_report.h"
#include "report/takeoff_workbook.h"
#include "text/files.h"

namespace qto::report {

void ReportRun::Record(ReportSubject subject, WrittenReport report) {
  if (!request.subjects.contains(subject) || told.contains(subject)) return;
  told.insert(subject);
  WarnIfEmpty(report.summary, ReportName(report), log);
  static constexpr WrittenReport WrittenReports::*kOfSubject[] = {&WrittenReports::space, &WrittenReports::bldgElement,
                                                                  &WrittenReports::material};
  written.*kOfSubject[static_cast<size_t>(subject)] = std::move(report);
}

void WriteCsvReports(ReportRun& run) {
  struct CsvReport {
    ReportSubject subject;
    std::string (*path)(const ProjectModel&);
    ReportSummary (*output)(const ProjectModel&, const ReportOptions&);
  };
  static constexpr CsvReport kCsvReports[] = {
      {ReportSubject::Spaces, SpaceQTOPath, OutputSpaceQTO},
      {ReportSubject::BldgElements, BldgElementQTOPath, OutputBldgElementQTO},
      {ReportSubject::Materials, MaterialQTOPath, OutputMaterialQTO},
  };
  for (const CsvReport& report : kCsvReports) {
    if (!run.request.subjects.contains(report.subject)) continue;
    WrittenReport written{report.path(run.model), report.output(run.model, run.request), {}};
    run.Wrote(written.path);
    run.Record(report.subject, std::move(written));
  }
}

void WriteWorkbookReports(ReportRun& run) {
  const std::string path = TakeoffWorkbookPath(run.model);
  const WorkbookSummary sheets = WriteTakeoffWorkbook(run.model, run.request, path);
  run.written.workbook = path;
  run.Wrote(path);
  run.Record(ReportSubject::Spaces, {path, sheets.spaces, kSpaceSheetName});
  run.Record(ReportSubject::BldgElements, {path, sheets.bldgElements, kBldgElementSheetName});
  run.Record(ReportSubject::Materials, {path, sheets.materials, kMaterialSheetName});
}

WrittenReports WriteReports(const ProjectModel& model, const ReportRequest& request, const Log& log) {
  WrittenReports written;
  ReportRun run{model, request, log, written};
  // The files of the run are one set: each writer leaves its file closed beside its target, and
  // all are renamed into place once the last is written (renames only: nothing is copied).
  CommitGroup together;
  for (const ReportFormatEntry& entry : kReportFormats) {
    if (!request.formats.contains(entry.format)) continue;
    entry.write(run);
  }
  together.Commit();
  return written;
}

std::string_view ReportFileName(const WrittenReport& report) {
  const std::string_view path = report.path;
  return path.substr(path.rfind('/') + 1);
}

std::string ReportName(const WrittenReport& report) {
  std::string name(ReportFileName(report));
  return report.sheet.empty() ? name : name + " " + report.sheet;
}

}  // namespace qto::report
