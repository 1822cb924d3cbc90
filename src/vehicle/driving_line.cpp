#include "vehicle/driving_line.h"

#include <algorithm>
#include <cmath>

namespace kvr {
namespace {

// Segments looked at around the last one while following a car (a car moves well under one a
// frame): the last one first, then those ahead, then those behind, so that where two stretches of
// the line lie on top of each other the car stays on the one it is driving.
constexpr size_t kSegmentsAhead = 6;
constexpr size_t kSegmentsBehind = 2;
// Farther than this from the stretch followed, the car was moved: the whole line is searched.
constexpr float kLostDistance = 30.0f;

glm::vec2 Ground(const glm::vec4& p) { return {p.x, p.z}; }

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// 1 / radius of the circle through three points; 0 when they are in a line or two coincide.
float BendThrough(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float sides = glm::length(b - a) * glm::length(c - b) * glm::length(c - a);
  return sides > 1e-6f ? 2.0f * std::fabs(Cross(b - a, c - b)) / sides : 0.0f;
}

}  // namespace

TDrivingLine::TDrivingLine(const std::vector<std::vector<glm::vec4>>& aiPaths) {
  if (aiPaths.empty()) return;
  const auto& first = aiPaths[0];
  const bool pair = aiPaths.size() >= 2 && aiPaths[1].size() == first.size();
  for (size_t i = 0; i < first.size(); ++i) {
    points_.push_back(pair ? (Ground(first[i]) + Ground(aiPaths[1][i])) * 0.5f : Ground(first[i]));
  }
  if (Empty()) return;
  for (size_t i = 0; i < points_.size(); ++i) {
    start_.push_back(length_);
    length_ += glm::distance(points_[i], points_[Next(i)]);
  }
  const size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) bend_.push_back(BendThrough(points_[(i + n - 1) % n], points_[i], points_[Next(i)]));
}

float TDrivingLine::FootShare(size_t segment, glm::vec2 at) const {
  const glm::vec2 a = points_[segment], b = points_[Next(segment)];
  const float length2 = glm::dot(b - a, b - a);
  return length2 > 0 ? std::clamp(glm::dot(at - a, b - a) / length2, 0.0f, 1.0f) : 0.0f;
}

float TDrivingLine::DistanceTo(size_t segment, glm::vec2 at) const {
  const glm::vec2 a = points_[segment], b = points_[Next(segment)];
  return glm::distance(at, a + (b - a) * FootShare(segment, at));
}

size_t TDrivingLine::NearestSegment(glm::vec2 at) const {
  const size_t n = points_.size();
  size_t best = 0;
  float bestDistance = DistanceTo(best, at);
  for (size_t i = 1; i < n; ++i) {
    const float d = DistanceTo(i, at);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

size_t TDrivingLine::NearestSegmentAround(glm::vec2 at) const {
  const size_t n = points_.size();
  size_t best = segment_;
  float bestDistance = DistanceTo(best, at);
  const auto consider = [&](size_t i) {
    const float d = DistanceTo(i, at);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  };
  for (size_t k = 1; k <= kSegmentsAhead; ++k) consider((segment_ + k) % n);
  for (size_t k = 1; k <= kSegmentsBehind; ++k) consider((segment_ + n * kSegmentsBehind - k) % n);
  return best;
}

float TDrivingLine::SignedOffset(size_t segment, glm::vec2 at) const {
  const glm::vec2 a = points_[segment], b = points_[Next(segment)];
  const glm::vec2 along = b - a;
  const float length = glm::length(along);
  // x right, z toward the viewer: the right of a direction (dx, dz) seen from above is (-dz, dx).
  return length > 0 ? Cross(along, at - a) / length : 0.0f;
}

void TDrivingLine::Locate(glm::vec2 at) {
  if (Empty()) return;
  size_t segment = located_ ? NearestSegmentAround(at) : 0;
  if (!located_ || DistanceTo(segment, at) > kLostDistance) segment = NearestSegment(at);
  located_ = true;
  segment_ = segment;
  along_ = Wrapped(start_[segment] + FootShare(segment, at) * glm::distance(points_[segment], points_[Next(segment)]));
  offset_ = SignedOffset(segment, at);
}

float TDrivingLine::Wrapped(float along) const {
  if (length_ <= 0) return 0;
  along = std::fmod(along, length_);
  return along < 0 ? along + length_ : along;
}

glm::vec2 TDrivingLine::PointAt(float along) const {
  along = Wrapped(along);
  // The last point that starts at or before the distance.
  const auto after = std::upper_bound(start_.begin(), start_.end(), along);
  const size_t i = static_cast<size_t>(after - start_.begin()) - 1;
  const glm::vec2 a = points_[i], b = points_[Next(i)];
  const float length = glm::distance(a, b);
  return length > 0 ? a + (b - a) * ((along - start_[i]) / length) : a;
}

glm::vec2 TDrivingLine::Ahead(float distance) const { return Empty() ? glm::vec2(0) : PointAt(along_ + distance); }

std::vector<TDrivingLine::Bend> TDrivingLine::BendsAhead(float reach) const {
  std::vector<Bend> bends;
  if (Empty()) return bends;
  const size_t n = points_.size();
  for (size_t k = 1; k <= n; ++k) {
    const size_t i = (segment_ + k) % n;
    const float ahead = Wrapped(start_[i] - along_);
    if (ahead > reach) break;
    bends.push_back({ahead, bend_[i]});
  }
  return bends;
}

}  // namespace kvr
