// The centre line: a centripetal Catmull-Rom curve through the control points (it never loops or
// overshoots between close points), resampled every unit or so of arc length.
#include "track_gen/centre_line.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "platform/load_error.h"
#include "common/shaping.h"
#include "track_gen/corner_rounding.h"

namespace kvr::content {
namespace {

// The dense pass only approximates the curve by chords. With 96 per segment, two control points 96
// units apart give chords of about one unit, close to the final sample spacing.
constexpr int kStepsPerSegment = 96;    // dense steps before the even resampling
constexpr float kTargetSpacing = 1.0f;  // units between samples
constexpr float kEdgeClearance = 14.0f; // units from the road's edge to the square's edge
// Also keeps neighbouring points from coinciding, which would give two equal knots in CatmullRom
// and a division by zero in Lerp.
constexpr float kMinPointGap = 5.0f;    // units between neighbouring control points
constexpr float kRoadGap = 8.0f;        // units of ground between two parts of the road

// Positive when b lies on the side of a that RoadSample::right points to: a (0, -1) and b (1, 0)
// give 1.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Value at t on the line through a at ta and b at tb. t may lie outside ta..tb, and CatmullRom
// relies on that extrapolation; ta and tb must differ.
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float ta, float tb, float t) {
  return (tb - t) / (tb - ta) * a + (t - ta) / (tb - ta) * b;
}

// Barry and Goldman's pyramid for the centripetal Catmull-Rom segment from p1 to p2; u in 0..1.
glm::vec2 CatmullRom(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float u) {
  // Knots advance by the square root of each chord, so points 25 units apart are 5 apart in t. At
  // u = 0 the pyramid collapses to p1 and at u = 1 to p2, so neighbouring segments join.
  const float t0 = 0.0f;
  const float t1 = t0 + std::sqrt(glm::length(p1 - p0));
  const float t2 = t1 + std::sqrt(glm::length(p2 - p1));
  const float t3 = t2 + std::sqrt(glm::length(p3 - p2));
  const float t = t1 + (t2 - t1) * u;
  const glm::vec2 a1 = Lerp(p0, p1, t0, t1, t);
  const glm::vec2 a2 = Lerp(p1, p2, t1, t2, t);
  const glm::vec2 a3 = Lerp(p2, p3, t2, t3, t);
  const glm::vec2 b1 = Lerp(a1, a2, t0, t2, t);
  const glm::vec2 b2 = Lerp(a2, a3, t1, t3, t);
  return Lerp(b1, b2, t1, t2, t);
}

// A point of the fine polyline: s is the chord length run up from the first control point, segment
// the index of the control point it follows, u its parameter within that segment.
struct DensePoint {
  glm::vec2 position;
  float s;
  int segment;
  float u;
};

}  // namespace

// Degrees in -180..180, with 0 along -y: (-1, 0) gives 90 and (1, 0) gives -90.
float HeadingOf(glm::vec2 direction) {
  return std::atan2(-direction.x, -direction.y) * 180.0f / std::numbers::pi_v<float>;
}

// Uses the same convention as HeadingOf: local (0, -1) turned by 90 becomes (-1, 0), whose heading
// is 90.
glm::vec2 Turned(glm::vec2 local, float headingDegrees) {
  const float h = headingDegrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(h), s = std::sin(h);
  return {local.x * c + local.y * s, -local.x * s + local.y * c};
}

CentreLine::CentreLine(const TrackDescription& d) : points_(RoundCorners(d)) {
  const std::vector<ControlPoint>& cp = points_;
  const int n = static_cast<int>(cp.size());
  // The lap is closed, so indices wrap. The extra + n is needed because % keeps the sign: -1
  // becomes n - 1.
  auto at = [&](int i) { return cp[static_cast<size_t>((i % n + n) % n)].position; };
  for (int i = 0; i < n; ++i) {
    // The last round checks the gap from the last point back to the first, and then names the
    // first point's line.
    if (glm::length(at(i + 1) - at(i)) < kMinPointGap) {
      throw LoadError(d.source, cp[static_cast<size_t>((i + 1) % n)].line,
                      "point: closer than " + std::to_string(static_cast<int>(kMinPointGap)) +
                          " units to the point before it");
    }
  }

  // Dense points along every segment, with the running arc length.
  std::vector<DensePoint> dense;
  dense.reserve(static_cast<size_t>(n) * kStepsPerSegment + 1);
  float s = 0.0f;
  for (int i = 0; i < n; ++i) {
    // Stops short of u = 1, since that point is the next segment's u = 0 and would be stored
    // twice.
    for (int k = 0; k < kStepsPerSegment; ++k) {
      const float u = static_cast<float>(k) / kStepsPerSegment;
      const glm::vec2 p = CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), u);
      if (!dense.empty()) s += glm::length(p - dense.back().position);
      dense.push_back({p, s, i, u});
    }
  }
  length_ = s + glm::length(dense.front().position - dense.back().position);
  // Repeats the first point at the full length, so targets on the closing chord have an end to
  // interpolate to.
  dense.push_back({dense.front().position, length_, n - 1, 1.0f});

  // Even resampling.
  const int count = std::max(16, static_cast<int>(std::lround(length_ / kTargetSpacing)));
  // Stretched slightly so that whole steps fill the lap: 1000.4 units give 1000 samples 1.0004
  // apart, and the step from last to first is no odd one.
  spacing_ = length_ / static_cast<float>(count);
  samples_.resize(static_cast<size_t>(count));
  // Targets only grow, so j never moves back and one pass over the dense points is enough.
  size_t j = 0;
  for (int k = 0; k < count; ++k) {
    const float target = spacing_ * static_cast<float>(k);
    while (j + 2 < dense.size() && dense[j + 1].s < target) ++j;
    const DensePoint& a = dense[j];
    const DensePoint& b = dense[j + 1];
    const float f = b.s > a.s ? std::clamp((target - a.s) / (b.s - a.s), 0.0f, 1.0f) : 0.0f;
    RoadSample& r = samples_[static_cast<size_t>(k)];
    r.position = a.position + (b.position - a.position) * f;
    r.s = target;
    r.segment = a.segment;
    // Width and lift ease from one control point's values to the next one's.
    const float u = Smooth(a.u + ((b.segment == a.segment ? b.u : 1.0f) - a.u) * f);
    // When b opens the next segment its own u is 0, so 1 stands in for it above; otherwise the
    // values would ease backwards over that chord.
    const ControlPoint& p0 = cp[static_cast<size_t>(a.segment)];
    const ControlPoint& p1 = cp[static_cast<size_t>((a.segment + 1) % n)];
    // A control point without a positive width takes the track's default.
    const float w0 = p0.width > 0 ? p0.width : d.roadWidth;
    const float w1 = p1.width > 0 ? p1.width : d.roadWidth;
    r.width = w0 + (w1 - w0) * u;
    r.lift = p0.lift + (p1.lift - p0.lift) * u;
    maxWidth_ = std::max(maxWidth_, r.width);
  }
  // A separate pass, because each tangent needs the finished positions on both sides, across the
  // lap's seam too.
  for (int k = 0; k < count; ++k) {
    RoadSample& r = samples_[static_cast<size_t>(k)];
    r.tangent = glm::normalize(Sample(k + 1).position - Sample(k - 1).position);
    r.right = {-r.tangent.y, r.tangent.x};
  }
  // Bend over a few units either side, so single samples do not make it noisy.
  constexpr int kReach = 3;
  for (int k = 0; k < count; ++k) {
    const glm::vec2 a = Sample(k - kReach).tangent;
    const glm::vec2 b = Sample(k + kReach).tangent;
    const float angle = std::atan2(Cross(a, b), glm::dot(a, b));
    // Signed turn per unit of length, positive toward the right: 0.3 rad over 6 units is 0.05, a
    // radius of 20.
    samples_[static_cast<size_t>(k)].curvature = angle / (2.0f * kReach * spacing_);
  }
}

// Throws LoadError at the line of the control point before the trouble; returns quietly when all
// checks pass.
void CentreLine::Validate(const TrackDescription& d) const {
  auto fail = [&](const RoadSample& r, const std::string& reason) {
    throw LoadError(d.source, points_[static_cast<size_t>(r.segment)].line, reason);
  };
  for (const RoadSample& r : samples_) {
    const float reach = r.width * 0.5f + kEdgeClearance;
    if (std::min(r.position.x, r.position.y) < reach ||
        std::max(r.position.x, r.position.y) > kWorldSize - reach) {
      fail(r, "the road after this point comes closer than " +
                  std::to_string(static_cast<int>(kEdgeClearance)) +
                  " units to the edge of the 0..512 square");
    }
    // Multiplied rather than divided, so a straight with zero curvature passes; the radius is
    // divided out only once the bend is known to be nonzero.
    if (std::abs(r.curvature) * kMinBendRadius > 1.0f) {
      fail(r, "the bend after this point is too tight: radius " +
                  std::to_string(static_cast<int>(1.0f / std::abs(r.curvature))) +
                  " units, at least " + std::to_string(static_cast<int>(kMinBendRadius)));
    }
  }
  // Two parts of the road that are far apart along the lap must keep ground between them. Along
  // one smooth stretch the distance along the lap is about the straight distance; a road folding
  // back on itself has a far longer way round (a U-bend of radius r has pi r against 2 r).
  const int count = Count();
  const RoadSample* worstA = nullptr;
  const RoadSample* worstB = nullptr;
  // Keeps the closest offending pair, so the error names the worst spot instead of the first
  // found.
  float worst = 1e9f;
  for (int i = 0; i < count; i += 2) {
    const RoadSample& a = samples_[static_cast<size_t>(i)];
    for (int k = i + 2; k < count; k += 2) {
      const RoadSample& b = samples_[static_cast<size_t>(k)];
      const float planar = glm::length(a.position - b.position);
      const float need = (a.width + b.width) * 0.5f + kRoadGap;
      if (planar >= need || planar >= worst) continue;
      // With two 12-unit roads need is 20. Parts 10 apart fail once the lap distance between them
      // exceeds about 35.7, while neighbours on a straight, 10 apart both ways, pass.
      if (std::abs(Along(a.s, b.s)) > planar * 0.5f * std::numbers::pi_v<float> + need) {
        worst = planar;
        worstA = &a;
        worstB = &b;
      }
    }
  }
  if (worstA != nullptr) {
    const float need = (worstA->width + worstB->width) * 0.5f + kRoadGap;
    fail(*worstB, "the road after this point runs within " + std::to_string(static_cast<int>(worst)) +
                      " units of its part after line " +
                      std::to_string(points_[static_cast<size_t>(worstA->segment)].line) + "; keep at least " +
                      std::to_string(static_cast<int>(std::ceil(need))) + " between centre lines");
  }
}

const RoadSample& CentreLine::Sample(int i) const {
  const int n = Count();
  return samples_[static_cast<size_t>((i % n + n) % n)];
}

// Nearest sample; an s just short of the lap's end rounds up to the count and wraps to 0.
int CentreLine::IndexAt(float s) const {
  const int n = Count();
  const int i = static_cast<int>(std::lround(s / spacing_));
  return (i % n + n) % n;
}

RoadSample CentreLine::At(float s) const {
  // floor also brings negative s into the lap: -5 on a lap of 1000 becomes 995.
  const float wrapped = s - length_ * std::floor(s / length_);
  const float f = wrapped / spacing_;
  const int i = static_cast<int>(std::floor(f));
  const float t = f - static_cast<float>(i);
  const RoadSample& a = Sample(i);
  const RoadSample& b = Sample(i + 1);
  // Starts as a copy, so fields not blended below, such as segment, come from the sample before s.
  RoadSample r = a;
  r.position = a.position + (b.position - a.position) * t;
  const glm::vec2 tangent = a.tangent + (b.tangent - a.tangent) * t;
  r.tangent = glm::length(tangent) > 0 ? glm::normalize(tangent) : a.tangent;
  r.right = {-r.tangent.y, r.tangent.x};
  r.s = wrapped;
  r.curvature = a.curvature + (b.curvature - a.curvature) * t;
  r.width = a.width + (b.width - a.width) * t;
  r.lift = a.lift + (b.lift - a.lift) * t;
  r.height = a.height + (b.height - a.height) * t;
  return r;
}

// Positive lateral is to the right. The height is the centre line's at any offset, and the plane's
// y becomes the world's z.
glm::vec3 CentreLine::Point(float s, float lateral) const {
  const RoadSample r = At(s);
  const glm::vec2 p = r.position + r.right * lateral;
  return {p.x, r.height, p.y};
}

// One height per sample, in order; surplus values are ignored and samples without one keep theirs.
void CentreLine::SetHeights(const std::vector<float>& heights) {
  for (size_t i = 0; i < samples_.size() && i < heights.size(); ++i) samples_[i].height = heights[i];
}

// Signed shortest way from a to b, positive forwards: on a lap of 1000, from 990 to 10 is 20, not
// -980.
float CentreLine::Along(float a, float b) const {
  float d = std::fmod(b - a, length_);
  if (d > length_ * 0.5f) d -= length_;
  if (d < -length_ * 0.5f) d += length_;
  return d;
}

// Negative on the road. Measured to the samples, not to the lines between them, and each call
// scans the whole lap.
float CentreLine::EdgeDistance(glm::vec2 p) const {
  float nearest = std::numeric_limits<float>::infinity();
  for (const RoadSample& r : samples_) nearest = std::min(nearest, glm::length(r.position - p) - r.width * 0.5f);
  return nearest;
}

}  // namespace kvr::content
