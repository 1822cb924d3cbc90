// Tracing the shore: marching squares over the ground's heights on a fine grid give the line
// where the ground crosses the fence's height; the pieces are joined into polylines, which are
// then walked at an even step to stand the posts.
#include "track_gen/shore_guard.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "common/mesh_builder.h"
#include "track_gen/props.h"

namespace kvr::content {
namespace {

constexpr float kGridStep = 2.0f;   // units between the heights traced
constexpr float kPostStep = 3.0f;   // units between fence posts
constexpr float kReachOut = 3.0f;   // units a fence runs on beyond the square's edge
constexpr float kShortest = 6.0f;   // units; shorter traces (a dip by itself) get no fence

// The shore as polylines of ground points (x, z); an open one starts and ends at the grid's edge.
std::vector<std::vector<glm::vec2>> TraceShore(const GroundMesh& ground, float level) {
  const int n = static_cast<int>(kWorldSize / kGridStep) + 1;
  std::vector<float> f(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      f[static_cast<size_t>(j) * n + i] = ground.Height({i * kGridStep, j * kGridStep}) - level;
    }
  }
  auto value = [&](int i, int j) { return f[static_cast<size_t>(j) * n + i]; };
  // Grid edges by number: 2 (j n + i) runs +x from point (i, j), 2 (j n + i) + 1 runs +z.
  auto crossing = [&](int edge) {
    const int cell = edge / 2, i = cell % n, j = cell / n;
    const int i2 = edge % 2 == 0 ? i + 1 : i, j2 = edge % 2 == 0 ? j : j + 1;
    const float a = value(i, j), b = value(i2, j2);
    const float t = std::clamp(a / (a - b), 0.0f, 1.0f);
    return glm::vec2(i + (i2 - i) * t, j + (j2 - j) * t) * kGridStep;
  };
  // Each cell joins the crossings on its sides in pairs (a saddle is split the same way always).
  std::multimap<int, int> joins;
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      const int bottom = 2 * (j * n + i), top = 2 * ((j + 1) * n + i);
      const int left = 2 * (j * n + i) + 1, right = 2 * (j * n + i + 1) + 1;
      std::vector<int> cut;
      for (int edge : {bottom, right, top, left}) {
        const int e = edge / 2, ei = e % n, ej = e / n;
        const float a = value(ei, ej);
        const float b = edge % 2 == 0 ? value(ei + 1, ej) : value(ei, ej + 1);
        if ((a < 0) != (b < 0)) cut.push_back(edge);
      }
      for (size_t k = 0; k + 1 < cut.size(); k += 2) {
        joins.emplace(cut[k], cut[k + 1]);
        joins.emplace(cut[k + 1], cut[k]);
      }
    }
  }
  std::vector<std::vector<glm::vec2>> lines;
  std::map<int, bool> used;
  auto walk = [&](int from) {
    std::vector<glm::vec2> points{crossing(from)};
    used[from] = true;
    int at = from;
    for (;;) {
      int next = -1;
      for (auto [it, end] = joins.equal_range(at); it != end; ++it) {
        if (!used[it->second]) next = it->second;
      }
      if (next < 0) break;
      used[next] = true;
      points.push_back(crossing(next));
      at = next;
    }
    return points;
  };
  // Open lines from their ends (crossings joined once), then the closed rings.
  for (const auto& [edge, other] : joins) {
    if (!used[edge] && joins.count(edge) == 1) lines.push_back(walk(edge));
  }
  for (const auto& [edge, other] : joins) {
    if (!used[edge]) {
      std::vector<glm::vec2> ring = walk(edge);
      ring.push_back(ring.front());
      lines.push_back(std::move(ring));
    }
  }
  return lines;
}

// Posts every kPostStep units along a polyline; an end on the square's edge reaches on past it.
std::vector<glm::vec2> PostsAlong(std::vector<glm::vec2> line) {
  auto onEdge = [](glm::vec2 p) {
    return std::min(p.x, p.y) < kGridStep * 0.5f || std::max(p.x, p.y) > kWorldSize - kGridStep * 0.5f;
  };
  if (line.size() >= 2 && line.front() != line.back()) {
    if (onEdge(line.front())) line.insert(line.begin(), line.front() + glm::normalize(line.front() - line[1]) * kReachOut);
    const size_t last = line.size() - 1;
    if (onEdge(line.back())) line.push_back(line.back() + glm::normalize(line.back() - line[last - 1]) * kReachOut);
  }
  float length = 0.0f;
  for (size_t k = 0; k + 1 < line.size(); ++k) length += glm::length(line[k + 1] - line[k]);
  std::vector<glm::vec2> posts;
  if (length < kShortest) return posts;
  const int count = std::max(1, static_cast<int>(std::lround(length / kPostStep)));
  const float step = length / static_cast<float>(count);
  size_t k = 0;
  float walked = 0.0f;  // length of the line before point k
  for (int m = 0; m <= count; ++m) {
    const float want = std::min(step * static_cast<float>(m), length);
    while (k + 2 < line.size() && walked + glm::length(line[k + 1] - line[k]) < want) {
      walked += glm::length(line[k + 1] - line[k]);
      ++k;
    }
    const float piece = glm::length(line[k + 1] - line[k]);
    const float t = piece > 0 ? std::clamp((want - walked) / piece, 0.0f, 1.0f) : 0.0f;
    posts.push_back(line[k] + (line[k + 1] - line[k]) * t);
  }
  return posts;
}

}  // namespace

RoadsideBuild BuildShoreFences(const RoadsideContext& c, float waterLevel) {
  MeshBuilder b("Shore", c.texture, c.texture);
  RoadsideBuild out;
  out.name = c.id + "_Shore";
  if (waterLevel <= 0) return out;
  for (const std::vector<glm::vec2>& line : TraceShore(c.ground, waterLevel + kShoreFenceAboveWater)) {
    // A harbour's quay wall closes off its own stretch of water; the fence breaks off there.
    std::vector<glm::vec3> posts;
    auto endRun = [&] {
      if (posts.size() >= 2) AddFence(b, posts, out);
      posts.clear();
    };
    for (glm::vec2 p : PostsAlong(line)) {
      if (InHarbourWater(c.description, p)) {
        endRun();
      } else {
        posts.emplace_back(p.x, c.ground.Height(p), p.y);
      }
    }
    endRun();
  }
  if (b.TriangleCount() > 0) b.AppendTo(out.model);
  return out;
}

}  // namespace kvr::content
