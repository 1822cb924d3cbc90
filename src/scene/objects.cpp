// The simple kinds of scene object.
#include "scene/objects.h"

namespace kvr {

// Looked up by name on each call and never cached, so once a material is deleted ResolvedMaterial
// falls back to Material instead of following a stale pointer.
TGLMaterial* TGLCustomSceneObject::LibMaterial() const {
  if (MaterialLibrary == nullptr || LibMaterialName.empty()) return nullptr;
  return MaterialLibrary->Find(LibMaterialName);
}

const TGLMaterial& TGLCustomSceneObject::ResolvedMaterial() const {
  const TGLMaterial* material = LibMaterial();
  return material != nullptr ? *material : Material;
}

void TGLWaterPlane::DoProgress(double dt) {
  if (Animated) Time += dt;
  TGLSceneObject::DoProgress(dt);
}

}  // namespace kvr
