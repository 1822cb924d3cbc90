// The scene: the root objects in creation order, the cameras and a default material library.
#pragma once

#include <memory>

#include "scene/material.h"
#include "scene/scene_object.h"

namespace kvr {

// Root objects are the children of Objects(), cameras the children of Cameras(); both roots sit
// at the world origin unturned, so a root object's position is its world position. Freeing the
// scene frees the objects, then the cameras, then the default library.
class TGLScene {
 public:
  TGLScene();
  ~TGLScene();
  TGLScene(const TGLScene&) = delete;
  TGLScene& operator=(const TGLScene&) = delete;

  TGLSceneObject* Objects() const { return objects_.get(); }
  TGLSceneObject* Cameras() const { return cameras_.get(); }
  // For materials no other library holds.
  TGLMaterialLibrary& MaterialLibrary() { return materialLibrary_; }

 private:
  // Declared in reverse order of freeing.
  TGLMaterialLibrary materialLibrary_;
  std::unique_ptr<TGLSceneObject> cameras_;
  std::unique_ptr<TGLSceneObject> objects_;
};

}  // namespace kvr
