// The representation items of a body as solids in the representation's frame: swept profiles,
// polyhedral items (face_set_reader.h), mapped items and clippings by half-spaces. One function
// per item kind, chosen from a table by entity; an item it cannot read gives no solid and is named.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/read_context.h"
#include "geometry/solid.h"

namespace qto::geometry {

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
  // Whether a polygonal bounded half-space's boundary (seen along its position's z) holds every
  // vertex of the operand.
  bool BoundaryEncloses(const Attributes& halfSpace, const Solid& operand);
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
