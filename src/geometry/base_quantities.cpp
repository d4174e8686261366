#include "geometry/base_quantities.h"
#include "geometry/mesh_tools.h"
#include "geometry/overlap_volume.h"
#include "geometry/solid_booleans.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qto::geometry {

namespace {

constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kY{0, 1, 0};
constexpr Vec3 kZ{0, 0, 1};
constexpr double kPi = 3.14159265358979323846;

// The product's body taken together, and what its openings take out of it.
struct Body {
  Mesh mesh;
  std::optional<double> volume;   // when every solid is closed
  const Sweep* sweep = nullptr;   // the body is one prism
  std::optional<double> removed;  // by the openings; none when one could not be measured
  bool hasOpenings = false;
  std::span<const Solid> solids;
  std::span<const Solid> openings;
  std::span<const Vec3> axis;     // the 'Axis' representation's polyline

  double Size(Vec3 direction) const {
    const auto [low, high] = Extent(mesh, direction);
    return high - low;
  }
  std::optional<double> Thickness(Vec3 direction) const {
    if (!HasConstantThickness(mesh, direction)) return std::nullopt;
    return Size(direction);
  }
  // The prism's depth across its profile's plane, for an oblique one too.
  std::optional<double> SweepThickness() const {
    if (!sweep) return std::nullopt;
    return sweep->length * std::abs(Dot(sweep->axis, sweep->frame.z));
  }
  // Whether the prism is a right one: its axis along its profile's normal.
  bool RightPrism() const { return sweep && std::abs(Dot(sweep->axis, sweep->frame.z)) > 1 - 1e-9; }
  // What is left of a gross measure when the openings take out `removed` over `depth`.
  std::optional<double> Net(std::optional<double> gross, std::optional<double> depth) const {
    if (!gross) return std::nullopt;
    if (!hasOpenings) return gross;
    if (!removed || !depth || *depth <= 0) return std::nullopt;
    return *gross - *removed / *depth;
  }
  std::optional<double> NetVolume() const {
    if (!volume || !removed) return std::nullopt;
    return *volume - *removed;
  }
};

// Within this share of the body's size (its bounding diagonal, squared for areas, cubed for
// volumes) a measure is zero: what is left of a wall an opening takes whole, a face seen edge on.
// Rounding leaves 1e-16 of either sign there.
constexpr double kZeroWithinSize = 1e-9;

class Sink {
 public:
  explicit Sink(std::vector<MeasuredQuantity>& out) : out_(out) {}
  // The body's bounding diagonal, which sets what is zero; 0 before there is a body.
  void SetSize(double size) { size_ = size; }
  void Add(std::string_view name, MeasureKind kind, std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return;
    const double zero = kZeroWithinSize * std::pow(size_, static_cast<int>(kind) + 1);
    if (std::abs(*value) <= zero) out_.push_back({name, kind, 0.0});
    else if (*value > 0) out_.push_back({name, kind, *value});
  }
  void Length(std::string_view name, std::optional<double> value) { Add(name, MeasureKind::Length, value); }
  void Area(std::string_view name, std::optional<double> value) { Add(name, MeasureKind::Area, value); }
  void Volume(std::string_view name, std::optional<double> value) { Add(name, MeasureKind::Volume, value); }
  void Volumes(const Body& body) {
    Volume("GrossVolume", body.volume);
    Volume("NetVolume", body.NetVolume());
  }

 private:
  std::vector<MeasuredQuantity>& out_;
  double size_ = 0;
};

std::optional<double> PolylineLength(std::span<const Vec3> points) {
  if (points.size() < 2) return std::nullopt;
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += geometry::Length(points[i] - points[i - 1]);
  return length;
}

// The two sides of a rectangular profile, longer first; none for any other outline.
std::optional<std::pair<double, double>> RectangleSides(const Profile& profile) {
  const Loop& loop = profile.outer;
  if (loop.points.size() != 4 || !profile.holes.empty()) return std::nullopt;
  if (std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; })) return std::nullopt;
  std::array<double, 4> sides{};
  for (size_t i = 0; i < 4; ++i) {
    const Vec2 edge = loop.points[(i + 1) % 4] - loop.points[i];
    const Vec2 next = loop.points[(i + 2) % 4] - loop.points[(i + 1) % 4];
    sides[i] = geometry::Length(edge);
    if (std::abs(Dot(edge, next)) > 1e-9 * sides[i] * geometry::Length(next)) return std::nullopt;
  }
  return std::pair{std::max(sides[0], sides[1]), std::min(sides[0], sides[1])};
}

// A wall of constant thickness is measured on its middle plane: its length along the centre line
// is its footprint over its thickness, its side area its volume over its thickness, so that
// mitred or clipped ends count as much as they hold.
void Wall(const ProductFacts&, const Body& body, Sink& sink) {
  const std::optional<double> width = body.Thickness(kY);
  const double footprint = AreaFacing(body.mesh, kZ);
  std::optional<double> length = PolylineLength(body.axis);
  if (width && *width > 0) length = footprint / *width;
  sink.Length("Length", length ? *length : body.Size(kX));
  sink.Length("Width", width);
  sink.Length("Height", body.Thickness(kZ));
  sink.Area("GrossFootprintArea", footprint);
  // An opening through a wall rarely runs its full height; where one does, the file must say.
  sink.Area("NetFootprintArea", body.hasOpenings ? std::nullopt : std::optional(footprint));
  if (width && *width > 0) {
    if (body.volume) sink.Area("GrossSideArea", *body.volume / *width);
    if (const auto net = body.NetVolume()) sink.Area("NetSideArea", *net / *width);
  }
  sink.Volumes(body);
}

void SlabOrPlate(const Body& body, Sink& sink, bool slab) {
  const std::optional<double> thickness = body.sweep ? body.SweepThickness() : body.Thickness(kZ);
  std::optional<double> area;
  if (body.sweep) area = body.sweep->profile.area;
  else if (thickness) area = AreaFacing(body.mesh, kZ);
  sink.Length("Width", thickness);
  if (slab && body.sweep) {
    if (const auto sides = RectangleSides(body.sweep->profile)) {
      sink.Length("Length", sides->first);
      sink.Length("Depth", sides->second);
    }
  }
  if (body.sweep) sink.Length("Perimeter", body.sweep->profile.outerPerimeter);
  sink.Area("GrossArea", area);
  sink.Area("NetArea", body.Net(area, thickness));
  sink.Volumes(body);
}

void Slab(const ProductFacts&, const Body& body, Sink& sink) { SlabOrPlate(body, sink, true); }
void Plate(const ProductFacts&, const Body& body, Sink& sink) { SlabOrPlate(body, sink, false); }

// Faces up to a steep pitch are roof faces; the rest are edges and gables.
double RoofFacesArea(const Mesh& mesh) { return AreaOfFacesToward(mesh, kZ, 80 * kPi / 180); }

// The roof's faces left once its openings are cut out of it; none when the body is not one closed
// solid or a cut fails. The openings' sides are steeper than roof faces and do not count.
std::optional<double> NetRoofArea(const Body& body) {
  if (!body.hasOpenings) return RoofFacesArea(body.mesh);
  if (body.solids.size() != 1 || !body.volume) return std::nullopt;
  std::vector<Mesh> cuts;
  for (const Solid& opening : body.openings) {
    if (!opening.closed) return std::nullopt;
    cuts.push_back(opening.mesh);
  }
  const std::optional<Mesh> rest = BooleanDifferences(body.mesh, cuts);
  if (!rest) return std::nullopt;
  return RoofFacesArea(*rest);
}

void Roof(const ProductFacts&, const Body& body, Sink& sink) {
  sink.Area("GrossArea", RoofFacesArea(body.mesh));
  sink.Area("NetArea", NetRoofArea(body));
  sink.Area("ProjectedArea", AreaFacing(body.mesh, kZ));
}

// A covering swept from its outline, or a closed body of one thickness lying flat (a ceiling or a
// floor finish written as a brep): its area is its outline's. Its volume either way.
void Covering(const ProductFacts&, const Body& body, Sink& sink) {
  std::optional<double> thickness = body.SweepThickness();
  std::optional<double> area = body.sweep ? std::optional(body.sweep->profile.area) : std::nullopt;
  if (!body.sweep && body.volume && (thickness = body.Thickness(kZ))) area = AreaFacing(body.mesh, kZ);
  sink.Length("Width", thickness);
  sink.Area("GrossArea", area);
  sink.Area("NetArea", body.Net(area, thickness));
  sink.Volumes(body);
}

// A beam, column, member or pile: a profile along its axis.
void Linear(const ProductFacts&, const Body& body, Sink& sink) {
  if (body.RightPrism()) {
    const Sweep& sweep = *body.sweep;
    sink.Length("Length", sweep.length);
    sink.Area("CrossSectionArea", sweep.profile.area);
    sink.Area("OuterSurfaceArea", sweep.profile.outerPerimeter * sweep.length);
    const double gross = sweep.profile.perimeter * sweep.length + 2 * sweep.profile.area;
    sink.Area("GrossSurfaceArea", gross);
    sink.Area("NetSurfaceArea", body.hasOpenings ? std::nullopt : std::optional(gross));
  } else {
    sink.Length("Length", std::max({body.Size(kX), body.Size(kY), body.Size(kZ)}));
    if (body.volume) sink.Area("GrossSurfaceArea", SurfaceArea(body.mesh));
  }
  sink.Volumes(body);
}

void Footing(const ProductFacts&, const Body& body, Sink& sink) {
  sink.Length("Length", body.Size(kX));
  sink.Length("Width", body.Size(kY));
  sink.Length("Height", body.Size(kZ));
  if (body.RightPrism()) {
    sink.Area("CrossSectionArea", body.sweep->profile.area);
    sink.Area("OuterSurfaceArea", body.sweep->profile.outerPerimeter * body.sweep->length);
  }
  if (body.volume) sink.Area("GrossSurfaceArea", SurfaceArea(body.mesh));
  sink.Volumes(body);
}

// A door or a window: the opening it fills, by its own overall sizes.
void DoorOrWindow(const ProductFacts& facts, const Body&, Sink& sink) {
  const auto width = facts.overallWidth;
  const auto height = facts.overallHeight;
  sink.Length("Width", width);
  sink.Length("Height", height);
  if (width && height && *width > 0 && *height > 0) {
    sink.Length("Perimeter", 2 * (*width + *height));
    sink.Area("Area", *width * *height);
  }
}

void Railing(const ProductFacts&, const Body& body, Sink& sink) {
  // The handrail is the longest swept disk; posts and balusters are shorter ones.
  double longest = 0;
  for (const Solid& solid : body.solids) longest = std::max(longest, solid.curveLength);
  if (longest > 0) sink.Length("Length", longest);
  sink.Volumes(body);
}

void Proxy(const ProductFacts&, const Body& body, Sink& sink) {
  if (body.volume && !body.hasOpenings) sink.Area("NetSurfaceArea", SurfaceArea(body.mesh));
  sink.Volume("NetVolume", body.NetVolume());
}

void Space(const ProductFacts&, const Body& body, Sink& sink) {
  const double height = body.Size(kZ);
  sink.Length("Height", height);
  const double floor = AreaFacing(body.mesh, -kZ);
  sink.Area("GrossFloorArea", floor);
  sink.Area("NetFloorArea", floor);
  if (body.RightPrism() && std::abs(body.sweep->axis.z) > 1 - 1e-9) {
    const double perimeter = body.sweep->profile.outerPerimeter;
    sink.Length("GrossPerimeter", perimeter);
    sink.Length("NetPerimeter", perimeter);
    sink.Area("GrossWallArea", perimeter * body.sweep->length);
    sink.Area("NetWallArea", perimeter * body.sweep->length);
  }
  const double ceiling = AreaFacing(body.mesh, kZ);
  sink.Area("GrossCeilingArea", ceiling);
  sink.Area("NetCeilingArea", ceiling);
  sink.Volumes(body);
}

void VolumesOnly(const ProductFacts&, const Body& body, Sink& sink) { sink.Volumes(body); }

using Rule = void (*)(const ProductFacts&, const Body&, Sink&);

struct ClassRule {
  std::string_view ifcClass;
  Rule rule;
};

constexpr std::array kRules = std::to_array<ClassRule>({
    {"IfcWall", Wall},
    {"IfcWallStandardCase", Wall},
    {"IfcWallElementedCase", Wall},
    {"IfcSlab", Slab},
    {"IfcSlabStandardCase", Slab},
    {"IfcSlabElementedCase", Slab},
    {"IfcPlate", Plate},
    {"IfcPlateStandardCase", Plate},
    {"IfcRoof", Roof},
    {"IfcCovering", Covering},
    {"IfcBeam", Linear},
    {"IfcBeamStandardCase", Linear},
    {"IfcColumn", Linear},
    {"IfcColumnStandardCase", Linear},
    {"IfcMember", Linear},
    {"IfcMemberStandardCase", Linear},
    {"IfcPile", Linear},
    {"IfcFooting", Footing},
    {"IfcDoor", DoorOrWindow},
    {"IfcDoorStandardCase", DoorOrWindow},
    {"IfcWindow", DoorOrWindow},
    {"IfcWindowStandardCase", DoorOrWindow},
    {"IfcRailing", Railing},
    {"IfcBuildingElementProxy", Proxy},
    {"IfcSpace", Space},
});

Rule RuleOf(std::string_view ifcClass) {
  for (const ClassRule& entry : kRules)
    if (entry.ifcClass == ifcClass) return entry.rule;
  return VolumesOnly;
}

}  // namespace

Measurement MeasureBaseQuantities(const ProductFacts& facts, const ProductShape& shape,
                                  std::span<const Solid> openings) {
  Measurement measurement;
  Sink sink(measurement.quantities);
  const Rule rule = RuleOf(facts.ifcClass);
  // Without a body only what the product states of itself is measured.
  if (shape.solids.empty()) {
    if (rule == DoorOrWindow) rule(facts, Body{}, sink);
    return measurement;
  }
  Body body;
  body.solids = shape.solids;
  body.axis = shape.axis;
  bool closed = !shape.solids.empty();
  double volume = 0;
  for (const Solid& solid : shape.solids) {
    body.mesh.Append(solid.mesh);
    closed = closed && solid.closed;
    volume += solid.exactVolume ? *solid.exactVolume : Volume(solid.mesh);
  }
  if (closed) body.volume = volume;
  if (shape.solids.size() == 1 && shape.solids.front().sweep) body.sweep = &*shape.solids.front().sweep;
  sink.SetSize(BoundingDiagonal(body.mesh));

  body.hasOpenings = !openings.empty();
  body.openings = openings;
  double removed = 0;
  bool measured = true;
  for (const Solid& opening : openings) {
    for (const Solid& solid : shape.solids) {
      const std::optional<double> overlap = OverlapVolume(solid, opening);
      if (!overlap) measured = false;
      else removed += *overlap;
    }
  }
  if (measured) body.removed = removed;
  measurement.openingsUnmeasured = body.hasOpenings && !measured;
  rule(facts, body, sink);
  return measurement;
}

}  // namespace qto::geometry
