// Roadside builds follow lines kept at a fixed distance beside the centre line; their pieces stand
// on the ground at each point, and a collision block covers a few pieces at a time.
#include "track_gen/roadside_builds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "common/mesh_builder.h"
#include "common/random.h"
#include "common/shaping.h"
#include "track_gen/road_markings.h"
#include "track_gen/scenery_models.h"

namespace kvr::content {
namespace {

}  // namespace

// Turns stretches of the centre line into rows of ground points, then builds meshes along those
// rows with collision blocks and occupied ground to match. Each builder collects its triangles in
// a MeshBuilder and its blocks and zones in a local RoadsideBuild. Finish then makes the named
// result from the mesh alone, so the builder has to move both lists into it afterwards. Ground
// positions are 2D here, and their y is the world's z. Fences are tested against the race's clear
// zones and the rest of the road before anything is added, while gantry, barriers and walls take
// their place from the road alone.
bool InClearZone(const RaceLayout& race, glm::vec2 p, float margin) {
  for (const ClearZone& z : race.clearZones) {
    if (SegmentDistance(p, z.a, z.b) < z.radius + margin) return true;
  }
  return false;
}

namespace {

// Points on the ground beside the road from s0 to s1, `lateral` units right of the centre.
std::vector<glm::vec3> Beside(const RoadsideContext& c, float s0, float s1, float step, float lateral) {
  std::vector<glm::vec3> points;
  // The step is only a wish: the stretch is cut into equal pieces so that the last point lands
  // exactly on s1. 50 units at step 3 give 17 pieces of about 2.94, so 18 points; a very short
  // stretch still gives one piece.
  const int n = std::max(1, static_cast<int>(std::lround((s1 - s0) / step)));
  for (int k = 0; k <= n; ++k) {
    const float s = s0 + (s1 - s0) * static_cast<float>(k) / static_cast<float>(n);
    const RoadSample r = c.line.At(s);
    const glm::vec2 p = r.position + r.right * lateral;
    points.emplace_back(p.x, c.ground.Height(p), p.y);
  }
  return points;
}

}  // namespace

TrackCollBox BlockBetween(const glm::vec3& a, const glm::vec3& b, float height, float thickness) {
  const glm::vec2 d(b.x - a.x, b.z - a.z);
  const float length = glm::length(d);
  // The block is level even on a slope, centred on the mean height of both ends. It reaches from 1
  // unit below that height to `height` above it: for height 1.6 it is 2.6 tall with its centre 0.3
  // up. The extra 0.2 of length makes neighbours overlap a little.
  const glm::vec3 mid = (a + b) * 0.5f;
  return {"", {thickness, height + 1.0f, length + 0.2f}, {mid.x, mid.y + height * 0.5f - 0.5f, mid.z},
          HeadingOf(length > 0 ? d / length : glm::vec2(0, -1))};
}

void AddStrip(MeshBuilder& b, const std::vector<glm::vec3>& points, float height, float thickness, float sink,
              AtlasTile tile, float tileLength) {
  const UvRect rect = TileRect(tile);
  // Adding 1 to k, rather than taking 1 from the unsigned size, keeps an empty list from wrapping
  // round to a huge count.
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    const glm::vec3 a = points[k], e = points[k + 1];
    // Neighbouring points must differ in x or z, since a zero vector has no direction to
    // normalize.
    const glm::vec2 d = glm::normalize(glm::vec2(e.x - a.x, e.z - a.z));
    const glm::vec3 side = glm::vec3(-d.y, 0, d.x) * (thickness * 0.5f);
    const float pieceLength = glm::length(glm::vec2(e.x - a.x, e.z - a.z));
    // Each piece starts again at the tile's left edge and shows only the share its length covers:
    // 2 units at a tile length of 4 show half. The cap at 1 keeps a long piece from reaching into
    // the next tile of the atlas, so it stretches the tile instead.
    const float span = std::min(1.0f, pieceLength / tileLength);
    const UvRect uv{rect.min, {rect.min.x + (rect.max.x - rect.min.x) * span, rect.max.y}};
    const glm::vec3 up(0, height, 0), down(0, -sink, 0);
    // Right face (+side), left face (-side), top.
    b.AddQuad(a + side + down, e + side + down, e + side + up, a + side + up, uv);
    b.AddQuad(e - side + down, a - side + down, a - side + up, e - side + up, uv);
    b.AddQuad(a - side + up, a + side + up, e + side + up, e - side + up, {rect.min, {rect.max.x, rect.min.y + 0.1f * (rect.max.y - rect.min.y)}});
  }
  if (points.size() < 2) return;
  // End caps.
  for (int end = 0; end < 2; ++end) {
    const glm::vec3 p = end == 0 ? points.front() : points.back();
    // The neighbour one step inside gives the cap its outward direction; the check above
    // guarantees that it exists.
    const glm::vec3 q = end == 0 ? points[1] : points[points.size() - 2];
    const glm::vec2 d = glm::normalize(glm::vec2(p.x - q.x, p.z - q.z));  // outward
    const glm::vec3 side = glm::vec3(-d.y, 0, d.x) * (thickness * 0.5f);
    b.AddQuad(p + side + glm::vec3(0, -sink, 0), p - side + glm::vec3(0, -sink, 0), p - side + glm::vec3(0, height, 0),
              p + side + glm::vec3(0, height, 0), rect);
  }
}

void AddFence(MeshBuilder& b, const std::vector<glm::vec3>& posts, RoadsideBuild& build) {
  const UvRect wood = TileRect(AtlasTile::Wood);
  const UvRect rail{wood.min, {wood.max.x, wood.min.y + 0.15f * (wood.max.y - wood.min.y)}};
  for (size_t k = 0; k < posts.size(); ++k) {
    const glm::vec3 p = posts[k];
    // The foot goes 0.6 into the ground, so no gap shows under a post on uneven land.
    b.AddCylinder(p + glm::vec3(0, -0.6f, 0), p + glm::vec3(0, 1.5f, 0), 0.14f, 0.12f, 4, false, true, wood, wood);
    if (k + 1 == posts.size()) break;
    const glm::vec3 q = posts[k + 1];
    for (float h : {0.55f, 1.15f}) {
      AddTwoSidedQuad(b, p + glm::vec3(0, h, 0), q + glm::vec3(0, h, 0), q + glm::vec3(0, h + 0.2f, 0),
                      p + glm::vec3(0, h + 0.2f, 0), rail);
    }
  }
  // A block over every few posts; neighbours share their end post, so no car slips between them.
  for (size_t k = 0; k + 1 < posts.size(); k += 3) {
    // The last block takes whatever posts remain: 8 posts give blocks over 0 to 3, 3 to 6 and 6 to
    // 7.
    const size_t e = std::min(k + 3, posts.size() - 1);
    build.boxes.push_back(BlockBetween(posts[k], posts[e], 1.6f, 0.5f));
    build.zones.push_back({{posts[k].x, posts[k].z}, {posts[e].x, posts[e].z}, 1.2f});
  }
}

namespace {

RoadsideBuild Finish(std::string name, const MeshBuilder& b) {
  RoadsideBuild out;
  out.name = std::move(name);
  // An empty mesh leaves the model empty, which is how callers learn that nothing was built.
  if (b.TriangleCount() > 0) b.AppendTo(out.model);
  return out;
}

}  // namespace

RoadsideBuild BuildGantry(const RoadsideContext& c, bool walls) {
  MeshBuilder b("Gantry", c.texture, c.texture);
  const RoadSample r = c.line.At(0.0f);
  const float heading = HeadingOf(r.tangent);
  // Beyond the verge, so a car running wide off the grid finds open ground; with walls, on them.
  const float legs = r.width * 0.5f + (walls ? 1.8f : kVerge + 1.0f);
  const glm::vec3 origin(r.position.x, c.ground.Height(r.position), r.position.y);
  // The mesh is laid out in the gantry's own frame, x across the road and z along it, and this
  // transform turns it into place. Blocks and zones do not pass through it, so they are worked out
  // in world coordinates.
  b.SetTransform(glm::rotate(glm::translate(glm::mat4(1.0f), origin), heading * std::numbers::pi_v<float> / 180.0f,
                             glm::vec3(0, 1, 0)));
  RoadsideBuild out;
  const UvRect concrete = TileRect(AtlasTile::Concrete);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 foot = r.position + r.right * (side * legs);
    // Each leg ends 1.5 below the ground at its own foot, measured from the road's centre height.
    // Where the foot lies 0.5 lower than the centre, the bottom is at -2.0, so a sloping site
    // leaves no leg hanging.
    const float bottom = c.ground.Height(foot) - origin.y - 1.5f;
    b.AddBox({side * legs - 0.5f, bottom, -0.5f}, {side * legs + 0.5f, 8.0f, 0.5f}, concrete);
    out.boxes.push_back({"", {1.4f, 10.0f, 1.4f}, {foot.x, origin.y + 4.0f, foot.y}, heading});
    // Both ends are the same point, which makes the zone a circle.
    out.zones.push_back({foot, foot, 2.5f});
  }
  // The beam: concrete above and below, a chequered banner on both faces.
  const float half = legs + 0.5f, y0 = 6.3f, y1 = 7.9f, depth = 0.45f;
  b.AddQuad({-half, y1, depth}, {half, y1, depth}, {half, y1, -depth}, {-half, y1, -depth}, concrete);
  b.AddQuad({-half, y0, -depth}, {half, y0, -depth}, {half, y0, depth}, {-half, y0, depth}, concrete);
  // A quarter of the tile holds 4 by 4 checks. The even count lets the colours go on alternating
  // from one piece to the next.
  const UvRect checks{TileRect(AtlasTile::Checker).At(0, 0), TileRect(AtlasTile::Checker).At(0.5f, 0.5f)};
  // Pieces are about as wide as the beam is high, which keeps the checks nearly square. With walls
  // on a road 10 wide the beam spans 14.6, so 9 pieces of about 1.62 against a height of 1.6.
  const int pieces = std::max(1, static_cast<int>(std::lround(2.0f * half / (y1 - y0))));
  for (int k = 0; k < pieces; ++k) {
    const float x0 = -half + 2.0f * half * static_cast<float>(k) / pieces;
    const float x1 = -half + 2.0f * half * static_cast<float>(k + 1) / pieces;
    b.AddQuad({x0, y0, depth}, {x1, y0, depth}, {x1, y1, depth}, {x0, y1, depth}, checks);       // +z face
    b.AddQuad({x1, y0, -depth}, {x0, y0, -depth}, {x0, y1, -depth}, {x1, y1, -depth}, checks);   // -z face
  }
  RoadsideBuild built = Finish(c.id + "_Gantry", b);
  built.boxes = std::move(out.boxes);
  built.zones = std::move(out.zones);
  return built;
}

RoadsideBuild BuildFences(const RoadsideContext& c, float share) {
  MeshBuilder b("Fence", c.texture, c.texture);
  RoadsideBuild out;
  // Seeding from the track's id and seed gives the same fences on every run. Adding, dropping or
  // reordering a draw below changes all the fences after it.
  ContentRandom random(SeedFromName(c.id + "/fences/" + std::to_string(c.description.seed)));
  const float length = c.line.Length();
  const float wanted = share * length;
  float built = 0.0f;
  float side = random.Chance(0.5f) ? 1.0f : -1.0f;
  // A stretch of at most 85 that starts before length - 60 ends less than 25 past the lap's end,
  // short of the 40 where the first fence may begin. The share is checked before a stretch is
  // added, so the total can exceed it by up to one stretch.
  for (float s = 40.0f; s < length - 60.0f && built < wanted;) {
    const float stretch = random.Range(45.0f, 85.0f);
    bool straight = true;
    for (float t = s; t <= s + stretch && straight; t += 2.0f) {
      // Straight means a bend radius above 90 units, sampled every 2 units.
      straight = std::abs(c.line.At(t).curvature) < 1.0f / 90.0f;
    }
    // Beyond the verge, and as far from every other part of the road.
    const float lateral = side * (c.line.At(s).width * 0.5f + kVerge + 1.5f);
    const std::vector<glm::vec3> posts = Beside(c, s, s + stretch, 3.0f, lateral);
    bool clear = straight;
    for (const glm::vec3& p : posts) {
      // Posts use the road width at the start of the stretch and stand kVerge + 1.5 from that
      // edge. This leaves 0.5 of slack: where the road widens by more on that side, the stretch is
      // turned down.
      clear = clear && !InClearZone(c.race, {p.x, p.z}, 1.0f) && c.line.EdgeDistance({p.x, p.z}) > kVerge + 1.0f;
    }
    if (!clear) {
      // The next try keeps the side but draws a new length; sides swap only after a fence is
      // built.
      s += 10.0f;
      continue;
    }
    AddFence(b, posts, out);
    built += stretch;
    side = -side;
    s += stretch + random.Range(30.0f, 80.0f);
  }
  RoadsideBuild result = Finish(c.id + "_Fence", b);
  result.boxes = std::move(out.boxes);
  result.zones = std::move(out.zones);
  return result;
}

RoadsideBuild BuildBarriers(const RoadsideContext& c) {
  MeshBuilder b("Barrier", c.texture, c.texture);
  RoadsideBuild out;
  const CentreLine& line = c.line;
  const int n = line.Count();
  constexpr float kTight = 1.0f / 55.0f;
  // Runs of tight bend, found from a sample where the road is not tight so none is cut in two.
  int start = 0;
  while (start < n && std::abs(line.Sample(start).curvature) >= kTight) ++start;
  // A lap that is tight everywhere has no place to start from and gets no barriers.
  if (start == n) return Finish(c.id + "_Barrier", b);
  for (int k = 0; k < n;) {
    const int i = (start + k) % n;
    if (std::abs(line.Sample(i).curvature) < kTight) {
      ++k;
      continue;
    }
    int length = 0;
    float bend = 0.0f;
    // The index may run past the sample count when a bend crosses sample 0, while the bound on k +
    // length holds the scan to one lap. The summed curvature then settles the side for a bend
    // whose direction varies.
    while (k + length < n && std::abs(line.Sample(start + k + length).curvature) >= kTight) {
      bend += line.Sample(start + k + length).curvature;
      ++length;
    }
    const float s0 = line.Sample(i).s - 14.0f;
    // Counted on from the first sample rather than read from the last one, so s1 stays greater
    // than s0 even when the bend crosses the start of the lap.
    const float s1 = line.Sample(i).s + static_cast<float>(length) * line.Spacing() + 14.0f;
    // This must come before the skip below, or a bend near the start line would be found again
    // without end.
    k += length;
    if (std::abs(line.Along(0.0f, s0)) < 30.0f || std::abs(line.Along(0.0f, s1)) < 30.0f) continue;
    const float side = bend > 0 ? -1.0f : 1.0f;  // the outside of the bend
    // Right behind the gravel beside the kerb, in one unbroken strip round the whole bend: a
    // camera looks over a barrier this low.
    const std::vector<glm::vec3> run =
        Beside(c, s0, s1, 2.0f, side * (line.At(s0).width * 0.5f + kShoulder + 0.5f));
    AddStrip(b, run, 1.0f, 0.7f, 0.5f, AtlasTile::Stripes, 4.0f);
    for (size_t a = 0; a + 1 < run.size(); a += 3) {
      const size_t e = std::min(a + 3, run.size() - 1);
      out.boxes.push_back(BlockBetween(run[a], run[e], 1.0f, 0.9f));
      out.zones.push_back({{run[a].x, run[a].z}, {run[e].x, run[e].z}, 1.0f});
    }
  }
  RoadsideBuild result = Finish(c.id + "_Barrier", b);
  result.boxes = std::move(out.boxes);
  result.zones = std::move(out.zones);
  return result;
}

RoadsideBuild BuildWalls(const RoadsideContext& c) {
  MeshBuilder b("Wall", c.texture, c.texture);
  RoadsideBuild out;
  const float length = c.line.Length();
  for (float side : {-1.0f, 1.0f}) {
    // Pieces every 4 units follow the width as it changes; the ring closes on itself.
    std::vector<glm::vec3> points;
    // Rounding to whole pieces makes the ring close evenly: a lap of 1001 gives 250 pieces of
    // 4.004 units.
    const int n = std::max(8, static_cast<int>(std::lround(length / 4.0f)));
    for (int k = 0; k <= n; ++k) {
      const RoadSample r = c.line.At(length * static_cast<float>(k) / static_cast<float>(n));
      // The 1.8 matches the leg offset in BuildGantry, which puts the gantry's legs on this line;
      // change both together.
      const glm::vec2 p = r.position + r.right * (side * (r.width * 0.5f + 1.8f));
      points.emplace_back(p.x, c.ground.Height(p), p.y);
    }
    AddStrip(b, points, 2.2f, 0.8f, 1.0f, AtlasTile::Concrete, 4.0f);
    for (size_t a = 0; a + 1 < points.size(); a += 2) {
      const size_t e = std::min(a + 2, points.size() - 1);
      out.boxes.push_back(BlockBetween(points[a], points[e], 2.2f, 1.0f));
      out.zones.push_back({{points[a].x, points[a].z}, {points[e].x, points[e].z}, 1.0f});
    }
  }
  RoadsideBuild result = Finish(c.id + "_Wall", b);
  result.boxes = std::move(out.boxes);
  result.zones = std::move(out.zones);
  return result;
}

}  // namespace kvr::content
