/*
 * Sorts each stepped frame by the best sight any car gives in it, so one visible car is enough,
 * and keeps the tally both overall and for the level's current view. AddFrame does the counting;
 * VisibleShare and Write only read, so they can be called at any moment, even before the first
 * frame.
 */
#include "attract_camera_measure.h"

#include "engine/engine.h"
#include "scene/scene_object.h"
#include "track/camera_sight.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvrtool {

using namespace kvr;

void AttractCameraMeasure::AddFrame(const TEngine& engine) {
  const TLevel& level = *engine.Level;
  bool seen = false, onScreen = false, inSight = false;
  // The loop stops at the first visible car, so onScreen and inSight are complete only when none
  // was seen, the one case that reads them.
  for (int i = 0; i < level.Racers->Count() && !seen; ++i) {
    const TRacer* car = level.Racer(i);
    if (car == nullptr) continue;
    const TCarSight sight = SightOfCar(level, *engine.Camera, engine.Viewer->Width, engine.Viewer->Height, *car);
    seen = sight.Visible(kSeenCarHeightShare);
    onScreen = onScreen || sight.onScreen;
    inSight = inSight || (sight.onScreen && !sight.Hidden());
  }
  ++frames_;
  if (seen) {
    ++visible_;
  } else if (!onScreen) {
    ++noCarOnScreen_;
  } else if (!inSight) {
    ++everyCarHidden_;
  } else {
    ++tooSmall_;
  }
  const TGLSceneObject* camera = level.ViewCameras->Child(level.ViewIndex);
  // A frame with no view camera stays in the totals, so the views' frames can add up to less.
  if (camera == nullptr) return;
  // Indexes passed over get entries with zero frames, which Write leaves out before it divides.
  if (views_.size() <= static_cast<size_t>(level.ViewIndex)) views_.resize(static_cast<size_t>(level.ViewIndex) + 1);
  View& v = views_[static_cast<size_t>(level.ViewIndex)];
  v.name = camera->Name;
  ++v.frames;
  if (seen) ++v.visible;
}

double AttractCameraMeasure::VisibleShare() const {
  return frames_ > 0 ? static_cast<double>(visible_) / static_cast<double>(frames_) : 0.0;
}

void AttractCameraMeasure::Write(JsonWriter& j) const {
  j.BeginObject();
  j.Field("frames", frames_).Field("visible_share", VisibleShare());
  j.Field("no_car_on_screen", noCarOnScreen_).Field("every_car_hidden", everyCarHidden_);
  j.Field("too_small", tooSmall_);
  j.Key("views").BeginArray();
  for (const View& v : views_) {
    if (v.frames == 0) continue;
    j.BeginObject().Field("view", v.name).Field("frames", v.frames);
    j.Field("visible_share", static_cast<double>(v.visible) / static_cast<double>(v.frames)).EndObject();
  }
  j.EndArray().EndObject();
}

}  // namespace kvrtool
