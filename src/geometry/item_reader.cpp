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
  if (*operation == "DIFFERENCE") return Differences(item, out);
  const Solid first = Operand(a[1]);
  const Solid other = Operand(a[2]);
  std::optional<Mesh> result = known->second(first.mesh, other.mesh);
  if (!result) Fail(item.entity);  // an operand the booleans refuse (self-intersecting, say)
  Push(std::move(*result), out);
}

// A solid less solids, as exporters nest them (each cut's result the first operand of the next):
// the chain taken apart and cut in one exact pass. A link that cuts by a half-space, or is not a
// difference, is the chain's first operand.
void ItemReader::Differences(const StepInstance& item, ItemSolids& out) {
  const Attributes outer(item.attributes);
  std::vector<std::string_view> cuts{outer[2]};
  std::string_view first = outer[1];
  for (;;) {
    const ReadContext::Nesting nesting(context_);
    const StepInstance link = context_.Resolve(first);
    if (link.entity != "IFCBOOLEANRESULT" && link.entity != "IFCBOOLEANCLIPPINGRESULT") break;
    const Attributes a(link.attributes);
    if (ReadEnumeration(a[0]) != "DIFFERENCE" || context_.Resolve(a[2]).entity.ends_with("HALFSPACE")) break;
    cuts.push_back(a[2]);
    first = a[1];
  }
  const Solid base = Operand(first);
  std::vector<Mesh> cutters;
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) cutters.push_back(Operand(*cut).mesh);
  std::optional<Mesh> result = BooleanDifferences(base.mesh, cutters);
  if (!result) Fail(item.entity);  // an operand the booleans refuse (self-intersecting, say)
  Push(std::move(*result), out);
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

std::optional<Solid> ItemReader::LessHalfSpace(const Solid& operand, const StepInstance& halfSpace) {
  const Attributes h(halfSpace.attributes);
  const StepInstance surface = context_.Resolve(h[0]);
  if (surface.entity != "IFCPLANE") Fail(surface.entity);
  const Transform plane = ReadAxis2Placement(context_, Attributes(surface.attributes)[0]);
  const std::optional<bool> agreement = ReadBoolean(h[1]);
  if (!agreement) Fail(kBadGeometry);
  // The half-space is the side the plane's normal points away from when AgreementFlag is true,
  // the side it points to when false; the difference keeps the other side.
  const Vec3 n = plane.z;
  const double offset = Dot(n, plane.origin);
  const Plane removed = *agreement ? Plane{n, offset} : Plane{-n, -offset};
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

// The boundary extruded along the position's z across the operand's whole extent that way, with as
// much again to spare on either side.
std::optional<Solid> ItemReader::BoundaryPrism(const Loop& boundary, const Transform& position,
                                               const Transform& toBoundary, const Solid& operand) {
  std::optional<Profile> profile = ArbitraryProfile(boundary);
  if (!profile || operand.mesh.vertices.empty()) return std::nullopt;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const Vec3& vertex : operand.mesh.vertices) {
    const double z = toBoundary.Apply(vertex).z;
    low = std::min(low, z);
    high = std::max(high, z);
  }
  const double spare = std::max(high - low, BoundingDiagonal(operand.mesh));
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
