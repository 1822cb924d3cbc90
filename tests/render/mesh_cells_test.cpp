// Large meshes cut into grid cells: every triangle kept once, in its cell, and the cells' spheres
// holding their vertices; small meshes left whole.
#include "render/mesh_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kvr {
namespace {

// A flat grid of n x n squares (two triangles each) over 0..n in x and z, hills of height in y.
MeshData Grid(int n, float height) {
  MeshData mesh;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      Vertex v;
      v.position = glm::vec3(x, height * static_cast<float>((x * 7 + z * 3) % 5), z);
      mesh.vertices.push_back(v);
    }
  }
  const auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      for (uint32_t i : {at(x, z), at(x + 1, z), at(x, z + 1), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)}) {
        mesh.indices.push_back(i);
      }
    }
  }
  return mesh;
}

std::vector<std::array<uint32_t, 3>> Triangles(const MeshData& mesh) {
  std::vector<std::array<uint32_t, 3>> triangles;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    triangles.push_back({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
  }
  std::sort(triangles.begin(), triangles.end());
  return triangles;
}

TEST(MeshCells, ASmallMeshStaysWhole) {
  MeshData mesh = Grid(8, 1.0f);  // 128 triangles
  const std::vector<uint32_t> before = mesh.indices;
  EXPECT_TRUE(SortIntoCells(&mesh).empty());
  EXPECT_EQ(mesh.indices, before);
}

TEST(MeshCells, ALargeMeshKeepsEveryTriangleOnceInCellsThatFollowEachOther) {
  MeshData mesh = Grid(64, 2.0f);  // 8192 triangles
  const auto before = Triangles(mesh);
  const std::vector<MeshCell> cells = SortIntoCells(&mesh);
  ASSERT_EQ(cells.size(), static_cast<size_t>(kCellsPerSide * kCellsPerSide));
  EXPECT_EQ(Triangles(mesh), before);
  int next = 0;
  for (const MeshCell& cell : cells) {
    EXPECT_EQ(cell.firstIndex, next);
    EXPECT_EQ(cell.indexCount % 3, 0);
    next += cell.indexCount;
    for (int i = cell.firstIndex; i < cell.firstIndex + cell.indexCount; ++i) {
      const glm::vec3& p = mesh.vertices[mesh.indices[static_cast<size_t>(i)]].position;
      EXPECT_LE(glm::length(p - cell.centre), cell.radius * 1.0001f);
    }
    // A cell of a 64-square grid is 4 squares wide: its sphere is about that, not the mesh's.
    EXPECT_LT(cell.radius, 5.0f);
  }
  EXPECT_EQ(next, static_cast<int>(mesh.indices.size()));
}

}  // namespace
}  // namespace kvr
