// The column grid: triangles by the cells of X and Z they cover, tested in their own order.
#include "scene/column_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "scene/octree.h"

namespace kvr {
namespace {

// A level has at most this many cells along a side.
constexpr int kMaxCellsPerSide = 1024;
// Two levels, their cells as wide as these shares of the typical (median) triangle: the fine one
// for the triangles up to kFineReach typical ones wide, the coarse one for the rest (a ground's
// huge triangles out to the horizon).
constexpr double kFineCell = 0.5;
constexpr double kFineReach = 2.0;
constexpr double kCoarseCell = 4.0;
// A triangle whose outline seen from above is thinner than this share of its edges is tested by
// every ray: its barycentric figures are too ill-conditioned to bound where it can be hit.
constexpr double kThinShare = 1e-3;

// The triangle seen from above, widened: by a thousandth of its edges (a hundred times the test's
// barycentric slack) and by a margin for the rounding of coordinates this large. Its box, and its
// three edges pushed out by the margin, each as an outward normal n and a limit: outside when
// n . p > limit.
struct Outline {
  double lowX, lowZ, highX, highZ;
  glm::dvec2 normals[3];
  double limits[3];

  // True when no point of the cell's rectangle lies inside all three pushed edges.
  bool MissesRectangle(double x0, double z0, double x1, double z1) const {
    for (int e = 0; e < 3; ++e) {
      const glm::dvec2& n = normals[e];
      const double nearest = std::min(n.x * x0, n.x * x1) + std::min(n.y * z0, n.y * z1);
      if (nearest > limits[e]) return true;
    }
    return false;
  }
};

Outline OutlineOf(const MeshTriangle& t) {
  const glm::dvec3 a3(t.v0), b3 = a3 + glm::dvec3(t.edge1), c3 = a3 + glm::dvec3(t.edge2);
  const double edges = glm::length(glm::dvec3(t.edge1)) + glm::length(glm::dvec3(t.edge2));
  const double largest = std::max({std::abs(a3.x), std::abs(a3.z), std::abs(b3.x), std::abs(b3.z),
                                   std::abs(c3.x), std::abs(c3.z)});
  const double margin = 1e-3 * edges + 1e-5 * largest + 1e-6;
  Outline o;
  o.lowX = std::min({a3.x, b3.x, c3.x}) - margin;
  o.lowZ = std::min({a3.z, b3.z, c3.z}) - margin;
  o.highX = std::max({a3.x, b3.x, c3.x}) + margin;
  o.highZ = std::max({a3.z, b3.z, c3.z}) + margin;
  const glm::dvec2 corners[3] = {{a3.x, a3.z}, {b3.x, b3.z}, {c3.x, c3.z}};
  for (int e = 0; e < 3; ++e) {
    const glm::dvec2& from = corners[e];
    const glm::dvec2 along = corners[(e + 1) % 3] - from;
    glm::dvec2 n(along.y, -along.x);
    if (glm::dot(n, corners[(e + 2) % 3] - from) > 0) n = -n;  // away from the third corner
    o.normals[e] = n;
    o.limits[e] = glm::dot(n, from) + margin * glm::length(n);
  }
  return o;
}

bool FitsTheGrid(const MeshTriangle& t) {
  const glm::dvec3 e1(t.edge1), e2(t.edge2);
  const double values[] = {t.v0.x, t.v0.y, t.v0.z, e1.x, e1.y, e1.z, e2.x, e2.y, e2.z};
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  const double area = std::abs(e1.x * e2.z - e1.z * e2.x);
  return area >= kThinShare * std::hypot(e1.x, e1.z) * std::hypot(e2.x, e2.z) && area > 0;
}

// The cell of a level that holds a coordinate, clamped to the level.
int CellOf(double value, double origin, double cellSize, int count) {
  return std::clamp(static_cast<int>(std::floor((value - origin) / cellSize)), 0, count - 1);
}

}  // namespace

void ColumnGrid::Clear() {
  levels_.clear();
  everywhere_.clear();
}

void ColumnGrid::Build(const std::vector<MeshTriangle>& triangles) {
  Clear();
  // Outlines, and the width of the typical triangle: the finest level's cells are that wide.
  std::vector<Outline> outlines(triangles.size());
  std::vector<double> widths(triangles.size(), -1.0);
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (!FitsTheGrid(triangles[i])) {
      everywhere_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    const Outline& o = outlines[i] = OutlineOf(triangles[i]);
    widths[i] = std::max(o.highX - o.lowX, o.highZ - o.lowZ);
  }
  std::vector<double> sorted;
  for (double w : widths) {
    if (w >= 0) sorted.push_back(w);
  }
  if (sorted.empty()) return;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double base = std::max(sorted[sorted.size() / 2], 1e-6);

  std::vector<int> levelOf(triangles.size(), -1);
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (widths[i] >= 0) levelOf[i] = widths[i] <= kFineReach * base ? 0 : 1;
  }
  levels_.resize(kLevels);
  for (int k = 0; k < kLevels; ++k) {
    Level& level = levels_[static_cast<size_t>(k)];
    const double cell = (k == 0 ? kFineCell : kCoarseCell) * base;
    double lowX = HUGE_VAL, lowZ = HUGE_VAL, highX = -HUGE_VAL, highZ = -HUGE_VAL;
    for (size_t i = 0; i < triangles.size(); ++i) {
      if (levelOf[i] != k) continue;
      lowX = std::min(lowX, outlines[i].lowX);
      lowZ = std::min(lowZ, outlines[i].lowZ);
      highX = std::max(highX, outlines[i].highX);
      highZ = std::max(highZ, outlines[i].highZ);
    }
    if (lowX > highX) continue;  // no triangle this size
    const double span = std::max(highX - lowX, highZ - lowZ);
    level.cellSize = std::max(cell, span / kMaxCellsPerSide);
    level.originX = lowX;
    level.originZ = lowZ;
    level.columns = std::clamp(static_cast<int>((highX - lowX) / level.cellSize) + 1, 1, kMaxCellsPerSide);
    level.rows = std::clamp(static_cast<int>((highZ - lowZ) / level.cellSize) + 1, 1, kMaxCellsPerSide);
    // Counted, then filled in triangle order, so each cell lists its triangles in their order.
    level.cellStart.assign(static_cast<size_t>(level.columns) * level.rows + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<uint32_t> fill;
      if (pass == 1) {
        for (size_t c = 1; c < level.cellStart.size(); ++c) level.cellStart[c] += level.cellStart[c - 1];
        level.cellTriangles.resize(level.cellStart.back());
        fill.assign(level.cellStart.begin(), level.cellStart.end() - 1);
      }
      for (size_t i = 0; i < triangles.size(); ++i) {
        if (levelOf[i] != k) continue;
        const Outline& o = outlines[i];
        const int c0 = CellOf(o.lowX, level.originX, level.cellSize, level.columns);
        const int c1 = CellOf(o.highX, level.originX, level.cellSize, level.columns);
        const int r0 = CellOf(o.lowZ, level.originZ, level.cellSize, level.rows);
        const int r1 = CellOf(o.highZ, level.originZ, level.cellSize, level.rows);
        for (int r = r0; r <= r1; ++r) {
          for (int c = c0; c <= c1; ++c) {
            // Cells of the box the triangle does not reach are left out.
            const double x0 = level.originX + c * level.cellSize;
            const double z0 = level.originZ + r * level.cellSize;
            if (o.MissesRectangle(x0, z0, x0 + level.cellSize, z0 + level.cellSize)) continue;
            const size_t at = static_cast<size_t>(r) * level.columns + c;
            if (pass == 0) {
              ++level.cellStart[at + 1];
            } else {
              level.cellTriangles[fill[at]++] = static_cast<uint32_t>(i);
            }
          }
        }
      }
    }
  }
}

bool ColumnGrid::RayCast(const std::vector<MeshTriangle>& triangles, const glm::vec3& origin,
                         const glm::vec3& direction, RayHit* hit) const {
  // The triangles of the cell under the origin in each level, and those tested everywhere: each
  // list in triangle order. Outside a level's cells none of its triangles can be hit.
  struct Run {
    const uint32_t* next;
    const uint32_t* end;
  };
  std::array<Run, kLevels + 1> runs;
  size_t runCount = 0;
  const double x = origin.x, z = origin.z;
  for (const Level& level : levels_) {
    if (level.columns == 0) continue;
    const double c = std::floor((x - level.originX) / level.cellSize);
    const double r = std::floor((z - level.originZ) / level.cellSize);
    if (!(c >= 0 && c < level.columns && r >= 0 && r < level.rows)) continue;
    const size_t cell = static_cast<size_t>(r) * level.columns + static_cast<size_t>(c);
    const uint32_t* begin = level.cellTriangles.data();
    if (level.cellStart[cell] != level.cellStart[cell + 1]) {
      runs[runCount++] = {begin + level.cellStart[cell], begin + level.cellStart[cell + 1]};
    }
  }
  if (!everywhere_.empty()) runs[runCount++] = {everywhere_.data(), everywhere_.data() + everywhere_.size()};

  // The lists merged: triangles in order, so the first of equal distances wins, as in order.
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  while (runCount > 0) {
    size_t lowest = 0;
    for (size_t k = 1; k < runCount; ++k) {
      if (*runs[k].next < *runs[lowest].next) lowest = k;
    }
    const MeshTriangle& t = triangles[*runs[lowest].next];
    if (++runs[lowest].next == runs[lowest].end) runs[lowest] = runs[--runCount];
    float distance = 0.0f;
    if (RayTriangleIntersect(origin, direction, t.v0, t.edge1, t.edge2, &distance) && distance < best) {
      best = distance;
      found = true;
      hit->distance = distance;
      hit->normal = glm::cross(t.edge1, t.edge2);
      hit->mesh = t.mesh;
      hit->triangle = t.index;
    }
  }
  return found;
}

}  // namespace kvr
