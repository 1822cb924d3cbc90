// Turns one track description into the whole track in the game folder: the track file, the
// ground model and its texture, the surface map, the sky and reflection pictures, the scenery
// models with their atlas and animation frames, and the map picture of the track page.
#pragma once

#include <string>

#include "common/content_output.h"
#include "track_gen/track_description.h"

namespace kvr::content {

struct TrackBuildSummary {
  std::string trackFile;  // relative to the game folder
  float lapLength = 0.0f; // units
  int checkpoints = 0;
  int groundTriangles = 0;
  int sceneryObjects = 0, proxies = 0, collisionBlocks = 0;
};

// Who made a track from which description, for the track file's heading: the build's generator
// from the game's own descriptions, or kvrtool make-track from a player's.
inline constexpr const char* kMadeByTheBuild = "gen_tracks from content/tracks/";
inline constexpr const char* kMadeByThePlayer = "kvrtool make-track from ";

// Throws LoadError (naming the description's file and line) when the description describes no
// drivable track.
TrackBuildSummary BuildTrack(const TrackDescription& description, ContentOutput& out,
                             const char* madeBy = kMadeByTheBuild);

}  // namespace kvr::content
