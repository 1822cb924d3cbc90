// Small shaping functions the generators share: clamping to 0..1, smooth steps, and the distance
// from a point to a segment.
#pragma once

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace kvr::content {

// v limited to 0..1.
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The cubic ease 3t^2 - 2t^3 of t in 0..1: 0 at 0, 1 at 1, flat at both ends.
inline float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// 0 up to a, 1 from b on, and the cubic ease between.
inline float SmoothStep(float a, float b, float x) { return Smooth(Clamp01((x - a) / (b - a))); }

// Distance from p to the segment from a to b (to the point a when b = a).
inline float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  const float t = lengthSquared > 0.0f ? Clamp01(glm::dot(p - a, ab) / lengthSquared) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace kvr::content
