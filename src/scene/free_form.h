// A mesh object: triangle meshes with materials, a bounding box and an octree for ray casts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/model_file.h"
#include "scene/objects.h"

namespace kvr {

class Octree;

// Axis-aligned box in an object's own coordinates.
struct BoundingBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool empty = true;  // no vertices: min and max are 0
};

// Meshes in the object's own coordinates. Materials: with MaterialLibrary and LibMaterialName set
// (and found) one library material covers every mesh; otherwise each mesh takes the library
// material named by its materialName, or else the object's own Material.
class TGLFreeForm : public TGLCustomSceneObject {
 public:
  TGLFreeForm();
  ~TGLFreeForm() override;

  void AddMesh(ModelMesh mesh);
  void AssignModel(Model model);  // replaces all meshes
  void Clear();
  int MeshCount() const { return static_cast<int>(meshes_.size()); }
  const ModelMesh& Mesh(int index) const { return meshes_.at(static_cast<size_t>(index)); }
  const std::vector<ModelMesh>& Meshes() const { return meshes_; }
  int TriangleCount() const { return triangleCount_; }  // every three indices of every mesh
  const BoundingBox& LocalBoundingBox() const { return bounds_; }
  const TGLMaterial& MeshMaterial(int index) const;
  // Bumped whenever the meshes change, so a renderer re-uploads them.
  uint64_t MeshRevision() const { return meshRevision_; }

  // Indexes the current meshes; changing the meshes drops the octree. Without an octree the ray
  // cast tests every triangle, with the same result.
  void BuildOctree();
  bool HasOctree() const { return octree_ != nullptr; }

  // Nearest hit of a ray given in world space (this object's absolute matrix applied). The hit
  // point is in world space, the normal a unit vector in world space along the face normal by
  // winding (so the top of a ground points up, even when the ray comes from below). On a miss
  // the outputs are left untouched and the result is false. The direction need not be unit.
  bool OctreeRayCastIntersect(const glm::vec3& rayStart, const glm::vec3& rayDirection,
                              glm::vec3* hitPoint = nullptr, glm::vec3* hitNormal = nullptr) const;

 private:
  void MeshesChanged();

  std::vector<ModelMesh> meshes_;
  int triangleCount_ = 0;
  BoundingBox bounds_;
  uint64_t meshRevision_ = 1;
  std::unique_ptr<Octree> octree_;
  // The inverse of the absolute matrix, for the ray casts, and the placement it was made for.
  mutable glm::mat4 toLocal_{1.0f};
  mutable uint64_t toLocalVersion_ = 0;
  mutable bool toLocalKept_ = false;
  mutable bool flat_ = false;  // the matrix squashes space flat: no inverse
};

}  // namespace kvr
