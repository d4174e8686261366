/*
 * Checks how arguments are split into operands and options, using a made-up table with a
 * restricted value, a free value and two flags. One test compares the parsed result of well-formed
 * lines, the other the exact error text of lines that do not fit the table.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// The options of a later subcommand: takeoff FOLDER [--separator comma|semicolon|tab|pipe], and
// the flags --no-trailing-columns and -v / --verbose.
const std::vector<OptionEntry> kTakeoffOptions = {{"separator", {"comma", "semicolon", "tab", "pipe"}},
                                                  {"storey", {}},
                                                  {.name = "no-trailing-columns", .flag = true},
                                                  {.name = "verbose", .flag = true, .letter = 'v'}};

// Options are keyed by their long name, however they were written, so -v is expected under
// "verbose"; a flag has an empty value.
struct ParseCase {
  std::vector<std::string> args;
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;
};

TEST(ParseArguments, OptionsStandBeforeOrAfterTheOperandInEitherForm) {
  // An empty value, as in --storey=, is kept as given because that option lists no permitted
  // values. After "--" even "--separator" is an operand.
  const ParseCase cases[] = {
      {{"takeoff", "dir/", "--separator", "tab"}, {"dir/"}, {{"separator", "tab"}}},
      {{"takeoff", "--separator=pipe", "dir/"}, {"dir/"}, {{"separator", "pipe"}}},
      {{"takeoff", "--storey", "2", "dir/", "--separator=comma"}, {"dir/"}, {{"separator", "comma"}, {"storey", "2"}}},
      {{"takeoff", "--storey=", "dir/"}, {"dir/"}, {{"storey", ""}}},
      {{"takeoff", "--", "--separator", "-"}, {"--separator", "-"}, {}},
      {{"takeoff"}, {}, {}},
      {{"takeoff", "-v", "dir/"}, {"dir/"}, {{"verbose", ""}}},
      {{"takeoff", "dir/", "--verbose", "--separator", "tab"}, {"dir/"}, {{"verbose", ""}, {"separator", "tab"}}},
      {{"takeoff", "--no-trailing-columns", "dir/", "-v"}, {"dir/"}, {{"no-trailing-columns", ""}, {"verbose", ""}}},
      {{"takeoff", "--", "-v"}, {"-v"}, {}},
  };
  for (const ParseCase& c : cases) {
    // Parsing starts at index 1, past the subcommand, which is why "takeoff" is not among the
    // operands.
    const ParsedArguments parsed = ParseArguments(kTakeoffOptions, c.args, 1);
    EXPECT_EQ(parsed.operands, c.operands) << c.args.size();
    EXPECT_EQ(parsed.options, c.options) << c.args.size();
  }
}

TEST(ParseArguments, MisfitsAreUsageErrors) {
  // Long names cannot be shortened and short flags cannot be combined, so -vv is reported whole. A
  // repeat is noticed across both spellings, -v and --verbose.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"takeoff", "dir/", "--separator"}, "option --separator needs a value"},
      {{"takeoff", "dir/", "--separator", "colon"}, "invalid value 'colon' for --separator"},
      {{"takeoff", "--separator=tab", "--separator=pipe"}, "option --separator given twice"},
      {{"takeoff", "--sep=tab"}, "unknown option --sep"},
      {{"takeoff", "-s", "tab"}, "unknown option -s"},
      {{"takeoff", "--verbose=yes", "dir/"}, "option --verbose takes no value"},
      {{"takeoff", "-v", "--verbose"}, "option --verbose given twice"},
      {{"takeoff", "-vv"}, "unknown option -vv"},
      {{"takeoff", "-n", "dir/"}, "unknown option -n"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseArguments(kTakeoffOptions, args, 1);
      // Records the missing error and goes on with the next case, where a fatal failure would end
      // the test.
      ADD_FAILURE() << "no error for " << message;
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

}  // namespace
}  // namespace qto::test
