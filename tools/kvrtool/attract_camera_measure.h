// How well the attract race behind the title menus is filmed: the camera follows no car but
// glides among the random views, so a frame counts when some car is on the screen, in sight past
// the ground and the collision blocks, and large enough; overall and for each view the camera
// stands at or glides to.
#pragma once

#include <string>
#include <vector>

#include "json_writer.h"

namespace kvr {
class TEngine;
}

namespace kvrtool {

class AttractCameraMeasure {
 public:
  // After each frame the engine has stepped: the engine's camera and every car of the race.
  void AddFrame(const kvr::TEngine& engine);
  double VisibleShare() const;
  void Write(JsonWriter& j) const;

 private:
  struct View {
    std::string name;
    long long frames = 0, visible = 0;
  };
  long long frames_ = 0, visible_ = 0;
  // The frames without a car seen, by why: no car on the screen; those on it all hidden; those
  // in sight all too small.
  long long noCarOnScreen_ = 0, everyCarHidden_ = 0, tooSmall_ = 0;
  std::vector<View> views_;  // by the level's view index
};

}  // namespace kvrtool
