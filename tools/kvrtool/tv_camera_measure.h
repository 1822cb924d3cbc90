// How well the TV camera films a race of computer cars: frame by frame, whether the car it
// follows is on the screen, in sight past the ground and the collision blocks, and large enough,
// overall and for each stretch of the lap (the checkpoint the car is heading for chooses the
// camera point).
#pragma once

#include <vector>

#include "json_writer.h"

namespace kvr {
class TEngine;
}

namespace kvrtool {

class TvCameraMeasure {
 public:
  // After each frame the engine has stepped: the engine's camera and the followed car.
  void AddFrame(const kvr::TEngine& engine);
  double VisibleShare() const;
  void Write(JsonWriter& j) const;

 private:
  struct Stretch {
    bool tvCamera = false;
    long long frames = 0, visible = 0;
  };
  long long frames_ = 0, visible_ = 0;
  long long offScreen_ = 0, hiddenByGround_ = 0, hiddenBySolid_ = 0, tooSmall_ = 0;
  std::vector<Stretch> stretches_;  // by the checkpoint's index
};

}  // namespace kvrtool
