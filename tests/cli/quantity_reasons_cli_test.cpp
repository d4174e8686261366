// Every space and element row without an area, length or volume says why: its NoQuantityReason is
// empty exactly when the row has a quantity, and standard error counts each reason on a run
// without --verbose, so that the counts add up to the rows the summary finds without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

fs::path Fixture(const std::string& name) { return fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / "geometry" / name; }

std::string Qto() { return ShellQuote(BinDir() + "qto"); }

// The counts standard error gives per reason, of "elements" or "spaces".
std::map<std::string, size_t> ReasonCounts(const std::string& err, const std::string& rows) {
  std::map<std::string, size_t> counts;
  const std::regex line("qto: warning: ([0-9]+) (" + rows + "|" + rows.substr(0, rows.size() - 1) +
                        ") without a quantity: ([^\n]*)");
  for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
    counts[(*it)[3]] += std::stoul((*it)[1]);
  return counts;
}

// The report's rows without a quantity, as the run's summary counts them ("... 3 without any area").
size_t RowsWithoutQuantity(const std::string& out, const std::string& report) {
  const std::regex line(report + ": [0-9]+ rows?, ([0-9]+) without any area");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(out, match, line)) << out;
  return match.empty() ? 0 : std::stoul(match[1]);
}

// The reasons of a report's rows, counted; rows with a quantity under "".
std::map<std::string, size_t> ReportReasons(const fs::path& report) {
  const ReportTable table(ReadFile(report), '\t');
  std::map<std::string, size_t> counts;
  const auto column = table.column.find("NoQuantityReason");
  EXPECT_NE(column, table.column.end()) << report;
  if (column == table.column.end()) return counts;
  for (size_t r = 1; r < table.rows.size(); ++r)
    if (!table.rows[r].empty()) ++counts[column->second < table.rows[r].size() ? table.rows[r][column->second] : ""];
  return counts;
}

// Measured rows plus rows with a named reason are all rows, and the log's counts are the report's.
void ExpectEveryRowAccountedFor(const RunResult& run, const fs::path& dir) {
  struct Report {
    const char* file;
    const char* rows;
  };
  for (const Report report : {Report{"_Space_QTO.csv", "spaces"}, Report{"_BldgElement_QTO.csv", "elements"}}) {
    std::map<std::string, size_t> reasons = ReportReasons(dir / report.file);
    reasons.erase("");
    size_t named = 0;
    for (const auto& [reason, count] : reasons) named += count;
    EXPECT_EQ(named, RowsWithoutQuantity(run.out + run.err, report.file)) << report.file << "\n" << run.err;
    EXPECT_EQ(reasons, ReasonCounts(run.err, report.rows)) << report.file << "\n" << run.err;
  }
}

std::vector<std::string> Models() {
  std::vector<std::string> models;
  for (const auto& entry : fs::directory_iterator(fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / "geometry"))
    if (entry.path().extension() == ".ifc") models.push_back(entry.path().string());
  if (const std::string samples = SharedSamplesDir(); !samples.empty())
    for (const auto& entry : fs::directory_iterator(samples))
      if (entry.path().extension() == ".ifc") models.push_back(entry.path().string());
  std::sort(models.begin(), models.end());
  return models;
}

class EveryModel : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryModel, AccountsForEveryRowWithoutAQuantity) {
  TempDir dir;
  const RunResult run = test::Run(Qto() + " run " + ShellQuote(GetParam()) + " --separator tab --out " + ShellQuote(dir.path().string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectEveryRowAccountedFor(run, dir.path());
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::ValuesIn(Models()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return TestNameOfModel(fs::path(info.param).filename().string());
                         });

// The reasons the conversion and the load give, each on a small model: an aggregate of two slabs
// with one slab's body taken away, so that neither it nor the aggregate can be measured.
TEST(NoQuantityReason, NamesWhatTheConversionAndTheLoadFound) {
  std::string ifc = ReadFile(Fixture("aggregate-no-body-sum-of-parts.ifc"));
  const std::string part = "'Pavimento:Latero Cementizio - 30 cm',#1411,#1396,";
  const size_t at = ifc.find(part);
  ASSERT_NE(at, std::string::npos);
  ifc.replace(at, part.size(), "'Pavimento:Latero Cementizio - 30 cm',#1411,$,");
  struct Case {
    const char* convert;   // options of the conversion
    const char* takeoff;   // options of the take-off
    std::map<std::string, size_t> reasons;  // of the element report, "" the rows with a quantity
  };
  const Case cases[] = {
      {"", "", {{"", 1}, {"no body", 2}}},
      {"", " --quantities geometry", {{"", 1}, {"no body", 2}}},
      {"", " --quantities file", {{"quantities from the file only", 3}}},
      {" --no-geometry", "", {{"no IfcComputedQuantity.csv", 3}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "m.ifc", ifc);
    const RunResult convert = test::Run(Qto() + " convert " + ShellQuote((dir / "m.ifc").string()) + c.convert);
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    const RunResult run = test::Run(Qto() + " takeoff " + ShellQuote(dir.path().string()) + " --separator tab" + c.takeoff);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReportReasons(dir / "_BldgElement_QTO.csv"), c.reasons) << c.convert << c.takeoff << "\n" << run.err;
    ExpectEveryRowAccountedFor(run, dir.path());
  }
}

// A door is measured by its overall sizes, whatever its body: without them it says so.
TEST(NoQuantityReason, ADoorWithoutOverallSizesSaysSo) {
  TempDir dir;
  const std::string samples = SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "no shared samples";
  const RunResult run = test::Run(Qto() + " run " + ShellQuote(samples + "/Allplan-Smiley-West.ifc") + " --separator tab --out " +
                            ShellQuote(dir.path().string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ReportTable table(ReadFile(dir / "_BldgElement_QTO.csv"), '\t');
  EXPECT_EQ(table.Field("GlobalId", "0tLttARJ1F1esyGJSeaTmd", "NoQuantityReason"), "no OverallWidth or OverallHeight");
}

}  // namespace
}  // namespace qto::test
