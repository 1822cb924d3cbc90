// Triangle meshes built from simple solids (boxes, cylinders, cones, ellipsoids, extrusions,
// lofts, quads) for the 3DS models the content generators write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/model_file.h"

namespace kvr::content {

// A rectangle of texture space; At(s, t) maps 0..1 across (s to the right, t upward) into it.
struct UvRect {
  glm::vec2 min{0.0f, 0.0f};
  glm::vec2 max{1.0f, 1.0f};
  glm::vec2 At(float s, float t) const { return {min.x + (max.x - min.x) * s, min.y + (max.y - min.y) * t}; }
};

// The texture rectangle of picture pixels x0..x1, y0..y1 (y from the picture's top) in a picture
// of width x height: texture v runs upward, so the picture's top row is v = 1.
UvRect PixelRect(float x0, float y0, float x1, float y1, int width, int height);

// Box projection: a vertex takes its texture coordinates from the face of the box its normal
// points at most, projected flat onto that face's rectangle. faces: +X, -X, +Y, -Y, +Z, -Z. On
// the +X face s runs along -Z (from the back to the nose, for a car seen from its right) and t
// along +Y; on -X s runs along +Z; on +Y and -Y s runs along +X and t along -Z; on +Z s runs
// along -X, on -Z along +X, t along +Y on both. The ranges are the box's extents.
struct BoxUvMap {
  glm::vec3 min{-1.0f};
  glm::vec3 max{1.0f};
  UvRect faces[6];
  glm::vec2 Map(const glm::vec3& position, const glm::vec3& normal) const;
};

// One mesh of one material, grown primitive by primitive. Triangles run counter-clockwise seen
// from their front. A transform (identity at first) moves everything added after it is set; a
// mirroring transform keeps the triangles facing outward.
class MeshBuilder {
 public:
  MeshBuilder(std::string name, std::string materialName, std::string textureFile = "",
              glm::vec4 diffuse = glm::vec4(1.0f));

  void SetTransform(const glm::mat4& transform);
  const glm::mat4& Transform() const { return transform_; }

  // One vertex through the transform; returns its index.
  uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

  // A flat triangle or quad (corners counter-clockwise seen from the front), normal from the
  // corners, uv per corner.
  void AddFlatTriangle(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                       const glm::vec2& uv0 = {0, 0}, const glm::vec2& uv1 = {1, 0},
                       const glm::vec2& uv2 = {0, 1});
  void AddQuad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
               const UvRect& uv = {});

  // An axis-aligned box (before the transform) from min to max; every face maps the whole rect.
  void AddBox(const glm::vec3& min, const glm::vec3& max, const UvRect& uv = {});

  // A cylinder, or a frustum when the radii differ, from the centre of its base to the centre of
  // its top; `segments` sides with smooth normals. The side wraps s once around starting at the
  // base ring's first point, t from base to top; caps map a disc into their rect.
  void AddCylinder(const glm::vec3& base, const glm::vec3& top, float baseRadius, float topRadius,
                   int segments, bool capBase, bool capTop, const UvRect& side = {},
                   const UvRect& caps = {});
  void AddCone(const glm::vec3& base, const glm::vec3& apex, float radius, int segments, bool capBase,
               const UvRect& side = {}, const UvRect& cap = {});

  // A flat disc facing along `normal`, `segments` sides; the disc fills the uv rect's inscribed
  // circle.
  void AddDisc(const glm::vec3& centre, const glm::vec3& normal, float radius, int segments,
               const UvRect& uv = {});

  // An ellipsoid (a sphere when the radii are equal) with smooth normals; s around, t from the
  // bottom pole to the top.
  void AddEllipsoid(const glm::vec3& centre, const glm::vec3& radii, int slices, int stacks,
                    const UvRect& uv = {});

  // A simple polygon in the XY plane (counter-clockwise seen from +Z, convex or not) extruded
  // along Z from zFrom to zTo, with both caps. Flat faces; sides map s along the outline, t along
  // the extrusion; caps map the outline's bounding box into capUv.
  void AddExtrusion(const std::vector<glm::vec2>& outline, float zFrom, float zTo,
                    const UvRect& sideUv = {}, const UvRect& capUv = {});

  // Rings of equal point counts joined quad by quad into a skin: ring i point j to ring i+1. With
  // closedRings the last point of each ring joins its first; with capEnds the first and last
  // rings are closed with fans. Flat faces. Orientation: looking along the direction the rings
  // advance, ring points must run clockwise for the skin to face outward. UVs: s along the ring
  // (0..1), t along the rings; ProjectUvs can replace them.
  void AddLoft(const std::vector<std::vector<glm::vec3>>& rings, bool closedRings, bool capEnds,
               const UvRect& uv = {});

  // Replaces the uvs of the vertices from `fromVertex` on by a box projection.
  void ProjectUvs(const BoxUvMap& map, size_t fromVertex = 0);

  size_t VertexCount() const { return mesh_.positions.size(); }
  size_t TriangleCount() const { return mesh_.indices.size() / 3; }
  const ModelMesh& Mesh() const { return mesh_; }

  // The mesh as pieces within the 3DS limits (kMaxModelMeshVertices vertices and triangles
  // each); the first keeps the name, later ones get a number on the end (within the 10 characters
  // of an object name). An empty builder gives no piece.
  std::vector<ModelMesh> ToMeshes(size_t maxVertices = kMaxModelMeshVertices) const;
  void AppendTo(Model& model) const;

 private:
  ModelMesh mesh_;
  glm::mat4 transform_{1.0f};
  glm::mat3 normalMatrix_{1.0f};
  bool mirrored_ = false;
};

// A model of the builders' meshes, in order.
Model BuildModel(const std::vector<const MeshBuilder*>& builders);

// Indices of a triangulation of a simple polygon (ear clipping), counter-clockwise or not; the
// triangles come out counter-clockwise in the plane.
std::vector<uint32_t> TriangulatePolygon(const std::vector<glm::vec2>& outline);

}  // namespace kvr::content
