// The set pieces, built from boxes tiled with the scenery atlas, and the cup turned on a lathe.
#include "track_gen/prop_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "track_gen/scenery_models.h"

namespace kvr::content {
namespace {

constexpr float kShowroomHeight = 5.6f;  // walls, units
constexpr float kWallThickness = 0.6f;
constexpr float kPierDeck = 0.2f;  // a pier's planks above the quay's paving

// A surface of revolution about the y axis through the profile's (radius, height) points, with
// smooth normals; the profile runs from the bottom up the outside.
void AddLathe(MeshBuilder& b, const std::vector<glm::vec2>& profile, int segments) {
  const auto first = static_cast<uint32_t>(b.VertexCount());
  const size_t n = profile.size();
  for (size_t i = 0; i < n; ++i) {
    // The profile's normal: its tangent turned outward.
    const glm::vec2 before = profile[i > 0 ? i - 1 : i];
    const glm::vec2 after = profile[i + 1 < n ? i + 1 : i];
    glm::vec2 tangent = after - before;
    if (glm::length(tangent) < 1e-6f) tangent = {0.0f, 1.0f};
    const glm::vec2 outward = glm::normalize(glm::vec2(tangent.y, -tangent.x));
    for (int k = 0; k <= segments; ++k) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
      const glm::vec3 around(std::cos(angle), 0.0f, -std::sin(angle));
      b.AddVertex(around * profile[i].x + glm::vec3(0, profile[i].y, 0),
                  glm::normalize(around * outward.x + glm::vec3(0, outward.y, 0)),
                  {static_cast<float>(k) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(n - 1)});
    }
  }
  const auto ring = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
      const uint32_t a = first + i * ring + k, c = a + ring;
      b.AddTriangle(a, a + 1, c + 1);
      b.AddTriangle(a, c + 1, c);
    }
  }
}

// A tube along points (a cup's handle), joints rounded by small balls.
void AddTube(MeshBuilder& b, const std::vector<glm::vec3>& points, float radius) {
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    b.AddCylinder(points[i], points[i + 1], radius, radius, 8, false, false);
  }
  for (const glm::vec3& p : points) b.AddEllipsoid(p, glm::vec3(radius), 8, 4);
}

}  // namespace

void AddTiledBox(MeshBuilder& b, const glm::vec3& lo, const glm::vec3& hi, AtlasTile tile, float unit) {
  const bool alongX = hi.x - lo.x >= hi.z - lo.z;
  const float length = alongX ? hi.x - lo.x : hi.z - lo.z;
  const int pieces = std::max(1, static_cast<int>(std::lround(length / unit)));
  for (int k = 0; k < pieces; ++k) {
    const float f0 = static_cast<float>(k) / static_cast<float>(pieces);
    const float f1 = static_cast<float>(k + 1) / static_cast<float>(pieces);
    glm::vec3 a = lo, c = hi;
    if (alongX) {
      a.x = lo.x + (hi.x - lo.x) * f0;
      c.x = lo.x + (hi.x - lo.x) * f1;
    } else {
      a.z = lo.z + (hi.z - lo.z) * f0;
      c.z = lo.z + (hi.z - lo.z) * f1;
    }
    b.AddBox(a, c, TileRect(tile));
  }
}

void AddShowroom(MeshBuilder& b) {
  const float w = kShowroomHalfWidth, d = kShowroomHalfDepth, h = kShowroomHeight, t = kWallThickness;
  // The floor: a slab a little above the ground, its edge sunk in so a slope never shows under
  // it, paved with square slabs.
  b.AddBox({-w, -0.8f, -d}, {w, 0.07f, d}, TileRect(AtlasTile::Concrete));
  const int across = static_cast<int>(std::lround(2.0f * w / 3.5f)), deep = static_cast<int>(std::lround(2.0f * d / 3.5f));
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < deep; ++j) {
      const float x0 = -w + 2.0f * w * static_cast<float>(i) / static_cast<float>(across);
      const float x1 = -w + 2.0f * w * static_cast<float>(i + 1) / static_cast<float>(across);
      const float z0 = -d + 2.0f * d * static_cast<float>(j) / static_cast<float>(deep);
      const float z1 = -d + 2.0f * d * static_cast<float>(j + 1) / static_cast<float>(deep);
      b.AddQuad({x0, 0.08f, z1}, {x1, 0.08f, z1}, {x1, 0.08f, z0}, {x0, 0.08f, z0}, TileRect(AtlasTile::Concrete));
    }
  }
  AddTiledBox(b, {-w, 0.0f, d - t}, {w, h, d}, AtlasTile::Window, 4.5f);              // back
  AddTiledBox(b, {-w, 0.0f, -1.0f}, {-w + t, h, d - t}, AtlasTile::Wall, 4.0f);      // left
  AddTiledBox(b, {w - t, 0.0f, -1.0f}, {w, h, d - t}, AtlasTile::Wall, 4.0f);        // right
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (w - t * 0.5f);
    b.AddBox({x - t * 0.5f, 0.0f, -d + 0.1f}, {x + t * 0.5f, h, -d + 0.1f + t}, TileRect(AtlasTile::Concrete));
  }
  // The roof, and a chequered fascia along its front under a plain top edge.
  AddTiledBox(b, {-w - 0.4f, h, -d - 0.3f}, {w + 0.4f, h + 0.5f, d + 0.3f}, AtlasTile::Concrete, 4.0f);
  const UvRect checks{TileRect(AtlasTile::Checker).At(0, 0), TileRect(AtlasTile::Checker).At(0.5f, 0.5f)};
  const float z = -d - 0.35f, y0 = h - 0.6f, y1 = h + 0.5f;
  const int pieces = static_cast<int>(std::lround(2.0f * (w + 0.4f) / (y1 - y0)));
  for (int k = 0; k < pieces; ++k) {
    const float x0 = -w - 0.4f + 2.0f * (w + 0.4f) * static_cast<float>(k) / static_cast<float>(pieces);
    const float x1 = -w - 0.4f + 2.0f * (w + 0.4f) * static_cast<float>(k + 1) / static_cast<float>(pieces);
    // Seen from the front (-z), so its corners run the other way round.
    b.AddQuad({x1, y0, z}, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, checks);
  }
}

std::array<std::array<glm::vec3, 2>, 5> ShowroomSolids() {
  const float w = kShowroomHalfWidth, d = kShowroomHalfDepth, h = kShowroomHeight, t = kWallThickness;
  return {{{glm::vec3(-w, 0, d - t), glm::vec3(w, h, d)},
           {glm::vec3(-w, 0, -1.0f), glm::vec3(-w + t, h, d - t)},
           {glm::vec3(w - t, 0, -1.0f), glm::vec3(w, h, d - t)},
           {glm::vec3(-w, 0, -d + 0.1f), glm::vec3(-w + t, h, -d + 0.1f + t)},
           {glm::vec3(w - t, 0, -d + 0.1f), glm::vec3(w, h, -d + 0.1f + t)}}};
}

void AddBoardFrame(MeshBuilder& b) {
  const float r = kBoardHalf, y0 = kBoardBottom, y1 = kBoardBottom + 2.0f * kBoardHalf;
  const UvRect wood = TileRect(AtlasTile::Wood);
  for (float side : {-1.0f, 1.0f}) {
    AddTiledBox(b, {side * kBoardPostX - 0.3f, -1.0f, 0.1f}, {side * kBoardPostX + 0.3f, y1 + 0.3f, 0.7f},
                AtlasTile::Wood, 3.0f);
  }
  b.AddBox({-r - 0.4f, y0 - 0.4f, 0.0f}, {r + 0.4f, y1 + 0.4f, 0.1f}, wood);  // the back
  b.AddBox({-r - 0.4f, y1, -0.3f}, {r + 0.4f, y1 + 0.4f, 0.0f}, wood);          // the frame round the face
  b.AddBox({-r - 0.4f, y0 - 0.4f, -0.3f}, {r + 0.4f, y0, 0.0f}, wood);
  b.AddBox({-r - 0.4f, y0, -0.3f}, {-r, y1, 0.0f}, wood);
  b.AddBox({r, y0, -0.3f}, {r + 0.4f, y1, 0.0f}, wood);
}

void AddBoardFace(MeshBuilder& b) {
  const float r = kBoardHalf, y0 = kBoardBottom, y1 = kBoardBottom + 2.0f * kBoardHalf, z = -0.02f;
  // A viewer in front looks along +z, so their right hand is -x.
  b.AddQuad({r, y0, z}, {-r, y0, z}, {-r, y1, z}, {r, y1, z}, UvRect{});
}

void AddPodium(MeshBuilder& b) {
  const UvRect stone = TileRect(AtlasTile::Concrete);
  b.AddCylinder({0, -0.8f, 0}, {0, 0.7f, 0}, kPodiumRadius, kPodiumRadius, 16, false, true, stone, stone);
  b.AddCylinder({0, 0.7f, 0}, {0, 1.4f, 0}, kPodiumRadius - 0.8f, kPodiumRadius - 0.8f, 16, false, true, stone, stone);
  b.AddCylinder({0, 1.4f, 0}, {0, kPodiumHeight, 0}, kPodiumRadius - 1.5f, kPodiumRadius - 1.5f, 16, false, true,
                TileRect(AtlasTile::Stripes), stone);
}

void AddCup(MeshBuilder& b) {
  // Foot, stem, knot, bowl and lip, then down the inside of the bowl.
  const std::vector<glm::vec2> profile = {
      {0.0f, 0.0f},  {1.15f, 0.0f}, {1.2f, 0.2f},  {0.95f, 0.35f}, {0.45f, 0.55f}, {0.26f, 0.9f},
      {0.42f, 1.15f}, {0.26f, 1.4f}, {0.32f, 1.7f}, {0.85f, 1.95f}, {1.3f, 2.4f},  {1.52f, 3.0f},
      {1.6f, 3.6f},  {1.66f, 3.9f}, {1.5f, 3.9f},  {1.42f, 3.5f},  {1.2f, 2.9f},  {0.6f, 2.45f},
      {0.0f, 2.35f}};
  AddLathe(b, profile, 24);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<glm::vec3> handle;
    for (int k = 0; k <= 6; ++k) {
      // A loop out from the bowl's shoulder and back in lower down.
      const float a = std::numbers::pi_v<float> * (0.5f - static_cast<float>(k) / 6.0f);
      handle.emplace_back(side * (1.35f + 0.75f * std::cos(a)), 2.85f + 0.6f * std::sin(a), 0.0f);
    }
    AddTube(b, handle, 0.13f);
  }
}

}  // namespace kvr::content

namespace kvr::content {
namespace {

// One plain colour of the atlas: a patch inside a tile that holds a single colour.
UvRect Patch(AtlasTile tile, float s0, float t0, float s1, float t1) {
  const UvRect r = TileRect(tile);
  return {r.At(s0, t0), r.At(s1, t1)};
}
UvRect Red() { return Patch(AtlasTile::Stripes, 0.06f, 0.1f, 0.19f, 0.9f); }
UvRect White() { return Patch(AtlasTile::Stripes, 0.31f, 0.1f, 0.44f, 0.9f); }
UvRect Tar() { return Patch(AtlasTile::Checker, 0.03f, 0.91f, 0.09f, 0.97f); }
UvRect Glass() { return Patch(AtlasTile::Window, 0.42f, 0.55f, 0.5f, 0.64f); }

// A gable roof over x0..x1, z -half..half, its eaves at `eaves` and its ridge along x.
void AddGableRoof(MeshBuilder& b, float x0, float x1, float half, float eaves, float rise) {
  const UvRect roof = TileRect(AtlasTile::Roof);
  const float o = 0.4f;  // overhang
  b.AddQuad({x0 - o, eaves, -half - o}, {x1 + o, eaves, -half - o}, {x1 + o, eaves + rise, 0.0f},
            {x0 - o, eaves + rise, 0.0f}, roof);
  b.AddQuad({x1 + o, eaves, half + o}, {x0 - o, eaves, half + o}, {x0 - o, eaves + rise, 0.0f},
            {x1 + o, eaves + rise, 0.0f}, roof);
  const UvRect wall = TileRect(AtlasTile::Wall);
  b.AddFlatTriangle({x0, eaves, half}, {x0, eaves, -half}, {x0, eaves + rise, 0.0f}, wall.At(0, 0), wall.At(1, 0),
                    wall.At(0.5f, 1));
  b.AddFlatTriangle({x1, eaves, -half}, {x1, eaves, half}, {x1, eaves + rise, 0.0f}, wall.At(0, 0), wall.At(1, 0),
                    wall.At(0.5f, 1));
}

}  // namespace

void AddLighthouse(MeshBuilder& b) {
  const UvRect stone = TileRect(AtlasTile::Concrete);
  const glm::vec3 at(kLighthouseTowerX, 0.0f, 0.0f);
  b.AddCylinder(at + glm::vec3(0, -1.5f, 0), at + glm::vec3(0, 0.8f, 0), kLighthousePlinth, kLighthousePlinth, 16,
                false, true, stone, stone);
  // Five bands up a tapering tower.
  constexpr int kBands = 5;
  constexpr float kFoot = 0.8f, kTop = 15.5f, kFootRadius = 2.5f, kTopRadius = 1.6f;
  for (int k = 0; k < kBands; ++k) {
    const float f0 = static_cast<float>(k) / kBands, f1 = static_cast<float>(k + 1) / kBands;
    b.AddCylinder(at + glm::vec3(0, kFoot + (kTop - kFoot) * f0, 0), at + glm::vec3(0, kFoot + (kTop - kFoot) * f1, 0),
                  kFootRadius + (kTopRadius - kFootRadius) * f0, kFootRadius + (kTopRadius - kFootRadius) * f1, 16,
                  false, false, k % 2 == 0 ? Red() : White());
  }
  // The gallery round the lantern, its railing, the lantern and its domed roof.
  b.AddCylinder(at + glm::vec3(0, kTop, 0), at + glm::vec3(0, kTop + 0.45f, 0), 2.4f, 2.4f, 16, true, true, stone,
                stone);
  b.AddCylinder(at + glm::vec3(0, kTop + 0.45f, 0), at + glm::vec3(0, kTop + 1.3f, 0), 2.3f, 2.3f, 16, false, false,
                Tar());
  b.AddCylinder(at + glm::vec3(0, kTop + 0.45f, 0), at + glm::vec3(0, kTop + 2.6f, 0), 1.3f, 1.3f, 10, false, false,
                Glass());
  b.AddCylinder(at + glm::vec3(0, kTop + 2.6f, 0), at + glm::vec3(0, kTop + 2.9f, 0), 1.6f, 1.6f, 10, true, true, Red(),
                Red());
  b.AddCone(at + glm::vec3(0, kTop + 2.9f, 0), at + glm::vec3(0, kLighthouseHeight - 0.4f, 0), 1.5f, 10, false, Red());
  b.AddEllipsoid(at + glm::vec3(0, kLighthouseHeight - 0.3f, 0), glm::vec3(0.3f), 8, 4, Red());
  // The keeper's cottage: white walls, a door and windows toward the front, a gable roof.
  const float d = kCottageHalfDepth;
  AddTiledBox(b, {kCottageX0, -1.5f, -d}, {kCottageX1, kCottageEaves, d}, AtlasTile::Wall, 3.5f);
  const UvRect window = TileRect(AtlasTile::Window), door = TileRect(AtlasTile::Door);
  const float z = -d - 0.03f;
  b.AddQuad({kCottageX0 + 2.3f, 0.0f, z}, {kCottageX0 + 1.0f, 0.0f, z}, {kCottageX0 + 1.0f, 2.2f, z},
            {kCottageX0 + 2.3f, 2.2f, z}, door);
  b.AddQuad({kCottageX1 - 1.0f, 1.0f, z}, {kCottageX1 - 2.6f, 1.0f, z}, {kCottageX1 - 2.6f, 2.4f, z},
            {kCottageX1 - 1.0f, 2.4f, z}, window);
  AddGableRoof(b, kCottageX0, kCottageX1, d, kCottageEaves, 1.8f);
  b.AddBox({kCottageX1 - 1.6f, kCottageEaves + 0.6f, 0.6f}, {kCottageX1 - 0.9f, kCottageEaves + 2.6f, 1.3f}, stone);
}

void AddQuay(MeshBuilder& b, float depth) {
  const float w = kQuayHalfWidth, d = kQuayHalfDepth;
  // The quay: paving slabs on a slab sunk into the ground so a slope never shows under it.
  b.AddBox({-w, -1.0f, -d}, {w, 0.06f, d}, TileRect(AtlasTile::Concrete));
  const int across = static_cast<int>(std::lround(2.0f * w / 4.0f)), deep = static_cast<int>(std::lround(2.0f * d / 4.0f));
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < deep; ++j) {
      const float x0 = -w + 2.0f * w * static_cast<float>(i) / static_cast<float>(across);
      const float x1 = -w + 2.0f * w * static_cast<float>(i + 1) / static_cast<float>(across);
      const float z0 = -d + 2.0f * d * static_cast<float>(j) / static_cast<float>(deep);
      const float z1 = -d + 2.0f * d * static_cast<float>(j + 1) / static_cast<float>(deep);
      b.AddQuad({x0, 0.07f, z1}, {x1, 0.07f, z1}, {x1, 0.07f, z0}, {x0, 0.07f, z0}, TileRect(AtlasTile::Concrete));
    }
  }
  // The sea wall down to the bed, and the parapet along its top.
  AddTiledBox(b, {-w - 1.0f, -depth - 0.5f, d - 0.2f}, {w + 1.0f, 0.0f, d + 1.2f}, AtlasTile::Rock, 4.0f);
  AddTiledBox(b, {-w - 1.0f, 0.0f, d - kParapetThickness}, {w + 1.0f, kParapetHeight, d}, AtlasTile::Concrete, 3.0f);
  for (const auto& [lo, hi] : QuaySideParapets()) AddTiledBox(b, lo, hi, AtlasTile::Concrete, 3.0f);
  // Bollards along the quay's edge, between the piers.
  const UvRect dark = Tar();
  for (float x = -w + 3.0f; x <= w - 2.9f; x += 5.0f) {
    b.AddCylinder({x, kParapetHeight, d - 0.4f}, {x, kParapetHeight + 0.5f, d - 0.4f}, 0.28f, 0.22f, 8, false, true,
                  dark, dark);
  }
  // The piers: a deck of planks on two rows of posts standing in the sea bed.
  const UvRect wood = TileRect(AtlasTile::Wood);
  for (float x : kPierX) {
    const float z0 = d + 1.2f, z1 = d + 1.2f + kPierLength;
    AddTiledBox(b, {x - kPierHalfWidth, kPierDeck - 0.35f, z0}, {x + kPierHalfWidth, kPierDeck, z1}, AtlasTile::Wood, 2.5f);
    for (float z = z0 + 2.0f; z <= z1 + 0.01f; z += 4.0f) {
      for (float side : {-1.0f, 1.0f}) {
        const float px = x + side * (kPierHalfWidth - 0.25f);
        b.AddCylinder({px, -depth - 0.5f, z - 0.2f}, {px, kPierDeck + 0.6f, z - 0.2f}, 0.22f, 0.22f, 6, false,
                      true, wood, wood);
      }
    }
  }
}

std::array<std::array<glm::vec3, 2>, 2> QuaySideParapets() {
  const float w = kQuayHalfWidth, d = kQuayHalfDepth;
  return {{{glm::vec3(-w - 1.0f, -3.0f, -d), glm::vec3(-w - 1.0f + kParapetThickness, kParapetHeight, d)},
           {glm::vec3(w + 1.0f - kParapetThickness, -3.0f, -d), glm::vec3(w + 1.0f, kParapetHeight, d)}}};
}

std::vector<std::array<glm::vec3, 2>> QuayCrates() {
  const float d = kQuayHalfDepth;
  return {{glm::vec3(-20.0f, 0.0f, d - 4.0f), glm::vec3(-17.6f, 2.4f, d - 1.6f)},
          {glm::vec3(-17.2f, 0.0f, d - 3.6f), glm::vec3(-15.4f, 1.8f, d - 1.8f)},
          {glm::vec3(6.0f, 0.0f, d - 4.2f), glm::vec3(8.4f, 2.4f, d - 1.8f)},
          {glm::vec3(18.0f, 0.0f, -d + 1.5f), glm::vec3(21.0f, 1.6f, -d + 4.0f)}};
}

void AddBoat(MeshBuilder& b, bool sail) {
  // The hull: its outline seen from above, extruded upward (x across, y along the boat to the
  // bow at -z), a dark band at the waterline under white sides.
  const glm::mat4 frame = b.Transform();
  const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), -std::numbers::pi_v<float> * 0.5f, glm::vec3(1, 0, 0));
  b.SetTransform(frame * upright);
  const std::vector<glm::vec2> hull = {{-1.2f, 2.6f}, {-1.4f, 0.5f}, {-1.1f, -1.8f}, {0.0f, -3.4f},
                                       {1.1f, -1.8f}, {1.4f, 0.5f},  {1.2f, 2.6f}};
  // The rotation turns the extrusion's z upward and its y into -z; the outline runs
  // counter-clockwise seen from above.
  std::vector<glm::vec2> outline;
  for (auto p = hull.rbegin(); p != hull.rend(); ++p) outline.emplace_back(p->x, -p->y);
  b.AddExtrusion(outline, -0.6f, 0.1f, Tar(), Tar());
  b.AddExtrusion(outline, 0.1f, 0.9f, White(), TileRect(AtlasTile::Wood));
  b.SetTransform(frame);
  if (sail) {
    b.AddCylinder({0.0f, 0.9f, -0.6f}, {0.0f, 8.5f, -0.6f}, 0.09f, 0.07f, 6, false, true, White(), White());
    const UvRect cloth = TileRect(AtlasTile::Sail);
    AddTwoSidedQuad(b, {0.0f, 1.6f, -0.5f}, {0.0f, 1.6f, 2.3f}, {0.0f, 2.0f, 2.3f}, {0.0f, 8.2f, -0.5f}, cloth);
  } else {
    b.AddBox({-0.9f, 0.9f, 0.3f}, {0.9f, 2.5f, 1.9f}, White());
    b.AddBox({-1.0f, 2.5f, 0.2f}, {1.0f, 2.7f, 2.0f}, Red());
    const UvRect window = Glass();
    b.AddQuad({0.7f, 1.7f, 0.28f}, {-0.7f, 1.7f, 0.28f}, {-0.7f, 2.3f, 0.28f}, {0.7f, 2.3f, 0.28f}, window);
  }
}

}  // namespace kvr::content
