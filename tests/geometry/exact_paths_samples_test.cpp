// The exact fast paths of the openings against the general booleans, on the shared real exports:
// for every element and opening of an IfcRelVoidsElement that both can measure, the volume the
// opening takes out must be the same within 1e-6 relative. Where the opening misses the element, the
// fast path's exact 0 meets the booleans' rounding (1e-16 on a duplex's walls): differences below a
// billionth of the opening's own volume are that noise. A round opening is left out: the fast path
// takes its exact circle, the booleans its tessellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "geometry/overlap_volume.h"
#include "geometry/shape_reader.h"
#include "geometry/solid_booleans.h"
#include "geometry/step_values.h"
#include "geometry/swept_solids.h"
#include "step_text.h"
#include "support/test_support.h"

namespace qto::geometry {
namespace {

using test::StepText;

bool HasCurves(const Solid& solid) {
  if (!solid.sweep) return false;
  const auto curved = [](const Loop& loop) {
    return std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
  };
  const Profile& profile = solid.sweep->profile;
  return profile.approximatedLoops || curved(profile.outer) ||
         std::any_of(profile.holes.begin(), profile.holes.end(), curved);
}

TEST(ExactPathsOnSamples, AgreeWithTheBooleansWhereBothMeasure) {
  const std::string dir = qto::test::SharedSamplesDir();
  if (dir.empty()) GTEST_SKIP() << "the shared samples folder is missing; set QTO_SHARED_SAMPLES to run this test";
  size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ifc") continue;
    const StepText text(qto::test::ReadFile(entry.path()));
    ShapeReader reader(text.instances());
    size_t pairs = 0;
    for (const std::int64_t relation : text.instances().IdsOf("IFCRELVOIDSELEMENT")) {
      const Attributes a(text.AttributesOf(relation));
      const auto element = ReadReference(a[4]);
      const auto opening = ReadReference(a[5]);
      if (!element || !opening) continue;
      const ProductShape body = reader.ReadProduct(text.AttributesOf(*element));
      const ProductShape hole = reader.ReadProduct(text.AttributesOf(*opening));
      if (!body.placement || !hole.placement) continue;
      const std::optional<Transform> toElement = Inverse(*body.placement);
      ASSERT_TRUE(toElement);
      for (const Solid& solid : body.solids) {
        for (const Solid& part : hole.solids) {
          if (HasCurves(solid) || HasCurves(part)) continue;
          const Solid inElement = Transformed(part, Compose(*toElement, *hole.placement));
          const std::optional<double> fast = OverlapVolume(solid, inElement);
          const std::optional<Mesh> cut = BooleanIntersection(solid.mesh, inElement.mesh);
          if (!fast || !cut) continue;
          const double general = Volume(*cut);
          const double noise = 1e-9 * std::abs(Volume(inElement.mesh));
          EXPECT_NEAR(*fast, general, std::max(1e-6 * std::max(std::abs(*fast), std::abs(general)), noise))
              << entry.path().filename() << ": element #" << *element << ", opening #" << *opening;
          ++pairs;
        }
      }
    }
    std::cout << entry.path().filename().string() << ": " << pairs << " element and opening pairs compared\n";
    compared += pairs;
  }
  if (compared == 0) GTEST_SKIP() << "no sample in " << dir << " has an opening both ways measure";
}

}  // namespace
}  // namespace qto::geometry
