// TDrivingLine: the line the test driver follows round a circuit, made from the track's AI paths,
// with what a driver reads off the road ahead: where the car is along it, a point some distance
// on, and how sharp the bends are. Positions are on the ground plane (world x, z); distances in
// units along the line, which closes on itself.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace kvr {

class TDrivingLine {
 public:
  // The middle of the first two AI paths, the lanes either side of the road's centre; a single
  // path, or paths of different lengths, give the first path as it is.
  explicit TDrivingLine(const std::vector<std::vector<glm::vec4>>& aiPaths);

  bool Empty() const { return points_.size() < 2; }
  float Length() const { return length_; }

  // Follows the car: the nearest stretch within a few of the last one, or the nearest of all when
  // the car is far from that one (it was put back on a checkpoint, or the line is new).
  void Locate(glm::vec2 at);
  // Distance along the line of the car's foot point, 0 .. Length.
  float Along() const { return along_; }
  // Signed distance of the car from the line, positive to the right of the line's direction.
  float Offset() const { return offset_; }
  // The point of the line that far ahead of the car's foot point.
  glm::vec2 Ahead(float distance) const;
  // A bend of the line ahead of the car: how far ahead, and 1 / radius there (unsigned).
  struct Bend {
    float ahead = 0;
    float sharpness = 0;
  };
  // The line's points from the car up to reach units ahead, nearest first.
  std::vector<Bend> BendsAhead(float reach) const;

 private:
  size_t Next(size_t i) const { return (i + 1) % points_.size(); }
  // The share (0 .. 1) along segment i (from point i to the next) of at's foot on it.
  float FootShare(size_t segment, glm::vec2 at) const;
  float DistanceTo(size_t segment, glm::vec2 at) const;
  // The nearest segment of all, and the nearest of those around the car's last one.
  size_t NearestSegment(glm::vec2 at) const;
  size_t NearestSegmentAround(glm::vec2 at) const;
  float SignedOffset(size_t segment, glm::vec2 at) const;
  // The point at a distance along the line, wrapped.
  glm::vec2 PointAt(float along) const;
  // Wraps a distance along the line into 0 .. Length.
  float Wrapped(float along) const;

  std::vector<glm::vec2> points_;
  std::vector<float> start_;  // distance along the line of each point
  std::vector<float> bend_;   // 1 / radius at each point, unsigned
  float length_ = 0;
  size_t segment_ = 0;
  bool located_ = false;
  float along_ = 0;
  float offset_ = 0;
};

}  // namespace kvr
