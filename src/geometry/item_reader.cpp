// Representation items by kind. A solid less a half-space (walls under roofs) is cut by the plane,
// other booleans of two solids and half-spaces bounded through the solid are general booleans
// (solid_booleans.h); boxed half-spaces are named unread.
#include "geometry/item_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include "geometry/curve_reader.h"
#include "geometry/face_set_reader.h"
#include "geometry/mesh_tools.h"
#include "geometry/placement_reader.h"
#include "geometry/plane_clip.h"
#include "geometry/polygon.h"
#include "geometry/profile_reader.h"
#include "geometry/solid_booleans.h"
#include "geometry/swept_solids.h"

namespace qto::geometry {

namespace {

bool IsSet(std::string_view value) { return !value.empty() && !IsUnset(value); }

Solid Checked(std::optional<Solid> solid) {
  if (!solid) Fail(kBadGeometry);
  return std::move(*solid);
}

}  // namespace

const ItemReader::Kind ItemReader::kKinds[] = {
    {"IFCEXTRUDEDAREASOLID", &ItemReader::Extruded},
    {"IFCREVOLVEDAREASOLID", &ItemReader::Revolved},
    {"IFCSWEPTDISKSOLID", &ItemReader::SweptDisk},
    {"IFCFACETEDBREP", &ItemReader::FacetedBrep},
    {"IFCFACETEDBREPWITHVOIDS", &ItemReader::FacetedBrep},
    {"IFCFACEBASEDSURFACEMODEL", &ItemReader::SurfaceModel},
    {"IFCSHELLBASEDSURFACEMODEL", &ItemReader::SurfaceModel},
    {"IFCPOLYGONALFACESET", &ItemReader::PolygonalFaceSet},
    {"IFCTRIANGULATEDFACESET", &ItemReader::TriangulatedFaceSet},
    {"IFCTRIANGULATEDIRREGULARNETWORK", &ItemReader::TriangulatedFaceSet},
    {"IFCMAPPEDITEM", &ItemReader::Mapped},
    {"IFCBOOLEANCLIPPINGRESULT", &ItemReader::Clipping},
    {"IFCBOOLEANRESULT", &ItemReader::Clipping},
    {"IFCCSGSOLID", &ItemReader::CsgSolid},
    {"IFCBLOCK", &ItemReader::Block},
    {"IFCRIGHTCIRCULARCYLINDER", &ItemReader::Cylinder},
};

// The schema's spelling of the entity names the readers give as unread, for the log: the items
// this reader reads or leaves out, and the profiles, curves and point lists met under them. A
// name not listed here (IFCRIGHTCIRCULARCYLINDER) is logged as the file writes it.
constexpr std::array kEntitySpellings = std::to_array<std::string_view>({
    "IfcAdvancedBrep", "IfcAdvancedBrepWithVoids", "IfcBooleanResult", "IfcBooleanClippingResult",
    "IfcPolygonalBoundedHalfSpace", "IfcBoxedHalfSpace", "IfcHalfSpaceSolid", "IfcSurfaceCurveSweptAreaSolid",
    "IfcFixedReferenceSweptAreaSolid", "IfcExtrudedAreaSolidTapered", "IfcRevolvedAreaSolidTapered",
    "IfcSectionedSolid", "IfcSectionedSolidHorizontal", "IfcSectionedSpine", "IfcCsgSolid", "IfcBlock",
    "IfcBoundingBox", "IfcGeometricSet", "IfcGeometricCurveSet", "IfcCompositeProfileDef",
    "IfcSweptDiskSolidPolygonal", "IfcDirectrixCurveSweptAreaSolid", "IfcAnnotationFillArea", "IfcTextLiteral",
    "IfcPolyline", "IfcCompositeCurve", "IfcIndexedPolyCurve", "IfcTrimmedCurve", "IfcBSplineCurveWithKnots",
    "IfcBSplineSurfaceWithKnots", "IfcCylindricalSurface", "IfcTessellatedFaceSet", "IfcMappedItem",
    "IfcFacetedBrep", "IfcExtrudedAreaSolid", "IfcRevolvedAreaSolid", "IfcSweptDiskSolid",
    "IfcTriangulatedFaceSet", "IfcPolygonalFaceSet", "IfcFaceBasedSurfaceModel", "IfcShellBasedSurfaceModel",
    "IfcArbitraryClosedProfileDef", "IfcArbitraryProfileDefWithVoids", "IfcDerivedProfileDef",
    "IfcAsymmetricIShapeProfileDef", "IfcTrapeziumProfileDef", "IfcCenterLineProfileDef",
    "IfcArbitraryOpenProfileDef", "IfcCartesianPointList3D", "IfcCartesianPointList2D",
});

std::string SpelledEntity(std::string_view name) {
  for (const std::string_view spelling : kEntitySpellings) {
    if (spelling.size() != name.size()) continue;
    if (std::equal(spelling.begin(), spelling.end(), name.begin(),
                   [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; }))
      return std::string(spelling);
  }
  return std::string(name);
}

void ItemReader::ReadRepresentation(std::string_view reference, ItemSolids& out) {
  const ReadContext::Nesting nesting(context_);
  const StepInstance representation = context_.Resolve(reference);
  if (representation.entity != "IFCSHAPEREPRESENTATION") Fail(representation.entity);
  const std::optional<std::string_view> items = ReadList(Attributes(representation.attributes)[3]);
  if (!items) Fail(kBadGeometry);
  ValueCursor cursor(*items);
  while (const std::optional<std::string_view> item = cursor.Next()) {
    try {
      ReadItem(*item, out);
    } catch (const Unreadable& unreadable) {
      out.unread.push_back(unreadable.reason);
    }
  }
}

void ItemReader::ReadItem(std::string_view reference, ItemSolids& out) {
  const ReadContext::Nesting nesting(context_);
  const StepInstance item = context_.Resolve(reference);
  for (const Kind& kind : kKinds) {
    if (kind.entity == item.entity) return (this->*kind.read)(item, out);
  }
  Fail(item.entity);
}

void ItemReader::Extruded(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const Profile profile = ReadProfile(context_, a[0]);
  const Transform position = ReadAxis2Placement(context_, a[1]);
  const Vec3 direction = ReadDirection(context_, a[2]);
  Solid solid = Checked(ExtrudedSolid(profile, position, direction, ReadContext::Number(a[3])));
  context_.Charge(solid.mesh.vertices.size());
  out.solids.push_back(std::move(solid));
}

void ItemReader::Revolved(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const Profile profile = ReadProfile(context_, a[0]);
  const Transform position = ReadAxis2Placement(context_, a[1]);
  const StepInstance axis = context_.Resolve(a[2]);
  if (axis.entity != "IFCAXIS1PLACEMENT") Fail(axis.entity);
  const Attributes axisAttributes(axis.attributes);
  const Vec3 axisPoint = ReadPoint(context_, axisAttributes[0]);
  const Vec3 axisDirection = IsSet(axisAttributes[1]) ? ReadDirection(context_, axisAttributes[1]) : Vec3{0, 0, 1};
  double angle = ReadContext::Number(a[3]) * context_.options().radiansPerAngleUnit;
  // A full turn written in degrees may land a rounding above 2 pi.
  if (angle > 2 * std::numbers::pi && angle < 2 * std::numbers::pi * (1 + 1e-9)) angle = 2 * std::numbers::pi;
  Solid solid = Checked(RevolvedSolid(profile, position, axisPoint, axisDirection, angle));
  context_.Charge(solid.mesh.vertices.size());
  out.solids.push_back(std::move(solid));
}

void ItemReader::SweptDisk(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const std::vector<Vec3> directrix = ReadPolyline(context_, a[0]);
  // A polyline's parameter runs from 0 at its first vertex to one per segment; a sweep along part
  // of it is not read. Parameters past the end (some exporters write the length) cover it all.
  const double segments = static_cast<double>(directrix.size() - 1);
  const double tolerance = 1e-9 * segments;
  if (IsSet(a[3]) && ReadContext::Number(a[3]) > tolerance) Fail(item.entity);
  if (IsSet(a[4]) && ReadContext::Number(a[4]) < segments - tolerance) Fail(item.entity);
  Solid solid = Checked(SweptDiskSolid(directrix, ReadContext::Number(a[1]), ReadContext::NumberOr(a[2], 0)));
  context_.Charge(solid.mesh.vertices.size());
  out.solids.push_back(std::move(solid));
}

void ItemReader::FacetedBrep(const StepInstance& item, ItemSolids& out) {
  out.solids.push_back(ReadFacetedBrep(context_, item));
}

void ItemReader::SurfaceModel(const StepInstance& item, ItemSolids& out) {
  for (Solid& solid : ReadSurfaceModel(context_, item)) out.solids.push_back(std::move(solid));
}

void ItemReader::PolygonalFaceSet(const StepInstance& item, ItemSolids& out) {
  out.solids.push_back(ReadPolygonalFaceSet(context_, item));
}

void ItemReader::TriangulatedFaceSet(const StepInstance& item, ItemSolids& out) {
  out.solids.push_back(ReadTriangulatedFaceSet(context_, item));
}

// The mapped representation is drawn in the map's MappingOrigin frame, and the mapped item places
// that frame by its MappingTarget: target after origin.
void ItemReader::Mapped(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const std::optional<std::int64_t> mapId = ReadReference(a[0]);
  if (!mapId) Fail(kMissingReference);
  const StepInstance map = context_.Find(*mapId);
  if (map.entity != "IFCREPRESENTATIONMAP") Fail(map.entity);
  const Transform target = ReadTransformationOperator(context_, a[1]);
  const ItemSolids& content = MapContent(*mapId, map);
  if (content.solids.empty() && !content.unread.empty()) Fail(content.unread.front());

  ItemSolids mapped;
  for (const Solid& solid : content.solids) {
    context_.Charge(solid.mesh.vertices.size());
    mapped.solids.push_back(Transformed(solid, target));
  }
  for (Solid& solid : mapped.solids) out.solids.push_back(std::move(solid));
  out.unread.insert(out.unread.end(), content.unread.begin(), content.unread.end());
}

const ItemSolids& ItemReader::MapContent(std::int64_t mapId, const StepInstance& map) {
  if (const auto known = maps_.find(mapId); known != maps_.end()) {
    if (known->second.reading) Fail(kCyclicItem);
    if (!known->second.failure.empty()) Fail(known->second.failure);
    return known->second.content;
  }
  maps_.emplace(mapId, MapEntry{});
  ItemSolids content;
  std::string_view failure;
  try {
    const Attributes a(map.attributes);
    const Transform origin = ReadMappingOrigin(context_, a[0]);
    ReadRepresentation(a[1], content);
    for (Solid& solid : content.solids) solid = Transformed(solid, origin);
  } catch (const Unreadable& unreadable) {
    failure = unreadable.reason;
  } catch (...) {
    maps_.erase(mapId);
    throw;
  }
  // The map may have been met again while it was read; emplace above made its entry, which stays.
  MapEntry& entry = maps_[mapId];
  entry = MapEntry{std::move(content), failure, false};
  if (!failure.empty()) Fail(failure);
  return entry.content;
}

// IfcBooleanResult and IfcBooleanClippingResult: a solid less a half-space is clipped by its plane
// (exactly, the sweep kept where nothing is cut); any other pair of solids is a general boolean.
void ItemReader::Clipping(const StepInstance& item, ItemSolids& out) {
  try {
    ClippingStepwise(item, out);
  } catch (const Unreadable&) {
    // A cut's result, rounded to doubles, is often refused as the next cut's operand (its slivers
    // cross): the chain of differences is cut again in one exact pass.
    if (!Differences(item, out)) throw;
  }
}

// Step by step: sweeps and plane clips stay exact, and a wall under several roof planes needs no
// general boolean at all.
void ItemReader::ClippingStepwise(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const std::optional<std::string_view> operation = ReadEnumeration(a[0]);
  if (!operation) Fail(kBadGeometry);
  const StepInstance second = context_.Resolve(a[2]);
  if (second.entity == "IFCHALFSPACESOLID" || second.entity == "IFCPOLYGONALBOUNDEDHALFSPACE") {
    if (*operation != "DIFFERENCE") Fail(item.entity);
    Solid first = Operand(a[1]);
    if (std::optional<Solid> rest = LessHalfSpace(first, second)) out.solids.push_back(std::move(*rest));
    return;  // none: the half-space took it all
  }
  if (second.entity.ends_with("HALFSPACE")) Fail(second.entity);  // a boxed half-space is not read
  using Boolean = std::optional<Mesh> (*)(const Mesh&, const Mesh&);
  static constexpr std::pair<std::string_view, Boolean> kOperations[] = {
      {"DIFFERENCE", &BooleanDifference}, {"UNION", &BooleanUnion}, {"INTERSECTION", &BooleanIntersection}};
  const auto known = std::find_if(std::begin(kOperations), std::end(kOperations),
                                  [&](const auto& entry) { return entry.first == *operation; });
  if (known == std::end(kOperations)) Fail(kBadGeometry);
  const Solid first = Operand(a[1]);
  const Solid other = Operand(a[2]);
  std::optional<Mesh> result = known->second(first.mesh, other.mesh);
  if (!result) Fail(item.entity);  // an operand the booleans refuse (self-intersecting, say)
  Push(std::move(*result), out);
}

// A solid less solids and half-spaces, as exporters nest them (each cut's result the first operand
// of the next): the chain taken apart, each half-space made a solid reaching past the chain's first
// operand, and all cut in one exact pass. False when a link cannot be read so (the stepwise error
// then stands).
bool ItemReader::Differences(const StepInstance& item, ItemSolids& out) {
  try {
    std::vector<std::pair<std::string_view, StepInstance>> cuts;  // reference, instance
    std::string_view first;
    for (StepInstance link = item;;) {
      // No deeper than the nesting the stepwise reading allows.
      if (cuts.size() >= context_.options().maxDepth) return false;
      const Attributes a(link.attributes);
      cuts.emplace_back(a[2], context_.Resolve(a[2]));
      first = a[1];
      const ReadContext::Nesting nesting(context_);
      link = context_.Resolve(first);
      if (link.entity != "IFCBOOLEANRESULT" && link.entity != "IFCBOOLEANCLIPPINGRESULT") break;
      if (ReadEnumeration(Attributes(link.attributes)[0]) != "DIFFERENCE") break;
    }
    if (ReadEnumeration(Attributes(item.attributes)[0]) != "DIFFERENCE") return false;
    const Solid base = Operand(first);
    std::vector<Mesh> cutters;
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
      const StepInstance& second = cut->second;
      if (!second.entity.ends_with("HALFSPACE") && !second.entity.ends_with("HALFSPACESOLID")) {
        ItemSolids operand;
        ReadItem(cut->first, operand);
        if (!operand.unread.empty() || operand.solids.size() != 1 || !operand.solids.front().closed) return false;
        cutters.push_back(std::move(operand.solids.front().mesh));
      } else if (std::optional<Solid> cutter = HalfSpaceCutter(base, second)) {
        cutters.push_back(std::move(cutter->mesh));
      }
    }
    std::optional<Mesh> result = BooleanDifferences(base.mesh, cutters);
    if (!result) return false;
    Push(std::move(*result), out);
    return true;
  } catch (const Unreadable&) {
    return false;
  }
}

std::optional<Solid> ItemReader::HalfSpaceCutter(const Solid& operand, const StepInstance& halfSpace) {
  if (halfSpace.entity != "IFCHALFSPACESOLID" && halfSpace.entity != "IFCPOLYGONALBOUNDEDHALFSPACE")
    Fail(halfSpace.entity);
  const Plane removed = RemovedSide(halfSpace);
  const Attributes h(halfSpace.attributes);
  std::optional<Solid> reach;
  if (halfSpace.entity == "IFCPOLYGONALBOUNDEDHALFSPACE") {
    const Transform position = ReadAxis2Placement(context_, h[2]);
    const std::optional<Transform> toBoundary = Inverse(position);
    if (!toBoundary) Fail(kBadGeometry);
    reach = BoundaryPrism(ReadClosedCurve(context_, h[3]), position, *toBoundary, operand);
  } else {
    // A box around the operand with as much again to spare on every side.
    const double spare = BoundingDiagonal(operand.mesh);
    const auto [lowX, highX] = Extent(operand.mesh, {1, 0, 0});
    const auto [lowY, highY] = Extent(operand.mesh, {0, 1, 0});
    const auto [lowZ, highZ] = Extent(operand.mesh, {0, 0, 1});
    const std::optional<Profile> rectangle = RectangleProfile(highX - lowX + 2 * spare, highY - lowY + 2 * spare);
    if (!rectangle) Fail(kBadGeometry);
    Transform base;
    base.origin = {(lowX + highX) / 2, (lowY + highY) / 2, lowZ - spare};
    reach = ExtrudedSolid(*rectangle, base, {0, 0, 1}, highZ - lowZ + 2 * spare);
  }
  if (!reach) Fail(kBadGeometry);
  return ClipByPlane(*reach, removed);
}

Solid ItemReader::Operand(std::string_view reference) {
  ItemSolids operand;
  ReadItem(reference, operand);
  if (!operand.unread.empty()) Fail(operand.unread.front());
  if (operand.solids.size() != 1 || !operand.solids.front().closed) Fail(kBadGeometry);
  return std::move(operand.solids.front());
}

void ItemReader::Push(Mesh mesh, ItemSolids& out) {
  if (mesh.FaceCount() == 0) return;  // nothing is left
  context_.Charge(mesh.vertices.size());
  Solid solid;
  solid.mesh = std::move(mesh);
  out.solids.push_back(std::move(solid));
}

Plane ItemReader::RemovedSide(const StepInstance& halfSpace) {
  const Attributes h(halfSpace.attributes);
  const StepInstance surface = context_.Resolve(h[0]);
  if (surface.entity != "IFCPLANE") Fail(surface.entity);
  const Transform plane = ReadAxis2Placement(context_, Attributes(surface.attributes)[0]);
  const std::optional<bool> agreement = ReadBoolean(h[1]);
  if (!agreement) Fail(kBadGeometry);
  // The half-space is the side the plane's normal points away from when AgreementFlag is true,
  // the side it points to when false.
  const Vec3 n = plane.z;
  const double offset = Dot(n, plane.origin);
  return *agreement ? Plane{n, offset} : Plane{-n, -offset};
}

std::optional<Solid> ItemReader::LessHalfSpace(const Solid& operand, const StepInstance& halfSpace) {
  const Attributes h(halfSpace.attributes);
  // The difference keeps the side away from the half-space.
  const Plane removed = RemovedSide(halfSpace);
  const Plane keep{-removed.normal, -removed.offset};
  if (halfSpace.entity != "IFCPOLYGONALBOUNDEDHALFSPACE") return ClipByPlane(operand, keep);

  // A bounded half-space is the half-space within a prism over its boundary. Exporters mostly draw
  // the boundary around the whole operand, and then it cuts as the plain half-space does; where the
  // boundary passes through the operand, the prism clipped by the plane is subtracted.
  const Transform position = ReadAxis2Placement(context_, h[2]);
  const std::optional<Transform> toBoundary = Inverse(position);
  if (!toBoundary) Fail(kBadGeometry);
  const Loop boundary = ReadClosedCurve(context_, h[3]);
  if (BoundaryEncloses(boundary, *toBoundary, operand)) return ClipByPlane(operand, keep);
  const std::optional<Solid> prism = BoundaryPrism(boundary, position, *toBoundary, operand);
  if (!prism) Fail(kBadGeometry);
  const std::optional<Solid> cutter = ClipByPlane(*prism, removed);
  if (!cutter) return operand;  // the prism lies wholly on the kept side
  std::optional<Mesh> rest = BooleanDifference(operand.mesh, cutter->mesh);
  if (!rest) Fail(halfSpace.entity);
  if (rest->FaceCount() == 0) return std::nullopt;
  context_.Charge(rest->vertices.size());
  Solid solid;
  solid.mesh = std::move(*rest);
  return solid;
}

bool ItemReader::BoundaryEncloses(const Loop& boundary, const Transform& toBoundary, const Solid& operand) {
  const std::vector<Vec2> polygon = Tessellate(boundary, context_.options().arcStep);
  if (polygon.size() < 3) Fail(kBadGeometry);
  double size = 0;
  for (const Vec2& p : polygon) size = std::max({size, std::abs(p.x), std::abs(p.y)});
  return std::all_of(operand.mesh.vertices.begin(), operand.mesh.vertices.end(), [&](const Vec3& vertex) {
    const Vec3 p = toBoundary.Apply(vertex);
    return PointInPolygon({p.x, p.y}, polygon, 1e-9 * size) != Side::kOutside;
  });
}

namespace {

// The boundary's corners on or past a side of the operand's box (in the boundary's frame) moved out
// past it by `spare`, where that leaves the boundary within the box as it was: each of the corner's
// edges straight and running across that side, or to a corner past it too. Exporters draw the
// boundary along the wall's faces, and a prism whose faces lie a rounding off the wall's is refused
// by the booleans.
Loop Widened(Loop boundary, Vec2 low, Vec2 high, double spare, double tolerance) {
  const size_t n = boundary.points.size();
  for (int axis = 0; axis < 2; ++axis) {
    for (const double side : {-1.0, 1.0}) {
      const auto coordinate = [&](Vec2 p) { return axis == 0 ? p.x : p.y; };
      const auto other = [&](Vec2 p) { return axis == 0 ? p.y : p.x; };
      const double limit = side < 0 ? coordinate(low) : coordinate(high);
      const auto past = [&](Vec2 p) { return side * (coordinate(p) - limit) >= -tolerance; };
      std::vector<size_t> moved;
      for (size_t i = 0; i < n; ++i) {
        const Vec2 p = boundary.points[i];
        if (!past(p)) continue;
        const size_t before = (i + n - 1) % n;
        const bool fits = [&] {
          for (const auto& [neighbour, bulge] : {std::pair{before, boundary.bulges[before]}, std::pair{(i + 1) % n, boundary.bulges[i]}}) {
            const Vec2 q = boundary.points[neighbour];
            if (bulge != 0) return false;
            if (!past(q) && std::abs(other(q) - other(p)) > tolerance) return false;
          }
          return true;
        }();
        if (fits) moved.push_back(i);
      }
      for (const size_t i : moved) {
        Vec2& p = boundary.points[i];
        (axis == 0 ? p.x : p.y) = limit + side * spare;
      }
    }
  }
  // Corners on a straight line through their neighbours go: the prism's caps would be triangulated
  // with triangles of no area, which the booleans refuse.
  Loop straight;
  for (size_t i = 0; i < n; ++i) {
    const size_t before = (i + n - 1) % n;
    const Vec2 a = boundary.points[before], p = boundary.points[i], b = boundary.points[(i + 1) % n];
    const double cross = (p.x - a.x) * (b.y - p.y) - (p.y - a.y) * (b.x - p.x);
    const bool inLine = boundary.bulges[before] == 0 && boundary.bulges[i] == 0 &&
                        std::abs(cross) <= tolerance * (Length(p - a) + Length(b - p));
    if (inLine) continue;
    straight.points.push_back(p);
    straight.bulges.push_back(boundary.bulges[i]);
  }
  return straight.points.size() >= 3 ? straight : boundary;
}

}  // namespace

// The boundary extruded along the position's z across the operand's whole extent that way, with as
// much again to spare on either side.
std::optional<Solid> ItemReader::BoundaryPrism(const Loop& boundary, const Transform& position,
                                               const Transform& toBoundary, const Solid& operand) {
  if (operand.mesh.vertices.empty()) return std::nullopt;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  Vec2 lowXY{low, low}, highXY{high, high};
  for (const Vec3& vertex : operand.mesh.vertices) {
    const Vec3 p = toBoundary.Apply(vertex);
    low = std::min(low, p.z);
    high = std::max(high, p.z);
    lowXY = {std::min(lowXY.x, p.x), std::min(lowXY.y, p.y)};
    highXY = {std::max(highXY.x, p.x), std::max(highXY.y, p.y)};
  }
  const double spare = std::max(high - low, BoundingDiagonal(operand.mesh));
  std::optional<Profile> profile =
      ArbitraryProfile(Widened(boundary, lowXY, highXY, spare, 1e-9 * BoundingDiagonal(operand.mesh)));
  if (!profile) return std::nullopt;
  Transform base = position;
  base.origin = position.Apply({0, 0, low - spare});
  return ExtrudedSolid(*profile, base, {0, 0, 1}, high - low + 2 * spare);
}

void ItemReader::CsgSolid(const StepInstance& item, ItemSolids& out) {
  ReadItem(Attributes(item.attributes)[0], out);
}

// A box from the position's origin along its x, y and z.
void ItemReader::Block(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const Transform position = ReadAxis2Placement(context_, a[0]);
  const double x = ReadContext::Number(a[1]);
  const double y = ReadContext::Number(a[2]);
  std::optional<Profile> rectangle = RectangleProfile(x, y);
  if (!rectangle) Fail(kBadGeometry);
  const Transform2D corner{{1, 0}, {0, 1}, {x / 2, y / 2}};
  std::optional<Profile> profile = Transformed(*rectangle, corner);
  if (!profile) Fail(kBadGeometry);
  Solid solid = Checked(ExtrudedSolid(*profile, position, {0, 0, 1}, ReadContext::Number(a[3])));
  context_.Charge(solid.mesh.vertices.size());
  out.solids.push_back(std::move(solid));
}

// A cylinder standing on the position's origin along its z.
void ItemReader::Cylinder(const StepInstance& item, ItemSolids& out) {
  const Attributes a(item.attributes);
  const Transform position = ReadAxis2Placement(context_, a[0]);
  std::optional<Profile> circle = CircleProfile(ReadContext::Number(a[2]));
  if (!circle) Fail(kBadGeometry);
  Solid solid = Checked(ExtrudedSolid(*circle, position, {0, 0, 1}, ReadContext::Number(a[1])));
  context_.Charge(solid.mesh.vertices.size());
  out.solids.push_back(std::move(solid));
}

}  // namespace qto::geometry
