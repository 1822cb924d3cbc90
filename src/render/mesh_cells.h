// A large mesh cut into the cells of a coarse grid over its ground plan (x and z), each cell's
// triangles together in the index list with a bounding sphere, so that the cells outside the view
// are left out of a frame: the ground, the road and the lakes of a track are single meshes that
// the view sees only a part of, and every vertex of them costs the software renderer.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "render/geometry.h"

namespace kvr {

struct MeshCell {
  int firstIndex = 0;
  int indexCount = 0;
  glm::vec3 centre{0.0f};  // bounding sphere of the cell's vertices, in the mesh's own space
  float radius = 0.0f;
};

// Meshes with fewer triangles are drawn whole: testing their cells would cost more than it saves.
inline constexpr int kCellMinTriangles = 2048;
// Cells along each side of the mesh's ground plan.
inline constexpr int kCellsPerSide = 16;

// Reorders the mesh's triangles cell by cell (by their centres; the triangles of one cell keep
// their order) and gives the cells that hold any. Nothing, and the mesh untouched, for a small
// mesh.
std::vector<MeshCell> SortIntoCells(MeshData* mesh);

}  // namespace kvr
