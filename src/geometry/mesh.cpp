// Building meshes and measuring them: the divergence theorem for volumes, Newell's area vectors
// for the faces, closure by pairing directed edges.
#include "geometry/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/mesh_tools.h"

namespace qto::geometry {

// Every index is checked before anything is written, so a rejected face leaves the mesh as it was.
// The caller gets no signal of it.
void Mesh::AddFace(std::span<const std::uint32_t> face) {
  if (face.size() < 3) return;
  for (std::uint32_t id : face) {
    if (id >= vertices.size()) return;
  }
  corners.insert(corners.end(), face.begin(), face.end());
  // Taken after the insert, so it is the face's end: a triangle and then a quad give faceEnds 3,
  // 7.
  faceEnds.push_back(static_cast<std::uint32_t>(corners.size()));
}

std::uint32_t Mesh::AddVertex(Vec3 p) {
  vertices.push_back(p);
  return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Mesh::Append(const Mesh& other) {
  // Both offsets must be read before the inserts below, or the copied indices would be shifted too
  // far.
  const auto offset = static_cast<std::uint32_t>(vertices.size());
  const auto cornerOffset = static_cast<std::uint32_t>(corners.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (std::uint32_t id : other.corners) corners.push_back(id + offset);
  for (std::uint32_t end : other.faceEnds) faceEnds.push_back(end + cornerOffset);
}

bool AddFaceWithHoles(Mesh& mesh, std::span<const std::uint32_t> outer,
                      std::span<const std::vector<std::uint32_t>> holes) {
  // AddFace would drop a bad index silently; checking here first lets the caller see false, with
  // nothing added.
  for (std::uint32_t id : outer) {
    if (id >= mesh.vertices.size()) return false;
  }
  for (const auto& hole : holes) {
    for (std::uint32_t id : hole) {
      if (id >= mesh.vertices.size()) return false;
    }
  }
  // A hole of fewer than three corners bounds no area. With no real hole the face stays one
  // polygon instead of being split into triangles.
  if (std::all_of(holes.begin(), holes.end(), [](const auto& hole) { return hole.size() < 3; })) {
    mesh.AddFace(outer);
    return outer.size() >= 3;
  }
  std::vector<Triangle> triangles;
  const bool clean = TriangulateFace(mesh.vertices, outer, holes, triangles);
  for (const Triangle& t : triangles) mesh.AddFace(t);
  return clean;
}

Mesh Transformed(const Mesh& mesh, const Transform& transform) {
  Mesh mapped = mesh;
  for (Vec3& p : mapped.vertices) p = transform.Apply(p);
  // A mirror turns counter-clockwise faces clockwise. Reversing each face within its own range
  // restores them and leaves faceEnds valid.
  if (transform.Determinant() < 0) {
    for (size_t f = 0; f < mapped.FaceCount(); ++f) {
      const size_t begin = f ? mapped.faceEnds[f - 1] : 0;
      std::reverse(mapped.corners.begin() + static_cast<std::ptrdiff_t>(begin),
                   mapped.corners.begin() + static_cast<std::ptrdiff_t>(mapped.faceEnds[f]));
    }
  }
  return mapped;
}

bool IsClosed(const Mesh& mesh) {
  if (mesh.FaceCount() == 0) return false;
  // Meshes built here share their corners: only a shell written with twin vertices needs welding.
  if (EdgesPairUp(mesh, {})) return true;
  return EdgesPairUp(mesh, WeldedVertices(mesh, 1e-9 * BoundingDiagonal(mesh)));
}

double Volume(const Mesh& mesh) {
  if (mesh.vertices.empty()) return 0;
  // Taken about the first vertex rather than the origin: far-off coordinates lose no digits.
  const Vec3 reference = mesh.vertices[0];
  double sixfold = 0;
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const auto face = mesh.Face(f);
    // Each face spans a pyramid from the reference, of volume a third of this dot product. For a
    // unit cube the three faces through the reference give 0 and the other three 2 each: 6 / 6 =
    // 1.
    sixfold += 2 * Dot(mesh.vertices[face[0]] - reference, AreaVector(mesh, face));
  }
  return sixfold / 6;
}

double SurfaceArea(const Mesh& mesh) {
  double area = 0;
  for (size_t f = 0; f < mesh.FaceCount(); ++f) area += Length(AreaVector(mesh, mesh.Face(f)));
  return area;
}

double AreaFacing(const Mesh& mesh, Vec3 direction) {
  const Vec3 d = Normalized(direction);
  double area = 0;
  // Faces turned away count as 0; left negative, they would cancel the others on a closed mesh.
  for (size_t f = 0; f < mesh.FaceCount(); ++f) area += std::max(0.0, Dot(AreaVector(mesh, mesh.Face(f)), d));
  return area;
}

double AreaOfFacesToward(const Mesh& mesh, Vec3 direction, double maxAngle) {
  const Vec3 d = Normalized(direction);
  // The slack keeps faces lying exactly at maxAngle from being lost to rounding.
  const double least = std::cos(std::clamp(maxAngle, 0.0, 3.14159265358979323846)) - 1e-12;
  double area = 0;
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const Vec3 a = AreaVector(mesh, mesh.Face(f));
    const double length = Length(a);
    // The dot product is the area times the cosine, so scaling the limit avoids a division: at 30
    // degrees a face of area 2 needs about 1.732.
    if (length > 0 && Dot(a, d) >= least * length) area += length;
  }
  return area;
}

std::pair<double, double> Extent(const Mesh& mesh, Vec3 direction) {
  // Without this an empty mesh would return infinities.
  if (mesh.vertices.empty()) return {0, 0};
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const Vec3& p : mesh.vertices) {
    // The direction is not normalized here, so the results scale with its length.
    const double d = Dot(p, direction);
    low = std::min(low, d);
    high = std::max(high, d);
  }
  return {low, high};
}

bool HasConstantThickness(const Mesh& mesh, Vec3 direction) {
  if (mesh.vertices.empty()) return false;
  // Plain names, not a structured binding: the lambda below captures them.
  const std::pair<double, double> extent = Extent(mesh, direction);
  const double low = extent.first;
  const double high = extent.second;
  const double tolerance = 1e-9 * std::max(high - low, BoundingDiagonal(mesh));
  // A mesh flat along the direction would pass the test below trivially. The negated form also
  // turns away NaN.
  if (!(high - low > tolerance)) return false;
  return std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [&](const Vec3& p) {
    const double d = Dot(p, direction);
    // With extent 0 to 0.2, a vertex at 0.1 is near neither end and fails the whole mesh.
    return d - low <= tolerance || high - d <= tolerance;
  });
}

}  // namespace qto::geometry
