// The GPU meshes of free forms and water planes, made when first drawn and freed with their
// objects: the cache listens to each object it holds a mesh for, and when one is freed its GL
// objects wait for the next frame (the free may come at any moment, the GL calls only at a known
// one, with the context current).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/gl_objects.h"
#include "render/water_surface.h"
#include "scene/object_ref.h"

namespace kvr {

class TGLFreeForm;
class TGLSceneObject;
class TGLWaterPlane;

class MeshCache final : private FreeListener {
 public:
  explicit MeshCache(GlObjects& gl) : gl_(gl) {}
  // Stops listening to the objects still held; their GL objects must be gone (ReleaseAll).
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // One GPU mesh for each of the free form's meshes (empty for a mesh with nothing to draw),
  // uploaded on first use and again whenever its MeshRevision changes.
  const std::vector<GpuMesh>& FreeFormMeshes(TGLFreeForm& freeForm);
  // The water plane's surface at its Time; the vertices are refreshed when the waves moved.
  const GpuMesh& WaterMesh(TGLWaterPlane& water);

  // Frees the GL objects of objects freed since the last call.
  void ReleaseFreed();
  // Frees everything and stops listening.
  void ReleaseAll();
  // Objects with GPU meshes held.
  int ObjectCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    uint64_t revision = 0;  // free forms: the MeshRevision uploaded
    std::vector<GpuMesh> meshes;
    std::unique_ptr<WaterSurface> water;
  };

  Entry& EntryFor(TGLSceneObject& object);
  void ObjectFreed(TGLSceneObject* object) override;

  GlObjects& gl_;
  std::unordered_map<TGLSceneObject*, Entry> entries_;
  std::vector<GpuMesh> freed_;  // waiting for ReleaseFreed
};

}  // namespace kvr
