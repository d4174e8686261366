// A product's shape: its ObjectPlacement's world frame, and the items of the one representation
// of its IfcProductDefinitionShape that is its body ('Body', else the first whose type is a solid
// one), with the 'Axis' polyline beside. Placements and representation maps are kept between
// products, since many products share them.
#include "geometry/shape_reader.h"

#include <algorithm>
#include <cctype>

#include "geometry/curve_reader.h"
#include "geometry/item_reader.h"
#include "geometry/placement_reader.h"
#include "geometry/read_context.h"

namespace qto::geometry {

namespace {

// The representation types of a body when no representation is identified as 'Body'.
constexpr std::string_view kBodyTypes[] = {
    "SweptSolid", "Brep", "AdvancedSweptSolid", "Clipping", "CSG", "MappedRepresentation", "Tessellation",
    "SurfaceModel", "AdvancedBrep",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsBodyType(std::string_view type) {
  return std::any_of(std::begin(kBodyTypes), std::end(kBodyTypes),
                     [&](std::string_view body) { return EqualsIgnoringCase(type, body); });
}

struct Representations {
  std::string_view body;  // reference values; empty when there is none
  std::string_view axis;
};

// Picks the body and axis among an IfcProductDefinitionShape's representations.
Representations Choose(const ReadContext& context, std::string_view shapeReference) {
  Representations chosen;
  const StepInstance shape = context.Resolve(shapeReference);
  if (shape.entity != "IFCPRODUCTDEFINITIONSHAPE") return chosen;
  const std::optional<std::string_view> list = ReadList(Attributes(shape.attributes)[2]);
  if (!list) return chosen;
  std::string_view bodyByType;
  ValueCursor cursor(*list);
  while (const std::optional<std::string_view> reference = cursor.Next()) {
    const std::optional<std::int64_t> id = ReadReference(*reference);
    if (!id) continue;
    StepInstance representation;
    try {
      representation = context.Find(*id);
    } catch (const Unreadable&) {
      continue;
    }
    if (representation.entity != "IFCSHAPEREPRESENTATION") continue;
    const Attributes a(representation.attributes);
    const std::string_view identifier = ReadString(a[1]).value_or("");
    if (EqualsIgnoringCase(identifier, "Body") && chosen.body.empty()) chosen.body = *reference;
    else if (EqualsIgnoringCase(identifier, "Axis") && chosen.axis.empty()) chosen.axis = *reference;
    else if (bodyByType.empty() && IsBodyType(ReadString(a[2]).value_or(""))) bodyByType = *reference;
  }
  if (chosen.body.empty()) chosen.body = bodyByType;
  return chosen;
}

// The first polyline among the 'Axis' representation's items; none when there is none.
std::vector<Vec3> ReadAxis(ReadContext& context, std::string_view representationReference) {
  const std::optional<std::string_view> items = ReadList(Attributes(context.Resolve(representationReference).attributes)[3]);
  if (!items) return {};
  ValueCursor cursor(*items);
  while (const std::optional<std::string_view> item = cursor.Next()) {
    try {
      return ReadPolyline(context, *item);
    } catch (const Unreadable&) {
    }
  }
  return {};
}

}  // namespace

struct ShapeReader::Impl {
  Impl(const StepInstances& instances, ShapeReaderOptions readerOptions)
      : options(readerOptions), context(instances, options), items(context) {}

  ShapeReaderOptions options;
  ReadContext context;
  PlacementReader placements;
  ItemReader items;
};

ShapeReader::ShapeReader(const StepInstances& instances, ShapeReaderOptions options)
    : impl_(std::make_unique<Impl>(instances, options)) {}

ShapeReader::~ShapeReader() = default;

std::optional<Transform> ShapeReader::Placement(std::int64_t placementId) {
  return impl_->placements.World(impl_->context, placementId).transform;
}

ProductShape ShapeReader::ReadProduct(std::string_view productAttributes) {
  ReadContext& context = impl_->context;
  context.StartProduct();
  const Attributes product(productAttributes);
  ProductShape shape;

  // Without a placement the product stands in the world's frame; with one that cannot be read its
  // solids could not be placed, so none are given.
  const std::string_view placement = product[5];
  if (placement.empty() || IsUnset(placement)) {
    shape.placement = Transform{};
  } else if (const std::optional<std::int64_t> id = ReadReference(placement)) {
    const PlacementReader::Frame frame = impl_->placements.World(context, *id);
    shape.placement = frame.transform;
    if (!frame.transform) shape.unread.push_back(frame.reason);
  } else {
    shape.unread.push_back(kMissingReference);
  }

  const std::string_view representation = product[6];
  if (representation.empty() || IsUnset(representation)) return shape;
  Representations chosen;
  try {
    chosen = Choose(context, representation);
  } catch (const Unreadable& unreadable) {
    shape.unread.push_back(unreadable.reason);
    return shape;
  }
  try {
    if (!chosen.axis.empty()) shape.axis = ReadAxis(context, chosen.axis);
  } catch (const Unreadable&) {
    // an axis that cannot be read is no axis
  }
  if (chosen.body.empty()) return shape;
  shape.hasBody = true;
  if (!shape.placement) return shape;

  ItemSolids body;
  try {
    impl_->items.ReadRepresentation(chosen.body, body);
  } catch (const Unreadable& unreadable) {
    body.unread.push_back(unreadable.reason);
  }
  shape.solids = std::move(body.solids);
  shape.unread.insert(shape.unread.end(), body.unread.begin(), body.unread.end());
  return shape;
}

}  // namespace qto::geometry
