// The car's box is the union of its six collision boxes; its sight points are their centres, a
// quarter of their height up, so a car behind a low kerb still counts as seen.
#include "track/camera_sight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "scene/camera.h"
#include "track/level.h"
#include "track/view_sight.h"
#include "vehicle/racer.h"

namespace kvr {

TCarSight SightOfCar(const TLevel& level, const TGLCamera& camera, int width, int height, const TRacer& car) {
  TCarSight sight;
  const glm::mat4 toClip = camera.ProjectionMatrix(width, height) * camera.ViewMatrix();
  const glm::vec3 eye = camera.AbsolutePosition();
  float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
  sight.inFront = true;
  std::vector<glm::vec3> sightPoints;
  for (const TGLDummyCube* box : car.CollisionBoxes) {
    if (box == nullptr) continue;
    const glm::mat4 m = box->AbsoluteMatrix();
    sightPoints.emplace_back(m * glm::vec4(0.0f, 0.25f, 0.0f, 1.0f));
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f, 1);
      const glm::vec4 clip = toClip * (m * local);
      if (clip.w < camera.NearPlane || clip.w > camera.DepthOfView) {
        sight.inFront = false;
        continue;
      }
      const float x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(width);
      const float y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(height);
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (sightPoints.empty()) return TCarSight{};
  if (sight.inFront) {
    sight.rect = {left, top, right, bottom};
    const float area = std::max(right - left, 1e-3f) * std::max(bottom - top, 1e-3f);
    const float insideX = std::max(0.0f, std::min(right, static_cast<float>(width)) - std::max(left, 0.0f));
    const float insideY = std::max(0.0f, std::min(bottom, static_cast<float>(height)) - std::max(top, 0.0f));
    sight.onScreen = insideX * insideY >= 0.5f * area;
    sight.heightShare = (bottom - top) / static_cast<float>(std::max(height, 1));
  }
  // Hidden when fewer than half of the sight points are seen; the ground is named first.
  int byGround = 0, bySolid = 0;
  for (const glm::vec3& p : sightPoints) {
    const TSightBlock block = SightBlockedBy(level, eye, p);
    if (block == TSightBlock::Ground) ++byGround;
    if (block == TSightBlock::Solid) ++bySolid;
  }
  const int seen = static_cast<int>(sightPoints.size()) - byGround - bySolid;
  if (2 * seen < static_cast<int>(sightPoints.size())) {
    sight.hiddenByGround = byGround >= bySolid;
    sight.hiddenBySolid = !sight.hiddenByGround;
  }
  return sight;
}

}  // namespace kvr
