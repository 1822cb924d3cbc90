/*
 * Counts how often the car the TV camera follows can be seen, and sorts the frames where it can't
 * by reason. AddFrame takes one frame after the engine's step and adds to totals and to the lap
 * stretch the car is on; Write turns these sums into shares, so it comes after the last frame.
 */
#include "tv_camera_measure.h"

#include <algorithm>

#include "engine/engine.h"
#include "track/camera_sight.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvrtool {

using namespace kvr;

void TvCameraMeasure::AddFrame(const TEngine& engine) {
  const TLevel& level = *engine.Level;
  const TRacer* car = level.Racer(level.TvRacerIndex);
  // A frame without a followed car is left out of every count, so it doesn't lower the shares.
  if (car == nullptr) return;
  const TCarSight sight =
      SightOfCar(level, *engine.Camera, engine.Viewer->Width, engine.Viewer->Height, *car);
  const bool visible = sight.Visible(kSeenCarHeightShare);
  ++frames_;
  // The first matching reason wins, so the five counts add up to frames_: a car off the screen
  // isn't also counted as hidden, and the last branch takes what is left.
  if (visible) {
    ++visible_;
  } else if (!sight.onScreen) {
    ++offScreen_;
  } else if (sight.hiddenByGround) {
    ++hiddenByGround_;
  } else if (sight.hiddenBySolid) {
    ++hiddenBySolid_;
  } else {
    ++tooSmall_;
  }
  // The stretch as the TV camera picks its point: the checkpoint the car is heading for.
  const int n = level.Checkpoints->Count();
  // With fewer than two checkpoints there is no stretch, and the frame stays in the totals only.
  if (n < 2) return;
  // With 5 checkpoints there are 4 stretches: NextCheckpoint 1 gives 0, 4 gives 3, and 5 is held
  // at 3, inside stretches_.
  const int k = std::clamp(car->NextCheckpoint - 1, 0, n - 2);
  if (stretches_.size() < static_cast<size_t>(n - 1)) stretches_.resize(static_cast<size_t>(n - 1));
  Stretch& s = stretches_[static_cast<size_t>(k)];
  const TGLSceneObject* point = level.Checkpoints->Child(k)->Child(0);
  // A point whose x is exactly 0 counts as no camera point.
  s.tvCamera = point != nullptr && point->Position().x != 0;
  ++s.frames;
  if (visible) ++s.visible;
}

double TvCameraMeasure::VisibleShare() const {
  return frames_ > 0 ? static_cast<double>(visible_) / static_cast<double>(frames_) : 0.0;
}

void TvCameraMeasure::Write(JsonWriter& j) const {
  j.BeginObject();
  j.Field("frames", frames_).Field("visible_share", VisibleShare());
  j.Field("off_screen", offScreen_).Field("hidden_by_ground", hiddenByGround_);
  j.Field("hidden_by_solid", hiddenBySolid_).Field("too_small", tooSmall_);
  j.Key("stretches").BeginArray();
  for (size_t k = 0; k < stretches_.size(); ++k) {
    const Stretch& s = stretches_[k];
    // A stretch the car was never on is left out, which also keeps the share below from dividing
    // by zero.
    if (s.frames == 0) continue;
    j.BeginObject().Field("checkpoint", static_cast<int>(k) + 1).Field("tv_camera", s.tvCamera);
    j.Field("frames", s.frames);
    j.Field("visible_share", static_cast<double>(s.visible) / static_cast<double>(s.frames)).EndObject();
  }
  j.EndArray().EndObject();
}

}  // namespace kvrtool
