#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "convert/conversion_run.h"
#include "app/browse.h"
#include "app/malloc_arenas.h"
#include "app/model_jobs.h"
#include "app/quantity_check.h"
#include "app/takeoff_run.h"
#include "model/project_model.h"
#include "text/error.h"
#include "text/folder_lock.h"

namespace qto::app {

namespace {

// The log of one run. With --verbose each line goes to standard error as it comes; without it, the
// warnings are gathered by kind and written once the run ends, well or not, and only a wait for
// the folder is told as it comes, so that a run that seems to hang says why.
class RunLog {
 public:
  RunLog(std::ostream& err, bool verbose) : err_(err), verbose_(verbose) {}

  bool Verbose() const { return verbose_; }
  // Locked: the load's steps that run beside each other hand over their lines one at a time today,
  // but a step that logs from a thread of its own must not corrupt the gathered warnings.
  void Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (verbose_ || line.find(kWaitingForFolder) != std::string_view::npos)
      err_ << line << '\n' << std::flush;
    else
      warnings_.Add(line);
  }
  Log Sink() {
    return [this](std::string_view line) { Write(line); };
  }
  // Writes the gathered warnings; a later call writes only those gathered since.
  void Finish() {
    std::lock_guard lock(mutex_);
    for (const std::string& line : warnings_.Lines()) err_ << line << '\n';
    warnings_ = {};
    err_.flush();
  }

 private:
  std::ostream& err_;
  bool verbose_;
  std::mutex mutex_;
  WarningSummary warnings_;
};

using Handler = int (*)(const ParsedArguments&, std::ostream& out, std::ostream& err, RunLog& log,
                        const CommandLineContext&);

struct Subcommand {
  std::string_view name;
  std::string_view operand;  // its name in the usage text; every subcommand takes exactly one
  std::vector<OptionEntry> options;  // its own; every subcommand also takes kCommonOptions
  std::string_view summary;
  Handler run;
  bool severalOperands = false;  // else exactly one
};

// Files above this size show a progress line on a terminal.
constexpr std::uint64_t kProgressThreshold = 4u << 20;

// The progress line sits on the terminal's last line; a log line first clears it, so that the log
// reads as if there were no progress line at all.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, std::string name) : err_(err), name_(std::move(name)) {}
  ~ProgressLine() { Clear(); }

  void Show(std::uint64_t done, std::uint64_t total) {
    const int percent = total ? static_cast<int>(done * 100 / total) : 100;
    char text[96];
    std::snprintf(text, sizeof text, ": %3d%% (%.1f of %.1f MB)", percent, done / 1048576.0, total / 1048576.0);
    err_ << "\r\x1b[K" << name_ << text << std::flush;
    shown_ = true;
  }
  void Clear() {
    if (shown_) err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& err_;
  std::string name_;
  bool shown_ = false;
};

// Converts the model's file into class files in its folder, made when missing. `log` takes the
// conversion's lines.
void MakeFolderOf(const ModelJob& job) {
  std::error_code made;
  std::filesystem::create_directories(job.folder, made);
  if (made) throw FileError(job.folder, "cannot make the folder: " + made.message());
}

void ConvertModel(const ModelJob& job, const ConversionOptions& options, std::ostream& err, RunLog& runLog,
                  const Log& log, const CommandLineContext& context) {
  MakeFolderOf(job);

  struct stat info {};
  const bool showProgress = context.stderrIsTerminal && ::stat(job.file.c_str(), &info) == 0 &&
                            static_cast<std::uint64_t>(info.st_size) > kProgressThreshold;
  ProgressLine progressLine(err, "reading " + job.name);
  const Log clearing = [&](std::string_view line) {
    if (runLog.Verbose()) progressLine.Clear();
    log(line);
  };
  Progress progress;
  if (showProgress) progress = [&](std::uint64_t done, std::uint64_t total) { progressLine.Show(done, total); };

  ConversionTables tables;
  try {
    ConvertsIfcFileToCsv(tables, context.exedir, job.source, job.name, job.folder, clearing, progress, options);
  } catch (const OtherModelError& other) {
    throw Error(other.folder + " holds the class files of " + other.held + "; converting " + other.converted +
                " there would replace them: give it a folder of its own with --out DIR, or --replace to replace "
                "them anyway");
  }
}

std::vector<ModelJob> JobsOf(const ParsedArguments& arguments) {
  const auto out = arguments.options.find("out");
  return ModelJobsOf(arguments.operands,
                     out == arguments.options.end() ? std::nullopt : std::optional<std::string>(out->second));
}

// The words of a table of named values ({name, value} entries), as an option allows them.
template <typename Table>
std::vector<std::string_view> NamesOf(const Table& table) {
  std::vector<std::string_view> names;
  for (const auto& entry : table) names.push_back(entry.name);
  return names;
}

// The value the option's word names in the table, or `fallback` when the option is not given.
template <typename Table, typename Value>
Value NamedOption(const ParsedArguments& arguments, const std::string& option, const Table& table,
                  Value fallback) {
  const auto given = arguments.options.find(option);
  if (given == arguments.options.end()) return fallback;
  for (const auto& entry : table)
    if (entry.name == given->second) return entry.value;
  throw UsageError("invalid value '" + given->second + "' for --" + option);
}

// The units of --units; the model's own when not given.
UnitsMode UnitsOption(const ParsedArguments& arguments) {
  return NamedOption(arguments, "units", kUnitsModes, UnitsMode::Model);
}

// A command that loads a converted project and converts none: its process allocates as a load
// does best (see UseOneMallocArena).
void LoadOnly(const CommandLineContext& context) {
  if (context.wholeProcess) UseOneMallocArena();
}

int RunBrowse(const ParsedArguments& arguments, std::ostream& out, std::ostream&, RunLog& log,
              const CommandLineContext& context) {
  LoadOnly(context);
  int storey = 0;  // none asked for: the first storey, or none in a project without storeys
  if (auto option = arguments.options.find("storey"); option != arguments.options.end()) {
    const std::string& text = option->second;
    size_t used = 0;
    try {
      storey = std::stoi(text, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != text.size() || text.empty() || storey < 1)
      throw UsageError("--storey takes a storey number from 1, not '" + text + "'");
  }
  BrowseProject(context.exedir, FolderOperand(arguments.operands.front()), storey, UnitsOption(arguments), out,
                log.Sink());
  return 0;
}

// The separator of --separator; semicolon, as the window starts, when not given.
ReportSeparator SeparatorOption(const ParsedArguments& arguments) {
  const auto option = arguments.options.find("separator");
  if (option == arguments.options.end()) return kDefaultReportSeparator;
  if (const auto separator = SeparatorNamed(option->second)) return *separator;
  throw UsageError("invalid value '" + option->second + "' for --separator");
}

// Where the quantities come from, by --quantities; the file's sets filled from the geometry when
// not given.
QuantitiesMode QuantitiesOption(const ParsedArguments& arguments) {
  return NamedOption(arguments, "quantities", kQuantitiesModes, QuantitiesMode::Fill);
}

// The geometry is measured unless --no-geometry or --quantities file says that nothing will use it.
ConversionOptions ConversionOptionsOf(const ParsedArguments& arguments) {
  ConversionOptions options;
  options.geometry = !arguments.options.contains("no-geometry") && QuantitiesOption(arguments) != QuantitiesMode::File;
  options.allowTruncated = arguments.options.contains("allow-truncated");
  options.replace = arguments.options.contains("replace");
  return options;
}

LoadOptions LoadOptionsOf(const ParsedArguments& arguments) {
  LoadOptions options;
  options.units = UnitsOption(arguments);
  options.quantities = QuantitiesOption(arguments);
  return options;
}

// What the reports are written as: the formats of --format (the CSV reports when not given), with
// the separator, trailing columns, byte-order mark and raw text asked for.
ReportRequest ReportRequestOf(const ParsedArguments& arguments) {
  ReportRequest request;
  request.formats = NamedOption(arguments, "format", kReportFormatChoices, ReportFormats{ReportFormat::Csv});
  request.oFSep = SeparatorOption(arguments);
  request.trailingColumns = !arguments.options.contains("no-trailing-columns");
  request.byteOrderMark = arguments.options.contains("bom");
  request.rawText = arguments.options.contains("raw-text");
  return request;
}

// The paths of the files written, one per line, in the order written: the reports, then the workbook.
void PrintPaths(const WrittenReports& reports, std::ostream& out) {
  for (const std::string& path : reports.files) out << path << '\n';
  out << std::flush;
}

// "_BldgElement_QTO.csv: 115 rows, 3 without any area, length or volume"
std::string SummaryLine(const WrittenReport& report) {
  const size_t rows = report.summary.rows;
  return ReportName(report) + ": " + std::to_string(rows) + (rows == 1 ? " row, " : " rows, ") +
         std::to_string(report.summary.rowsWithoutQuantity) + " without any area, length or volume";
}

// Ends the process with the exit code `qto` gives after a successful job, without running
// destructors: 1 when standard output could not take what was written, else 0.
[[noreturn]] void EndProcessAfterSuccess(std::ostream& out, std::ostream& err) {
  int code = 0;
  if (!out.flush()) {
    err << "qto: standard output: cannot write\n";
    code = 1;
  }
  err.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

// What a take-off of the class files in `folder` holds at its peak, about: twice their size.
std::size_t TakeoffBytes(const std::string& folder) {
  std::size_t bytes = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".csv") continue;
    std::error_code sized;
    const std::uintmax_t size = entry.file_size(sized);
    if (!sized) bytes += static_cast<std::size_t>(size);
  }
  return 2 * bytes;
}

// Once both reports are written: the warnings, a summary line per report on standard error, and
// the two report paths on standard output, one per line.
int TakeOffAndPrint(const std::string& folder, const ParsedArguments& arguments, std::ostream& out, std::ostream& err,
                    RunLog& log, const CommandLineContext& context, FolderLock* heldLock = nullptr) {
  // The model of a large project is millions of small blocks: freeing them one by one at the end
  // would cost a fifth of the run, so a run that is the whole process ends while it still holds
  // the model (the reports are written and closed by then).
  if (context.wholeProcess) KeepFreedMemoryForTheRun(TakeoffBytes(folder));
  auto model = std::make_unique<ProjectModel>();
  const WrittenReports reports = TakeOffProject(*model, context.exedir, folder, LoadOptionsOf(arguments),
                                                ReportRequestOf(arguments), log.Sink(), heldLock != nullptr);
  if (heldLock) heldLock->Release();  // before the process may end without unwinding
  log.Finish();
  err << SummaryLine(reports.space) << '\n' << SummaryLine(reports.bldgElement) << '\n';
  if (!reports.material.path.empty()) err << SummaryLine(reports.material) << '\n';
  err << UnitsLine(model->units) << '\n' << std::flush;
  PrintPaths(reports, out);
  if (context.wholeProcess) EndProcessAfterSuccess(out, err);
  return 0;
}

int RunTakeoff(const ParsedArguments& arguments, std::ostream& out, std::ostream& err, RunLog& log,
               const CommandLineContext& context) {
  LoadOnly(context);
  return TakeOffAndPrint(FolderOperand(arguments.operands.front()), arguments, out, err, log, context);
}

// Several models, one after another, each with all the cores: the log lines carry the model's file
// name, a model that fails is reported and the next goes on, and a table ends the run. Exit 1 when
// any failed.
int RunModels(const std::vector<ModelJob>& jobs, bool takeOff, const ParsedArguments& arguments, std::ostream& out,
              std::ostream& err, RunLog& runLog, const CommandLineContext& context) {
  std::vector<ModelOutcome> outcomes;
  for (const ModelJob& job : jobs) {
    ModelOutcome outcome{job.name, std::nullopt, ""};
    const Log log = [&](std::string_view line) { runLog.Write(job.name + ": " + std::string(line)); };
    try {
      // A conversion and its take-off are one run in the folder: no other comes between them.
      MakeFolderOf(job);
      const FolderLock lock(job.folder, log);
      ConversionOptions options = ConversionOptionsOf(arguments);
      options.folderLocked = true;
      ConvertModel(job, options, err, runLog, log, context);
      if (takeOff) {
        ProjectModel model;
        outcome.reports = TakeOffProject(model, context.exedir, job.folder, LoadOptionsOf(arguments),
                                         ReportRequestOf(arguments), log, true);
        PrintPaths(*outcome.reports, out);
      }
    } catch (const std::exception& error) {
      outcome.reports.reset();
      outcome.error = error.what();
      runLog.Finish();
      err << "qto: " << error.what() << '\n' << std::flush;
    }
    outcomes.push_back(std::move(outcome));
  }
  runLog.Finish();
  err << ModelTable(outcomes) << std::flush;
  return std::any_of(outcomes.begin(), outcomes.end(), [](const ModelOutcome& o) { return !o.error.empty(); }) ? 1 : 0;
}

int RunConvert(const ParsedArguments& arguments, std::ostream& out, std::ostream& err, RunLog& log,
               const CommandLineContext& context) {
  const std::vector<ModelJob> jobs = JobsOf(arguments);
  if (jobs.size() > 1) return RunModels(jobs, false, arguments, out, err, log, context);
  ConvertModel(jobs.front(), ConversionOptionsOf(arguments), err, log, log.Sink(), context);
  return 0;
}

int RunConvertAndTakeoff(const ParsedArguments& arguments, std::ostream& out, std::ostream& err, RunLog& log,
                         const CommandLineContext& context) {
  // A wrong separator is a usage error before an hour of conversion, not after it.
  SeparatorOption(arguments);
  const std::vector<ModelJob> jobs = JobsOf(arguments);
  if (jobs.size() > 1) return RunModels(jobs, true, arguments, out, err, log, context);
  // One run in the folder from the conversion to the last report: no other comes between them.
  MakeFolderOf(jobs.front());
  FolderLock lock(jobs.front().folder, log.Sink());
  ConversionOptions options = ConversionOptionsOf(arguments);
  options.folderLocked = true;
  ConvertModel(jobs.front(), options, err, log, log.Sink(), context);
  return TakeOffAndPrint(jobs.front().folder, arguments, out, err, log, context, &lock);
}

// Converts the file with the geometry and checks the file's quantities against the geometry's:
// a summary line per class and quantity on standard output, then the check file's path.
// Differences are findings, not failures.
int RunCheckQuantities(const ParsedArguments& arguments, std::ostream& out, std::ostream& err, RunLog& log,
                       const CommandLineContext& context) {
  const ReportSeparator separator = SeparatorOption(arguments);
  const ModelJob job = JobsOf(arguments).front();
  // The conversion and the check file are one run in the folder.
  MakeFolderOf(job);
  FolderLock lock(job.folder, log.Sink());
  ConvertModel(job, ConversionOptions{.geometry = true, .replace = arguments.options.contains("replace"), .folderLocked = true},
               err, log, log.Sink(), context);
  const QuantityCheckRun run = CheckQuantities(context.exedir, job.folder, separator, log.Sink());
  lock.Release();
  log.Finish();
  err << CheckSummaryLine(run) << '\n' << UnitsLine(run.units) << '\n' << std::flush;
  for (const std::string& line : CheckOutputLines(run)) out << line << '\n';
  out << std::flush;
  return 0;
}

const OptionEntry kSeparatorOption{.name = "separator",
                                   .values = SeparatorNames(),
                                   .placeholder = "S",
                                   .meaning = "the reports' field separator, semicolon by default"};
const OptionEntry kNoTrailingColumnsOption{
    .name = "no-trailing-columns",
    .meaning = "leave out the reports' trailing columns, QuantitySource, PartOf, NoQuantityReason, Material and "
               "MaterialSet",
    .flag = true};
const OptionEntry kUnitsOption{.name = "units",
                                .values = NamesOf(kUnitsModes),
                                .placeholder = "U",
                                .meaning = "values in the model's own units (the default) or in m, m², m³ and kg"};
const OptionEntry kOutOption{.name = "out",
                              .placeholder = "DIR",
                              .meaning = "write class files and reports into DIR instead of beside the IFC file; with "
                                         "several files, into DIR/<file name without extension>/"};
const OptionEntry kReplaceOption{.name = "replace",
                                  .meaning = "replace the class files of another IFC file in the folder (by default "
                                             "the conversion stops and says so)",
                                  .flag = true};
const OptionEntry kFormatOption{.name = "format",
                                 .values = NamesOf(kReportFormatChoices),
                                 .placeholder = "F",
                                 .meaning = "the two CSV reports (the default), the workbook _QTO.xlsx, or both"};
const OptionEntry kBomOption{.name = "bom",
                             .meaning = "begin each report with a UTF-8 byte-order mark, for Excel on Windows",
                             .flag = true};
const OptionEntry kRawTextOption{.name = "raw-text",
                                 .meaning = "write the CSV reports' texts as they are, even those beginning with = + - "
                                            "or @ that a spreadsheet would take for a formula (for programs that read "
                                            "the files)",
                                 .flag = true};
const OptionEntry kQuantitiesOption{
    .name = "quantities",
    .values = NamesOf(kQuantitiesModes),
    .placeholder = "Q",
    .meaning = "quantities from the file's sets alone, filled from the geometry where they say nothing (the "
               "default), from the geometry alone, or the file's checked on the geometry (the geometry's where "
               "they differ by more than 5 %)"};
const OptionEntry kNoGeometryOption{.name = "no-geometry",
                                    .meaning = "measure no quantities on the geometry (faster; the take-off then "
                                               "has the file's quantities only)",
                                    .flag = true};
const OptionEntry kAllowTruncatedOption{.name = "allow-truncated",
                                        .meaning = "take off a file cut short (no END-ISO-10303-21;) as far as it goes, "
                                                   "with a warning, instead of refusing it",
                                        .flag = true};
const OptionEntry kStoreyOption{.name = "storey",
                                .placeholder = "N",
                                .meaning = "print the spaces and elements of storey N, from 1 (the first by default)"};

// The options every subcommand takes.
const std::vector<OptionEntry> kCommonOptions = {
    {.name = "verbose", .meaning = "write the log of every step to standard error", .flag = true, .letter = 'v'},
};

// The options of the process as a whole, which stand alone instead of a subcommand.
const OptionEntry kProcessOptions[] = {
    {.name = "help", .meaning = "print this help", .flag = true, .letter = 'h'},
    {.name = "version", .meaning = "print the version", .flag = true},
};

// The table of subcommands. Later jobs slot in as entries.
const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"convert", "FILE.ifc...", {kOutOption, kReplaceOption, kNoGeometryOption, kAllowTruncatedOption}, "convert IFC files (.ifc or .ifczip) into class files in their folders", RunConvert, true},
      {"browse", "FOLDER", {kStoreyOption, kUnitsOption}, "load the converted project in FOLDER and print its grids, with the spaces and elements of storey N (the first by default)", RunBrowse},
      {"takeoff", "FOLDER", {kSeparatorOption, kNoTrailingColumnsOption, kUnitsOption, kQuantitiesOption, kFormatOption, kBomOption, kRawTextOption}, "load the converted project in FOLDER and write its take-off reports there", RunTakeoff},
      {"run", "FILE.ifc...", {kSeparatorOption, kNoTrailingColumnsOption, kUnitsOption, kQuantitiesOption, kFormatOption, kBomOption, kRawTextOption, kOutOption, kReplaceOption, kAllowTruncatedOption}, "convert IFC files, then write each one's take-off reports in its folder", RunConvertAndTakeoff, true},
      {"check-quantities", "FILE.ifc", {kSeparatorOption, kOutOption, kReplaceOption}, "convert an IFC file, then compare the quantities its sets give with those measured on its geometry, in _QuantityCheck.csv", RunCheckQuantities},
  };
  return table;
}

// "--name" as the help names an option: with its letter and its value's placeholder.
std::string OptionName(const OptionEntry& option) {
  std::string name = option.letter ? std::string("-") + option.letter + ", " : "";
  name += "--" + std::string(option.name);
  if (!option.flag) name += " " + std::string(option.placeholder);
  return name;
}

// The values an option allows, as "a|b|c".
std::string ValuesOf(const OptionEntry& option) {
  std::string text;
  for (size_t i = 0; i < option.values.size(); ++i) text += (i ? "|" : "") + std::string(option.values[i]);
  return text;
}

// What an option of a usage line looks like: "[--flag]", "[--name N]", "[--name a|b|c]".
std::string UsageOf(const OptionEntry& option) {
  if (option.flag) return " [--" + std::string(option.name) + "]";
  const std::string value = option.values.empty() ? std::string(option.placeholder) : ValuesOf(option);
  return " [--" + std::string(option.name) + " " + value + "]";
}

// A line of the help's two columns.
std::string HelpLine(std::string left, std::string_view meaning) {
  left = "  " + left;
  if (left.size() < 24) left.resize(24, ' ');
  return left + " " + std::string(meaning) + "\n";
}

// The usage lines list each subcommand's own options; the common ones are in OptionLines.
std::string UsageLines() {
  std::string text;
  bool first = true;
  for (const Subcommand& command : Subcommands()) {
    text += first ? "usage: qto " : "       qto ";
    first = false;
    text += std::string(command.name) + " " + std::string(command.operand);
    for (const OptionEntry& option : command.options) text += UsageOf(option);
    text += "\n";
  }
  text += "       qto --help | --version\n";
  return text;
}

// Every option with what it means, those of subcommands in the order the table first names them,
// each with the subcommands that take it.
std::string OptionLines() {
  std::vector<std::pair<const OptionEntry*, std::string>> listed;
  for (const Subcommand& command : Subcommands()) {
    for (const OptionEntry& option : command.options) {
      auto entry = std::find_if(listed.begin(), listed.end(),
                                [&](const auto& seen) { return seen.first->name == option.name; });
      if (entry == listed.end())
        listed.emplace_back(&option, std::string(command.name));
      else
        entry->second += ", " + std::string(command.name);
    }
  }
  std::string text = "options:\n";
  for (const auto& [option, commands] : listed) {
    std::string meaning = commands + ": " + std::string(option->meaning);
    if (!option->values.empty()) meaning += " (" + ValuesOf(*option) + ")";
    text += HelpLine(OptionName(*option), meaning);
  }
  for (const OptionEntry& option : kCommonOptions)
    text += HelpLine(OptionName(option), "every command: " + std::string(option.meaning));
  for (const OptionEntry& option : kProcessOptions) text += HelpLine(OptionName(option), option.meaning);
  return text;
}

std::string Usage() { return UsageLines() + "\n" + OptionLines(); }

std::string Help() {
  std::string text = UsageLines() + "\ncommands:\n";
  for (const Subcommand& command : Subcommands())
    text += HelpLine(std::string(command.name) + " " + std::string(command.operand), command.summary);
  text += "\n" + OptionLines();
  text +=
      "\nWithout --verbose, standard error gets only errors, warnings counted by kind and a line per\n"
      "report written. Exit status: 0 done, 1 failed, 2 usage error.\n";
  return text;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

ParsedArguments ParseArguments(const std::vector<OptionEntry>& options, const std::vector<std::string>& args,
                               size_t first) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionEntry* option = nullptr;
    size_t equals = std::string::npos;
    if (arg.starts_with("--")) {
      equals = arg.find('=');
      const std::string_view name = std::string_view(arg).substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      for (const OptionEntry& candidate : options)
        if (candidate.name == name) option = &candidate;
      if (!option) throw UsageError("unknown option --" + std::string(name));
    } else {
      for (const OptionEntry& candidate : options)
        if (candidate.letter && arg.size() == 2 && candidate.letter == arg[1]) option = &candidate;
      if (!option) throw UsageError("unknown option " + arg);
    }
    const std::string name(option->name);
    std::string value;
    if (option->flag) {
      if (equals != std::string::npos) throw UsageError("option --" + name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError("option --" + name + " needs a value");
    }
    if (!option->values.empty()) {
      bool allowed = false;
      for (std::string_view v : option->values) allowed = allowed || v == value;
      if (!allowed) throw UsageError("invalid value '" + value + "' for --" + name);
    }
    if (!parsed.options.emplace(name, value).second) throw UsageError("option --" + name + " given twice");
  }
  return parsed;
}

CommandLineContext ProcessContext() {
  CommandLineContext context;
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n > 0) {
    exe.resize(static_cast<size_t>(n));
    context.exedir = exe.substr(0, exe.rfind('/') + 1);
  } else {
    context.exedir = "./";
  }
  context.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  context.wholeProcess = true;
  return context;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineContext& context) {
  try {
    if (args.empty()) throw UsageError("no command given");
    if (IsHelp(args[0])) {
      out << Help();
      return 0;
    }
    if (args[0] == "--version") {
      out << "qto " << QTO_VERSION << "\n";
      return 0;
    }
    const Subcommand* command = nullptr;
    for (const Subcommand& candidate : Subcommands())
      if (candidate.name == args[0]) command = &candidate;
    if (!command) throw UsageError("unknown command '" + args[0] + "'");
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
      if (IsHelp(args[i])) {
        out << Help();
        return 0;
      }
    }
    std::vector<OptionEntry> options = command->options;
    options.insert(options.end(), kCommonOptions.begin(), kCommonOptions.end());
    const ParsedArguments parsed = ParseArguments(options, args, 1);
    if (parsed.operands.empty())
      throw UsageError(std::string(command->name) + " needs " + std::string(command->operand));
    if (parsed.operands.size() > 1 && !command->severalOperands)
      throw UsageError("too many operands: " + parsed.operands[1]);
    RunLog log(err, parsed.options.contains("verbose"));
    int code = 0;
    try {
      code = command->run(parsed, out, err, log, context);
    } catch (...) {
      // What went wrong before the failure still counts: its warnings come before the error.
      log.Finish();
      throw;
    }
    log.Finish();
    return code;
  } catch (const UsageError& error) {
    err << "qto: " << error.what() << "\n" << Usage() << "Try 'qto --help' for more.\n";
    return 2;
  } catch (const std::exception& error) {
    err << "qto: " << error.what() << "\n";
    return 1;
  }
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommandLine(args, out, err, ProcessContext());
}

}  // namespace qto::app
