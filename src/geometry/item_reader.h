// The representation items of a body as solids in the representation's frame: swept profiles,
// polyhedral items (face_set_reader.h), mapped items and clippings by half-spaces. One function
// per item kind, chosen from a table by entity; an item it cannot read gives no solid and is named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/plane_clip.h"
#include "geometry/read_context.h"
#include "geometry/solid.h"

namespace qto::geometry {

// An entity name as the file writes it (IFCEXTRUDEDAREASOLID) in the schema's spelling
// (IfcExtrudedAreaSolid) when the readers know it, else unchanged.
std::string SpelledEntity(std::string_view name);

struct ItemSolids {
  std::vector<Solid> solids;
  std::vector<std::string_view> unread;  // per item that gave no solid: its name or reason
};

class ItemReader {
 public:
  explicit ItemReader(ReadContext& context) : context_(context) {}
  // Every item of an IfcShapeRepresentation; an unread item is named in out.unread and the others
  // go on. Throws Unreadable only when the representation itself cannot be read.
  void ReadRepresentation(std::string_view reference, ItemSolids& out);
  // One item; throws Unreadable when it gives no solid (out is then unchanged). A mapped item may
  // add the names of the mapped representation's unread items along with its solids.
  void ReadItem(std::string_view reference, ItemSolids& out);

 private:
  using Reader = void (ItemReader::*)(const StepInstance&, ItemSolids&);
  struct Kind {
    std::string_view entity;
    Reader read;
  };
  static const Kind kKinds[];

  void Extruded(const StepInstance& item, ItemSolids& out);
  void Revolved(const StepInstance& item, ItemSolids& out);
  void SweptDisk(const StepInstance& item, ItemSolids& out);
  void FacetedBrep(const StepInstance& item, ItemSolids& out);
  void SurfaceModel(const StepInstance& item, ItemSolids& out);
  void PolygonalFaceSet(const StepInstance& item, ItemSolids& out);
  void TriangulatedFaceSet(const StepInstance& item, ItemSolids& out);
  void Mapped(const StepInstance& item, ItemSolids& out);
  void Clipping(const StepInstance& item, ItemSolids& out);
  void ClippingStepwise(const StepInstance& item, ItemSolids& out);
  // A chain of differences cut in one exact pass; false when it cannot be.
  bool Differences(const StepInstance& item, ItemSolids& out);
  // The part of a half-space that reaches the operand, as a closed solid; none when it misses it.
  std::optional<Solid> HalfSpaceCutter(const Solid& operand, const StepInstance& halfSpace);
  // The side of its plane an IfcHalfSpaceSolid or IfcPolygonalBoundedHalfSpace takes.
  Plane RemovedSide(const StepInstance& halfSpace);
  // A boolean's operand: one closed solid, else Unreadable.
  Solid Operand(std::string_view reference);
  // A boolean's resulting mesh added as a solid (none when it is empty).
  void Push(Mesh mesh, ItemSolids& out);
  // What is left of the operand outside an IfcHalfSpaceSolid or IfcPolygonalBoundedHalfSpace;
  // none when nothing is.
  std::optional<Solid> LessHalfSpace(const Solid& operand, const StepInstance& halfSpace);
  // Whether a bounded half-space's boundary (seen along its position's z, `toBoundary` mapping into
  // that frame) holds every vertex of the operand.
  bool BoundaryEncloses(const Loop& boundary, const Transform& toBoundary, const Solid& operand);
  // The prism over the boundary along the position's z, reaching past the operand on both sides.
  std::optional<Solid> BoundaryPrism(const Loop& boundary, const Transform& position, const Transform& toBoundary,
                                     const Solid& operand);
  void CsgSolid(const StepInstance& item, ItemSolids& out);
  void Block(const StepInstance& item, ItemSolids& out);
  void Cylinder(const StepInstance& item, ItemSolids& out);

  // The solids of a representation map in the frame of the items that map it (its MappingOrigin
  // applied), read once per map: a window type's map serves every window of the type.
  const ItemSolids& MapContent(std::int64_t mapId, const StepInstance& map);

  ReadContext& context_;
  struct MapEntry {
    ItemSolids content;
    std::string_view failure;  // the map itself could not be read
    bool reading = true;       // still being read: meeting it again is a cycle
  };
  std::unordered_map<std::int64_t, MapEntry> maps_;
};

}  // namespace qto::geometry
