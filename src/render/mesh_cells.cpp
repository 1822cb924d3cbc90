// Cutting a large mesh into grid cells over its ground plan.
#include "render/mesh_cells.h"

#include <algorithm>

namespace kvr {

// Bins each triangle by its centre, then rewrites the index list bin after bin and records the
// range and sphere of every bin that holds something. Vertices are neither moved nor split, so a
// triangle across a border belongs to one cell and that cell's sphere can reach past its square.
std::vector<MeshCell> SortIntoCells(MeshData* mesh) {
  std::vector<MeshCell> cells;
  const size_t triangles = mesh->indices.size() / 3;
  if (triangles < static_cast<size_t>(kCellMinTriangles) || mesh->vertices.empty()) return cells;
  glm::vec2 low(mesh->vertices[0].position.x, mesh->vertices[0].position.z), high = low;
  for (const Vertex& v : mesh->vertices) {
    low = glm::min(low, glm::vec2(v.position.x, v.position.z));
    high = glm::max(high, glm::vec2(v.position.x, v.position.z));
  }
  // A mesh with no extent along x or z would otherwise divide by zero below.
  const glm::vec2 span = glm::max(high - low, glm::vec2(1e-6f));
  const auto cellOf = [&](size_t triangle) {
    glm::vec3 centre(0.0f);
    for (size_t k = 0; k < 3; ++k) centre += mesh->vertices[mesh->indices[3 * triangle + k]].position;
    const glm::vec2 at = (glm::vec2(centre.x, centre.z) / 3.0f - low) / span * static_cast<float>(kCellsPerSide);
    // With low 0 and span 160, a centre at x 35 gives 3.5 and so column 3; one on the far edge
    // gives 16 and is clamped to 15.
    const int x = std::clamp(static_cast<int>(at.x), 0, kCellsPerSide - 1);
    const int z = std::clamp(static_cast<int>(at.y), 0, kCellsPerSide - 1);
    return z * kCellsPerSide + x;
  };
  std::vector<std::vector<uint32_t>> byCell(static_cast<size_t>(kCellsPerSide * kCellsPerSide));
  for (size_t t = 0; t < triangles; ++t) {
    std::vector<uint32_t>& cell = byCell[static_cast<size_t>(cellOf(t))];
    cell.insert(cell.end(), mesh->indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                mesh->indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
  }
  mesh->indices.clear();
  for (const std::vector<uint32_t>& indices : byCell) {
    if (indices.empty()) continue;
    glm::vec3 boxLow = mesh->vertices[indices[0]].position, boxHigh = boxLow;
    for (uint32_t i : indices) {
      boxLow = glm::min(boxLow, mesh->vertices[i].position);
      boxHigh = glm::max(boxHigh, mesh->vertices[i].position);
    }
    MeshCell cell;
    cell.firstIndex = static_cast<int>(mesh->indices.size());
    cell.indexCount = static_cast<int>(indices.size());
    cell.centre = 0.5f * (boxLow + boxHigh);
    // Half the box's diagonal reaches its corners: a box of 6 by 8 by 0 gives a radius of 5.
    cell.radius = 0.5f * glm::length(boxHigh - boxLow);
    cells.push_back(cell);
    mesh->indices.insert(mesh->indices.end(), indices.begin(), indices.end());
  }
  return cells;
}

}  // namespace kvr
