// The quantities measured on the geometry against the exporters' own, on the shared real exports:
// each sample is taken off twice, with the file's quantities alone and with the geometry's alone,
// and the two reports are compared element by element. The shares within 1 % and 5 % must stay at
// least where they stand; the elements that differ are printed per class, so that a change that
// moves them shows where.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

RunResult Qto(const std::string& arguments) { return test::Run(ShellQuote(BinDir() + "qto") + " " + arguments); }

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// How far the geometry's values come from the file's for one quantity, over the elements that
// have a nonzero file value.
struct Agreement {
  size_t compared = 0;
  size_t within1 = 0;
  size_t within2 = 0;
  size_t within5 = 0;
  std::map<std::string, size_t> differingByClass;  // beyond 5 %, or not measured

  double Share(size_t n) const { return compared ? static_cast<double>(n) / static_cast<double>(compared) : 1; }
};

// Doors and windows are left out: exporters leave glazing and panels out of their volumes.
const std::set<std::string> kLeftOut = {"IfcDoor", "IfcWindow", "IfcDoorStandardCase", "IfcWindowStandardCase"};

Agreement Compare(const ReportTable& file, const ReportTable& geometry, const std::string& quantity) {
  Agreement agreement;
  const auto column = file.column.find(quantity);
  if (column == file.column.end()) return agreement;
  for (size_t r = 1; r < file.rows.size(); ++r) {
    const std::vector<std::string>& row = file.rows[r];
    if (row.size() <= column->second || kLeftOut.contains(row[0])) continue;
    double exporter = 0;
    if (!Number(row[column->second], exporter) || exporter == 0) continue;
    ++agreement.compared;
    double measured = 0;
    if (!Number(geometry.Field("GlobalId", row[1], quantity), measured)) {
      ++agreement.differingByClass[row[0]];
      continue;
    }
    const double difference = std::abs(measured - exporter) / std::abs(exporter);
    agreement.within1 += difference <= 0.01;
    agreement.within2 += difference <= 0.02;
    agreement.within5 += difference <= 0.05;
    if (difference > 0.05) ++agreement.differingByClass[row[0]];
  }
  return agreement;
}

struct SampleTarget {
  const char* file;
  double volumeWithin1;  // share of NetVolume within 1 %
  double volumeWithin5;
  double coverage;       // share of element rows with a measured quantity
};

// Where each sample stands. Two of AC20-FZK-Haus's walls are clipped by bounded half-spaces whose
// boundary runs through them, measured by general solid booleans; LargeBuilding's unmeasured rows
// are trees without a solid and a roof that is only the sum of its parts. LargeBuilding's exporter
// writes side and floor areas of both faces, so areas are printed, not held to a share.
const std::vector<SampleTarget>& Targets() {
  static const std::vector<SampleTarget> targets = {
      {"AC20-FZK-Haus.ifc", 1.0, 1.0, 1.0},
      {"Schependomlaan-kalkzandsteen.ifc", 1.0, 1.0, 1.0},
      {"LargeBuilding.ifc", 1.0, 1.0, 0.89},
  };
  return targets;
}

class GeometryAgreement : public ::testing::TestWithParam<SampleTarget> {};

TEST_P(GeometryAgreement, MeasuredVolumesAgreeWithTheExporters) {
  const std::string samples = SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "the shared samples folder is missing: nothing to compare";
  const SampleTarget& target = GetParam();
  TempDir dir;
  const std::string model = (dir / target.file).string();
  fs::copy_file(fs::path(samples) / target.file, model);
  const std::string folder = ShellQuote(dir.path().string());
  const RunResult convert = Qto("convert " + ShellQuote(model));
  ASSERT_EQ(convert.exitCode, 0) << convert.err;
  ASSERT_EQ(Qto("takeoff --separator tab --quantities file " + folder).exitCode, 0);
  const ReportTable file(ReadFile(dir / "_BldgElement_QTO.csv"), '\t');
  const RunResult measured = Qto("takeoff --separator tab --quantities geometry " + folder);
  ASSERT_EQ(measured.exitCode, 0) << measured.err;
  const ReportTable geometry(ReadFile(dir / "_BldgElement_QTO.csv"), '\t');

  const Agreement volume = Compare(file, geometry, "NetVolume");
  std::cout << target.file << ": NetVolume of " << volume.compared << " elements, " << volume.within1
            << " within 1 %, " << volume.within5 << " within 5 %\n";
  for (const auto& [ifcClass, count] : volume.differingByClass)
    std::cout << "   " << ifcClass << ": " << count << " beyond 5 % or not measured\n";
  for (const char* area : {"NetSideArea", "GrossSideArea", "NetArea", "GrossArea", "GrossFootprintArea"}) {
    const Agreement a = Compare(file, geometry, area);
    if (a.compared) std::cout << "   " << area << ": " << a.compared << " compared, " << a.within2 << " within 2 %\n";
  }
  EXPECT_GE(volume.Share(volume.within1), target.volumeWithin1);
  EXPECT_GE(volume.Share(volume.within5), target.volumeWithin5);

  // Coverage: the element rows that the geometry gave a quantity.
  size_t measuredRows = 0;
  const auto source = geometry.column.find("QuantitySource");
  ASSERT_NE(source, geometry.column.end());
  for (size_t r = 1; r < geometry.rows.size(); ++r)
    measuredRows += geometry.rows[r].size() > source->second &&
                    geometry.rows[r][source->second].find("geometry") != std::string::npos;
  const double coverage = geometry.rows.size() > 1 ? static_cast<double>(measuredRows) / (geometry.rows.size() - 1) : 1;
  std::cout << "   " << measuredRows << " of " << geometry.rows.size() - 1 << " element rows measured\n";
  EXPECT_GE(coverage, target.coverage);
}

INSTANTIATE_TEST_SUITE_P(SharedSamples, GeometryAgreement, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<SampleTarget>& info) { return TestNameOfModel(info.param.file); });

}  // namespace
}  // namespace qto::test
