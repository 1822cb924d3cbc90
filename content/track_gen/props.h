// Set pieces of the special scenes, placed by the description: the showroom where the player's
// cars park, the track page's map board and the champion's cup on its podium. Each brings flat
// ground to stand on, start points or views that look at it, and its models with their
// collision blocks.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "track_gen/centre_line.h"
#include "track_gen/prop_pads.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/race_layout.h"
#include "track_gen/roadside_builds.h"
#include "track_gen/track_description.h"

namespace kvr::content {

// The model the game adds as the trophy (tracks/Cup.3ds, in world coordinates, since the game
// puts it in the scene as it is), and the material it shows the chosen track's picture in.
inline constexpr const char* kCupModel = "Cup";
inline constexpr const char* kMapBoardPicture = "ManiMenuMap.jpg";

// The start points and views the props bring: the showroom's three parking places become start
// points 0, 1 and 2, looked at by VIEW_CAR_1 .. 3; the board gets VIEW_MAP; the cup VIEW_1 ..
// VIEW_10 round it. They replace generated views of the same names; the description's own views
// come after. Throws LoadError at the prop's line when it stands too near the road or the
// square's edge.
void PlanPropPlaces(const TrackDescription& description, const CentreLine& line, const GroundMesh& ground,
                    const std::string& id, RaceLayout& race);

// The props' models, each with its collision blocks and the ground it takes up; boats float on
// the water at waterLevel.
std::vector<RoadsideBuild> BuildProps(const RoadsideContext& c, float waterLevel);

// Whether a ground point lies on the water a harbour's quay wall closes off itself (where its
// piers run out), so the shore needs no fence of its own there.
bool InHarbourWater(const TrackDescription& description, glm::vec2 p);

// Height of a quay's top above the water.
inline constexpr float kQuayAboveWater = 1.5f;

}  // namespace kvr::content
