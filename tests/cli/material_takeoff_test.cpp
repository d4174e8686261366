// Materials end to end: `qto run` on our hand-written fixtures (a wall of three layers
// with a door, a slab of two layers, a steel beam, a window of two constituents; the same wall in
// IFC2X3) gives each part the quantities worked out by hand, and each element its Material column.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

using Line = std::map<std::string, std::string>;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) {
    if (!part.empty() && part.back() == '\r') part.pop_back();
    parts.push_back(part);
  }
  return parts;
}

std::vector<Line> Lines(const std::string& report) {
  const std::vector<std::string> lines = Split(report, '\n');
  std::vector<Line> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], '\t');
  for (size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> fields = Split(lines[l], '\t');
    Line& row = rows.emplace_back();
    for (size_t f = 0; f < header.size(); ++f) row[header[f]] = f < fields.size() ? fields[f] : "";
  }
  return rows;
}

// Runs the fixture and keeps its two element reports, tab-separated: a QuantitySource of two sets
// holds "; ".
struct Fixture {
  explicit Fixture(const std::string& name) {
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / "materials" / name, dir / name);
    run = test::Run(ShellQuote(BinDir() + "qto") + " run --separator tab " + ShellQuote((dir / name).string()));
    parts = Lines(ReadFile(dir / "_Material_QTO.csv"));
    elements = Lines(ReadFile(dir / "_BldgElement_QTO.csv"));
  }
  TempDir dir;
  RunResult run;
  std::vector<Line> parts;
  std::vector<Line> elements;
};

struct PartCase {
  const char* element;  // Name
  const char* material;
  double thickness, area, length, volume, mass;  // NaN: empty
  const char* reason;
};

constexpr double kNone = NAN;

void ExpectNear(const std::string& field, double expected, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_EQ(field, "") << what;
    return;
  }
  ASSERT_FALSE(field.empty()) << what;
  EXPECT_NEAR(std::stod(field), expected, 1e-9) << what;
}

void ExpectParts(const std::vector<Line>& lines, const std::vector<PartCase>& cases) {
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Line& line = lines[i];
    const PartCase& c = cases[i];
    const std::string what = std::string(c.element) + " " + c.material;
    EXPECT_EQ(line.at("Name"), c.element);
    EXPECT_EQ(line.at("Material"), c.material);
    ExpectNear(line.at("Thickness (m)"), c.thickness, what + " thickness");
    ExpectNear(line.at("Area (m²)"), c.area, what + " area");
    ExpectNear(line.at("Length (m)"), c.length, what + " length");
    ExpectNear(line.at("Volume (m³)"), c.volume, what + " volume");
    ExpectNear(line.at("Mass (kg)"), c.mass, what + " mass");
    EXPECT_EQ(line.at("NoVolumeReason"), c.reason) << what;
  }
}

// The wall's net volume 3.692 m³ shared by thickness (0.24, 0.1, 0.015 of 0.355 m), so the layers
// add up to it; the slab has an area only: 20 m² × each thickness.
const std::vector<PartCase> kWall = {
    {"W1", "Kalkzandsteen", 0.24, 10.4, kNone, 2.496, 2.496 * 1800, ""},
    {"W1", "Isolatie", 0.1, 10.4, kNone, 1.04, 1.04 * 30, ""},
    {"W1", "Pleister", 0.015, 10.4, kNone, 0.156, 0.156 * 1400, ""},
};

TEST(MaterialTakeoff, TheIfc4FixtureGivesTheHandComputedQuantitiesOfEachPart) {
  Fixture f("materials-ifc4.ifc");
  ASSERT_EQ(f.run.exitCode, 0) << f.run.err;
  std::vector<PartCase> cases = kWall;
  cases.insert(cases.end(), {
                                {"S1", "Beton", 0.2, 20, kNone, 4, 9600, ""},
                                {"S1", "Dekvloer", 0.05, 20, kNone, 1, 2000, ""},
                                {"B1", "Staal S235", kNone, kNone, 6, 0.03228, 0.03228 * 7850, ""},
                                // The door's area is its opening's, measured from its sizes.
                                {"D1", "Eiken", kNone, 2.1, kNone, kNone, kNone, "no volume of the element"},
                                {"Wi1", "Hout", kNone, kNone, kNone, 0.02, 10, ""},
                                {"Wi1", "Glas", kNone, kNone, kNone, 0.03, 75, ""},
                            });
  ExpectParts(f.parts, cases);
}

TEST(MaterialTakeoff, TheIfc2x3WallReadsItsLayersThroughTheUsageAndItsDensitiesOfItsOwnClass) {
  Fixture f("materials-ifc2x3.ifc");
  ASSERT_EQ(f.run.exitCode, 0) << f.run.err;
  ExpectParts(f.parts, kWall);
}

TEST(MaterialTakeoff, EachElementNamesItsMaterialsInOrderAndTheirSet) {
  Fixture f("materials-ifc4.ifc");
  ASSERT_EQ(f.run.exitCode, 0) << f.run.err;
  struct Case {
    const char* element;
    const char* material;
    const char* set;
  };
  // Layers in order; the slab's set on its type; the beam's own profile set over its type's
  // concrete; a single material has no set.
  const Case cases[] = {
      {"W1", "Kalkzandsteen / Isolatie / Pleister", "Wall 355"},
      {"S1", "Beton / Dekvloer", "Floor 250"},
      {"B1", "Staal S235", "HEA200"},
      {"D1", "Eiken", ""},
      {"Wi1", "Hout / Glas", "Window 1000"},
  };
  ASSERT_EQ(f.elements.size(), std::size(cases));
  for (const Case& c : cases) {
    bool found = false;
    for (const Line& line : f.elements) {
      if (line.at("Name") != c.element) continue;
      found = true;
      EXPECT_EQ(line.at("Material"), c.material) << c.element;
      EXPECT_EQ(line.at("MaterialSet"), c.set) << c.element;
    }
    EXPECT_TRUE(found) << c.element;
  }
}

}  // namespace
}  // namespace qto::test
