// The road's centre line: a closed smooth curve through the description's control points, sampled
// at even steps of arc length, with its direction, bend, width and height at every sample.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "track/track_file.h"
#include "track_gen/track_description.h"

namespace kvr::content {

// The playable square is 0 .. kWorldSize on x and z (see track/track_file.h); scenery and props
// keep this many units free along its edges.
inline constexpr float kSquareMargin = 4.0f;
// The tightest bend a car can take at full lock is about 13 units of radius; lanes sit up to a
// third of the width off the centre.
inline constexpr float kMinBendRadius = 20.0f;

struct RoadSample {
  glm::vec2 position{0.0f};  // world x, z
  glm::vec2 tangent{0.0f};   // unit, the way of the race
  glm::vec2 right{0.0f};     // unit, to a driver's right
  float s = 0.0f;            // arc length from the start line, units
  float curvature = 0.0f;    // 1 / radius; positive bends to the right
  float width = 0.0f;        // road width, units
  float lift = 0.0f;         // height the description adds here, units
  float height = 0.0f;       // the road's surface height, set by the terrain
  int segment = 0;           // index of the control point (corners rounded) this sample follows
};

class CentreLine {
 public:
  // Throws LoadError when two neighbouring control points (nearly) coincide.
  explicit CentreLine(const TrackDescription& description);

  // Throws LoadError naming the description line of the control point nearest to a fault: the
  // road leaving the playable square, a bend tighter than kMinBendRadius, two parts of the road
  // running into each other.
  void Validate(const TrackDescription& description) const;

  const std::vector<RoadSample>& Samples() const { return samples_; }
  int Count() const { return static_cast<int>(samples_.size()); }
  float Length() const { return length_; }
  float Spacing() const { return spacing_; }
  float MaxWidth() const { return maxWidth_; }

  // The sample at index i, wrapped around the lap.
  const RoadSample& Sample(int i) const;
  // Index of the sample nearest to arc length s (wrapped).
  int IndexAt(float s) const;
  // Linear blend of the two samples around arc length s (wrapped), tangent renormalised.
  RoadSample At(float s) const;
  // A point on the road surface: lateral units to the right of the centre at arc length s.
  glm::vec3 Point(float s, float lateral) const;
  // Road heights, one for each sample.
  void SetHeights(const std::vector<float>& heights);
  // Signed shortest distance from a to b along the lap (-L/2 .. L/2).
  float Along(float a, float b) const;
  // Units from a ground point to the nearest edge of the road, negative on it (by the samples).
  float EdgeDistance(glm::vec2 p) const;

 private:
  std::vector<ControlPoint> points_;  // the description's, with its corners rounded
  std::vector<RoadSample> samples_;
  float length_ = 0.0f;
  float spacing_ = 1.0f;
  float maxWidth_ = 0.0f;
};

// A turn angle in degrees for a direction on the ground: the angle whose car nose points along
// the direction (the nose of turn h points along (-sin h, 0, -cos h)).
float HeadingOf(glm::vec2 direction);
// The world direction a local (x, z) offset takes under a turn of h degrees.
glm::vec2 Turned(glm::vec2 local, float headingDegrees);

}  // namespace kvr::content
