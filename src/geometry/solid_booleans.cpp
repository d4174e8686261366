// Corefinement on exact-kernel surface meshes: each operand is triangulated, its coincident corners
// welded, and refused unless it is closed, outward and free of self-intersections, since
// corefinement assumes all three.
#include "geometry/solid_booleans.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <exception>
#include <vector>

#include "geometry/mesh_tools.h"

namespace qto::geometry {
namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// Corners closer than this share of the mesh's size are one vertex.
constexpr double kWeldShare = 1e-9;

// One infinite or NaN coordinate turns the whole mesh away, since the exact kernel's numbers can
// hold neither.
bool AllFinite(const Mesh& mesh) {
  for (const Vec3& p : mesh.vertices)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// The mesh's faces as triangles over welded vertices; none when a face cannot be triangulated or
// the triangles do not form a closed, outward, non-self-intersecting surface.
std::optional<CgalMesh> ToCgal(const Mesh& mesh) {
  if (mesh.FaceCount() == 0 || !AllFinite(mesh)) return std::nullopt;
  // The welding distance scales with the mesh: a bounding diagonal of 10 welds corners within
  // 1e-8. Each entry names the vertex that stands for that corner, and a vertex that stands for
  // itself has same[i] == i.
  const std::vector<std::uint32_t> same = WeldedVertices(mesh, kWeldShare * BoundingDiagonal(mesh));
  CgalMesh out;
  // Only the vertices that stand for themselves get a handle, so every lookup must go through
  // `same` first.
  std::vector<CgalMesh::Vertex_index> handles(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    if (same[i] != i) continue;
    const Vec3& p = mesh.vertices[i];
    handles[i] = out.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
  }
  std::vector<Triangle> triangles;
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    triangles.clear();
    if (!TriangulateFace(mesh.vertices, mesh.Face(f), {}, triangles)) return std::nullopt;
    for (const Triangle& t : triangles) {
      const auto a = handles[same[t[0]]], b = handles[same[t[1]]], c = handles[same[t[2]]];
      if (a == b || b == c || a == c) continue;  // a sliver welded away
      // A surface mesh holds at most two faces per edge, running it in opposite directions. A
      // third face on an edge, or a neighbour wound the other way, is refused here.
      if (out.add_face(a, b, c) == CgalMesh::null_face()) return std::nullopt;
    }
  }
  // Closedness is tested before orientation, because outward has a meaning only for a surface that
  // bounds a volume.
  if (out.number_of_faces() == 0 || !CGAL::is_closed(out)) return std::nullopt;
  if (PMP::does_self_intersect(out)) return std::nullopt;
  if (!PMP::is_outward_oriented(out)) return std::nullopt;
  return out;
}

// The one place where exact coordinates are rounded to doubles, so corners that are distinct in
// `mesh` may coincide in the result.
Mesh FromCgal(const CgalMesh& mesh) {
  Mesh out;
  // Removed vertices keep their index until the mesh is compacted: with 8 live and 2 removed ones
  // an index can reach 9, so the table needs 10 entries.
  std::vector<std::uint32_t> index(mesh.number_of_vertices() + mesh.number_of_removed_vertices());
  for (const auto v : mesh.vertices()) {
    const Kernel::Point_3& p = mesh.point(v);
    index[v] = out.AddVertex({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
  }
  std::vector<std::uint32_t> face;
  for (const auto f : mesh.faces()) {
    face.clear();
    for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) face.push_back(index[v]);
    out.AddFace(face);
  }
  return out;
}

enum class Operation { kDifference, kUnion, kIntersection };

// Corefinement splits the faces of both operands along their intersection, so it works on the
// converted copies and leaves `a` and `b` as they were.
std::optional<Mesh> Boolean(const Mesh& a, const Mesh& b, Operation operation) {
  try {
    std::optional<CgalMesh> first = ToCgal(a);
    if (!first) return std::nullopt;
    std::optional<CgalMesh> second = ToCgal(b);
    if (!second) return std::nullopt;
    CgalMesh result;
    bool done = false;
    switch (operation) {
      case Operation::kDifference: done = PMP::corefine_and_compute_difference(*first, *second, result); break;
      case Operation::kUnion: done = PMP::corefine_and_compute_union(*first, *second, result); break;
      case Operation::kIntersection: done = PMP::corefine_and_compute_intersection(*first, *second, result); break;
    }
    // False means the result cannot be built as a manifold surface; an empty result is a success
    // and comes back as a mesh without faces.
    if (!done) return std::nullopt;
    return FromCgal(result);
  } catch (const std::exception&) {
    return std::nullopt;  // the library refused the input (a degenerate corefinement)
  }
}

}  // namespace

std::optional<Mesh> BooleanDifferences(const Mesh& a, std::span<const Mesh> cuts) {
  // Without cuts `a` comes back untouched, neither checked nor triangulated.
  if (cuts.empty()) return a;
  try {
    std::optional<CgalMesh> rest = ToCgal(a);
    if (!rest) return std::nullopt;
    for (const Mesh& cut : cuts) {
      std::optional<CgalMesh> second = ToCgal(cut);
      // One refused cut fails the whole call rather than being skipped.
      if (!second) return std::nullopt;
      CgalMesh result;
      if (!PMP::corefine_and_compute_difference(*rest, *second, result)) return std::nullopt;
      *rest = std::move(result);
      // The cuts after this point are not even converted, so an open one among them no longer
      // makes the call fail.
      if (rest->number_of_faces() == 0) break;  // nothing is left to cut
    }
    return FromCgal(*rest);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// An operand without faces gives none in all three, even in a union, because ToCgal refuses it; an
// empty result therefore cannot serve as the next operand.
std::optional<Mesh> BooleanDifference(const Mesh& a, const Mesh& b) { return Boolean(a, b, Operation::kDifference); }
std::optional<Mesh> BooleanUnion(const Mesh& a, const Mesh& b) { return Boolean(a, b, Operation::kUnion); }
std::optional<Mesh> BooleanIntersection(const Mesh& a, const Mesh& b) {
  return Boolean(a, b, Operation::kIntersection);
}

}  // namespace qto::geometry
