// The file's values checked on the geometry: a value a unit factor or several times off the
// geometry's is counted in a warning on every run, and `--quantities checked` takes the
// geometry's value where the two differ by more than 5 %, its source naming the file's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

std::string Qto() { return ShellQuote(BinDir() + "qto"); }

// Our small house, whose living room (24 m² by 2.8 m) its exporter gave a volume in litres.
std::string HouseWithLitres() {
  std::string ifc = ReadFile(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc");
  const std::string volume = "#922=IFCQUANTITYVOLUME('GrossVolume',$,$,67.2,$);";
  const size_t at = ifc.find(volume);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) ifc.replace(at, volume.size(), "#922=IFCQUANTITYVOLUME('GrossVolume',$,$,67200.,$);");
  return ifc;
}

TEST(CheckedQuantities, AVolumeInLitresIsFlaggedAndCheckedReplacesIt) {
  struct Case {
    const char* options;
    const char* volume;  // the living room's GrossVolume in the space report
    const char* source;  // its QuantitySource holds this
    const char* warning;
  };
  const Case cases[] = {
      {"", "67200.0", "Qto_SpaceBaseQuantities",
       "qto: warning: 1 IfcSpace value of Qto_SpaceBaseQuantities differs from the geometry's by a factor of 1000 "
       "(--quantities checked takes the geometry's)"},
      {" --quantities checked", "67.2", "geometry (file Qto_SpaceBaseQuantities: 67200.0)",
       "qto: warning: 1 IfcSpace value of Qto_SpaceBaseQuantities differs from the geometry's by a factor of 1000"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "house.ifc", HouseWithLitres());
    const RunResult run =
        test::Run(Qto() + " run " + ShellQuote((dir / "house.ifc").string()) + " --separator tab" + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportTable report(ReadFile(dir / "_Space_QTO.csv"), '\t');
    EXPECT_EQ(report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "GrossVolume"), c.volume) << c.options;
    EXPECT_NE(report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "QuantitySource").find(c.source), std::string::npos)
        << c.options << ": " << report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "QuantitySource");
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.options << "\n" << run.err;
  }
}

// The house as it is: its values agree with the geometry, and the check changes no report.
TEST(CheckedQuantities, AModelWhoseValuesAgreeIsTakenOffAsWithFill) {
  TempDir fill;
  TempDir checked;
  const std::string house = ShellQuote((fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc").string());
  const RunResult a = test::Run(Qto() + " run " + house + " --out " + ShellQuote(fill.path().string()));
  const RunResult b = test::Run(Qto() + " run " + house + " --quantities checked --out " + ShellQuote(checked.path().string()));
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(b.err.find("from the geometry's by"), std::string::npos) << b.err;
  for (const char* report : {"_Space_QTO.csv", "_BldgElement_QTO.csv"})
    EXPECT_EQ(ReadFile(fill / report), ReadFile(checked / report)) << report;
}

// The rows of a report whose Net<measure> exceeds its Gross<measure>, as "GlobalId NetVolume";
// beyond the last digits of an exporter's text (0.0812909142679 net beside 0.0812909142676 gross).
std::vector<std::string> NetAboveGross(const fs::path& report) {
  const ReportTable table(ReadFile(report), '\t');
  std::vector<std::string> rows;
  const auto id = table.column.find("GlobalId");
  for (const auto& [name, gross] : table.column) {
    if (!name.starts_with("Gross")) continue;
    const auto net = table.column.find("Net" + name.substr(5));
    if (net == table.column.end()) continue;
    for (size_t r = 1; r < table.rows.size(); ++r) {
      const auto& row = table.rows[r];
      if (std::max(gross, net->second) >= row.size() || row[gross].empty() || row[net->second].empty()) continue;
      const double grossValue = std::stod(row[gross]);
      if (std::stod(row[net->second]) > grossValue + 1e-9 * std::abs(grossValue) + 1e-12)
        rows.push_back((id != table.column.end() && id->second < row.size() ? row[id->second] : "?") + " " + net->first);
    }
  }
  return rows;
}

std::vector<std::string> SharedModels() {
  std::vector<std::string> models;
  if (const std::string samples = SharedSamplesDir(); !samples.empty())
    for (const auto& entry : fs::directory_iterator(samples))
      if (entry.path().extension() == ".ifc") models.push_back(entry.path().string());
  std::sort(models.begin(), models.end());
  return models;
}

class SharedModel : public ::testing::TestWithParam<std::string> {};

// Checked, a row's gross and net of one measure come from one source, and no net exceeds its gross
// (the file's own pairs included, which a unit factor apart give way to the geometry's).
TEST_P(SharedModel, CheckedGivesNoNetAboveItsGross) {
  TempDir dir;
  const RunResult run = test::Run(Qto() + " run " + ShellQuote(GetParam()) + " --separator tab --quantities checked --out " +
                                  ShellQuote(dir.path().string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* report : {"_Space_QTO.csv", "_BldgElement_QTO.csv"})
    EXPECT_EQ(NetAboveGross(dir / report), std::vector<std::string>{}) << report;
}

INSTANTIATE_TEST_SUITE_P(Samples, SharedModel, ::testing::ValuesIn(SharedModels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return TestNameOfModel(fs::path(info.param).filename().string());
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SharedModel);

}  // namespace
}  // namespace qto::test
