// Scenery beside the road: scattered trees, rocks and houses as proxies of shared master models,
// fences, barriers and walls along the road as world-placed models, the start gantry, turning
// windmills and wind turbines, and the invisible collision blocks round everything solid.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/model_file.h"
#include "track/track_file.h"
#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/race_layout.h"
#include "track_gen/terrain.h"
#include "track_gen/track_description.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

// A dark patch painted on the ground under a piece of scenery.
struct GroundShadow {
  glm::vec2 centre{0.0f};
  float radius = 0.0f;    // units
  float strength = 0.0f;  // 0..1 darkening at the middle
};

// A piece of scenery as the map picture shows it.
struct MapMark {
  glm::vec2 position{0.0f};
  float radius = 0.0f;  // units
  Colour colour{0.0f};
};

struct SceneryPlan {
  std::vector<TrackObject> objects;
  std::vector<TrackProxy> proxies;
  std::vector<TrackCollBox> collBoxes;
  // Models to write, by file name relative to tracks/ (animation frames in their folders).
  std::vector<std::pair<std::string, Model>> models;
  std::vector<GroundShadow> shadows;
  std::vector<MapMark> marks;
};

// Every name starts with id; every model uses the atlas picture `texture`.
SceneryPlan PlanScenery(const TrackDescription& description, const TrackTheme& theme,
                        const CentreLine& line, const Terrain& terrain, const GroundMesh& ground,
                        const RaceLayout& race, const std::string& id, const std::string& texture);

}  // namespace kvr::content
