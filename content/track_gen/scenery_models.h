// Low-poly scenery models (trees, palms, cacti, rocks, bushes, houses, windmills, wind turbines)
// and the one picture they all take their colours from: a 4 x 4 atlas of tiles painted in the
// theme's colours. Models stand on their origin (y = 0 is the ground) and face -z.
#pragma once

#include <cstdint>
#include <string>

#include "common/mesh_builder.h"
#include "platform/image.h"
#include "platform/model_file.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

enum class AtlasTile {
  Bark, Leaves, Needles, Rock,
  Wall, Window, Door, Roof,
  Wood, Sail, PalmTrunk, Fronds,
  Cactus, Concrete, Stripes, Checker,
};

inline constexpr int kAtlasSize = 512;  // pixels; 4 x 4 tiles of 128

// The tile's texture rectangle, a few pixels inside its edges so filtering never reaches the
// neighbours.
UvRect TileRect(AtlasTile tile);
Image PaintSceneryAtlas(const TrackTheme& theme, uint32_t seed);

// Every model is one mesh with the atlas as its texture.
Model BroadTreeModel(const std::string& texture, int variant);
Model PineModel(const std::string& texture);
Model PalmModel(const std::string& texture);
Model CactusModel(const std::string& texture);
Model RockModel(const std::string& texture, uint32_t seed);
Model BushModel(const std::string& texture);
// variant 0: a cottage 8 x 6; 1: a longer house with an upper floor. Walls reach 2 units into
// the ground so the house can stand on a slope.
Model HouseModel(const std::string& texture, int variant);
// The windmill's body; its sails turn about the hub at kWindmillHub.
Model WindmillModel(const std::string& texture);
// The sails turned by angle degrees about the hub (at the model's origin), facing -z.
Model WindmillSailsModel(const std::string& texture, float angleDegrees);
Model TurbineModel(const std::string& texture);
Model TurbineRotorModel(const std::string& texture, float angleDegrees);

// Hubs in the body's own frame.
inline constexpr float kWindmillHubY = 9.3f, kWindmillHubZ = -2.3f;
inline constexpr float kTurbineHubY = 24.1f, kTurbineHubZ = -1.5f;

// A four-corner face visible from both sides.
void AddTwoSidedQuad(MeshBuilder& b, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, const UvRect& uv);

}  // namespace kvr::content
