// The ground grid and its skirt. Each grid cell is cut along the same diagonal, so Height can
// follow the very triangles the model holds. The skirt joins square rings of fewer and fewer
// points by zipping each ring to the next, so no crack opens between fine and coarse triangles.
#include "track_gen/ground_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "common/mesh_builder.h"

namespace kvr::content {
namespace {

struct Ring {
  float inset;  // units beyond the square (the square itself is 0)
  int perSide;  // points along each side
};
// The skirt's rings after the square's own edge: out to the far hills, fogged long before.
constexpr Ring kSkirt[] = {{48.0f, 16}, {160.0f, 8}, {480.0f, 6}, {1200.0f, 4}};
// Texture coordinates of the skirt stay just inside the picture's edge, where it holds plain
// ground.
constexpr float kUvEdge = 0.002f;

// Points of a square ring from (a, a) on: +x, then +z, then -x, then -z; the parameter 0..1 runs
// once round.
std::vector<glm::vec2> SquareRing(float a, float b, int perSide, std::vector<float>& params) {
  std::vector<glm::vec2> points;
  params.clear();
  const float side = b - a;
  for (int edge = 0; edge < 4; ++edge) {
    for (int k = 0; k < perSide; ++k) {
      const float t = side * static_cast<float>(k) / static_cast<float>(perSide);
      glm::vec2 p;
      switch (edge) {
        case 0: p = {a + t, a}; break;
        case 1: p = {b, a + t}; break;
        case 2: p = {b - t, b}; break;
        default: p = {a, b - t}; break;
      }
      points.push_back(p);
      params.push_back((static_cast<float>(edge) + static_cast<float>(k) / perSide) / 4.0f);
    }
  }
  return points;
}

}  // namespace

GroundMesh::GroundMesh(const Terrain& terrain, int cells)
    : terrain_(terrain), cells_(cells), cellSize_(kWorldSize / static_cast<float>(cells)) {
  heights_.resize(static_cast<size_t>(cells + 1) * (cells + 1));
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      heights_[static_cast<size_t>(j) * (cells + 1) + i] =
          terrain.Height({static_cast<float>(i) * cellSize_, static_cast<float>(j) * cellSize_});
    }
  }
}

float GroundMesh::Height(glm::vec2 p) const {
  const float fx = std::clamp(p.x / cellSize_, 0.0f, static_cast<float>(cells_));
  const float fz = std::clamp(p.y / cellSize_, 0.0f, static_cast<float>(cells_));
  const int i = std::min(static_cast<int>(fx), cells_ - 1);
  const int j = std::min(static_cast<int>(fz), cells_ - 1);
  const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
  const float h00 = VertexHeight(i, j), h10 = VertexHeight(i + 1, j);
  const float h01 = VertexHeight(i, j + 1), h11 = VertexHeight(i + 1, j + 1);
  // The diagonal runs from (i, j) to (i + 1, j + 1).
  if (tz >= tx) return h00 + tz * (h01 - h00) + tx * (h11 - h01);
  return h00 + tx * (h10 - h00) + tz * (h11 - h10);
}

Model GroundMesh::BuildModel(const std::string& texture) const {
  MeshBuilder b("Ground", texture, texture);
  auto uvOf = [](glm::vec2 p) {
    const glm::vec2 uv(p.x / kWorldSize, 1.0f - p.y / kWorldSize);
    return glm::clamp(uv, glm::vec2(kUvEdge), glm::vec2(1.0f - kUvEdge));
  };
  auto vertex = [&](glm::vec2 p, float h) {
    return b.AddVertex({p.x, h, p.y}, {0, 1, 0}, uvOf(p));
  };
  const int n = cells_ + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      vertex({static_cast<float>(i) * cellSize_, static_cast<float>(j) * cellSize_}, VertexHeight(i, j));
    }
  }
  for (int j = 0; j < cells_; ++j) {
    for (int i = 0; i < cells_; ++i) {
      const uint32_t v00 = static_cast<uint32_t>(j * n + i), v10 = v00 + 1;
      const uint32_t v01 = v00 + static_cast<uint32_t>(n), v11 = v01 + 1;
      // Counter-clockwise seen from above.
      b.AddTriangle(v00, v01, v11);
      b.AddTriangle(v00, v11, v10);
    }
  }

  // The square's edge as the first ring, reusing the grid's own points.
  std::vector<uint32_t> inner;
  std::vector<float> innerParams;
  std::vector<glm::vec2> innerPoints = SquareRing(0.0f, kWorldSize, cells_, innerParams);
  for (const glm::vec2& p : innerPoints) {
    const int i = static_cast<int>(std::lround(p.x / cellSize_));
    const int j = static_cast<int>(std::lround(p.y / cellSize_));
    inner.push_back(static_cast<uint32_t>(j * n + i));
  }
  const std::vector<glm::vec3>& positions = b.Mesh().positions;
  for (const Ring& ring : kSkirt) {
    std::vector<float> outerParams;
    const std::vector<glm::vec2> outerPoints =
        SquareRing(-ring.inset, kWorldSize + ring.inset, ring.perSide, outerParams);
    std::vector<uint32_t> outer;
    for (const glm::vec2& p : outerPoints) outer.push_back(vertex(p, terrain_.Natural(p)));
    // Zip the two rings: always advance on the ring whose next point comes first.
    const size_t na = inner.size(), nb = outer.size();
    size_t i = 0, k = 0;
    while (i < na || k < nb) {
      const float nextA = i + 1 < na ? innerParams[i + 1] : 1.0f;
      const float nextB = k + 1 < nb ? outerParams[k + 1] : 1.0f;
      uint32_t t0, t1, t2;
      if (k >= nb || (i < na && nextA <= nextB)) {
        t0 = inner[i % na];
        t1 = inner[(i + 1) % na];
        t2 = outer[k % nb];
        ++i;
      } else {
        t0 = inner[i % na];
        t1 = outer[(k + 1) % nb];
        t2 = outer[k % nb];
        ++k;
      }
      const glm::vec3 normal = glm::cross(positions[t1] - positions[t0], positions[t2] - positions[t0]);
      if (normal.y >= 0) {
        b.AddTriangle(t0, t1, t2);
      } else {
        b.AddTriangle(t0, t2, t1);
      }
    }
    inner = outer;
    innerParams = outerParams;
  }
  Model model;
  b.AppendTo(model);
  return model;
}

}  // namespace kvr::content
