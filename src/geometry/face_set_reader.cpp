// Faces are gathered into a mesh over shared vertices: a brep's vertices by their IfcCartesianPoint
// ids, a face set's by its coordinate indices, so that neighbouring faces share their edges.
#include "geometry/face_set_reader.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "geometry/curve_reader.h"
#include "geometry/placement_reader.h"
#include "geometry/polygon.h"
#include "geometry/swept_solids.h"
#include "text/id_table.h"

namespace qto::geometry {

namespace {

// A face with holes this large is not a building's face but a broken or hostile file; the
// triangulation is quadratic.
constexpr size_t kMaxCornersWithHoles = 4096;

std::string_view ListOrFail(std::string_view value) {
  const std::optional<std::string_view> list = ReadList(value);
  if (!list) Fail(kBadGeometry);
  return *list;
}

// The loop without repeated corners: consecutive ones and the closing repeat of the first.
void DropRepeats(std::vector<std::uint32_t>& loop, const Mesh& mesh) {
  const auto same = [&](std::uint32_t a, std::uint32_t b) {
    if (a == b) return true;
    const Vec3 d = mesh.vertices[a] - mesh.vertices[b];
    return d.x == 0 && d.y == 0 && d.z == 0;
  };
  loop.erase(std::unique(loop.begin(), loop.end(), same), loop.end());
  while (loop.size() > 1 && same(loop.front(), loop.back())) loop.pop_back();
}

// Newell's normal of a loop of mesh vertices (not normalised).
Vec3 LoopNormal(std::span<const std::uint32_t> loop, const Mesh& mesh) {
  Vec3 normal;
  const Vec3 origin = mesh.vertices[loop[0]];
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec3 a = mesh.vertices[loop[i]] - origin;
    const Vec3 b = mesh.vertices[loop[(i + 1) % loop.size()]] - origin;
    normal = normal + Cross(a, b);
  }
  return normal;
}

// A face: its outer loop and holes as mesh vertex indices, added as it is when it has no holes,
// else as the triangles that cover it, oriented as its outer loop. The loops are the caller's
// buffers, which this changes.
void AddPolygonFace(ReadContext& context, Mesh& mesh, std::vector<std::uint32_t>& outer,
                    std::vector<std::vector<std::uint32_t>>& holes) {
  DropRepeats(outer, mesh);
  if (outer.size() < 3) Fail(kBadGeometry);
  context.Charge(outer.size());
  for (auto& hole : holes) DropRepeats(hole, mesh);
  std::erase_if(holes, [](const auto& hole) { return hole.size() < 3; });
  if (holes.empty()) {
    mesh.AddFace(outer);
    return;
  }

  // Seen along the outer loop's normal the outer loop turns counter-clockwise: project on the
  // coordinate plane the normal leans to most, keeping that sense.
  const Vec3 n = LoopNormal(outer, mesh);
  const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  const auto project = [&](Vec3 p) -> Vec2 {
    if (az >= ax && az >= ay) return n.z > 0 ? Vec2{p.x, p.y} : Vec2{p.y, p.x};
    if (ax >= ay) return n.x > 0 ? Vec2{p.y, p.z} : Vec2{p.z, p.y};
    return n.y > 0 ? Vec2{p.z, p.x} : Vec2{p.x, p.z};
  };
  std::vector<Vec2> points;
  std::vector<std::uint32_t> toMesh;
  const auto local = [&](const std::vector<std::uint32_t>& loop, bool counterClockwise) {
    std::vector<std::uint32_t> indices;
    for (std::uint32_t v : loop) {
      indices.push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(project(mesh.vertices[v]));
      toMesh.push_back(v);
    }
    std::vector<Vec2> polygon(points.end() - static_cast<std::ptrdiff_t>(loop.size()), points.end());
    if ((PolygonArea(polygon) > 0) != counterClockwise) std::reverse(indices.begin(), indices.end());
    return indices;
  };
  const std::vector<std::uint32_t> outerLocal = local(outer, true);
  std::vector<std::vector<std::uint32_t>> holesLocal;
  for (const auto& hole : holes) holesLocal.push_back(local(hole, false));
  if (points.size() > kMaxCornersWithHoles) Fail(kTooComplex);
  context.Charge(points.size());

  std::vector<Triangle> triangles;
  if (!TriangulatePolygon(points, outerLocal, holesLocal, triangles)) Fail(kBadGeometry);
  for (const Triangle& t : triangles) {
    const std::uint32_t corners[3] = {toMesh[t[0]], toMesh[t[1]], toMesh[t[2]]};
    mesh.AddFace(corners);
  }
}

Solid Faceted(Mesh mesh) {
  std::optional<Solid> solid = FacetedSolid(std::move(mesh));
  if (!solid) Fail(kBadGeometry);
  return std::move(*solid);
}

// The faces of a brep or surface model, whose loops are IfcPolyLoops of IfcCartesianPoints.
class PolyLoopMesh {
 public:
  // A brep has tens to thousands of points, any id of the file: all of them hashed, from a small
  // table.
  explicit PolyLoopMesh(ReadContext& context) : context_(context) { vertexOfPoint_.Reset(0, 64); }

  // IfcClosedShell, IfcOpenShell or IfcConnectedFaceSet: all their faces.
  void AddShell(std::string_view reference) {
    const StepInstance shell = context_.Resolve(reference);
    if (shell.entity != "IFCCLOSEDSHELL" && shell.entity != "IFCOPENSHELL" && shell.entity != "IFCCONNECTEDFACESET")
      Fail(shell.entity);
    ValueCursor faces(ListOrFail(Attributes(shell.attributes)[0]));
    while (const std::optional<std::string_view> face = faces.Next()) AddFace(*face);
  }
  Mesh Take() { return std::move(mesh_); }

 private:
  // Most faces have one bound, the outer one: its loop is read into a buffer kept from face to
  // face; the other bounds go to loops of their own.
  void AddFace(std::string_view reference) {
    const StepInstance face = context_.Resolve(reference);
    if (face.entity != "IFCFACE") Fail(face.entity);  // a face on a surface is not planar here
    outer_.clear();
    inner_.clear();
    bool outerRead = false;
    ValueCursor bounds(ListOrFail(Attributes(face.attributes)[0]));
    while (const std::optional<std::string_view> bound = bounds.Next()) {
      const StepInstance b = context_.Resolve(*bound);
      if (b.entity != "IFCFACEOUTERBOUND" && b.entity != "IFCFACEBOUND") Fail(b.entity);
      if (b.entity == "IFCFACEOUTERBOUND" && !outerRead) {
        Loop(Attributes(b.attributes), outer_);
        outerRead = !outer_.empty();
      } else {
        Loop(Attributes(b.attributes), inner_.emplace_back());
      }
    }
    // Without a bound marked outer, the one of largest area is.
    if (outer_.empty() && !inner_.empty()) {
      const auto area = [&](const std::vector<std::uint32_t>& loop) {
        return loop.size() < 3 ? 0.0 : Length(LoopNormal(loop, mesh_));
      };
      const auto largest = std::max_element(inner_.begin(), inner_.end(),
                                            [&](const auto& a, const auto& b) { return area(a) < area(b); });
      outer_.swap(*largest);
      inner_.erase(largest);
    }
    AddPolygonFace(context_, mesh_, outer_, inner_);
  }

  // IfcPolyLoop's vertices into `vertices`, reversed when the bound's orientation is false.
  void Loop(const Attributes& bound, std::vector<std::uint32_t>& vertices) {
    const StepInstance loop = context_.Resolve(bound[0]);
    if (loop.entity != "IFCPOLYLOOP") Fail(loop.entity);
    vertices.clear();
    const std::string_view list = ListOrFail(Attributes(loop.attributes)[0]);
    if (ReadPlainReferences(list, ids_)) {
      for (const std::int64_t id : ids_) vertices.push_back(Vertex(id));
    } else {
      ValueCursor points(list);
      while (const std::optional<std::string_view> point = points.Next()) {
        const std::optional<std::int64_t> id = ReadReference(*point);
        if (!id) Fail(kMissingReference);
        vertices.push_back(Vertex(*id));
      }
    }
    const std::optional<bool> orientation = ReadBoolean(bound[1]);
    if (!orientation) Fail(kBadGeometry);
    if (!*orientation) std::reverse(vertices.begin(), vertices.end());
  }

  std::uint32_t Vertex(std::int64_t id) {
    if (const std::optional<std::uint32_t> known = vertexOfPoint_.Find(id)) return *known;
    context_.Charge(1);
    const std::uint32_t vertex = mesh_.AddVertex(PointOf(context_.Find(id)));
    vertexOfPoint_.Add(id, vertex);
    return vertex;
  }

  ReadContext& context_;
  Mesh mesh_;
  text::IdTable<std::uint32_t> vertexOfPoint_;  // the mesh vertex of each point id
  std::vector<std::uint32_t> outer_;
  std::vector<std::vector<std::uint32_t>> inner_;
  std::vector<std::int64_t> ids_;
};

// An indexed face set's coordinates as mesh vertices, and its 1-based indices (through PnIndex
// when there is one) as vertex indices.
class IndexedMesh {
 public:
  IndexedMesh(ReadContext& context, std::string_view coordinates, std::string_view pnIndex) : context_(context) {
    for (const Vec3& p : ReadPointList(context, coordinates)) mesh_.AddVertex(p);
    if (pnIndex.empty() || IsUnset(pnIndex)) return;
    ValueCursor cursor(ListOrFail(pnIndex));
    while (const std::optional<std::string_view> index = cursor.Next()) pn_.push_back(Index(*index, mesh_.vertices.size()));
  }

  std::vector<std::uint32_t> Indices(std::string_view list) const {
    std::vector<std::uint32_t> indices;
    ValueCursor cursor(ListOrFail(list));
    while (const std::optional<std::string_view> index = cursor.Next()) {
      indices.push_back(pn_.empty() ? Index(*index, mesh_.vertices.size()) : pn_[Index(*index, pn_.size())]);
    }
    return indices;
  }
  void Add(std::vector<std::uint32_t> outer, std::vector<std::vector<std::uint32_t>> holes = {}) {
    AddPolygonFace(context_, mesh_, outer, holes);
  }
  Mesh Take() { return std::move(mesh_); }

 private:
  static std::uint32_t Index(std::string_view value, size_t count) {
    const std::optional<std::int64_t> index = ReadInteger(value);
    if (!index || *index < 1 || static_cast<std::uint64_t>(*index) > count) Fail(kBadGeometry);
    return static_cast<std::uint32_t>(*index - 1);
  }

  ReadContext& context_;
  Mesh mesh_;
  std::vector<std::uint32_t> pn_;
};

}  // namespace

Solid ReadFacetedBrep(ReadContext& context, const StepInstance& brep) {
  const Attributes a(brep.attributes);
  PolyLoopMesh faces(context);
  faces.AddShell(a[0]);
  if (brep.entity == "IFCFACETEDBREPWITHVOIDS") {
    ValueCursor voids(ListOrFail(a[1]));
    while (const std::optional<std::string_view> shell = voids.Next()) faces.AddShell(*shell);
  }
  return Faceted(faces.Take());
}

std::vector<Solid> ReadSurfaceModel(ReadContext& context, const StepInstance& model) {
  std::vector<Solid> solids;
  ValueCursor shells(ListOrFail(Attributes(model.attributes)[0]));
  while (const std::optional<std::string_view> shell = shells.Next()) {
    PolyLoopMesh faces(context);
    faces.AddShell(*shell);
    solids.push_back(Faceted(faces.Take()));
  }
  return solids;
}

Solid ReadPolygonalFaceSet(ReadContext& context, const StepInstance& faceSet) {
  const Attributes a(faceSet.attributes);
  IndexedMesh mesh(context, a[0], a[3]);
  ValueCursor faces(ListOrFail(a[2]));
  while (const std::optional<std::string_view> reference = faces.Next()) {
    const StepInstance face = context.Resolve(*reference);
    const Attributes f(face.attributes);
    std::vector<std::vector<std::uint32_t>> holes;
    if (face.entity == "IFCINDEXEDPOLYGONALFACEWITHVOIDS") {
      ValueCursor inner(ListOrFail(f[1]));
      while (const std::optional<std::string_view> hole = inner.Next()) holes.push_back(mesh.Indices(*hole));
    } else if (face.entity != "IFCINDEXEDPOLYGONALFACE") {
      Fail(face.entity);
    }
    mesh.Add(mesh.Indices(f[0]), std::move(holes));
  }
  return Faceted(mesh.Take());
}

Solid ReadTriangulatedFaceSet(ReadContext& context, const StepInstance& faceSet) {
  const Attributes a(faceSet.attributes);
  IndexedMesh mesh(context, a[0], a[4]);
  ValueCursor triangles(ListOrFail(a[3]));
  while (const std::optional<std::string_view> triangle = triangles.Next()) {
    std::vector<std::uint32_t> corners = mesh.Indices(*triangle);
    if (corners.size() != 3) Fail(kBadGeometry);
    mesh.Add(std::move(corners));
  }
  return Faceted(mesh.Take());
}

}  // namespace qto::geometry
