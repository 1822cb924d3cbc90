// Smooth vertex normals through a grid of welding cells, and the joining of alike vertices.
#include "platform/model_normals.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/numbers.h"

namespace kvr {
namespace {

// The welding distance as a part of the mesh's size (the diagonal of its bounding box).
constexpr float kWeldingFraction = 1e-4f;

// The exact value of a few floats as a hash key; -0 and +0 are the same.
template <size_t N>
using Bits = std::array<uint32_t, N>;

uint32_t BitsOf(float value) { return std::bit_cast<uint32_t>(value + 0.0f); }

template <size_t N>
struct BitsHash {
  size_t operator()(const Bits<N>& bits) const {
    uint64_t hash = 1469598103934665603ULL;
    for (uint32_t b : bits) hash = (hash ^ b) * 1099511628211ULL;
    return static_cast<size_t>(hash ^ (hash >> 32));
  }
};

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

// Each vertex's own face normal: the last triangle that uses it decides.
std::vector<glm::vec3> FaceNormals(const ModelMesh& mesh) {
  std::vector<glm::vec3> normals(mesh.positions.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    const glm::vec3& pa = mesh.positions[a];
    const glm::vec3 normal =
        NormalizedOrZero(glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa));
    normals[a] = normals[b] = normals[c] = normal;
  }
  return normals;
}

// The vertices in cubic cells as wide as the welding distance: every vertex within that distance
// of a point lies in the point's cell or one of its 26 neighbours.
class WeldingGrid {
 public:
  WeldingGrid(const std::vector<glm::vec3>& positions, const glm::vec3& low, float cellSize)
      : positions_(positions), low_(low), cellSize_(cellSize) {
    cells_.reserve(positions.size());
    for (uint32_t v = 0; v < positions.size(); ++v) cells_[CellOf(positions[v])].push_back(v);
  }

  // How many vertex pairs a search around every vertex looks at.
  size_t PairsToCompare() const {
    size_t pairs = 0;
    for (const auto& [cell, members] : cells_) {
      size_t around = 0;
      ForEachNeighbour(cell, [&](const std::vector<uint32_t>& near) { around += near.size(); });
      pairs += members.size() * around;
    }
    return pairs;
  }

  // Calls visit(v) for every vertex within the distance of the point (closer than it).
  template <typename Visit>
  void ForEachNear(const glm::vec3& point, Visit visit) const {
    const float reach = cellSize_ * cellSize_;
    ForEachNeighbour(CellOf(point), [&](const std::vector<uint32_t>& near) {
      for (uint32_t v : near) {
        const glm::vec3 d = positions_[v] - point;
        if (glm::dot(d, d) < reach) visit(v);
      }
    });
  }

 private:
  using Cell = std::array<int64_t, 3>;
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return BitsHash<6>()({static_cast<uint32_t>(c[0]), static_cast<uint32_t>(c[0] >> 32),
                            static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[1] >> 32),
                            static_cast<uint32_t>(c[2]), static_cast<uint32_t>(c[2] >> 32)});
    }
  };

  // Counted from the mesh's low corner, so a cell index never exceeds size / cell size (10000).
  Cell CellOf(const glm::vec3& p) const {
    const glm::vec3 at = glm::floor((p - low_) / cellSize_);
    return {static_cast<int64_t>(at.x), static_cast<int64_t>(at.y), static_cast<int64_t>(at.z)};
  }

  template <typename Visit>
  void ForEachNeighbour(const Cell& cell, Visit visit) const {
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (found != cells_.end()) visit(found->second);
        }
      }
    }
  }

  const std::vector<glm::vec3>& positions_;
  glm::vec3 low_;
  float cellSize_;
  std::unordered_map<Cell, std::vector<uint32_t>, CellHash> cells_;
};

}  // namespace

std::optional<std::string> SmoothNormals(ModelMesh& mesh, float creaseDegrees) {
  const std::vector<glm::vec3> own = FaceNormals(mesh);
  mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f));
  if (mesh.positions.empty()) return std::nullopt;
  glm::vec3 low = mesh.positions[0], high = mesh.positions[0];
  for (const glm::vec3& p : mesh.positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const float size = glm::length(high - low);
  const float welding = size * kWeldingFraction;
  // All vertices on one point: no face has an area, no vertex a direction.
  if (!(welding > 0.0f)) return std::nullopt;

  const WeldingGrid grid(mesh.positions, low, welding);
  const size_t pairs = grid.PairsToCompare();
  if (pairs > kMaxSmoothingPairs) {
    return "its vertices crowd together for an object " + FormatReal(size) +
           " units across (smoothing would compare " + std::to_string(pairs) +
           " pairs of them); is a vertex far from the others?";
  }
  const float limit = std::cos(glm::radians(creaseDegrees));
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    // Its own face, and the faces at its point within the crease angle of it.
    glm::vec3 sum(0.0f);
    grid.ForEachNear(mesh.positions[v], [&](uint32_t near) {
      if (near == v || glm::dot(own[near], own[v]) >= limit) sum += own[near];
    });
    mesh.normals[v] = NormalizedOrZero(sum);
  }
  return std::nullopt;
}

void JoinIdenticalVertices(ModelMesh& mesh) {
  const bool hasUvs = !mesh.uvs.empty();
  std::unordered_map<Bits<8>, uint32_t, BitsHash<8>> joined;
  joined.reserve(mesh.positions.size());
  std::vector<uint32_t> newIndex(mesh.positions.size());
  ModelMesh out;
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec3& p = mesh.positions[v];
    const glm::vec3& n = mesh.normals[v];
    const glm::vec2 uv = hasUvs ? mesh.uvs[v] : glm::vec2(0.0f);
    const Bits<8> key = {BitsOf(p.x), BitsOf(p.y), BitsOf(p.z), BitsOf(n.x),
                         BitsOf(n.y), BitsOf(n.z), BitsOf(uv.x), BitsOf(uv.y)};
    const auto [at, fresh] = joined.emplace(key, static_cast<uint32_t>(out.positions.size()));
    if (fresh) {
      out.positions.push_back(p);
      out.normals.push_back(n);
      if (hasUvs) out.uvs.push_back(uv);
    }
    newIndex[v] = at->second;
  }
  for (uint32_t& index : mesh.indices) index = newIndex[index];
  mesh.positions = std::move(out.positions);
  mesh.normals = std::move(out.normals);
  mesh.uvs = std::move(out.uvs);
}

}  // namespace kvr
