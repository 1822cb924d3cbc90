// Mesh objects: mesh bookkeeping and the ray cast in world space.
#include "scene/free_form.h"

#include "scene/octree.h"

namespace kvr {

TGLFreeForm::TGLFreeForm() = default;
TGLFreeForm::~TGLFreeForm() = default;

void TGLFreeForm::AddMesh(ModelMesh mesh) {
  meshes_.push_back(std::move(mesh));
  MeshesChanged();
}

void TGLFreeForm::AssignModel(Model model) {
  meshes_ = std::move(model.meshes);
  MeshesChanged();
}

void TGLFreeForm::Clear() {
  meshes_.clear();
  MeshesChanged();
}

void TGLFreeForm::MeshesChanged() {
  ++meshRevision_;
  octree_.reset();
  triangleCount_ = 0;
  bounds_ = BoundingBox();
  for (const ModelMesh& mesh : meshes_) {
    triangleCount_ += static_cast<int>(mesh.indices.size() / 3);
    for (const glm::vec3& p : mesh.positions) {
      if (bounds_.empty) {
        bounds_.min = bounds_.max = p;
        bounds_.empty = false;
      }
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
}

const TGLMaterial& TGLFreeForm::MeshMaterial(int index) const {
  if (const TGLMaterial* whole = LibMaterial()) return *whole;
  if (MaterialLibrary != nullptr && index >= 0 && index < MeshCount()) {
    if (const TGLMaterial* own = MaterialLibrary->Find(meshes_[static_cast<size_t>(index)].materialName))
      return *own;
  }
  return Material;
}

void TGLFreeForm::BuildOctree() {
  auto octree = std::make_unique<Octree>();
  octree->Build(meshes_);
  octree_ = std::move(octree);
}

bool TGLFreeForm::OctreeRayCastIntersect(const glm::vec3& rayStart, const glm::vec3& rayDirection,
                                         glm::vec3* hitPoint, glm::vec3* hitNormal) const {
  if (rayDirection == glm::vec3(0.0f)) return false;
  // The inverse is kept while the object stays where it is: a ground is probed many times a frame.
  const glm::mat4 toWorld = AbsoluteMatrix();
  if (!toLocalKept_ || toLocalVersion_ != PlacementVersion()) {
    flat_ = glm::determinant(glm::mat3(toWorld)) == 0.0f;
    if (!flat_) toLocal_ = glm::inverse(toWorld);
    toLocalVersion_ = PlacementVersion();
    toLocalKept_ = true;
  }
  if (flat_) return false;
  // The ray in the mesh's own coordinates keeps its parameter: local hit at t is world hit at t.
  const glm::mat4& toLocal = toLocal_;
  const glm::vec3 localStart(toLocal * glm::vec4(rayStart, 1.0f));
  const glm::vec3 localDirection(toLocal * glm::vec4(rayDirection, 0.0f));
  RayHit hit;
  const bool found = octree_ != nullptr ? octree_->RayCast(localStart, localDirection, &hit)
                                        : RayCastMeshes(meshes_, localStart, localDirection, &hit);
  if (!found) return false;
  if (hitPoint != nullptr) *hitPoint = rayStart + hit.distance * rayDirection;
  if (hitNormal != nullptr) {
    // Normals go through the inverse transpose, so they stay at right angles under uneven scale.
    *hitNormal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * hit.normal);
  }
  return true;
}

}  // namespace kvr
