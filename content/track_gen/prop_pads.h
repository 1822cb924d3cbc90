// The flat ground the special scenes' set pieces stand on: the terrain levels it before anything
// is placed.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "track_gen/track_description.h"

namespace kvr::content {

// A rectangle turned with its prop, `half` units either way of its middle across the prop's
// front (x) and from front to back (z).
struct PropPad {
  glm::vec2 centre{0.0f};
  glm::vec2 half{0.0f};
  float turn = 0.0f;  // degrees
  // A quay: flat just above the water whatever the land, its edges steep as a wall.
  bool quay = false;
};
std::vector<PropPad> PropPads(const TrackDescription& description);

}  // namespace kvr::content
