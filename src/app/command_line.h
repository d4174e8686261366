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
#include <vector>

#include "app/layer.h"
#include "app/warning_summary.h"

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
