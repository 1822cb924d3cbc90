// The scene's two roots and default library.
#include "scene/scene.h"

namespace kvr {

TGLScene::TGLScene()
    : cameras_(std::make_unique<TGLSceneObject>()), objects_(std::make_unique<TGLSceneObject>()) {
  objects_->Name = "Objects";
  cameras_->Name = "Cameras";
}

TGLScene::~TGLScene() {
  objects_.reset();
  cameras_.reset();
}

}  // namespace kvr
