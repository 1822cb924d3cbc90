// Free-form and water meshes on the GPU, kept in step with their objects' lives.
#include "render/mesh_cache.h"

#include <utility>

#include "render/mesh_cells.h"
#include "scene/free_form.h"
#include "scene/material.h"
#include "scene/objects.h"

namespace kvr {

// Keeps one entry of GPU meshes per scene object, which EntryFor makes on demand. Free forms are
// rebuilt whole when their revision moves; water rebuilds only when its grid changes and otherwise
// rewrites vertices. ObjectFreed makes no GL calls: it parks the meshes in freed_ until
// ReleaseFreed runs.
MeshCache::~MeshCache() {
  for (auto& [object, entry] : entries_) object->RemoveFreeListener(this);
}

MeshCache::Entry& MeshCache::EntryFor(TGLSceneObject& object) {
  const auto [it, added] = entries_.try_emplace(&object);
  // Listening starts only with a new entry, so the single RemoveFreeListener in the destructor or
  // ReleaseAll matches it.
  if (added) object.AddFreeListener(this);
  return it->second;
}

const std::vector<GpuMesh>& MeshCache::FreeFormMeshes(TGLFreeForm& freeForm) {
  Entry& entry = EntryFor(freeForm);
  if (entry.revision != freeForm.MeshRevision()) {
    for (GpuMesh& mesh : entry.meshes) ReleaseMesh(gl_, &mesh);
    entry.meshes.clear();
    for (int i = 0; i < freeForm.MeshCount(); ++i) {
      MeshData data = BuildModelMesh(freeForm.Meshes()[static_cast<size_t>(i)]);
      // Blended surfaces keep their triangles' order, which their blending depends on.
      const TBlendingMode blending = freeForm.MeshMaterial(i).Blending();
      std::vector<MeshCell> cells;
      // Sorting reorders the indices in data, so it has to come before the upload: the cells'
      // ranges count in the sorted order.
      if (blending != TBlendingMode::Transparency && blending != TBlendingMode::Additive) cells = SortIntoCells(&data);
      entry.meshes.push_back(UploadMesh(gl_, data));
      entry.meshes.back().cells = std::move(cells);
    }
    entry.revision = freeForm.MeshRevision();
  }
  return entry.meshes;
}

const GpuMesh& MeshCache::WaterMesh(TGLWaterPlane& water) {
  Entry& entry = EntryFor(water);
  if (entry.water == nullptr) entry.water = std::make_unique<WaterSurface>();
  if (entry.meshes.empty()) entry.meshes.resize(1);
  GpuMesh& mesh = entry.meshes.front();
  // Update stands first so that it runs on each call; an empty mesh then forces a full upload even
  // if the grid is unchanged.
  if (entry.water->Update(water) || mesh.Empty()) {
    if (entry.water->GridChanged() || mesh.Empty()) {
      ReleaseMesh(gl_, &mesh);
      mesh = UploadMesh(gl_, entry.water->Mesh(), true);
    } else {
      UpdateMeshVertices(mesh, entry.water->Mesh().vertices);
    }
  }
  return mesh;
}

void MeshCache::ObjectFreed(TGLSceneObject* object) {
  const auto it = entries_.find(object);
  if (it == entries_.end()) return;
  // The GL names are copied out before the erase, which would otherwise lose them unreleased.
  for (GpuMesh& mesh : it->second.meshes) freed_.push_back(mesh);
  entries_.erase(it);
}

void MeshCache::ReleaseFreed() {
  for (GpuMesh& mesh : freed_) ReleaseMesh(gl_, &mesh);
  freed_.clear();
}

void MeshCache::ReleaseAll() {
  ReleaseFreed();
  for (auto& [object, entry] : entries_) {
    object->RemoveFreeListener(this);
    for (GpuMesh& mesh : entry.meshes) ReleaseMesh(gl_, &mesh);
  }
  entries_.clear();
}

}  // namespace kvr
