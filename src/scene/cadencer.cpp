// The cadencer's time keeping and progress pass.
#include "scene/cadencer.h"

#include "scene/object_ref.h"
#include "scene/scene.h"
#include "scene/scene_object.h"

namespace kvr {
namespace {

bool HasWork(const TGLSceneObject& object) { return object.OnProgress || object.HasOwnProgress(); }
// An object that has work now or may have it without the tree changing.
bool MayHaveWork(const TGLSceneObject& object) { return object.OnProgress || object.MayHaveOwnProgress(); }

// Objects that may have work, children before their parent. A scene holds many more childless
// objects than groups: those are looked at in the loop.
void CollectPostOrder(TGLSceneObject* object, std::vector<ObjectRef<TGLSceneObject>>& out) {
  const int count = object->Count();
  for (int i = 0; i < count; ++i) {
    TGLSceneObject* child = object->Child(i);
    if (child->Count() > 0) {
      CollectPostOrder(child, out);
    } else if (MayHaveWork(*child)) {
      out.emplace_back(child);
    }
  }
  if (MayHaveWork(*object)) out.emplace_back(object);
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
    // The objects that may have work, walked for again only when the tree has changed. Watched
    // pointers: an object freed since, or by a handler before its turn, reads as null.
    if (Scene != listedScene_ || TGLSceneObject::TreeVersion() != listedVersion_) {
      candidates_.clear();
      CollectPostOrder(Scene->Objects(), candidates_);
      CollectPostOrder(Scene->Cameras(), candidates_);
      listedScene_ = Scene;
      listedVersion_ = TGLSceneObject::TreeVersion();
    }
    // Those with work when the pass begins are visited.
    due_.clear();
    for (size_t i = 0; i < candidates_.size(); ++i) {
      if (candidates_[i] && HasWork(*candidates_[i])) due_.push_back(i);
    }
    for (const size_t i : due_) {
      if (candidates_[i]) candidates_[i]->DoProgress(dt);
    }
  }
  inPass_ = false;
  if (OnProgress) {
    const std::function<void(double)> handler = OnProgress;
    handler(dt);
  }
}

}  // namespace kvr
