// The labyrinth round a maze track: the walls of a maze laid out on a square grid over the
// whole ground, with every wall near the road, in a camera's sight or at the square's edge left
// out, so from the road the fields beyond its own walls look like more of the maze.
#pragma once

#include "track_gen/roadside_builds.h"

namespace kvr::content {

// About `share` (0..1) of the maze's walls stand. With `solid` each gets collision blocks; a
// road walled on both sides keeps every car off the fields, and then the walls need none.
RoadsideBuild BuildLabyrinth(const RoadsideContext& c, float share, bool solid);

}  // namespace kvr::content
