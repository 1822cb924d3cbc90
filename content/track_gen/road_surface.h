// The road drawn as its own mesh over the ground, with a picture of its own many times sharper
// than the ground texture, so lines, kerbs, the start line and the grid boxes stay crisp close to
// the camera. The ground keeps the road painted on as well: far off, where the two meet in the
// depth buffer, they show the same thing.
#pragma once

#include "platform/image.h"
#include "track_gen/roadside_builds.h"

namespace kvr::content {

// Units the road's surface lies above the ground: enough for the depth buffer to keep it in front
// out to the fog, too little for a wheel to look sunk in.
inline constexpr float kRoadSurfaceLift = 0.06f;

// The surface's model, named `<id>_Road`, on the picture `<id>_road.jpg`.
RoadsideBuild BuildRoadSurface(const RoadsideContext& c);
// Its picture: a few pieces of road side by side along the picture's height (plain and with
// kerbs, with and without centre dashes, and the stretch round the start line with the grid).
Image PaintRoadSurface(const RoadsideContext& c);

}  // namespace kvr::content
