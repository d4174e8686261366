// One report run for every front end: the command line, the several-models run and the window's
// buttons each ask WriteReports for the reports they want, in the formats they want, and get back
// the files written and what each report holds. A format is one writer and one row of
// kReportFormats; a request names a set of them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_model.h"
#include "model/report_separator.h"
#include "report/takeoff_reports.h"
#include "text/log.h"
#include "report/layer.h"

namespace qto::report {

// A set of small enumerators, one bit each.
template <typename Enum>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Enum> members) {
    for (const Enum member : members) bits_ |= Bit(member);
  }
  constexpr bool contains(Enum member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void insert(Enum member) { bits_ |= Bit(member); }
  constexpr bool operator==(const EnumSet&) const = default;

 private:
  static constexpr std::uint32_t Bit(Enum member) { return std::uint32_t{1} << static_cast<unsigned>(member); }
  std::uint32_t bits_ = 0;
};

// The take-off reports: spaces, building elements, and the elements' materials.
enum class ReportSubject : std::uint8_t { Spaces, BldgElements, Materials };
using ReportSubjects = EnumSet<ReportSubject>;
inline constexpr ReportSubjects kAllSubjects{ReportSubject::Spaces, ReportSubject::BldgElements,
                                            ReportSubject::Materials};

// A format the reports are written in: one row each in kReportFormats, in the order they are written.
enum class ReportFormat : std::uint8_t { Csv, Xlsx };
using ReportFormats = EnumSet<ReportFormat>;

// What a run is asked for: the writers' options (separator oFSep, trailing columns, byte-order
// mark, raw text), the formats, and which reports.
struct ReportRequest : ReportOptions {
  ReportFormats formats{ReportFormat::Csv};
  // Which reports; a format that holds both in one file (the workbook) writes both all the same.
  ReportSubjects subjects = kAllSubjects;
};

// One report as written: its file, and the sheet when the report is a sheet of the workbook.
struct WrittenReport {
  std::string path;
  ReportSummary summary;
  std::string sheet;
};

// What a run wrote. A report is told (summary, warning) in the first format of the request that
// holds it: the CSV file when CSV was asked for, else the workbook's sheet.
struct WrittenReports {
  WrittenReport space;        // empty path when not asked for
  WrittenReport bldgElement;  // empty path when not asked for
  WrittenReport material;     // empty path when not asked for
  std::string workbook;       // its path, when one was written
  std::vector<std::string> files;  // every file written, in the order written
};

// What a format's writer works with: it writes the asked reports of the model and records each
// through Record, which keeps and tells it (a warning when it has no rows) unless an earlier
// format of the request told it.
struct ReportRun {
  const ProjectModel& model;
  const ReportRequest& request;
  const Log& log;
  WrittenReports& written;
  ReportSubjects told{};

  void Record(ReportSubject subject, WrittenReport report);
  void Wrote(const std::string& path) { written.files.push_back(path); }
};

using ReportWriter = void (*)(ReportRun& run);

struct ReportFormatEntry {
  ReportFormat format;
  std::string_view name;  // as the command line names it
  ReportWriter write;
};

// The writers of the formats: the CSV reports asked for, "_Space_QTO.csv",
// "_BldgElement_QTO.csv" and "_Material_QTO.csv"; the workbook "_QTO.xlsx" with both reports as sheets.
void WriteCsvReports(ReportRun& run);
void WriteWorkbookReports(ReportRun& run);

inline constexpr std::array<ReportFormatEntry, 2> kReportFormats{{
    {ReportFormat::Csv, "csv", WriteCsvReports},
    {ReportFormat::Xlsx, "xlsx", WriteWorkbookReports},
}};

// Writes what the request asks into the model's folder, format by format in table order, each
// report to a temporary file, all renamed over the old ones together once every one is written
// (text::CommitGroup); a told report without rows is a warning in the log. Throws a file error
// naming the file that cannot be written; every earlier report then stays as it was.
WrittenReports WriteReports(const ProjectModel& model, const ReportRequest& request, const Log& log);

// The report's file name; and its name as the summary line and the warnings give it: the file
// name, with the sheet when the workbook holds it ("_QTO.xlsx Spaces").
std::string_view ReportFileName(const WrittenReport& report);
std::string ReportName(const WrittenReport& report);

}  // namespace qto::report
