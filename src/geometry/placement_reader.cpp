// Axis placements and transformation operators follow the schema's functions for their base axes
// (IfcBuildAxes, IfcBaseAxis with IfcFirstProjAxis and IfcSecondProjAxis): unset axes take their
// defaults and each axis is made orthogonal to the ones before it.
#include "geometry/placement_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace qto::geometry {

namespace {

// A point's attributes as exporters write them, "(x,y,z)" or "(x,y)": plain numbers between commas,
// read in one pass (faceted solids are mostly points). None for anything else, blanks or typed
// values say, which the general reading takes, so that both give the same for every text.
std::optional<Vec3> ReadPlainCoordinates(std::string_view attributes) {
  if (attributes.size() < 3 || attributes.front() != '(' || attributes.back() != ')') return std::nullopt;
  std::array<double, 3> coordinates{};
  size_t count = 0;
  std::string_view rest = attributes.substr(1, attributes.size() - 2);
  for (;;) {
    size_t length = 0;
    const std::optional<double> value = count < coordinates.size() ? ReadLeadingNumber(rest, length) : std::nullopt;
    if (!value) return std::nullopt;
    coordinates[count++] = *value;
    if (length == rest.size()) break;
    if (rest[length] != ',') return std::nullopt;
    rest.remove_prefix(length + 1);
  }
  return Vec3{coordinates[0], coordinates[1], coordinates[2]};
}

// Mapped items scale furniture, not the building: factors beyond these are broken figures.
constexpr double kMinScale = 1e-6;
constexpr double kMaxScale = 1e6;

bool IsSet(std::string_view value) { return !value.empty() && !IsUnset(value); }

// The unit vector along `v` less its part along `unitAxis`; none when nothing is left.
std::optional<Vec3> OrthogonalPart(Vec3 v, Vec3 unitAxis) {
  const Vec3 rest = v - Dot(v, unitAxis) * unitAxis;
  const double length = Length(rest);
  if (!(length > 1e-9 * Length(v)) || !std::isfinite(length)) return std::nullopt;
  return (1 / length) * rest;
}

Vec3 OptionalDirection(const ReadContext& context, std::string_view value, Vec3 otherwise) {
  return IsSet(value) ? ReadDirection(context, value) : otherwise;
}

double Scale(std::string_view value, double otherwise) {
  const double scale = ReadContext::NumberOr(value, otherwise);
  if (!(scale >= kMinScale && scale <= kMaxScale)) Fail(kBadGeometry);
  return scale;
}

Transform Placement3D(const ReadContext& context, const Attributes& a) {
  const Vec3 z = OptionalDirection(context, a[1], {0, 0, 1});
  std::optional<Vec3> x;
  if (IsSet(a[2])) {
    x = OrthogonalPart(ReadDirection(context, a[2]), z);
  } else {
    x = OrthogonalPart({1, 0, 0}, z);
    if (!x) x = OrthogonalPart({0, 1, 0}, z);  // an axis along x takes y as its reference
  }
  if (!x) Fail(kBadGeometry);  // a reference direction along the axis
  Transform t;
  t.origin = ReadPoint(context, a[0]);
  t.z = z;
  t.x = *x;
  t.y = Cross(z, *x);
  return t;
}

Transform2D Placement2D(const ReadContext& context, const Attributes& a) {
  const Vec3 x = OptionalDirection(context, a[1], {1, 0, 0});
  if (!(std::abs(x.z) < 1e-9) || !(Length(Vec2{x.x, x.y}) > 0.5)) Fail(kBadGeometry);
  const Vec2 x2 = (1 / Length(Vec2{x.x, x.y})) * Vec2{x.x, x.y};
  const Vec3 origin = ReadPoint(context, a[0]);
  Transform2D t;
  t.x = x2;
  t.y = {-x2.y, x2.x};
  t.origin = {origin.x, origin.y};
  return t;
}

Transform From2D(const Transform2D& t) {
  Transform result;
  result.x = {t.x.x, t.x.y, 0};
  result.y = {t.y.x, t.y.y, 0};
  result.origin = {t.origin.x, t.origin.y, 0};
  return result;
}

bool IsOperator3D(std::string_view entity) {
  return entity == "IFCCARTESIANTRANSFORMATIONOPERATOR3D" || entity == "IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM";
}

}  // namespace

Vec3 ReadPoint(const ReadContext& context, std::string_view reference) { return PointOf(context.Resolve(reference)); }

Vec3 PointOf(const StepInstance& point) {
  if (point.entity != "IFCCARTESIANPOINT") Fail(point.entity);
  if (const std::optional<Vec3> plain = ReadPlainCoordinates(point.attributes)) return *plain;
  std::array<double, 3> coordinates{};
  const std::optional<size_t> count = ReadNumbers(Attributes(point.attributes)[0], coordinates);
  if (!count || *count == 0) Fail(kBadGeometry);
  return {coordinates[0], coordinates[1], coordinates[2]};
}

Vec3 ReadDirection(const ReadContext& context, std::string_view reference) {
  const StepInstance direction = context.Resolve(reference);
  if (direction.entity != "IFCDIRECTION") Fail(direction.entity);
  std::array<double, 3> ratios{};
  const std::optional<size_t> count = ReadNumbers(Attributes(direction.attributes)[0], ratios);
  if (!count || *count < 2) Fail(kBadGeometry);
  const Vec3 v{ratios[0], ratios[1], ratios[2]};
  const double length = Length(v);
  if (!(length > 0) || !std::isfinite(length)) Fail(kBadGeometry);
  return (1 / length) * v;
}

Transform ReadAxis2Placement(const ReadContext& context, std::string_view reference) {
  if (IsUnset(reference)) return {};
  const StepInstance placement = context.Resolve(reference);
  if (placement.entity == "IFCAXIS2PLACEMENT3D") return Placement3D(context, Attributes(placement.attributes));
  if (placement.entity == "IFCAXIS2PLACEMENT2D") return From2D(Placement2D(context, Attributes(placement.attributes)));
  Fail(placement.entity);
}

Transform2D ReadAxis2Placement2D(const ReadContext& context, std::string_view reference) {
  if (IsUnset(reference)) return {};
  const StepInstance placement = context.Resolve(reference);
  if (placement.entity != "IFCAXIS2PLACEMENT2D") Fail(placement.entity);
  return Placement2D(context, Attributes(placement.attributes));
}

Transform ReadTransformationOperator(const ReadContext& context, std::string_view reference) {
  const StepInstance op = context.Resolve(reference);
  if (!IsOperator3D(op.entity)) Fail(op.entity);
  const Attributes a(op.attributes);
  // IfcBaseAxis in three dimensions: z first, then x off z, then y off both.
  const Vec3 u3 = OptionalDirection(context, a[4], {0, 0, 1});
  std::optional<Vec3> u1;
  if (IsSet(a[0])) {
    u1 = OrthogonalPart(ReadDirection(context, a[0]), u3);
  } else {
    u1 = OrthogonalPart({1, 0, 0}, u3);
    if (!u1) u1 = OrthogonalPart({0, 1, 0}, u3);
  }
  if (!u1) Fail(kBadGeometry);
  const Vec3 v2 = OptionalDirection(context, a[1], {0, 1, 0});
  std::optional<Vec3> u2 = OrthogonalPart(v2 - Dot(v2, u3) * u3, *u1);
  if (!u2 && !IsSet(a[1])) u2 = Cross(u3, *u1);  // the default y along z
  if (!u2) Fail(kBadGeometry);

  const bool nonUniform = op.entity.size() > std::string_view("IFCCARTESIANTRANSFORMATIONOPERATOR3D").size();
  const double scale = Scale(a[3], 1);
  const double scale2 = nonUniform ? Scale(a[5], scale) : scale;
  const double scale3 = nonUniform ? Scale(a[6], scale) : scale;
  Transform t;
  t.x = scale * *u1;
  t.y = scale2 * *u2;
  t.z = scale3 * u3;
  t.origin = ReadPoint(context, a[2]);
  return t;
}

Transform2D ReadTransformationOperator2D(const ReadContext& context, std::string_view reference) {
  const StepInstance op = context.Resolve(reference);
  const bool nonUniform = op.entity == "IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM";
  if (op.entity != "IFCCARTESIANTRANSFORMATIONOPERATOR2D" && !nonUniform) Fail(op.entity);
  const Attributes a(op.attributes);
  // IfcBaseAxis in two dimensions: Axis1 rules, Axis2 only picks the side of y.
  const auto planar = [&](std::string_view value) {
    const Vec3 d = ReadDirection(context, value);
    if (!(std::abs(d.z) < 1e-9)) Fail(kBadGeometry);
    return Vec2{d.x, d.y};
  };
  Vec2 u1{1, 0};
  Vec2 u2{0, 1};
  if (IsSet(a[0])) {
    u1 = planar(a[0]);
    u2 = {-u1.y, u1.x};
    if (IsSet(a[1]) && Dot(planar(a[1]), u2) < 0) u2 = -1 * u2;
  } else if (IsSet(a[1])) {
    u2 = planar(a[1]);
    u1 = {u2.y, -u2.x};
  }
  const double scale = Scale(a[3], 1);
  const double scale2 = nonUniform ? Scale(a[4], scale) : scale;
  const Vec3 origin = ReadPoint(context, a[2]);
  Transform2D t;
  t.x = scale * u1;
  t.y = scale2 * u2;
  t.origin = {origin.x, origin.y};
  return t;
}

Transform ReadMappingOrigin(const ReadContext& context, std::string_view reference) {
  if (IsUnset(reference)) return {};
  const StepInstance origin = context.Resolve(reference);
  if (IsOperator3D(origin.entity)) return ReadTransformationOperator(context, reference);
  return ReadAxis2Placement(context, reference);
}

PlacementReader::Frame PlacementReader::World(const ReadContext& context, std::int64_t placementId) {
  if (const auto known = frames_.find(placementId); known != frames_.end()) return known->second;

  // Walk up PlacementRelTo until a known frame or the world, keeping each link's relative
  // placement; then place the links from the top down and keep every frame on the way.
  chain_.clear();
  Frame base{Transform{}, {}};
  for (std::int64_t id = placementId;;) {
    if (const auto known = frames_.find(id); known != frames_.end()) {
      base = known->second;
      break;
    }
    if (std::any_of(chain_.begin(), chain_.end(), [&](const auto& link) { return link.first == id; })) {
      base = {std::nullopt, kCyclicPlacement};
      break;
    }
    if (chain_.size() >= context.options().maxDepth) {
      base = {std::nullopt, kTooDeep};
      break;
    }
    const std::optional<StepInstance> placement = [&]() -> std::optional<StepInstance> {
      try {
        return context.Find(id);
      } catch (const Unreadable&) {
        return std::nullopt;
      }
    }();
    if (!placement) {
      base = {std::nullopt, kMissingReference};
      break;
    }
    if (placement->entity != "IFCLOCALPLACEMENT") {  // a grid or linear placement
      base = {std::nullopt, placement->entity};
      break;
    }
    const Attributes a(placement->attributes);
    chain_.emplace_back(id, a[1]);
    if (a[0].empty() || IsUnset(a[0])) break;
    const std::optional<std::int64_t> relativeTo = ReadReference(a[0]);
    if (!relativeTo) {
      base = {std::nullopt, kMissingReference};
      break;
    }
    id = *relativeTo;
  }

  for (auto link = chain_.rbegin(); link != chain_.rend(); ++link) {
    if (base.transform) {
      try {
        base.transform = Compose(*base.transform, ReadAxis2Placement(context, link->second));
      } catch (const Unreadable& unreadable) {
        base = {std::nullopt, unreadable.reason};
      }
    }
    frames_[link->first] = base;
  }
  return base;
}

}  // namespace qto::geometry
