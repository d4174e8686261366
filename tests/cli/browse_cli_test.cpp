// `qto browse` end to end: the real executable with the shipped data converts our sample house
// and prints the grids of a storey.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Each test converts its own copy of the sample in a temporary folder, so the class files land
// there and not among the sources.
class QtoBrowse : public ::testing::Test {
 protected:
  QtoBrowse() {
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir_ / "demo-house.ifc");
    const test::RunResult convert = Run("convert " + test::ShellQuote((dir_ / "demo-house.ifc").string()));
    // A constructor cannot use the ASSERT macros, since they return from the function; a failed
    // conversion is recorded here and the test body still runs.
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
  }
  test::RunResult Run(const std::string& arguments) {
    // The qualification matters: a plain Run would find this member and not the free function that
    // starts the shell command.
    return test::Run(test::ShellQuote(test::BinDir() + "qto") + " " + arguments);
  }
  // The rows printed under "== <grid>", up to the next grid.
  static std::string Block(const std::string& out, const std::string& grid) {
    // The line break is part of the search, so that SGBuilding does not find the title of
    // SGBuildingStorey.
    const size_t start = out.find("== " + grid + "\n");
    if (start == std::string::npos) return "";
    // 4 is "== " and the line break: for SGSpace the rows start 7 + 4 = 11 characters after the
    // title's start.
    const size_t from = start + grid.size() + 4;
    const size_t end = out.find("\n== ", from);
    // The +1 keeps the line break that closes the last row.
    return out.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
  }
  test::TempDir dir_;
};

TEST_F(QtoBrowse, PrintsEveryGridAndTheChosenStoreysSpaces) {
  const test::RunResult first = Run("browse " + test::ShellQuote(dir_.path().string()));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  for (const char* grid : {"SGProject", "SGSite", "SGBuilding", "SGBuildingStorey", "SGSpace", "SGBldgElement"})
    EXPECT_NE(Block(first.out, grid), "") << grid;
  // Without -v no log; the one warning says what the sample's bodiless walls and slabs lack.
  EXPECT_EQ(first.err, "qto: warning: 6 elements without a quantity: no body\n") << "without -v, no log";

  const std::string storeys = Block(first.out, "SGBuildingStorey");
  EXPECT_EQ(storeys.rfind("GlobalId\tName\t", 0), 0u) << storeys;
  EXPECT_NE(storeys.find("\tGround floor\t"), std::string::npos) << storeys;
  EXPECT_NE(storeys.find("\tUpper floor\t"), std::string::npos) << storeys;

  // The option may stand before the folder, in either form; storey 2 lists other spaces.
  const test::RunResult second = Run("--storey 2 " + test::ShellQuote(dir_.path().string()));
  const test::RunResult secondAgain = Run("browse " + test::ShellQuote(dir_.dir()) + " --storey=2");
  ASSERT_EQ(second.exitCode, 2) << "options come after the subcommand";
  ASSERT_EQ(secondAgain.exitCode, 0) << secondAgain.err;
  EXPECT_NE(Block(secondAgain.out, "SGSpace"), Block(first.out, "SGSpace"));
  EXPECT_EQ(Block(secondAgain.out, "SGBuildingStorey"), storeys);
}

TEST_F(QtoBrowse, BadStoreysAndFoldersAreErrors) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const std::string folder = test::ShellQuote(dir_.path().string());
  // 0 and "two" are no storey numbers and fail as usage with 2; storey 3 is well formed but not in
  // the house, which is a failure of the run with 1.
  const Case cases[] = {
      {"browse " + folder + " --storey 0", 2, "--storey"},
      {"browse " + folder + " --storey two", 2, "--storey"},
      {"browse " + folder + " --storey 3", 1, "storey"},
      {"browse " + test::ShellQuote((dir_ / "missing").string()), 1, "missing"},
  };
  for (const Case& c : cases) {
    const test::RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
    // Nothing may be printed before the error is found, so a caller never gets half a listing.
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

}  // namespace
}  // namespace qto::test
