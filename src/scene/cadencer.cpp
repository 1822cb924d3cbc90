// The cadencer's time keeping and progress pass.
#include "scene/cadencer.h"

#include "scene/object_ref.h"
#include "scene/scene.h"
#include "scene/scene_object.h"

namespace kvr {
namespace {

// Objects to visit, children before their parent. Objects without work are left out.
void CollectPostOrder(TGLSceneObject* object, std::vector<TGLSceneObject*>& out) {
  for (int i = 0; i < object->Count(); ++i) CollectPostOrder(object->Child(i), out);
  if (object->OnProgress || object->HasOwnProgress()) out.push_back(object);
}

}  // namespace

void TGLCadencer::Progress(double nowSeconds) {
  if (!Enabled) {
    hasLastTime_ = false;
    return;
  }
  if (Mode == TGLCadencerMode::Manual || inPass_) return;
  if (!hasLastTime_ || nowSeconds < lastTime_) {
    hasLastTime_ = true;
    lastTime_ = nowSeconds;
    return;
  }
  const double dt = nowSeconds - lastTime_;
  if (dt < MinDeltaTime) return;
  lastTime_ = nowSeconds;
  RunPass(dt);
}

void TGLCadencer::Advance(double dt) {
  if (!Enabled || inPass_) return;
  RunPass(dt);
}

void TGLCadencer::RunPass(double dt) {
  inPass_ = true;
  currentTime_ += dt;
  if (Scene != nullptr) {
    std::vector<TGLSceneObject*> order;
    CollectPostOrder(Scene->Objects(), order);
    CollectPostOrder(Scene->Cameras(), order);
    // Watched pointers: an object a handler frees reads as null when its turn comes.
    std::vector<ObjectRef<TGLSceneObject>> visits(order.size());
    for (size_t i = 0; i < order.size(); ++i) visits[i] = order[i];
    for (auto& visit : visits) {
      if (visit) visit->DoProgress(dt);
    }
  }
  inPass_ = false;
  if (OnProgress) {
    const std::function<void(double)> handler = OnProgress;
    handler(dt);
  }
}

}  // namespace kvr
