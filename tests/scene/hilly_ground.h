// A generated hilly ground for ray-cast tests and benchmarks: a 512 x 512 grid with sine hills.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/model_file.h"

namespace kvr::test {

// Covers x and z from 0 to 512 with kCells x kCells squares of two triangles each (29 768
// triangles), wound counter-clockwise seen from above so their face normals point up.
struct HillyGround {
  static constexpr float kSize = 512.0f;
  static constexpr int kCells = 122;
  static constexpr float kCell = kSize / kCells;

  // The smooth hills the grid samples, units.
  static float HillHeight(float x, float z) {
    return 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 3.0f * std::sin((x + z) * 0.013f);
  }

  static float GridHeight(int i, int j) { return HillHeight(i * kCell, j * kCell); }

  static ModelMesh Mesh() {
    ModelMesh mesh;
    mesh.name = "Ground";
    for (int j = 0; j <= kCells; ++j) {
      for (int i = 0; i <= kCells; ++i) {
        mesh.positions.emplace_back(i * kCell, GridHeight(i, j), j * kCell);
        mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
        mesh.uvs.emplace_back(static_cast<float>(i) / kCells, static_cast<float>(j) / kCells);
      }
    }
    const auto vertex = [](int i, int j) { return static_cast<uint32_t>(j * (kCells + 1) + i); };
    for (int j = 0; j < kCells; ++j) {
      for (int i = 0; i < kCells; ++i) {
        mesh.indices.insert(mesh.indices.end(), {vertex(i, j), vertex(i, j + 1), vertex(i + 1, j)});
        mesh.indices.insert(mesh.indices.end(), {vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1)});
      }
    }
    return mesh;
  }

  // Height of the triangle surface itself at (x, z), inside the ground.
  static float SurfaceHeight(float x, float z) {
    const Cell c = CellAt(x, z);
    if (c.fx + c.fz <= 1.0f) return c.h00 + c.fx * (c.h10 - c.h00) + c.fz * (c.h01 - c.h00);
    return c.h11 + (1.0f - c.fx) * (c.h01 - c.h11) + (1.0f - c.fz) * (c.h10 - c.h11);
  }

  // Unit face normal of the triangle under (x, z).
  static glm::vec3 SurfaceNormal(float x, float z) {
    const Cell c = CellAt(x, z);
    const glm::vec3 toX(kCell, c.h10 - c.h00, 0.0f), toZ(0.0f, c.h01 - c.h00, kCell);
    const glm::vec3 farToX(kCell, c.h11 - c.h01, 0.0f), farToZ(0.0f, c.h11 - c.h10, kCell);
    if (c.fx + c.fz <= 1.0f) return glm::normalize(glm::cross(toZ, toX));
    return glm::normalize(glm::cross(farToZ, farToX));
  }

 private:
  struct Cell {
    float fx, fz;  // 0..1 across the cell
    float h00, h10, h01, h11;
  };
  static Cell CellAt(float x, float z) {
    const int i = std::clamp(static_cast<int>(x / kCell), 0, kCells - 1);
    const int j = std::clamp(static_cast<int>(z / kCell), 0, kCells - 1);
    return {x / kCell - i, z / kCell - j, GridHeight(i, j), GridHeight(i + 1, j), GridHeight(i, j + 1),
            GridHeight(i + 1, j + 1)};
  }
};

}  // namespace kvr::test
