// Rounded corners: a track maker writes the corners of a layout and the radius of each bend, and
// the corner becomes points along a true circular arc between the straights to its neighbours.
#pragma once

#include <vector>

#include "track_gen/track_description.h"

namespace kvr::content {

// The description's control points with every corner that has a radius replaced by its arc,
// the whole path given as points about evenly spaced along its arcs and straights. New points
// keep the line of the point they come from, arcs keep their corner's lift and width, and
// straights ease from one end's to the other's. Without any radius the points come back as they
// are. Throws LoadError naming the line of a rounded first point (it stands on the start line)
// or of a corner whose arc does not fit between its neighbours.
std::vector<ControlPoint> RoundCorners(const TrackDescription& description);

}  // namespace kvr::content
