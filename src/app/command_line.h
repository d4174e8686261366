// The command line `qto`: subcommands that run the engine's jobs without the window. Each
// subcommand is an entry of one table (its name, operand, options and handler), so that the
// parsing, the usage text and the help are shared; options may stand before or after the operand,
// as "--opt value" or "--opt=value".
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "app/layer.h"

namespace qto::app {

struct CommandLineContext {
  std::string exedir;             // the executable's folder with a trailing "/"
  bool stderrIsTerminal = false;  // a progress line is shown only on a terminal
  // The run is the whole process (`qto` itself, not a test calling in): a finished take-off then
  // ends the process at once, leaving the model's memory to the system.
  bool wholeProcess = false;
};

// An option of a subcommand: "--name value" or "--name=value", or a flag "--name" alone.
struct OptionEntry {
  std::string_view name;                 // without the leading "--"
  std::vector<std::string_view> values = {};  // the values allowed; empty: any value
  std::string_view placeholder = "VALUE";  // the value's name in the usage text
  std::string_view meaning = {};           // its line in the help
  bool flag = false;                       // takes no value; given, it is in the options as ""
  char letter = 0;                         // also "-" + letter, when not 0
};

struct ParsedArguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;
};

// A command line that does not fit the table: exit 2 with the usage text.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sorts `args[first...]` into operands and the options of `options`; "--" ends the options.
// Throws a UsageError for an unknown option, a missing or disallowed value, a value given to a
// flag, or an option given twice.
ParsedArguments ParseArguments(const std::vector<OptionEntry>& options, const std::vector<std::string>& args,
                               size_t first);

// The warnings of a run without --verbose, gathered by kind so that a model with thousands of them
// still gives a few lines. A warning is a log line holding "> Warning :"; its kind is its message
// with every path, file and class name it holds replaced by "*" (a file keeping its extension), so
// that 12 missing class files are one kind, and a text never seen before is still a kind of its
// own. A message that already counts per class ("...: 1591 IfcElementAssembly, 409 IfcPlate") is
// a kind of its own, written as it stands.
class WarningSummary {
 public:
  static constexpr size_t kMostLines = 12;  // with the summary lines and an error, under 20 in all
  static constexpr size_t kMostNames = 3;   // named on a kind's line before "..."

  // Keeps `line` when it is a warning; other lines are let go.
  void Add(std::string_view line);

  // One line per kind, in the order the kinds first came: "qto: warning: " and the message itself
  // when the kind has one, else the count of distinct messages, what they say and the first names.
  // Past kMostLines kinds, the last line counts the rest.
  std::vector<std::string> Lines() const;

 private:
  struct Kind {
    std::string key;
    std::string first;                          // the first message, for a kind of one
    std::vector<std::string> names;             // the first name of each message, the first few
    std::unordered_set<std::string> messages;   // distinct: a class that fails twice counts once
  };
  std::vector<Kind> kinds_;
  std::unordered_map<std::string, size_t> kindOfKey_;
};

// The context of this process: the folder of /proc/self/exe, whether standard error is a terminal,
// and wholeProcess.
CommandLineContext ProcessContext();

// Runs the command line `args` (without the program name). Errors, warnings and a line per report
// written go to `err`; with --verbose, every log line too, as it comes. Returns the exit code: 0 on success, 1 when the job fails ("qto: " and the message on `err`),
// 2 for a usage error (a short usage text on `err`).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineContext& context);
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qto::app
