// Triangles found by the column of a grid over X and Z they stand in, for rays straight along Y
// (the ground probes): a handful of triangles to test instead of a walk down a tree.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace kvr {

struct MeshTriangle;
struct RayHit;

class ColumnGrid {
 public:
  // Every triangle goes in each cell its outline across X and Z touches, widened by far more than
  // the triangle test's slack and rounding, in a grid whose cells suit its size: a track's ground
  // mixes small triangles where the cars drive with huge ones out to the horizon. A triangle seen
  // nearly edge-on from above (a wall), or with a figure that is not finite, goes on a list that
  // every ray tests.
  void Build(const std::vector<MeshTriangle>& triangles);
  void Clear();
  bool Empty() const { return levels_.empty() && everywhere_.empty(); }

  // For a ray whose direction has X and Z exactly 0, and an origin with finite X and Z: the
  // nearest hit, the first triangle in order among hits at the same distance, exactly as testing
  // every triangle in order finds it.
  bool RayCast(const std::vector<MeshTriangle>& triangles, const glm::vec3& origin,
               const glm::vec3& direction, RayHit* hit) const;

 private:
  static constexpr int kLevels = 2;
  // One grid over X and Z.
  struct Level {
    double originX = 0, originZ = 0, cellSize = 1;
    int columns = 0, rows = 0;
    std::vector<uint32_t> cellStart;  // per cell, where its triangles start; one more at the end
    std::vector<uint32_t> cellTriangles;
  };

  std::vector<Level> levels_;  // the fine one, then the coarse one
  std::vector<uint32_t> everywhere_;
};

}  // namespace kvr
