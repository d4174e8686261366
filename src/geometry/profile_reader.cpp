// Each parameterised profile kind is one row of a table: its entity and how its attributes (after
// ProfileType, ProfileName and Position) map to a profile builder of profile.h. Optional radii
// that are unset are sharp corners; a slope or an edge radius the builder cannot make is unread.
#include "geometry/profile_reader.h"

#include <utility>

#include "geometry/curve_reader.h"
#include "geometry/placement_reader.h"

namespace qto::geometry {

namespace {

using Builder = std::optional<Profile> (*)(const Attributes& a, std::string_view entity);

// For attributes a shape cannot do without: an unset or non-numeric value throws with
// kBadGeometry, so no builder is called with a made-up dimension.
double Need(std::string_view value) { return ReadContext::Number(value); }
double Radius(std::string_view value) { return ReadContext::NumberOr(value, 0); }
// A feature that must be absent (unset or 0) for the builder to make the shape exactly.
void RequireNone(std::string_view value, std::string_view entity) {
  // Throws the entity's name, so the item is reported as a kind that is not read. A value that is
  // present but not a number fails inside NumberOr with kBadGeometry instead.
  if (ReadContext::NumberOr(value, 0) != 0) Fail(entity);
}

std::optional<Profile> Rectangle(const Attributes& a, std::string_view) { return RectangleProfile(Need(a[3]), Need(a[4])); }
std::optional<Profile> RoundedRectangle(const Attributes& a, std::string_view) {
  // The rounding radius goes through Need, unlike the fillets of the other shapes: unset, it fails
  // rather than giving sharp corners.
  return RoundedRectangleProfile(Need(a[3]), Need(a[4]), Need(a[5]));
}
std::optional<Profile> RectangleHollow(const Attributes& a, std::string_view) {
  // The inner fillet radius comes before the outer one, both in the attributes and in the
  // builder's parameters.
  return RectangleHollowProfile(Need(a[3]), Need(a[4]), Need(a[5]), Radius(a[6]), Radius(a[7]));
}
std::optional<Profile> Circle(const Attributes& a, std::string_view) { return CircleProfile(Need(a[3])); }
std::optional<Profile> CircleHollow(const Attributes& a, std::string_view) {
  return CircleHollowProfile(Need(a[3]), Need(a[4]));
}
std::optional<Profile> Ellipse(const Attributes& a, std::string_view) { return EllipseProfile(Need(a[3]), Need(a[4])); }
std::optional<Profile> IShape(const Attributes& a, std::string_view entity) {
  // These checks come before the dimensions are read, so an unsupported feature is reported by
  // entity even when a dimension is bad too.
  RequireNone(a[8], entity);  // FlangeEdgeRadius
  RequireNone(a[9], entity);  // FlangeSlope
  return IShapeProfile(Need(a[3]), Need(a[4]), Need(a[5]), Need(a[6]), Radius(a[7]));
}
std::optional<Profile> LShape(const Attributes& a, std::string_view entity) {
  RequireNone(a[8], entity);  // LegSlope
  const double depth = Need(a[3]);
  // An unset width means equal legs: depth 100 with a[4] unset gives a 100 by 100 angle.
  return LShapeProfile(depth, ReadContext::NumberOr(a[4], depth), Need(a[5]), Radius(a[6]), Radius(a[7]));
}
std::optional<Profile> TShape(const Attributes& a, std::string_view entity) {
  RequireNone(a[10], entity);  // WebSlope
  RequireNone(a[11], entity);  // FlangeSlope
  return TShapeProfile(Need(a[3]), Need(a[4]), Need(a[5]), Need(a[6]), Radius(a[7]), Radius(a[8]), Radius(a[9]));
}
std::optional<Profile> UShape(const Attributes& a, std::string_view entity) {
  RequireNone(a[9], entity);  // FlangeSlope
  return UShapeProfile(Need(a[3]), Need(a[4]), Need(a[5]), Need(a[6]), Radius(a[7]), Radius(a[8]));
}
std::optional<Profile> CShape(const Attributes& a, std::string_view) {
  // The one radius is the inside of the bends; the builder adds the wall for the outside, so
  // radius 3 and wall 2 give 5 outside. Unset, both sides are sharp.
  return CShapeProfile(Need(a[3]), Need(a[4]), Need(a[5]), Need(a[6]), Radius(a[7]));
}
std::optional<Profile> ZShape(const Attributes& a, std::string_view) {
  return ZShapeProfile(Need(a[3]), Need(a[4]), Need(a[5]), Need(a[6]), Radius(a[7]), Radius(a[8]));
}

struct ParameterisedKind {
  std::string_view entity;
  Builder build;
};
// ReadProfile takes the row whose entity matches exactly. A new kind needs a row here and a
// function that indexes the full attribute list, where its own dimensions start at 3.
constexpr ParameterisedKind kParameterisedKinds[] = {
    {"IFCRECTANGLEPROFILEDEF", Rectangle},
    {"IFCROUNDEDRECTANGLEPROFILEDEF", RoundedRectangle},
    {"IFCRECTANGLEHOLLOWPROFILEDEF", RectangleHollow},
    {"IFCCIRCLEPROFILEDEF", Circle},
    {"IFCCIRCLEHOLLOWPROFILEDEF", CircleHollow},
    {"IFCELLIPSEPROFILEDEF", Ellipse},
    {"IFCISHAPEPROFILEDEF", IShape},
    {"IFCLSHAPEPROFILEDEF", LShape},
    {"IFCTSHAPEPROFILEDEF", TShape},
    {"IFCUSHAPEPROFILEDEF", UShape},
    {"IFCCSHAPEPROFILEDEF", CShape},
    {"IFCZSHAPEPROFILEDEF", ZShape},
};

// Turns a builder's or Transformed's empty result, such as a wall that does not fit or a singular
// map, into the exception that callers handle.
Profile Checked(std::optional<Profile> profile) {
  if (!profile) Fail(kBadGeometry);
  return std::move(*profile);
}

// Attribute 2 is the outer curve here, not a Position, so these profiles are not placed
// afterwards.
Profile Arbitrary(ReadContext& context, const StepInstance& instance) {
  const Attributes a(instance.attributes);
  Loop outer = ReadClosedCurve(context, a[2]);
  std::vector<Loop> holes;
  if (instance.entity == "IFCARBITRARYPROFILEDEFWITHVOIDS") {
    const std::optional<std::string_view> inner = ReadList(a[3]);
    // The entity promises voids, so an unreadable list fails instead of giving a solid section
    // with too large an area.
    if (!inner) Fail(kBadGeometry);
    ValueCursor cursor(*inner);
    while (const std::optional<std::string_view> curve = cursor.Next()) holes.push_back(ReadClosedCurve(context, *curve));
  }
  // The curves may run either way, since ArbitraryProfile sets the orientations; it also rejects
  // loops that cross themselves.
  return Checked(ArbitraryProfile(std::move(outer), std::move(holes)));
}

Profile Derived(ReadContext& context, const StepInstance& instance) {
  const Attributes a(instance.attributes);
  // The parent comes back with its own Position already applied, so the operator below acts on the
  // placed shape.
  const Profile parent = ReadProfile(context, a[2]);
  // A mirrored profile derives its operator: the mirror about the profile's y axis.
  const Transform2D mirror{{-1, 0}, {0, 1}, {}};
  // The mirror takes (2, 1) to (-2, 1). Attribute 3 is not looked at for a mirrored profile.
  const Transform2D op =
      instance.entity == "IFCMIRROREDPROFILEDEF" ? mirror : ReadTransformationOperator2D(context, a[3]);
  return Checked(Transformed(parent, op));
}

}  // namespace

Profile ReadProfile(ReadContext& context, std::string_view reference) {
  // Held for the whole call, because Derived calls back into ReadProfile: a profile derived from
  // itself ends as too deep instead of exhausting the stack.
  const ReadContext::Nesting nesting(context);
  const StepInstance instance = context.Resolve(reference);
  const Attributes a(instance.attributes);
  // A closed curve as a "profile" has no area to sweep.
  if (ReadEnumeration(a[0]) != "AREA") Fail(instance.entity);

  if (instance.entity == "IFCARBITRARYCLOSEDPROFILEDEF" || instance.entity == "IFCARBITRARYPROFILEDEFWITHVOIDS")
    return Arbitrary(context, instance);
  if (instance.entity == "IFCDERIVEDPROFILEDEF" || instance.entity == "IFCMIRROREDPROFILEDEF")
    return Derived(context, instance);
  for (const ParameterisedKind& kind : kParameterisedKinds) {
    if (kind.entity != instance.entity) continue;
    // Dimensions are checked in the profile's own frame, before any placement.
    Profile profile = Checked(kind.build(a, instance.entity));
    if (a[2].empty() || IsUnset(a[2])) return profile;
    return Checked(Transformed(profile, ReadAxis2Placement2D(context, a[2])));
  }
  // Kinds with no row, composite profiles among them, end here; Fail does not return, so no value
  // is needed.
  Fail(instance.entity);
}

}  // namespace qto::geometry
