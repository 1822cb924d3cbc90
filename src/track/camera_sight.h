// What a camera sees of a car on the level: where the car's box falls on the screen, and whether
// the ground or a collision block stands between the camera and the car. kvrtool measures the
// TV camera's pictures with it; the game itself never asks.
#pragma once

#include <glm/vec4.hpp>

namespace kvr {

class TGLCamera;
class TLevel;
class TRacer;

struct TCarSight {
  bool inFront = false;       // every corner of the car's box lies between the near plane and the depth of view
  glm::vec4 rect{0.0f};       // the box's rectangle on the screen: left, top, right, bottom in pixels
  bool onScreen = false;      // in front, and at least half of the rectangle inside the view
  float heightShare = 0.0f;   // the rectangle's height over the view's height
  bool hiddenByGround = false;  // too few of the car's sight points are seen, the ground in the way
  bool hiddenBySolid = false;   // the same with a collision block in the way
  bool Hidden() const { return hiddenByGround || hiddenBySolid; }
  // On screen, not hidden, and at least minShare of the view's height tall.
  bool Visible(float minShare) const { return onScreen && !Hidden() && heightShare >= minShare; }
};

// A car fills this share of the screen's height at least to count as seen.
inline constexpr float kSeenCarHeightShare = 0.03f;

// The car as the camera draws it into a view of width x height pixels.
TCarSight SightOfCar(const TLevel& level, const TGLCamera& camera, int width, int height, const TRacer& car);

}  // namespace kvr
