// Where the road is, seen from a grid of ground points: for each point the nearest place on the
// centre line within a reach, its distance and side. Painting, the surface map and the terrain
// all ask it.
#pragma once

#include <limits>
#include <vector>

#include <glm/vec2.hpp>

#include "track_gen/centre_line.h"

namespace kvr::content {

struct RoadCell {
  float distance = std::numeric_limits<float>::infinity();  // to the centre line, units
  float lateral = 0.0f;  // signed distance: positive to a driver's right
  float s = 0.0f;        // arc length of the nearest centre-line point
};

class RoadField {
 public:
  // Grid points origin + (i, j) * spacing for i, j = 0 .. size - 1 (i along x, j along z).
  // Points farther than reach from the centre line keep an infinite distance.
  RoadField(const CentreLine& line, glm::vec2 origin, float spacing, int size, float reach);

  int Size() const { return size_; }
  glm::vec2 PointOf(int i, int j) const { return origin_ + glm::vec2(i, j) * spacing_; }
  const RoadCell& At(int i, int j) const { return cells_[static_cast<size_t>(j) * size_ + i]; }
  // The grid point nearest to a world point (clamped to the grid).
  const RoadCell& Nearest(glm::vec2 p) const;

 private:
  glm::vec2 origin_;
  float spacing_;
  int size_;
  std::vector<RoadCell> cells_;
};

}  // namespace kvr::content
