// Drives the scene: one progress pass over every object per frame, with the frame's delta time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "scene/object_ref.h"

namespace kvr {

class TGLScene;
class TGLSceneObject;

enum class TGLCadencerMode {
  Asap,    // Progress(now) runs a pass whenever the main loop calls it
  Manual,  // Progress(now) does nothing; only Advance(dt) runs passes (tests, headless stepping)
};

// A pass visits the objects of Scene->Objects() and then Scene->Cameras() depth first, children
// before their parent (in child order), root objects in creation order, and calls each object's
// DoProgress (its own animation, then OnProgress) exactly once. Only objects that exist when the
// pass begins are visited: an object added during the pass waits for the next one, and an object
// freed before its turn is skipped. After the pass the cadencer's own OnProgress runs.
class TGLCadencer {
 public:
  TGLCadencer() = default;
  ~TGLCadencer();
  TGLCadencer(const TGLCadencer&) = delete;
  TGLCadencer& operator=(const TGLCadencer&) = delete;

  TGLScene* Scene = nullptr;  // not owned; must outlive the cadencer or be reset to null
  bool Enabled = true;        // while false nothing runs and no time is counted
  // Seconds; a pass waits until at least this much time has gathered (0: every call).
  // 1 / SimulateLowFPS caps the scene at that many passes a second.
  double MinDeltaTime = 0.0;
  TGLCadencerMode Mode = TGLCadencerMode::Asap;
  // After each pass, with its delta time in seconds.
  std::function<void(double dt)> OnProgress;

  // The main loop's call with monotonic seconds. The first call after creation, after the
  // cadencer was disabled, or after the clock went backwards only notes the time. Then dt is the
  // time since the last pass; when dt < MinDeltaTime the pass is skipped and the time gathers.
  void Progress(double nowSeconds);
  // A pass with the given dt in seconds, whatever the mode and MinDeltaTime (not while disabled).
  void Advance(double dt);
  // Seconds of scene time: the sum of the passes' delta times.
  double CurrentTime() const { return currentTime_; }
  // Forget the last clock reading; the next Progress only notes the time.
  void Reset() { hasLastTime_ = false; }

 private:
  void RunPass(double dt);

  bool hasLastTime_ = false;
  double lastTime_ = 0.0;
  double currentTime_ = 0.0;
  bool inPass_ = false;
  // The objects that may have work, in visiting order, as the tree stood at TreeVersion
  // listedVersion_ under listedScene_; and the indices of those a pass visits.
  std::vector<ObjectRef<TGLSceneObject>> candidates_;
  const TGLScene* listedScene_ = nullptr;
  uint64_t listedVersion_ = 0;
  std::vector<size_t> due_;
};

}  // namespace kvr
