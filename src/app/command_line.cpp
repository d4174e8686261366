#include "app/command_line.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string_view>

#include "convert/conversion_run.h"
#include "app/browse.h"
#include "app/takeoff_run.h"
#include "model/project_model.h"
#include "text/error.h"

namespace qto::app {

namespace {

using Handler = int (*)(const ParsedArguments&, std::ostream& out, std::ostream& err,
                        const CommandLineContext&);

struct Subcommand {
  std::string_view name;
  std::string_view operand;  // its name in the usage text; every subcommand takes exactly one
  std::vector<OptionEntry> options;
  std::string_view summary;
  Handler run;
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

// Converts the file into class files in its folder and returns that folder, with a trailing "/".
std::string ConvertFile(std::string path, std::ostream& err, const CommandLineContext& context) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  struct stat info {};
  const bool showProgress = context.stderrIsTerminal && ::stat(path.c_str(), &info) == 0 &&
                            static_cast<std::uint64_t>(info.st_size) > kProgressThreshold;
  ProgressLine progressLine(err, "reading " + name);
  const Log log = [&](std::string_view line) {
    progressLine.Clear();
    err << line << '\n' << std::flush;
  };
  Progress progress;
  if (showProgress) progress = [&](std::uint64_t done, std::uint64_t total) { progressLine.Show(done, total); };

  ConversionTables tables;
  ConvertsIfcFileToCsv(tables, context.exedir, folder, name, log, progress);
  return folder;
}

int RunConvert(const ParsedArguments& arguments, std::ostream&, std::ostream& err,
               const CommandLineContext& context) {
  ConvertFile(arguments.operands.front(), err, context);
  return 0;
}

// A folder operand as the engine takes it: with one trailing "/".
std::string FolderOperand(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? folder : folder + "/";
}

Log StderrLog(std::ostream& err) {
  return [&err](std::string_view line) { err << line << '\n' << std::flush; };
}

int RunBrowse(const ParsedArguments& arguments, std::ostream& out, std::ostream& err,
              const CommandLineContext& context) {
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
  BrowseProject(context.exedir, FolderOperand(arguments.operands.front()), storey, out, StderrLog(err));
  return 0;
}

// The separator of --separator; semicolon, as the window starts, when not given.
ReportSeparator SeparatorOption(const ParsedArguments& arguments) {
  const auto option = arguments.options.find("separator");
  if (option == arguments.options.end()) return kDefaultReportSeparator;
  if (const auto separator = SeparatorNamed(option->second)) return *separator;
  throw UsageError("invalid value '" + option->second + "' for --separator");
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

// A take-off builds tables of hundreds of megabytes and lets them go only when the process ends.
// Memory freed on the way (a table's old buffer as it grows, a class file's text) is kept for the
// allocations that follow, instead of going back to the kernel and coming back page by page,
// cleared. Only for a run that is the whole process: the window frees a project for the next.
void KeepFreedMemoryForTheRun() {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 16 << 20);
}

// The two report paths on standard output, one per line, once both are written.
int TakeOffAndPrint(const std::string& folder, const ParsedArguments& arguments, std::ostream& out, std::ostream& err,
                    const CommandLineContext& context) {
  // The model of a large project is millions of small blocks: freeing them one by one at the end
  // would cost a fifth of the run, so a run that is the whole process ends while it still holds
  // the model (the reports are written and closed by then).
  if (context.wholeProcess) KeepFreedMemoryForTheRun();
  auto model = std::make_unique<ProjectModel>();
  const TakeoffReportPaths reports =
      TakeOffProject(*model, context.exedir, folder, SeparatorOption(arguments), StderrLog(err));
  out << reports.space << '\n' << reports.bldgElement << '\n' << std::flush;
  if (context.wholeProcess) EndProcessAfterSuccess(out, err);
  return 0;
}

int RunTakeoff(const ParsedArguments& arguments, std::ostream& out, std::ostream& err,
               const CommandLineContext& context) {
  return TakeOffAndPrint(FolderOperand(arguments.operands.front()), arguments, out, err, context);
}

int RunConvertAndTakeoff(const ParsedArguments& arguments, std::ostream& out, std::ostream& err,
                         const CommandLineContext& context) {
  // A wrong separator is a usage error before an hour of conversion, not after it.
  SeparatorOption(arguments);
  const std::string folder = ConvertFile(arguments.operands.front(), err, context);
  return TakeOffAndPrint(folder, arguments, out, err, context);
}

const OptionEntry kSeparatorOption{"separator", SeparatorNames()};

// The table of subcommands. Later jobs slot in as entries.
const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"convert", "FILE.ifc", {}, "convert an IFC file into class files in its folder", RunConvert},
      {"browse", "FOLDER", {{"storey", {}, "N"}}, "load the converted project in FOLDER and print its grids, with the spaces and elements of storey N (the first by default)", RunBrowse},
      {"takeoff", "FOLDER", {kSeparatorOption}, "load the converted project in FOLDER and write its two take-off reports there", RunTakeoff},
      {"run", "FILE.ifc", {kSeparatorOption}, "convert FILE.ifc, then write the two take-off reports in its folder", RunConvertAndTakeoff},
  };
  return table;
}

std::string Usage() {
  std::string text;
  bool first = true;
  for (const Subcommand& command : Subcommands()) {
    text += first ? "usage: qto " : "       qto ";
    first = false;
    text += std::string(command.name) + " " + std::string(command.operand);
    for (const OptionEntry& option : command.options) {
      text += " [--" + std::string(option.name) + " ";
      if (option.values.empty()) {
        text += option.placeholder;
      } else {
        for (size_t i = 0; i < option.values.size(); ++i) text += (i ? "|" : "") + std::string(option.values[i]);
      }
      text += "]";
    }
    text += "\n";
  }
  text += "       qto --help | --version\n";
  return text;
}

std::string Help() {
  std::string text = Usage() + "\n";
  for (const Subcommand& command : Subcommands()) {
    std::string left = "  " + std::string(command.name) + " " + std::string(command.operand);
    if (left.size() < 24) left.resize(24, ' ');
    text += left + " " + std::string(command.summary) + "\n";
  }
  text += "\nLog lines go to standard error. Exit status: 0 done, 1 failed, 2 usage error.\n";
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
    if (!arg.starts_with("--")) throw UsageError("unknown option " + arg);
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionEntry* option = nullptr;
    for (const OptionEntry& candidate : options)
      if (candidate.name == name) option = &candidate;
    if (!option) throw UsageError("unknown option --" + name);
    std::string value;
    if (equals != std::string::npos) {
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
    const ParsedArguments parsed = ParseArguments(command->options, args, 1);
    if (parsed.operands.empty())
      throw UsageError(std::string(command->name) + " needs " + std::string(command->operand));
    if (parsed.operands.size() > 1) throw UsageError("too many operands: " + parsed.operands[1]);
    return command->run(parsed, out, err, context);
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
