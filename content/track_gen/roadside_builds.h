// Things built along the road in world coordinates, each one model for the whole track: the start
// gantry over the line, fences on straights, barriers on the outside of tight bends, and the
// walls of a maze. Each comes with its collision blocks and the ground it takes up.
#pragma once

#include <string>
#include <vector>

#include "common/mesh_builder.h"
#include "platform/model_file.h"
#include "track/track_file.h"
#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/race_layout.h"
#include "track_gen/scenery_models.h"
#include "track_gen/track_description.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

struct RoadsideContext {
  const TrackDescription& description;
  const TrackTheme& theme;
  const CentreLine& line;
  const GroundMesh& ground;
  const RaceLayout& race;
  const std::string& id;
  const std::string& texture;
};

struct RoadsideBuild {
  std::string name;                  // the OBJECT name and model tracks/<name>.3ds
  Model model;                       // empty when nothing was built
  std::string texture;               // its picture under tracks/; empty: the scenery atlas
  // false: only the model is written; the track file does not name it, as the game itself adds
  // it to the scene where it is needed.
  bool listed = true;
  std::vector<TrackCollBox> boxes;   // names are given by the caller
  std::vector<ClearZone> zones;      // ground the build stands on
};

// Whether a ground point lies within `margin` of a place the race keeps clear (a camera).
bool InClearZone(const RaceLayout& race, glm::vec2 p, float margin);
// A block from a to b (ground points), `height` above the ground and `thickness` across.
TrackCollBox BlockBetween(const glm::vec3& a, const glm::vec3& b, float height, float thickness);
// A wall-like strip along ground points: two faces (left and right), a top and end caps, sunk
// `sink` into the ground; the tile repeats every `tileLength` units.
void AddStrip(MeshBuilder& b, const std::vector<glm::vec3>& points, float height, float thickness, float sink,
              AtlasTile tile, float tileLength);
// A wooden fence of posts and two rails through the posts (ground points), with its collision
// blocks and ground added to the build.
void AddFence(MeshBuilder& b, const std::vector<glm::vec3>& posts, RoadsideBuild& build);

// The gantry over the start/finish line; with walls its legs stand on the walls' line.
RoadsideBuild BuildGantry(const RoadsideContext& c, bool walls);
// Fences beside straight stretches, over about `share` of the lap's length.
RoadsideBuild BuildFences(const RoadsideContext& c, float share);
RoadsideBuild BuildBarriers(const RoadsideContext& c);
RoadsideBuild BuildWalls(const RoadsideContext& c);

}  // namespace kvr::content
