// The user guide and the program cannot drift apart: every option and command `qto --help`
// prints is named in docs/user-guide.md, and every `qto` command the guide names exists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/test_support.h"

namespace qto::test {
namespace {

const std::string kGuidePath = std::string(QTO_SOURCE_DIR) + "/docs/user-guide.md";

// The long options a help text names ("--separator"), and its commands (the first word of each
// line under "commands:").
std::set<std::string> OptionsOf(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*[a-z]");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert(it->str());
  return options;
}

std::set<std::string> CommandsOfHelp(const std::string& help) {
  std::set<std::string> commands;
  const std::regex line("\n  ([a-z][a-z-]*) [A-Z]");
  for (std::sregex_iterator it(help.begin(), help.end(), line), end; it != end; ++it) commands.insert((*it)[1]);
  return commands;
}

// The commands the guide runs: "qto <command>" in its text (not an option "--qto DIR", nor a path
// ".../qto FILE").
std::set<std::string> CommandsOfGuide(const std::string& guide) {
  std::set<std::string> commands;
  const std::regex use("(^|[^-/\\w])qto ([a-z][a-z-]*)");
  for (std::sregex_iterator it(guide.begin(), guide.end(), use), end; it != end; ++it) commands.insert((*it)[2]);
  return commands;
}

// What the help names that the guide does not: options, and commands as "qto <command>".
std::set<std::string> Undocumented(const std::string& help, const std::string& guide) {
  std::set<std::string> missing;
  const std::set<std::string> documented = OptionsOf(guide);
  for (const std::string& option : OptionsOf(help))
    if (!documented.contains(option)) missing.insert(option);
  const std::set<std::string> run = CommandsOfGuide(guide);
  for (const std::string& command : CommandsOfHelp(help))
    if (!run.contains(command)) missing.insert("qto " + command);
  return missing;
}

std::string Help() {
  const RunResult result = Run(ShellQuote(BinDir() + "qto") + " --help");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

TEST(UserGuide, NamesEveryOptionAndCommandTheHelpPrints) {
  const std::string help = Help();
  ASSERT_FALSE(CommandsOfHelp(help).empty()) << help;
  ASSERT_TRUE(OptionsOf(help).contains("--separator")) << help;
  EXPECT_EQ(Undocumented(help, ReadFile(kGuidePath)), std::set<std::string>{});
}

// The check itself: an option or a command added to the program and not to the guide is found.
TEST(UserGuide, AnUndocumentedOptionOrCommandIsFound) {
  const std::string help = Help();
  const std::string guide = ReadFile(kGuidePath);
  const std::string planted = help + "  --no-such-option       takeoff: nothing\n" + "  measure FOLDER         nothing\n";
  EXPECT_EQ(Undocumented(planted, guide), (std::set<std::string>{"--no-such-option", "qto measure"}));
}

TEST(UserGuide, EveryCommandItNamesExists) {
  const std::set<std::string> commands = CommandsOfHelp(Help());
  for (const std::string& command : CommandsOfGuide(ReadFile(kGuidePath)))
    EXPECT_TRUE(commands.contains(command)) << "the guide names qto " << command << ", which qto does not have";
}

}  // namespace
}  // namespace qto::test
