// The road field, filled segment by segment: each piece of the centre line writes its distance
// into the grid points within reach, and the nearest piece wins.
#include "track_gen/road_field.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace kvr::content {

// Every cell starts at infinite distance, so the first segment within reach claims it and later
// ones replace it only when strictly nearer; on a tie the earlier segment stays.
RoadField::RoadField(const CentreLine& line, glm::vec2 origin, float spacing, int size, float reach)
    : origin_(origin), spacing_(spacing), size_(size), cells_(static_cast<size_t>(size) * size) {
  const int count = line.Count();
  for (int k = 0; k < count; ++k) {
    const RoadSample& a = line.Sample(k);
    const RoadSample& b = line.Sample(k + 1);
    const glm::vec2 ab = b.position - a.position;
    const float lengthSquared = glm::dot(ab, ab);
    const glm::vec2 lo = glm::min(a.position, b.position) - reach;
    const glm::vec2 hi = glm::max(a.position, b.position) + reach;
    // Rounding inwards keeps just the points inside the box: with origin -100 and spacing 2, lo.x
    // = -13 gives 43.5, so i0 = 44, the point at -12. A box wholly off the grid leaves i0 > i1 and
    // the loop is skipped.
    const int i0 = std::max(0, static_cast<int>(std::ceil((lo.x - origin.x) / spacing)));
    const int i1 = std::min(size - 1, static_cast<int>(std::floor((hi.x - origin.x) / spacing)));
    const int j0 = std::max(0, static_cast<int>(std::ceil((lo.y - origin.y) / spacing)));
    const int j1 = std::min(size - 1, static_cast<int>(std::floor((hi.y - origin.y) / spacing)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        const glm::vec2 p = PointOf(i, j);
        const float t =
            lengthSquared > 0 ? std::clamp(glm::dot(p - a.position, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 q = a.position + ab * t;
        const float distance = glm::length(p - q);
        RoadCell& cell = cells_[static_cast<size_t>(j) * size + i];
        if (distance > reach || distance >= cell.distance) continue;
        // Not renormalised after blending, since only the sign of the dot product is used.
        const glm::vec2 right = a.right + (b.right - a.right) * t;
        cell.distance = distance;
        cell.lateral = glm::dot(p - q, right) >= 0 ? distance : -distance;
        // On the last segment this runs on past that sample's s instead of dropping back to 0.
        cell.s = a.s + t * line.Spacing();
      }
    }
  }
}

const RoadCell& RoadField::Nearest(glm::vec2 p) const {
  // A point off the grid gets a border cell, whose distance is measured from that grid point, not
  // from p.
  const int i = std::clamp(static_cast<int>(std::lround((p.x - origin_.x) / spacing_)), 0, size_ - 1);
  const int j = std::clamp(static_cast<int>(std::lround((p.y - origin_.y) / spacing_)), 0, size_ - 1);
  return At(i, j);
}

}  // namespace kvr::content
