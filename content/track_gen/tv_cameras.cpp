// A camera is tried at a few places along its stretch, on either side, at a few distances from
// the road and heights above the ground; the one that sees the most of the stretch well wins.
// "Well" follows the game's camera: about 93 degrees across a 4:3 picture, so tan of half the
// view's height is 0.79, and a car (1.5 high, 4 long) must fill 3 % of the picture's height.
#include "track_gen/tv_cameras.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace kvr::content {
namespace {

constexpr float kHalfViewHeightTangent = 0.79f;
constexpr float kWantedHeightShare = 0.036f;  // the game's 3 %, with room for cars off the centre line
constexpr float kCarHeight = 1.5f;
constexpr float kCarLength = 4.0f;
constexpr float kSampleStep = 4.0f;           // units between the stretch's road points
constexpr float kRoadClearance = 6.0f;        // units from the camera to every road edge at least

glm::vec3 RoadPoint(const CentreLine& line, const GroundMesh& ground, float s) {
  const RoadSample r = line.At(s);
  return {r.position.x, ground.Height(r.position) + 0.8f, r.position.y};
}

// Whether a car at target fills enough of the picture from camera, and no ground lies between.
bool SeesWell(const GroundMesh& ground, const glm::vec3& camera, const glm::vec3& target) {
  const glm::vec3 d = target - camera;
  const float distance = glm::length(d);
  if (distance < 1.0f) return true;
  // Seen from above, the car's length adds to its height in the picture.
  const float steep = std::abs(d.y) / distance;
  const float apparent = kCarHeight * std::sqrt(1.0f - steep * steep) + kCarLength * 0.6f * steep;
  if (apparent / (2.0f * kHalfViewHeightTangent * distance) < kWantedHeightShare) return false;
  const int steps = std::max(8, static_cast<int>(distance / 2.0f));
  for (int k = 1; k < steps; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    if (t > 1.0f - 2.0f / distance) break;  // the road under the car itself
    const glm::vec3 p = camera + d * t;
    if (ground.Height({p.x, p.z}) + 0.3f > p.y) return false;
  }
  return true;
}

}  // namespace

TvCameraPlace PlaceTvCamera(const CentreLine& line, const GroundMesh& ground, float s0, float s1,
                            float waterLevel) {
  std::vector<glm::vec3> road;
  const int n = std::max(2, static_cast<int>(std::lround((s1 - s0) / kSampleStep)));
  for (int k = 0; k <= n; ++k) {
    road.push_back(RoadPoint(line, ground, s0 + (s1 - s0) * static_cast<float>(k) / static_cast<float>(n)));
  }
  TvCameraPlace best;
  float bestScore = -1.0f;
  for (float along : {0.45f, 0.55f, 0.35f, 0.65f, 0.25f, 0.75f}) {
    const RoadSample r = line.At(s0 + (s1 - s0) * along);
    for (float side : {1.0f, -1.0f}) {
      for (float away : {5.0f, 8.0f, 12.0f, 17.0f}) {
        const glm::vec2 p = r.position + r.right * (side * (r.width * 0.5f + away));
        if (line.EdgeDistance(p) < kRoadClearance) continue;
        const float groundHeight = ground.Height(p);
        if (waterLevel > 0 && groundHeight < waterLevel + 0.5f) continue;
        for (float up : {4.0f, 7.0f, 11.0f, 16.0f, 22.0f}) {
          const glm::vec3 camera(p.x, std::max(groundHeight, r.height) + up, p.y);
          int seen = 0;
          for (const glm::vec3& q : road) seen += SeesWell(ground, camera, q);
          // Lower and nearer the middle win a tie: the cars look best from there.
          const float share = static_cast<float>(seen) / static_cast<float>(road.size());
          const float score = share - 0.002f * up - 0.01f * std::abs(along - 0.5f);
          if (score > bestScore) {
            bestScore = score;
            best.position = camera;
            best.seenShare = share;
          }
        }
      }
    }
  }
  for (int k = 0; k <= 4; ++k) best.filmedPoints.push_back(road[static_cast<size_t>(k * n / 4)]);
  return best;
}

void AddTvCameraClearZones(const TvCameraPlace& camera, std::vector<ClearZone>& zones) {
  const glm::vec2 at(camera.position.x, camera.position.z);
  zones.push_back({at, at, 5.0f});
  for (const glm::vec3& q : camera.filmedPoints) {
    const glm::vec2 to(q.x, q.z);
    // Up to the road's edge or so: the verge is kept clear already.
    zones.push_back({at, at + (to - at) * 0.85f, 2.5f});
  }
}

}  // namespace kvr::content
