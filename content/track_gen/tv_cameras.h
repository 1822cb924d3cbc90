// Where the TV camera of a stretch of road stands. The camera of a checkpoint films the cars
// heading for it, from the checkpoint before (the line for the first) until they touch it, and
// always looks at the car it follows; so it stands beside that stretch, near enough to every
// part of it that a car fills a useful part of the picture, and where the ground hides none of it.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/race_layout.h"

namespace kvr::content {

struct TvCameraPlace {
  glm::vec3 position{0.0f};
  float seenShare = 0.0f;                // of the stretch's road points, those it sees well
  std::vector<glm::vec3> filmedPoints;   // road points of the stretch it looks at, for clear zones
};

// The best place beside the road from s0 to s1 (arc lengths, s1 after s0), off the road and
// away from every other part of it; waterLevel (0: none) keeps it off the water.
TvCameraPlace PlaceTvCamera(const CentreLine& line, const GroundMesh& ground, float s0, float s1,
                            float waterLevel);

// Keeps scenery off the camera and out of its sight of the stretch.
void AddTvCameraClearZones(const TvCameraPlace& camera, std::vector<ClearZone>& zones);

}  // namespace kvr::content
