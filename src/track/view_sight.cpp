// Sight lines against the ground mesh and the collision blocks (unit boxes scaled to their size,
// turned about the vertical).
#include "track/view_sight.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "scene/free_form.h"
#include "track/level.h"

namespace kvr {
namespace {

// Where on the way from a to b (0 .. 1) the segment enters the box [-h, h]^3, or none (-1).
float SegmentEntersBox(const glm::vec3& a, const glm::vec3& b, float h) {
  float enter = 0.0f, leave = 1.0f;
  const glm::vec3 d = b - a;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (a[axis] < -h || a[axis] > h) return -1.0f;
      continue;
    }
    float t0 = (-h - a[axis]) / d[axis];
    float t1 = (h - a[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return -1.0f;
  }
  return enter;
}

glm::vec3 InBlock(const TGLSceneObject& block, const glm::vec3& world) {
  return glm::vec3(glm::inverse(block.AbsoluteMatrix()) * glm::vec4(world, 1.0f));
}

// A block whose bounding sphere the segment a .. b stays clear of (by more than margin) cannot
// hold it: most blocks are far away, and this spares turning the segment into their frame.
bool FarFrom(const TGLSceneObject& block, const glm::vec3& a, const glm::vec3& b, float margin) {
  const glm::vec3 middle = block.AbsolutePosition();
  const float reach = glm::length(block.Scale()) * 0.5f + margin;
  const glm::vec3 d = b - a;
  const float along = glm::dot(d, d) > 0 ? std::clamp(glm::dot(middle - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
  return glm::length(a + d * along - middle) > reach;
}

}  // namespace

TSightBlock SightBlockedBy(const TLevel& level, const glm::vec3& from, const glm::vec3& to) {
  const float length = glm::length(to - from);
  if (length < 1e-4f) return TSightBlock::None;
  // The last few centimetres belong to the point looked at: a car's wheel touches the ground.
  constexpr float kEndAllowance = 0.15f;
  const float reach = std::max(0.0f, length - kEndAllowance);
  float nearest = reach;
  TSightBlock first = TSightBlock::None;
  if (level.Ground != nullptr) {
    glm::vec3 hit;
    if (level.Ground->OctreeRayCastIntersect(from, (to - from) / length, &hit) && glm::length(hit - from) < nearest) {
      nearest = glm::length(hit - from);
      first = TSightBlock::Ground;
    }
  }
  if (level.CollisionBlocks != nullptr) {
    for (int i = 0; i < level.CollisionBlocks->Count(); ++i) {
      const TGLSceneObject& block = *level.CollisionBlocks->Child(i);
      if (FarFrom(block, from, to, 0.0f)) continue;
      const float t = SegmentEntersBox(InBlock(block, from), InBlock(block, to), 0.5f);
      if (t >= 0.0f && t * length < nearest) {
        nearest = t * length;
        first = TSightBlock::Solid;
      }
    }
  }
  return first;
}

bool InsideSolid(const TLevel& level, const glm::vec3& point) {
  if (level.CollisionBlocks == nullptr) return false;
  for (int i = 0; i < level.CollisionBlocks->Count(); ++i) {
    const TGLSceneObject& block = *level.CollisionBlocks->Child(i);
    if (FarFrom(block, point, point, kCameraClearance * 2)) continue;
    const glm::vec3 size = block.Scale();
    const glm::vec3 local = InBlock(block, point) * size;  // in units from the block's middle
    const glm::vec3 half = size * 0.5f + kCameraClearance;
    if (std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z) return true;
  }
  return false;
}

bool UnderGround(const TLevel& level, const glm::vec3& point) {
  glm::vec3 hit, normal;
  // From far above, so a point under the ground finds the surface over it.
  constexpr float kProbeFrom = 10000.0f;
  if (!level.ProbeGround(glm::vec3(point.x, 0.0f, point.z), kProbeFrom, hit, normal)) return false;
  return point.y < hit.y + kCameraClearance;
}

}  // namespace kvr
