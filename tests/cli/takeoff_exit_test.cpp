// The end of `qto takeoff` and `qto run`: the process ends as soon as the reports are written and
// the paths are out, and a standard output that cannot take the paths still fails the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

struct ExitCase {
  const char* command;
  const char* redirect;  // of standard output
  int exitCode;
  const char* errorTail;  // how the last line on standard error begins
};

class TakeoffExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TakeoffExit, GivesTheExitCodeOfTheJob) {
  const ExitCase& c = GetParam();
  test::TempDir project;
  fs::copy_file(std::string(QTO_SOURCE_DIR) + "/samples/demo-house.ifc", project / "demo-house.ifc");
  if (std::string(c.command) == "takeoff") {
    const test::RunResult convert = test::Run(test::ShellQuote(test::BinDir() + "qto") + " convert " +
                                              test::ShellQuote((project / "demo-house.ifc").string()));
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
  }
  const std::string operand = std::string(c.command) == "takeoff" ? project.dir() : (project / "demo-house.ifc").string();
  // In braces, so that the redirection of the case wins over the one Run adds.
  const test::RunResult run = test::Run("{ " + test::ShellQuote(test::BinDir() + "qto") + " " + c.command + " " +
                                        test::ShellQuote(operand) + " " + c.redirect + "; }");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  std::string err = run.err;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  EXPECT_TRUE(err.substr(err.rfind('\n') + 1).starts_with(c.errorTail)) << err;
  // The reports are complete either way: the failure is only that nobody learnt where they are.
  EXPECT_FALSE(test::ReadFile(project / "_Space_QTO.csv").empty());
  EXPECT_FALSE(test::ReadFile(project / "_BldgElement_QTO.csv").empty());
  if (c.exitCode == 0) {
    EXPECT_EQ(run.out, project.dir() + "_Space_QTO.csv\n" + project.dir() + "_BldgElement_QTO.csv\n" +
                           project.dir() + "_Material_QTO.csv\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TakeoffExit,
    ::testing::Values(ExitCase{"takeoff", "", 0, "units: length m, "},
                      ExitCase{"run", "", 0, "units: length m, "},
                      ExitCase{"takeoff", ">/dev/full", 1, "qto: standard output: cannot write"},
                      ExitCase{"run", ">/dev/full", 1, "qto: standard output: cannot write"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
      return std::string(info.param.command) + (info.param.exitCode == 0 ? "_Done" : "_FullOutput");
    });

}  // namespace
}  // namespace qto::test
