// Pictures of the ground: the texture laid over the ground model (grass, rock, beaches, the road
// with its lines, kerbs, start line and grid, the shadows of the scenery), the surface map that
// is white exactly on the road, and the map picture of the track page.
#pragma once

#include "platform/image.h"
#include "track_gen/centre_line.h"
#include "track_gen/race_layout.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/terrain.h"
#include "track_gen/track_description.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

// size x size pixels over the square; pixel (x, y) covers world x = (x + 0.5) * 512 / size,
// z = (y + 0.5) * 512 / size, as the ground model's texture coordinates lay it.
Image PaintGroundTexture(const TrackDescription& description, const TrackTheme& theme, const CentreLine& line,
                         const Terrain& terrain, const RaceLayout& race, const SceneryPlan& scenery, int size);

// 512 x 512; pixel (x, y) covers world X = 512 - x, Z = 512 - y (both axes reversed, as the game
// reads it): pure white where the pixel's centre lies on the road, black everywhere else.
Image PaintTrackMap(const CentreLine& line);

// 512 x 512, the track seen from above (x to the right, z down): the ground texture, the water,
// the scenery as dots and the start line.
Image PaintMapPicture(const Image& groundTexture, const TrackTheme& theme, const CentreLine& line,
                      const Terrain& terrain, const SceneryPlan& scenery);

}  // namespace kvr::content
