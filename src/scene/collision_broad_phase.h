// The collision pass's broad phase: which pairs of boxes could touch, among those with a box that
// moved, found without looking at every pair.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace kvr {

// A box's bounds for the broad phase, along the world axes.
struct BroadPhaseBox {
  double low[3] = {0, 0, 0};
  double high[3] = {0, 0, 0};
  bool moved = false;  // since the last pass; the pairs of two boxes that did not are not asked for
  uint32_t group = 0;  // boxes of one group other than 0 are never paired
};

// Boxes that stood still sit in a grid over X and Z, built again only when one of them has moved
// since it was built; the moved boxes look up the cells they cover, and meet each other in a
// sweep along X, the moved boxes of one group together. Infinite bounds are welcome (they cover
// every cell); NaN is not.
class CollisionBroadPhase {
 public:
  using Pair = std::pair<uint32_t, uint32_t>;  // box indices, first < second

  // Appends every pair whose bounds overlap on all three axes, of which at least one box moved and
  // whose boxes are not of one group, each once, in no particular order. moved lists the boxes
  // marked moved, in order.
  void FindPairs(const std::vector<BroadPhaseBox>& boxes, const std::vector<uint32_t>& moved,
                 std::vector<Pair>& pairs);
  // The boxes' indices changed: the grid is built afresh at the next pass.
  void Forget();

 private:
  // Moved boxes of one group, moved_[begin .. end), and the bounds around them all.
  struct Cluster {
    uint32_t begin = 0, end = 0;
    BroadPhaseBox bounds;
  };

  void BuildGrid(const std::vector<BroadPhaseBox>& boxes);
  // Orders moved_ by group and makes the clusters.
  void GatherClusters(const std::vector<BroadPhaseBox>& boxes);
  // The cell range a box covers, clamped to the grid.
  void CellRange(const BroadPhaseBox& box, int* column0, int* column1, int* row0, int* row1) const;
  int Column(double x) const;
  int Row(double z) const;

  std::vector<uint8_t> inGrid_;        // per box: in the grid at its present bounds
  std::vector<uint32_t> cellStart_;    // per cell, where its boxes start in cellBoxes_; one more at the end
  std::vector<uint32_t> cellBoxes_;
  double originX_ = 0, originZ_ = 0, cellSize_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<uint32_t> lastMoved_;  // the boxes that moved at the last pass
  // Scratch for a pass: the moved boxes by group, their clusters, the clusters in the sweep's
  // order and those the sweep holds open.
  std::vector<uint32_t> moved_;
  std::vector<Cluster> clusters_;
  std::vector<uint32_t> sweep_, active_;
};

}  // namespace kvr
