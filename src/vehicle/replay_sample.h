// One recorded step of one car: its six controls and, every few ticks, where it was.
#pragma once

#include <glm/glm.hpp>

namespace kvr {

struct ReplaySample {
  bool Accelerate = false;
  bool Brake = false;
  bool Left = false;
  bool Right = false;
  bool Nitro = false;
  bool Handbrake = false;
  bool HasPosition = false;  // the fields below are valid
  glm::vec3 Position{0};
  glm::vec3 Direction{0};  // the car's local +Z
  float Speed = 0;
  float Steer = 0;
};

}  // namespace kvr
