// The cadencer's time keeping and progress pass.
#include "scene/cadencer.h"

#include "scene/object_ref.h"
#include "scene/scene.h"
#include "scene/scene_object.h"

namespace kvr {
namespace {

// Objects to visit, children before their parent. Objects without work are left out.
bool HasWork(const TGLSceneObject& object) { return object.OnProgress || object.HasOwnProgress(); }

// A scene holds many more childless objects than groups: those are looked at in the loop.
void CollectPostOrder(TGLSceneObject* object, std::vector<ObjectRef<TGLSceneObject>>& out) {
  const int count = object->Count();
  for (int i = 0; i < count; ++i) {
    TGLSceneObject* child = object->Child(i);
    if (child->Count() > 0) {
      CollectPostOrder(child, out);
    } else if (HasWork(*child)) {
      out.emplace_back(child);
    }
  }
  if (HasWork(*object)) out.emplace_back(object);
}

}  // namespace

TGLCadencer::~TGLCadencer() = default;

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
    // Watched pointers: an object a handler frees reads as null when its turn comes. The list is
    // kept from pass to pass for its room, and emptied after each so it watches nothing between.
    visits_.clear();
    CollectPostOrder(Scene->Objects(), visits_);
    CollectPostOrder(Scene->Cameras(), visits_);
    for (auto& visit : visits_) {
      if (visit) visit->DoProgress(dt);
    }
    visits_.clear();
  }
  inPass_ = false;
  if (OnProgress) {
    const std::function<void(double)> handler = OnProgress;
    handler(dt);
  }
}

}  // namespace kvr
