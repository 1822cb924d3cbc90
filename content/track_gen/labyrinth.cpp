// The maze is a random spanning tree of the grid's cells (a depth-first walk that opens the wall
// to each cell it reaches first); every wall the walk left closed is a wall of the labyrinth.
#include "track_gen/labyrinth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/random.h"
#include "track_gen/road_field.h"

namespace kvr::content {
namespace {

constexpr float kCell = 24.0f;         // units between the grid's lines
constexpr int kCells = 21;             // cells along each side
constexpr float kOrigin = 4.0f;        // the grid's corner, inside the square's free margin
constexpr float kRoadClearance = 7.0f; // units from the road's edge (its own walls stand at 1.8)
constexpr float kHeight = 2.2f;        // as high as the road's walls
constexpr float kThickness = 0.8f;
constexpr float kSink = 1.0f;

int CellIndex(int i, int j) { return j * kCells + i; }

}  // namespace

RoadsideBuild BuildLabyrinth(const RoadsideContext& c, float share, bool solid) {
  ContentRandom random(SeedFromName(c.id + "/labyrinth/" + std::to_string(c.description.seed)));
  // open[cell][0]: the wall on the cell's +x side is open; [1]: the one on its +z side.
  std::vector<std::array<bool, 2>> open(static_cast<size_t>(kCells * kCells), {false, false});
  std::vector<bool> visited(static_cast<size_t>(kCells * kCells), false);
  std::vector<int> stack = {CellIndex(kCells / 2, kCells / 2)};
  visited[static_cast<size_t>(stack.back())] = true;
  while (!stack.empty()) {
    const int cell = stack.back();
    const int i = cell % kCells, j = cell / kCells;
    const std::array<std::array<int, 2>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    std::vector<int> choices;
    for (int k = 0; k < 4; ++k) {
      const int ni = i + steps[static_cast<size_t>(k)][0], nj = j + steps[static_cast<size_t>(k)][1];
      if (ni >= 0 && nj >= 0 && ni < kCells && nj < kCells && !visited[static_cast<size_t>(CellIndex(ni, nj))]) {
        choices.push_back(k);
      }
    }
    if (choices.empty()) {
      stack.pop_back();
      continue;
    }
    const int k = choices[static_cast<size_t>(random.Below(static_cast<int>(choices.size())))];
    const int ni = i + steps[static_cast<size_t>(k)][0], nj = j + steps[static_cast<size_t>(k)][1];
    // The wall between two cells belongs to the one with the smaller coordinate.
    const int owner = CellIndex(std::min(i, ni), std::min(j, nj));
    open[static_cast<size_t>(owner)][k < 2 ? 0 : 1] = true;
    visited[static_cast<size_t>(CellIndex(ni, nj))] = true;
    stack.push_back(CellIndex(ni, nj));
  }

  const RoadField field(c.line, {0.0f, 0.0f}, 2.0f, 257, c.line.MaxWidth() * 0.5f + kRoadClearance + 4.0f);
  auto clear = [&](glm::vec2 p) {
    const RoadCell& cell = field.Nearest(p);
    if (std::isfinite(cell.distance) && cell.distance < c.line.At(cell.s).width * 0.5f + kRoadClearance) return false;
    return !InClearZone(c.race, p, 1.5f);
  };
  MeshBuilder b("Labyrinth", c.texture, c.texture);
  RoadsideBuild out;
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      for (int side = 0; side < 2; ++side) {
        // Only walls between two cells; the grid's outer edge stays open.
        if ((side == 0 && i + 1 >= kCells) || (side == 1 && j + 1 >= kCells)) continue;
        if (open[static_cast<size_t>(CellIndex(i, j))][static_cast<size_t>(side)] || !random.Chance(share)) continue;
        const glm::vec2 a = kOrigin + kCell * (side == 0 ? glm::vec2(i + 1, j) : glm::vec2(i, j + 1));
        const glm::vec2 e = a + (side == 0 ? glm::vec2(0, kCell) : glm::vec2(kCell, 0));
        std::vector<glm::vec3> points;
        bool free = true;
        for (int k = 0; k <= 6 && free; ++k) {
          const glm::vec2 p = a + (e - a) * (static_cast<float>(k) / 6.0f);
          free = clear(p);
          points.emplace_back(p.x, c.ground.Height(p), p.y);
        }
        if (!free) continue;
        AddStrip(b, points, kHeight, kThickness, kSink, AtlasTile::Concrete, 4.0f);
        if (solid) out.boxes.push_back(BlockBetween(points.front(), points.back(), kHeight, kThickness + 0.2f));
        out.zones.push_back({a, e, 1.0f});
      }
    }
  }
  out.name = c.id + "_Labyrinth";
  if (b.TriangleCount() > 0) b.AppendTo(out.model);
  return out;
}

}  // namespace kvr::content
