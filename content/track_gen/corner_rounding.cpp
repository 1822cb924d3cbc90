// Rounding corners. The arc of a corner touches the straight lines to both neighbours. The whole
// path of arcs and straights is then given back as points about evenly spaced along it: the
// Catmull-Rom curve through evenly spaced points stays on the arcs and the straights, where
// points bunched on an arc after a long straight would make it swing wide and bend tighter.
#include "track_gen/corner_rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "platform/load_error.h"
#include "platform/numbers.h"

namespace kvr::content {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStep = 8.0f;     // units between the points along the path
constexpr float kMinGap = 5.5f;   // a point closer than this to the one before is left out

ControlPoint Between(const ControlPoint& a, const ControlPoint& b, float f, float roadWidth) {
  ControlPoint p;
  p.position = a.position + (b.position - a.position) * f;
  p.lift = a.lift + (b.lift - a.lift) * f;
  if (a.width > 0 || b.width > 0) {
    const float wa = a.width > 0 ? a.width : roadWidth;
    const float wb = b.width > 0 ? b.width : roadWidth;
    p.width = wa + (wb - wa) * f;
  }
  p.line = a.line;
  return p;
}

// A corner as the path goes through it: where it starts and ends (the same point for a corner
// without a radius) and the points between.
struct Turn {
  std::vector<ControlPoint> points;  // from the start of the arc to its end
};

}  // namespace

std::vector<ControlPoint> RoundCorners(const TrackDescription& d) {
  const std::vector<ControlPoint>& cp = d.points;
  const int n = static_cast<int>(cp.size());
  if (std::none_of(cp.begin(), cp.end(), [](const ControlPoint& p) { return p.radius > 0; })) return cp;
  if (cp.front().radius > 0) {
    throw LoadError(d.source, cp.front().line, "point: the first point stands on the start line and takes no radius");
  }
  auto at = [&](int i) -> const ControlPoint& { return cp[static_cast<size_t>((i % n + n) % n)]; };

  // How far along each straight the arc of every corner reaches, and the angle it opens to.
  std::vector<float> reach(static_cast<size_t>(n), 0.0f);
  std::vector<float> opening(static_cast<size_t>(n), kPi);
  for (int i = 0; i < n; ++i) {
    const glm::vec2 toPrev = at(i - 1).position - at(i).position;
    const glm::vec2 toNext = at(i + 1).position - at(i).position;
    if (at(i).radius <= 0 || glm::length(toPrev) <= 0 || glm::length(toNext) <= 0) continue;
    const float cosine = std::clamp(glm::dot(glm::normalize(toPrev), glm::normalize(toNext)), -1.0f, 1.0f);
    opening[static_cast<size_t>(i)] = std::acos(cosine);
    if (opening[static_cast<size_t>(i)] < kPi - 0.01f) {
      reach[static_cast<size_t>(i)] = at(i).radius / std::tan(opening[static_cast<size_t>(i)] * 0.5f);
    }
  }
  for (int i = 0; i < n; ++i) {
    const float gap = glm::length(at(i + 1).position - at(i).position);
    const float need = reach[static_cast<size_t>(i)] + reach[static_cast<size_t>((i + 1) % n)];
    if (need > gap + 0.01f) {
      const ControlPoint& corner = at(i).radius > 0 ? at(i) : at(i + 1);
      throw LoadError(d.source, corner.line,
                      "point: the radius does not fit: the bends at this point and its neighbour need " +
                          FormatReal(std::ceil(need)) + " units of straight between them, the points are " +
                          FormatReal(std::floor(gap)) + " apart");
    }
  }

  std::vector<Turn> turns(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const ControlPoint& c = at(i);
    std::vector<ControlPoint>& points = turns[static_cast<size_t>(i)].points;
    if (reach[static_cast<size_t>(i)] <= 0) {
      points.push_back(c);
      continue;
    }
    const float angle = opening[static_cast<size_t>(i)];
    const glm::vec2 a = glm::normalize(at(i - 1).position - c.position);
    const glm::vec2 b = glm::normalize(at(i + 1).position - c.position);
    const glm::vec2 centre = c.position + glm::normalize(a + b) * (c.radius / std::sin(angle * 0.5f));
    const glm::vec2 from = c.position + a * reach[static_cast<size_t>(i)] - centre;
    const glm::vec2 to = c.position + b * reach[static_cast<size_t>(i)] - centre;
    const float start = std::atan2(from.y, from.x);
    float sweep = std::atan2(to.y, to.x) - start;
    if (sweep > kPi) sweep -= 2.0f * kPi;
    if (sweep < -kPi) sweep += 2.0f * kPi;
    const int steps = std::max(2, static_cast<int>(std::lround(std::abs(sweep) * c.radius / kStep)));
    for (int k = 0; k <= steps; ++k) {
      const float t = start + sweep * static_cast<float>(k) / static_cast<float>(steps);
      ControlPoint p = c;
      p.radius = 0.0f;
      p.position = centre + c.radius * glm::vec2(std::cos(t), std::sin(t));
      points.push_back(p);
    }
  }

  // Each turn, then the straight to the next one; points that would stand too close to the one
  // before are left out (arcs meeting end to end), and the start point is never moved.
  std::vector<ControlPoint> result;
  auto keep = [&](const ControlPoint& p) {
    if (result.empty() || glm::length(p.position - result.back().position) >= kMinGap) result.push_back(p);
  };
  for (int i = 0; i < n; ++i) {
    for (const ControlPoint& p : turns[static_cast<size_t>(i)].points) keep(p);
    const ControlPoint& from = turns[static_cast<size_t>(i)].points.back();
    const ControlPoint& to = turns[static_cast<size_t>((i + 1) % n)].points.front();
    const float length = glm::length(to.position - from.position);
    const int parts = std::max(1, static_cast<int>(std::lround(length / kStep)));
    for (int k = 1; k < parts; ++k) keep(Between(from, to, static_cast<float>(k) / static_cast<float>(parts), d.roadWidth));
  }
  while (result.size() > 1 && glm::length(result.back().position - result.front().position) < kMinGap) result.pop_back();
  return result;
}

}  // namespace kvr::content
