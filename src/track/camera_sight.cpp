// The car's box is the union of its six collision boxes; its sight points are their centres, a
// quarter of their height up, so a car behind a low kerb still counts as seen.
#include "track/camera_sight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "scene/camera.h"
#include "scene/free_form.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// Whether the segment from a to b passes through the unit box (edges 1, centred) that matrix
// places in the world.
bool SegmentThroughBox(const glm::mat4& matrix, const glm::vec3& a, const glm::vec3& b) {
  const glm::mat4 toLocal = glm::inverse(matrix);
  const glm::vec3 p = glm::vec3(toLocal * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(b, 1.0f)) - p;
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (std::abs(p[i]) > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - p[i]) / d[i], t1 = (0.5f - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

bool GroundBetween(const TLevel& level, const glm::vec3& a, const glm::vec3& b) {
  if (level.Ground == nullptr) return false;
  glm::vec3 hit;
  if (!level.Ground->OctreeRayCastIntersect(a, b - a, &hit)) return false;
  // A hit at the car itself is the road under it, not ground in the way.
  return glm::length(hit - a) < glm::length(b - a) - 0.3f;
}

bool SolidBetween(const TLevel& level, const glm::vec3& a, const glm::vec3& b) {
  if (level.CollisionBlocks == nullptr) return false;
  const float reach = glm::length(b - a);
  for (int i = 0; i < level.CollisionBlocks->Count(); ++i) {
    const glm::mat4 matrix = level.CollisionBlocks->Child(i)->AbsoluteMatrix();
    // A block whose bounding sphere lies off the segment cannot be in the way.
    const glm::vec3 centre(matrix[3]);
    const float radius = 0.5f * (glm::length(glm::vec3(matrix[0])) + glm::length(glm::vec3(matrix[1])) +
                                 glm::length(glm::vec3(matrix[2])));
    const float along = std::clamp(glm::dot(centre - a, b - a) / std::max(reach * reach, 1e-9f), 0.0f, 1.0f);
    if (glm::length(a + (b - a) * along - centre) > radius) continue;
    if (SegmentThroughBox(matrix, a, b)) return true;
  }
  return false;
}

}  // namespace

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
    if (GroundBetween(level, eye, p)) {
      ++byGround;
    } else if (SolidBetween(level, eye, p)) {
      ++bySolid;
    }
  }
  const int seen = static_cast<int>(sightPoints.size()) - byGround - bySolid;
  if (2 * seen < static_cast<int>(sightPoints.size())) {
    sight.hiddenByGround = byGround >= bySolid;
    sight.hiddenBySolid = !sight.hiddenByGround;
  }
  return sight;
}

}  // namespace kvr
