// Small bodies cut from real exports where the measuring once went wrong or gave up: `qto run` on
// each must give the value established independently of this program (the divergence volume of
// the faces, Pappus, the exporter and a second program agreeing), to half a unit of the value's
// last digit, and zeros exactly 0. The values are read from the computed-quantity file, in the
// project's units, so that a report's columns do not decide what is checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

struct Check {
  const char* product;  // the instance id of the space or element
  const char* name;     // the quantity
  double value;
  double tolerance;     // half a unit of the value's last digit; 0: exactly
};

struct FixtureCase {
  const char* fixture;  // in tests/fixtures/geometry
  std::vector<Check> checks;
};

void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.fixture; }

const std::vector<FixtureCase>& Cases() {
  static const std::vector<FixtureCase> cases = {
      // A covering whose body is a closed faceted brep, measured as a proxy with that brep is.
      {"vebo-covering-brep.ifc", {{"745", "GrossVolume", 0.0152379, 5e-8}}},
      // Closed face sets written with their faces turned either way: turned through shared edges.
      {"fbsm-closed-misoriented-wall.ifc", {{"5399", "GrossVolume", 25.8301172, 5e-8}}},
      {"fbsm-closed-misoriented-space.ifc", {{"2412", "GrossVolume", 18.1155, 5e-5}}},
      {"fbsm-closed-misoriented-covering.ifc", {{"337", "GrossVolume", 19.0621495, 5e-8}}},
      // Two shells, one of them with solids touching along edges and corners on others' edges.
      {"brep-nonmanifold-edges-wall.ifc", {{"39137", "GrossVolume", 0.327035, 5e-7}}},
      // An opening that takes the whole element leaves nothing, not rounding noise.
      {"fully-voided-wall-no-net.ifc", {{"484", "NetVolume", 0, 0}, {"484", "NetSideArea", 0, 0}}},
      {"fully-voided-wall-noise.ifc", {{"35596", "NetVolume", 0, 0}, {"35596", "NetSideArea", 0, 0}}},
      {"fully-voided-proxy-nothing.ifc", {{"51015", "NetVolume", 0, 0}}},
      {"fully-voided-proxy-noise.ifc", {{"157260", "NetVolume", 0, 0}}},
      // Angles in the unit the project assigns (radians), not in a degree the file only defines.
      {"angle-unassigned-degree-revolved.ifc", {{"17105", "GrossVolume", 0.0035995, 5e-8}}},
      {"angle-unassigned-degree-trimmed-param.ifc",
       {{"1267", "GrossArea", 0.00391416, 5e-9}, {"1267", "GrossVolume", 0.000587124, 5e-10}}},
      {"angle-assigned-radian-only-revolved.ifc", {{"17105", "GrossVolume", 0.0035995, 5e-8}}},
      // A trimmed circle from 359.78 degrees to 0, its ends rounded micrometres off its neighbours'.
      {"trimmed-circle-wraps-360.ifc", {{"3447", "GrossVolume", 0.00288397, 5e-9}}},
      // Booleans six deep, each cut's result the next one's first operand.
      {"nested-boolean-difference.ifc", {{"23411", "GrossVolume", 0.00581177, 5e-9}}},
      // Two bounded half-spaces each over half a wall, drawn along the wall's faces: the second cut's
      // operand is the first cut's result.
      {"pbhs-partial-boundary.ifc", {{"306", "NetVolume", 12.6026, 5e-5}}},
      // Aggregates without a body of their own: the sum of their parts' volumes.
      {"aggregate-no-body-sum-of-parts.ifc",
       {{"1337", "GrossVolume", 10.528875, 5e-7}, {"1337", "NetVolume", 10.528875, 5e-7}}},
      {"assembly-no-body-tekla.ifc", {{"32", "GrossVolume", 0.199683, 5e-7}}},
      // Where the exact profile beats the exporters' and a mesher's values.
      {"guard-lshape-fillet.ifc", {{"524", "GrossVolume", 0.0103492921, 5e-11}}},
      {"guard-circle-rod.ifc", {{"144", "GrossVolume", 8.15452e-05, 5e-11}}},
  };
  return cases;
}

// The computed-quantity file's values: product id and quantity name to value.
std::map<std::pair<std::string, std::string>, std::string> ComputedValues(const fs::path& file) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  const Lines lines = SplitLines(ReadFile(file));
  for (size_t i = 2; i < lines.size(); ++i) {
    const Lines fields = SplitFields(lines[i], '\t');
    if (fields.size() >= 4) values[{fields[0], fields[1]}] = fields[3];  // a fifth: the aggregate's source
  }
  return values;
}

fs::path Fixture(const char* name) { return fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / "geometry" / name; }

RunResult RunOn(const fs::path& ifc, const TempDir& dir, const std::string& options = "") {
  return test::Run(ShellQuote(BinDir() + "qto") + " run " + ShellQuote(ifc.string()) + " --out " +
                   ShellQuote(dir.path().string()) + options);
}

RunResult RunOnFixture(const char* fixture, const TempDir& dir) { return RunOn(Fixture(fixture), dir); }

double Number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  EXPECT_TRUE(!text.empty() && *end == '\0') << "'" << text << "'";
  return value;
}

class GeometryFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(GeometryFixture, GivesTheEstablishedValue) {
  const FixtureCase& c = GetParam();
  TempDir dir;
  const RunResult run = RunOnFixture(c.fixture, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto values = ComputedValues(dir / "IfcComputedQuantity.csv");
  for (const Check& check : c.checks) {
    const auto found = values.find({check.product, check.name});
    ASSERT_NE(found, values.end()) << c.fixture << ": no " << check.name << " of #" << check.product << "\n" << run.err;
    const double value = Number(found->second);
    if (check.tolerance == 0) EXPECT_EQ(value, check.value) << c.fixture << " " << check.name << ": " << found->second;
    else EXPECT_NEAR(value, check.value, check.tolerance) << c.fixture << " " << check.name << ": " << found->second;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GeometryFixture, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                           return TestNameOfModel(info.param.fixture);
                         });

// A roof brep with two openings: its net area is its roof faces less what the openings cut out of
// them, no longer left out.
TEST(GeometryFixtures, ARoofWithOpeningsGetsItsNetArea) {
  TempDir dir;
  const RunResult run = RunOnFixture("roof-brep-openings-no-netarea.ifc", dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto values = ComputedValues(dir / "IfcComputedQuantity.csv");
  ASSERT_TRUE(values.count({"1112", "NetArea"})) << run.err;
  const double gross = Number(values[{"1112", "GrossArea"}]);
  const double net = Number(values[{"1112", "NetArea"}]);
  // The openings are 4 x 2 and smaller, through a roof pitched about 25 degrees.
  EXPECT_LT(net, gross - 1);
  EXPECT_GT(net, gross - 2 * 8 / std::cos(0.5));
}

// The aggregate's row names its source "parts"; with one part left without a body the aggregate
// gets nothing rather than a short sum, and is counted among those without a body.
TEST(GeometryFixtures, AnAggregateIsTheSumOfItsPartsOnlyWhenEveryPartWasMeasured) {
  {
    TempDir dir;
    const RunResult run = RunOn(Fixture("aggregate-no-body-sum-of-parts.ifc"), dir, " --separator tab");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportTable report(ReadFile(dir / "_BldgElement_QTO.csv"), '\t');
    EXPECT_EQ(report.Field("GlobalId", "3WaiJWBPDEe8oyz6tpS9uR", "QuantitySource"), "parts");
    EXPECT_EQ(report.Field("GlobalId", "3WaiJWBPDEe8oyz6$pS9uR", "QuantitySource"), "geometry");
  }
  std::string ifc = ReadFile(Fixture("aggregate-no-body-sum-of-parts.ifc"));
  const std::string part = "'Pavimento:Latero Cementizio - 30 cm',#1411,#1396,";
  const size_t at = ifc.find(part);
  ASSERT_NE(at, std::string::npos);
  ifc.replace(at, part.size(), "'Pavimento:Latero Cementizio - 30 cm',#1411,$,");
  TempDir dir;
  WriteFile(dir / "m.ifc", ifc);
  const RunResult run = RunOn(dir / "m.ifc", dir, " -v");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("computed quantities: 1 of 3 spaces and elements; 2 without a body"), std::string::npos)
      << run.err;
  const auto values = ComputedValues(dir / "IfcComputedQuantity.csv");
  EXPECT_FALSE(values.count({"1337", "GrossVolume"}));
}

}  // namespace
}  // namespace qto::test
