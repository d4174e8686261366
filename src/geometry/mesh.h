// Polyhedral surfaces: planar polygonal faces over shared vertices. A closed mesh bounds a solid
// with its faces counter-clockwise seen from outside; volumes come from the divergence theorem, so
// they are exact for any planar-faced solid, convex or not.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry/transform.h"
#include "geometry/vec.h"

namespace qto::geometry {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> corners;   // the faces' vertex indices, one face after another
  std::vector<std::uint32_t> faceEnds;  // face f is corners[f ? faceEnds[f - 1] : 0, faceEnds[f])

  size_t FaceCount() const { return faceEnds.size(); }
  std::span<const std::uint32_t> Face(size_t f) const {
    const size_t begin = f ? faceEnds[f - 1] : 0;
    return {corners.data() + begin, faceEnds[f] - begin};
  }
  // A face of at least three corners, each an index into `vertices`; fewer are dropped.
  void AddFace(std::span<const std::uint32_t> face);
  std::uint32_t AddVertex(Vec3 p);
  // The faces and vertices of `other` added to these.
  void Append(const Mesh& other);
};

// A plane face with holes (a face's inner bounds, turning either way) added as triangles turned like
// `outer`. False when the loops could not be covered exactly (what could be is added).
bool AddFaceWithHoles(Mesh& mesh, std::span<const std::uint32_t> outer,
                      std::span<const std::vector<std::uint32_t>> holes);

// Every vertex mapped; faces reversed under a mirror, so that a closed mesh stays outward.
Mesh Transformed(const Mesh& mesh, const Transform& transform);

// Whether every edge is used by exactly two faces, once in each direction (vertices equal within a
// relative tolerance count as one).
bool IsClosed(const Mesh& mesh);
// The enclosed volume of a closed mesh (positive when the faces face outward).
double Volume(const Mesh& mesh);
// The sum of the faces' areas.
double SurfaceArea(const Mesh& mesh);
// The sum, over the faces whose outward normal points along `direction` (a unit vector), of
// their areas projected on a plane across it: a closed solid's outline seen from that side when
// no two such faces overlap in that view (its footprint for direction +z).
double AreaFacing(const Mesh& mesh, Vec3 direction);
// The sum of the areas of the faces whose normal lies within `maxAngle` radians of `direction`,
// as they are (not projected): a sloped roof's faces as built.
double AreaOfFacesToward(const Mesh& mesh, Vec3 direction, double maxAngle);
// The least and greatest p . direction over the vertices; {0, 0} for an empty mesh.
std::pair<double, double> Extent(const Mesh& mesh, Vec3 direction);
// Whether all vertices lie on the two planes p . direction = the extent's ends (within a relative
// tolerance): the solid has one constant thickness along that direction.
bool HasConstantThickness(const Mesh& mesh, Vec3 direction);

}  // namespace qto::geometry
