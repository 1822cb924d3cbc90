// A spatial index over the triangles of a set of meshes, for the nearest hit along a ray.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/model_file.h"
#include "scene/column_grid.h"

namespace kvr {

// The nearest triangle a ray meets, in the meshes' own coordinates.
struct RayHit {
  float distance = 0.0f;   // ray parameter: the hit is origin + distance * direction
  glm::vec3 normal{0.0f};  // face normal by the triangle's winding (counter-clockwise front), not unit
  int mesh = -1;           // index of the mesh
  int triangle = -1;       // index of the triangle within the mesh (indices 3t .. 3t + 2)
};

// A triangle of a mesh as the ray casts test it: a corner and the edges from it to the other two.
struct MeshTriangle {
  glm::vec3 v0, edge1, edge2;
  int mesh, index;  // the mesh, and the triangle's index in it
};

// Möller-Trumbore test of one triangle, both faces; true with the ray parameter t >= 0 of the hit.
bool RayTriangleIntersect(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& v0,
                          const glm::vec3& edge1, const glm::vec3& edge2, float* t);

// The nearest hit by testing every triangle; the fallback of a mesh without an octree.
bool RayCastMeshes(const std::vector<ModelMesh>& meshes, const glm::vec3& origin, const glm::vec3& direction,
                   RayHit* hit);

// Nodes split their box at its centre, in eight, or in four or two along the axes at least half
// as long as the longest (a flat ground splits like a quadtree), until a node holds at most
// kLeafTriangles triangles or kMaxDepth is reached; a triangle sits in every node its bounding
// box touches.
// Triangles whose indices fall outside their mesh's positions are left out. Rays straight along Y
// look the triangles up in a column grid instead, with the same answer.
class Octree {
 public:
  static constexpr int kMaxDepth = 8;
  static constexpr int kLeafTriangles = 8;

  // The tree itself is built at the first ray that is not straight along Y: the ground probes,
  // the game's only rays, never need it.
  void Build(const std::vector<ModelMesh>& meshes);
  void Clear();
  bool Empty() const { return triangles_.empty(); }
  int TriangleCount() const { return static_cast<int>(triangles_.size()); }

  // The hit nearest to origin (distance >= 0) along direction, which need not be unit length.
  bool RayCast(const glm::vec3& origin, const glm::vec3& direction, RayHit* hit) const;

 private:
  struct Node {
    glm::vec3 min, max;
    int firstChild = -1;  // children are contiguous in nodes_; -1 for a leaf
    int childCount = 0;
    int firstRef = 0;  // a leaf's triangles: refs_[firstRef .. firstRef + refCount)
    int refCount = 0;
  };
  struct Ray;

  void BuildTree() const;
  void BuildNode(int node, const std::vector<int>& triangles, int depth, const std::vector<glm::vec3>& triMin,
                 const std::vector<glm::vec3>& triMax) const;
  void Visit(int node, const Ray& ray, RayHit* best) const;

  std::vector<MeshTriangle> triangles_;  // in mesh order, then triangle order
  ColumnGrid columns_;
  mutable std::vector<Node> nodes_;  // built when first needed
  mutable std::vector<int> refs_;
};

}  // namespace kvr
