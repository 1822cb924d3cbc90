// The broad phase: a grid of the boxes that stood still, and a sweep of the ones that moved, a
// group's together.
#include "scene/collision_broad_phase.h"

#include <algorithm>
#include <cmath>

namespace kvr {
namespace {

// The grid has at most this many cells along a side, however far apart the boxes stand.
constexpr int kMaxCellsPerSide = 256;

bool BoundsOverlap(const BroadPhaseBox& a, const BroadPhaseBox& b) {
  for (int axis = 0; axis < 3; ++axis) {
    if (a.high[axis] < b.low[axis] || b.high[axis] < a.low[axis]) return false;
  }
  return true;
}

// Overlapping bounds of boxes that may pair.
bool Overlap(const BroadPhaseBox& a, const BroadPhaseBox& b) {
  return (a.group == 0 || a.group != b.group) && BoundsOverlap(a, b);
}

CollisionBroadPhase::Pair Ordered(uint32_t a, uint32_t b) {
  return a < b ? CollisionBroadPhase::Pair(a, b) : CollisionBroadPhase::Pair(b, a);
}

}  // namespace

void CollisionBroadPhase::Forget() {
  inGrid_.clear();
  lastMoved_.clear();
}

int CollisionBroadPhase::Column(double x) const {
  const double cell = std::floor((x - originX_) / cellSize_);
  return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(columns_ - 1)));
}

int CollisionBroadPhase::Row(double z) const {
  const double cell = std::floor((z - originZ_) / cellSize_);
  return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(rows_ - 1)));
}

void CollisionBroadPhase::CellRange(const BroadPhaseBox& box, int* column0, int* column1, int* row0,
                                    int* row1) const {
  *column0 = Column(box.low[0]);
  *column1 = Column(box.high[0]);
  *row0 = Row(box.low[2]);
  *row1 = Row(box.high[2]);
}

void CollisionBroadPhase::BuildGrid(const std::vector<BroadPhaseBox>& boxes) {
  // The grid spans the still boxes with finite bounds, in cells about as wide as such a box.
  double lowX = HUGE_VAL, lowZ = HUGE_VAL, highX = -HUGE_VAL, highZ = -HUGE_VAL, widths = 0;
  int finite = 0;
  for (const BroadPhaseBox& box : boxes) {
    if (box.moved || !std::isfinite(box.low[0] + box.high[0] + box.low[2] + box.high[2])) continue;
    lowX = std::min(lowX, box.low[0]);
    lowZ = std::min(lowZ, box.low[2]);
    highX = std::max(highX, box.high[0]);
    highZ = std::max(highZ, box.high[2]);
    widths += (box.high[0] - box.low[0]) + (box.high[2] - box.low[2]);
    ++finite;
  }
  if (finite == 0) lowX = lowZ = highX = highZ = 0;
  const double span = std::max(highX - lowX, highZ - lowZ);
  cellSize_ = std::max({finite > 0 ? widths / (2.0 * finite) : 1.0, span / kMaxCellsPerSide, 1e-6});
  originX_ = lowX;
  originZ_ = lowZ;
  columns_ = std::clamp(static_cast<int>((highX - lowX) / cellSize_) + 1, 1, kMaxCellsPerSide);
  rows_ = std::clamp(static_cast<int>((highZ - lowZ) / cellSize_) + 1, 1, kMaxCellsPerSide);

  // Counted, then filled: every still box in every cell it covers.
  inGrid_.assign(boxes.size(), 0);
  cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  for (const BroadPhaseBox& box : boxes) {
    if (box.moved) continue;
    CellRange(box, &c0, &c1, &r0, &r1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * columns_ + c + 1];
    }
  }
  for (size_t cell = 1; cell < cellStart_.size(); ++cell) cellStart_[cell] += cellStart_[cell - 1];
  cellBoxes_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].moved) continue;
    inGrid_[i] = 1;
    CellRange(boxes[i], &c0, &c1, &r0, &r1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) cellBoxes_[fill[static_cast<size_t>(r) * columns_ + c]++] = i;
    }
  }
}

void CollisionBroadPhase::GatherClusters(const std::vector<BroadPhaseBox>& boxes) {
  // The moved boxes of one group side by side, each run a cluster; a box of no group is one alone.
  const auto byGroup = [&](uint32_t a, uint32_t b) {
    return boxes[a].group != boxes[b].group ? boxes[a].group < boxes[b].group : a < b;
  };
  if (!std::is_sorted(moved_.begin(), moved_.end(), byGroup)) std::sort(moved_.begin(), moved_.end(), byGroup);
  clusters_.clear();
  for (uint32_t k = 0; k < moved_.size(); ++k) {
    const BroadPhaseBox& box = boxes[moved_[k]];
    if (clusters_.empty() || box.group == 0 || box.group != clusters_.back().bounds.group) {
      clusters_.push_back({k, k, box});
    }
    Cluster& cluster = clusters_.back();
    cluster.end = k + 1;
    for (int axis = 0; axis < 3; ++axis) {
      cluster.bounds.low[axis] = std::min(cluster.bounds.low[axis], box.low[axis]);
      cluster.bounds.high[axis] = std::max(cluster.bounds.high[axis], box.high[axis]);
    }
  }
}

void CollisionBroadPhase::FindPairs(const std::vector<BroadPhaseBox>& boxes, const std::vector<uint32_t>& moved,
                                    std::vector<Pair>& pairs) {
  // A box registered since the grid was built, or one that stood still somewhere new (it moved
  // at the last pass and not at this one), asks for a new grid; a box in the grid that moves
  // since is passed over in it.
  bool rebuild = false;
  for (size_t i = inGrid_.size(); i < boxes.size(); ++i) rebuild = rebuild || !boxes[i].moved;
  for (const uint32_t i : lastMoved_) rebuild = rebuild || !boxes[i].moved;
  inGrid_.resize(boxes.size(), 0);
  for (const uint32_t i : moved) inGrid_[i] = 0;
  lastMoved_ = moved;
  moved_ = moved;
  if (rebuild) BuildGrid(boxes);
  // The moved boxes of a group (a car's) move together: they look up the grid and meet other
  // boxes as one, by the bounds around them all, and only then box by box.
  GatherClusters(boxes);

  // Moved against still: a still box is taken in the one cell that holds the low corner of the
  // overlap of its bounds and the cluster's, so a box sharing several cells comes once.
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (!cellBoxes_.empty()) {
    for (const Cluster& cluster : clusters_) {
      const BroadPhaseBox& around = cluster.bounds;
      CellRange(around, &c0, &c1, &r0, &r1);
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          const size_t cell = static_cast<size_t>(r) * columns_ + c;
          for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            const uint32_t s = cellBoxes_[k];
            const BroadPhaseBox& still = boxes[s];
            if (inGrid_[s] == 0 || !BoundsOverlap(around, still)) continue;
            if (Column(std::max(around.low[0], still.low[0])) != c || Row(std::max(around.low[2], still.low[2])) != r) {
              continue;
            }
            for (uint32_t m = cluster.begin; m < cluster.end; ++m) {
              if (Overlap(boxes[moved_[m]], still)) pairs.push_back(Ordered(moved_[m], s));
            }
          }
        }
      }
    }
  }

  // Moved against moved: the clusters in a sweep along X; each pair of clusters is met when the
  // later one comes up, and its boxes are paired then.
  sweep_.resize(clusters_.size());
  for (uint32_t k = 0; k < sweep_.size(); ++k) sweep_[k] = k;
  std::sort(sweep_.begin(), sweep_.end(),
            [&](uint32_t a, uint32_t b) { return clusters_[a].bounds.low[0] < clusters_[b].bounds.low[0]; });
  active_.clear();
  for (const uint32_t k : sweep_) {
    const Cluster& cluster = clusters_[k];
    std::erase_if(active_, [&](uint32_t other) { return clusters_[other].bounds.high[0] < cluster.bounds.low[0]; });
    for (const uint32_t other : active_) {
      const Cluster& met = clusters_[other];
      if (!BoundsOverlap(cluster.bounds, met.bounds)) continue;
      for (uint32_t a = cluster.begin; a < cluster.end; ++a) {
        for (uint32_t b = met.begin; b < met.end; ++b) {
          if (Overlap(boxes[moved_[a]], boxes[moved_[b]])) pairs.push_back(Ordered(moved_[a], moved_[b]));
        }
      }
    }
    active_.push_back(k);
  }
}

}  // namespace kvr
