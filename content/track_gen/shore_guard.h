// Fences along the shores of the sea and the lakes, so no car drives into the water and on along
// its bed: the shore is traced where the ground stands a little above the water, and a fence
// with its collision blocks follows it wherever it runs through the square.
#pragma once

#include "track_gen/roadside_builds.h"

namespace kvr::content {

// Height above the water where the fence stands: on the beach, clear of the waves.
inline constexpr float kShoreFenceAboveWater = 0.8f;

// The fences, named `<id>_Shore`; nothing when the track has no water.
RoadsideBuild BuildShoreFences(const RoadsideContext& c, float waterLevel);

}  // namespace kvr::content
