// The shape reader on any STEP text: every "#id=" statement is indexed as the conversion indexes a
// file, and every instance that looks like a product (a 7th attribute that is a reference) is read
// with the placement and body it points to. Besides the sanitizers' findings, a solid whose figures
// are not finite or whose faces point past its vertices is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string_view>
#include <vector>

#include "geometry/shape_reader.h"
#include "geometry/step_values.h"

using namespace qto::geometry;

namespace {

// The statement starts of the text, outside strings, as (id, offset).
void IndexStatements(std::string_view text, StepInstances& instances, std::vector<std::int64_t>& ids) {
  instances.SetText(text, 1 << 16);
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') inString = !inString;
    if (inString || text[i] != '#') continue;
    size_t at = i + 1;
    std::int64_t id = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && id < (std::int64_t{1} << 40))
      id = id * 10 + (text[at++] - '0');
    if (at == i + 1) continue;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && text[at] == '=') {
      instances.Add(id, i);
      ids.push_back(id);
    }
  }
}

bool IsFinite(const Transform& t) { return IsFinite(t.x) && IsFinite(t.y) && IsFinite(t.z) && IsFinite(t.origin); }

void Check(const ProductShape& shape) {
  if (shape.placement && !IsFinite(*shape.placement)) std::abort();
  for (const Vec3& p : shape.axis)
    if (!IsFinite(p)) std::abort();
  for (const Solid& solid : shape.solids) {
    for (const Vec3& p : solid.mesh.vertices)
      if (!IsFinite(p)) std::abort();
    for (std::uint32_t corner : solid.mesh.corners)
      if (corner >= solid.mesh.vertices.size()) std::abort();
    if (!solid.mesh.faceEnds.empty() && solid.mesh.faceEnds.back() != solid.mesh.corners.size()) std::abort();
    if (solid.exactVolume && !std::isfinite(*solid.exactVolume)) std::abort();
    if (!std::isfinite(solid.curveLength)) std::abort();
    if (solid.sweep && (!std::isfinite(solid.sweep->length) || !std::isfinite(solid.sweep->profile.area))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StepInstances instances;
  std::vector<std::int64_t> ids;
  IndexStatements(text, instances, ids);

  ShapeReaderOptions options;
  options.radiansPerAngleUnit = std::numbers::pi / 180;
  options.maxVertices = 1 << 18;  // keeps each run short; the limit itself is what is tested
  ShapeReader reader(instances, options);
  for (std::int64_t id : ids) {
    const auto instance = instances.Find(id);
    if (!instance || !ReadReference(Attributes(instance->attributes)[6])) continue;
    Check(reader.ReadProduct(instance->attributes));
  }
  return 0;
}
