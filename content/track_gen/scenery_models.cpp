// The scenery models, built from a few solids each so a track of hundreds stays cheap to draw.
#include "track_gen/scenery_models.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "common/random.h"

namespace kvr::content {
namespace {

// Each model function fills one MeshBuilder with overlapping primitives, picks their colours
// through TileRect, and hands the builder to Finish, which returns the result as a new Model. The
// parts are simply pushed into each other instead of being joined, so their coordinates must keep
// overlapping when a size changes. Trunks, towers, masts and house walls also start below y = 0 so
// that uneven ground leaves no gap. The windmill and turbine have their turning parts in separate
// models built about the origin, which must be placed at the hub constants from the header.
constexpr int kTilesPerRow = 4;
constexpr float kTilePixels = static_cast<float>(kAtlasSize) / kTilesPerRow;
constexpr float kTileInset = 3.0f;  // pixels

Model Finish(const MeshBuilder& b) {
  Model model;
  b.AppendTo(model);
  return model;
}

// A part of a tile: s and t from 0..1 of the whole tile.
UvRect SubRect(AtlasTile tile, float s0, float t0, float s1, float t1) {
  const UvRect r = TileRect(tile);
  return {r.At(s0, t0), r.At(s1, t1)};
}

}  // namespace

// Counts the enum row by row from the picture's first tile, so the order of AtlasTile fixes where
// each tile must be painted. Window is 5: column 1, row 1, pixels 128 to 256 both ways, and 131 to
// 253 after the inset.
UvRect TileRect(AtlasTile tile) {
  const int index = static_cast<int>(tile);
  const float x = static_cast<float>(index % kTilesPerRow) * kTilePixels;
  const float y = static_cast<float>(index / kTilesPerRow) * kTilePixels;
  return PixelRect(x + kTileInset, y + kTileInset, x + kTilePixels - kTileInset, y + kTilePixels - kTileInset,
                   kAtlasSize, kAtlasSize);
}

void AddTwoSidedQuad(MeshBuilder& b, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, const UvRect& uv) {
  b.AddQuad(p0, p1, p2, p3, uv);
  // The same corners in the opposite winding make the back face. It starts at p1 instead of p0, so
  // u is swapped too and each corner keeps its texture point.
  b.AddQuad(p1, p0, p3, p2, {{uv.max.x, uv.min.y}, {uv.min.x, uv.max.y}});
}

Model BroadTreeModel(const std::string& texture, int variant) {
  MeshBuilder b("Tree", texture, texture);
  const UvRect bark = TileRect(AtlasTile::Bark), leaves = TileRect(AtlasTile::Leaves);
  // Any variant other than 0 gives the taller, narrower tree. In both, the open trunk top ends
  // inside the crown: here it reaches 3.6 while the lowest leaves hang to 4.8 - 2.2 = 2.6.
  if (variant == 0) {
    b.AddCylinder({0, -1.0f, 0}, {0, 3.6f, 0}, 0.4f, 0.26f, 6, false, false, bark);
    b.AddEllipsoid({0, 4.8f, 0}, {2.5f, 2.2f, 2.5f}, 7, 4, leaves);
    b.AddEllipsoid({1.0f, 6.0f, 0.5f}, {1.7f, 1.5f, 1.7f}, 6, 4, leaves);
    b.AddEllipsoid({-0.9f, 5.7f, -0.7f}, {1.8f, 1.5f, 1.8f}, 6, 4, leaves);
  } else {
    b.AddCylinder({0, -1.0f, 0}, {0, 4.2f, 0}, 0.36f, 0.22f, 6, false, false, bark);
    b.AddEllipsoid({0, 5.6f, 0}, {2.1f, 3.0f, 2.1f}, 7, 5, leaves);
    b.AddEllipsoid({0.3f, 8.0f, 0.2f}, {1.3f, 1.3f, 1.3f}, 6, 4, leaves);
  }
  return Finish(b);
}

Model PineModel(const std::string& texture) {
  MeshBuilder b("Pine", texture, texture);
  const UvRect needles = TileRect(AtlasTile::Needles);
  b.AddCylinder({0, -1.0f, 0}, {0, 2.2f, 0}, 0.32f, 0.22f, 6, false, false, TileRect(AtlasTile::Bark));
  // Each cone starts 2 units below the tip of the one before, so the tiers overlap and no trunk is
  // needed above 2.2, which is already inside the lowest cone.
  b.AddCone({0, 1.6f, 0}, {0, 5.6f, 0}, 2.3f, 8, true, needles, needles);
  b.AddCone({0, 3.6f, 0}, {0, 7.6f, 0}, 1.8f, 8, true, needles, needles);
  b.AddCone({0, 5.6f, 0}, {0, 9.8f, 0}, 1.2f, 7, true, needles, needles);
  return Finish(b);
}

Model PalmModel(const std::string& texture) {
  MeshBuilder b("Palm", texture, texture);
  const UvRect trunk = TileRect(AtlasTile::PalmTrunk);
  // A trunk leaning a little more at each piece.
  const glm::vec3 joints[] = {{0, -1.0f, 0}, {0.05f, 2.0f, 0}, {0.35f, 4.6f, 0}, {0.9f, 7.0f, 0}};
  const float radii[] = {0.42f, 0.34f, 0.28f, 0.24f};
  // Neighbouring pieces share a joint and its radius, so the bent trunk has no steps. Only the
  // last piece gets an end cap, as the other ends are hidden.
  for (int i = 0; i < 3; ++i) {
    b.AddCylinder(joints[i], joints[i + 1], radii[i], radii[i + 1], 6, false, i == 2, trunk, trunk);
  }
  const glm::vec3 top = joints[3];
  const UvRect frond = TileRect(AtlasTile::Fronds);
  for (int k = 0; k < 7; ++k) {
    // Seven fronds evenly round the circle, about 51 degrees apart; the 0.3 radians only turn the
    // whole crown.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 7.0f + 0.3f;
    const glm::vec3 dir(std::cos(a), 0, std::sin(a));
    const glm::vec3 side(-dir.z, 0, dir.x);
    const glm::vec3 mid = top + dir * 2.2f + glm::vec3(0, 0.5f, 0);
    const glm::vec3 tip = top + dir * 4.3f + glm::vec3(0, -1.1f, 0);
    // A frond is two quads that rise to mid and droop to the tip, widening from 0.3 to 1.1 and
    // narrowing to 0.1. They share the edge at mid and meet at half the tile's height there, so
    // the leaf picture runs on unbroken over the bend.
    AddTwoSidedQuad(b, top - side * 0.15f, top + side * 0.15f, mid + side * 0.55f, mid - side * 0.55f,
                    SubRect(AtlasTile::Fronds, 0, 0, 1, 0.5f));
    AddTwoSidedQuad(b, mid - side * 0.55f, mid + side * 0.55f, tip + side * 0.05f, tip - side * 0.05f,
                    {frond.At(0, 0.5f), frond.At(1, 1)});
  }
  return Finish(b);
}

Model CactusModel(const std::string& texture) {
  MeshBuilder b("Cactus", texture, texture);
  const UvRect skin = TileRect(AtlasTile::Cactus);
  b.AddCylinder({0, -0.6f, 0}, {0, 4.2f, 0}, 0.48f, 0.42f, 8, false, true, skin, skin);
  // Each arm is a short, nearly level piece that starts inside the trunk, then an upright one. The
  // upright starts 0.2 below the level piece's end, so the two overlap at the elbow.
  b.AddCylinder({0.3f, 1.7f, 0}, {1.2f, 1.9f, 0}, 0.28f, 0.28f, 6, false, false, skin);
  b.AddCylinder({1.2f, 1.7f, 0}, {1.25f, 3.1f, 0}, 0.3f, 0.26f, 6, false, true, skin, skin);
  b.AddCylinder({-0.3f, 2.3f, 0.1f}, {-1.0f, 2.5f, 0.2f}, 0.25f, 0.25f, 6, false, false, skin);
  b.AddCylinder({-1.0f, 2.3f, 0.2f}, {-1.05f, 3.4f, 0.2f}, 0.27f, 0.23f, 6, false, true, skin, skin);
  return Finish(b);
}

// The shape depends on the seed alone. Each point draws its angle, radius and height in that
// order, so adding or moving a draw reshapes every rock built from an existing seed.
Model RockModel(const std::string& texture, uint32_t seed) {
  MeshBuilder b("Rock", texture, texture);
  ContentRandom random(seed);
  constexpr int kPoints = 7;
  // Rings from bottom to top. With the shift of at most 0.15 they cannot cross: the closest pair,
  // 1.0 and 1.6, still keeps 0.3 between them. The bottom ring stays below ground, at -0.65 or
  // lower.
  const float heights[] = {-0.8f, 0.2f, 1.0f, 1.6f};
  const float radii[] = {1.5f, 1.6f, 1.2f, 0.55f};
  std::vector<std::vector<glm::vec3>> rings;
  for (int r = 0; r < 4; ++r) {
    std::vector<glm::vec3> ring;
    for (int k = 0; k < kPoints; ++k) {
      // Clockwise seen along +y (the way the rings advance): the angle falls.
      const float a =
          -2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + random.Range(-0.2f, 0.2f)) / kPoints;
      // The angle above shifts by at most a fifth of a step, so neighbours stay at least 0.6 of a
      // step apart and the ring never folds over itself.
      const float radius = radii[r] * random.Range(0.8f, 1.15f);
      ring.emplace_back(std::cos(a) * radius * 1.2f, heights[r] + random.Range(-0.15f, 0.15f),
                        std::sin(a) * radius);
    }
    rings.push_back(ring);
  }
  b.AddLoft(rings, true, true, TileRect(AtlasTile::Rock));
  return Finish(b);
}

Model BushModel(const std::string& texture) {
  MeshBuilder b("Bush", texture, texture);
  // Both ellipsoids reach below the ground, to -0.5 and -0.3, so the bush has no visible underside
  // on level ground.
  b.AddEllipsoid({0, 0.5f, 0}, {1.4f, 1.0f, 1.3f}, 6, 4, TileRect(AtlasTile::Leaves));
  b.AddEllipsoid({0.8f, 0.4f, 0.5f}, {0.9f, 0.7f, 0.9f}, 5, 3, TileRect(AtlasTile::Leaves));
  return Finish(b);
}

Model HouseModel(const std::string& texture, int variant) {
  MeshBuilder b("House", texture, texture);
  const float hx = variant == 0 ? 4.0f : 6.0f;   // half length
  const float hz = 3.0f;                         // half depth
  const float eaves = variant == 0 ? 3.2f : 5.6f;
  const float ridge = eaves + 2.4f;
  const float ground = -2.0f;
  const UvRect plain = TileRect(AtlasTile::Wall);
  // Walls: a plain band down into the ground, then tiles with windows (and the door in front).
  auto wall = [&](glm::vec3 a, glm::vec3 c, int pieces, bool door) {
    // a, c: bottom-left and bottom-right corners at y = 0, seen from outside.
    b.AddQuad({a.x, ground, a.z}, {c.x, ground, c.z}, {c.x, 0, c.z}, {a.x, 0, a.z}, plain);
    const int floors = variant == 0 ? 1 : 2;
    // The cottage has one floor of 3.2 units, the longer house two of 2.8.
    const float floorHeight = eaves / static_cast<float>(floors);
    for (int f = 0; f < floors; ++f) {
      for (int k = 0; k < pieces; ++k) {
        const glm::vec3 p0 = a + (c - a) * (static_cast<float>(k) / pieces);
        const glm::vec3 p1 = a + (c - a) * (static_cast<float>(k + 1) / pieces);
        const float y0 = floorHeight * f, y1 = floorHeight * (f + 1);
        // The door takes the middle piece of the ground floor. With three pieces that is the
        // centre one; with the cottage's two it is the second, from x = 0 to -4.
        const AtlasTile tile = door && f == 0 && k == pieces / 2 ? AtlasTile::Door : AtlasTile::Window;
        b.AddQuad({p0.x, y0, p0.z}, {p1.x, y0, p1.z}, {p1.x, y1, p1.z}, {p0.x, y1, p0.z}, TileRect(tile));
      }
    }
  };
  const int front = variant == 0 ? 2 : 3;
  // The corners run left to right for someone facing the wall from outside, so the front goes from
  // +x to -x. Swapping a pair would turn that wall's faces inward.
  wall({hx, 0, -hz}, {-hx, 0, -hz}, front, true);   // front, facing -z
  wall({-hx, 0, hz}, {hx, 0, hz}, front, false);    // back
  wall({hx, 0, hz}, {hx, 0, -hz}, 1, false);        // +x end
  wall({-hx, 0, -hz}, {-hx, 0, hz}, 1, false);      // -x end
  // Gables.
  b.AddFlatTriangle({hx, eaves, hz}, {hx, eaves, -hz}, {hx, ridge, 0}, plain.At(0, 0), plain.At(1, 0),
                    plain.At(0.5f, 1));
  b.AddFlatTriangle({-hx, eaves, -hz}, {-hx, eaves, hz}, {-hx, ridge, 0}, plain.At(0, 0), plain.At(1, 0),
                    plain.At(0.5f, 1));
  // Roof slopes with an overhang.
  const float ox = hx + 0.5f, oz = hz + 0.6f, drop = 0.6f * (ridge - eaves) / hz;
  const UvRect roof = TileRect(AtlasTile::Roof);
  b.AddQuad({ox, eaves - drop, -oz}, {-ox, eaves - drop, -oz}, {-ox, ridge, 0}, {ox, ridge, 0}, roof);
  b.AddQuad({-ox, eaves - drop, oz}, {ox, eaves - drop, oz}, {ox, ridge, 0}, {-ox, ridge, 0}, roof);
  // Chimney.
  b.AddBox({hx * 0.5f - 0.4f, eaves, 0.6f}, {hx * 0.5f + 0.4f, ridge + 0.8f, 1.4f}, TileRect(AtlasTile::Concrete));
  return Finish(b);
}

Model WindmillModel(const std::string& texture) {
  MeshBuilder b("Windmill", texture, texture);
  b.AddCylinder({0, -2.0f, 0}, {0, 9.0f, 0}, 2.7f, 1.7f, 8, false, false, TileRect(AtlasTile::Wall));
  // The cap starts 0.2 below the tower's open top and is wider than it, 2.2 against 1.7, so it
  // covers the opening.
  b.AddCone({0, 8.8f, 0}, {0, 11.8f, 0}, 2.2f, 8, true, TileRect(AtlasTile::Roof), TileRect(AtlasTile::Roof));
  // The door and the hub's axle, on the front (-z).
  b.AddQuad({0.7f, 0.0f, -2.62f}, {-0.7f, 0.0f, -2.62f}, {-0.7f, 2.4f, -2.55f}, {0.7f, 2.4f, -2.55f},
            TileRect(AtlasTile::Door));
  // The axle starts inside the tower and stops 0.2 behind the hub point, at z = -2.1; the hub
  // itself belongs to the sails model.
  b.AddCylinder({0, kWindmillHubY, -1.2f}, {0, kWindmillHubY, kWindmillHubZ + 0.2f}, 0.3f, 0.3f, 6, false, true,
                TileRect(AtlasTile::Wood), TileRect(AtlasTile::Wood));
  return Finish(b);
}

Model WindmillSailsModel(const std::string& texture, float angleDegrees) {
  MeshBuilder b("Sails", texture, texture);
  const UvRect sail = TileRect(AtlasTile::Sail), wood = TileRect(AtlasTile::Wood);
  for (int k = 0; k < 4; ++k) {
    const float a = glm::radians(angleDegrees + 90.0f * static_cast<float>(k));
    // The transform applies to the parts added after it, so each arm is written pointing up and
    // turned into place. With four equal arms the shape repeats every 90 degrees.
    b.SetTransform(glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1)));
    b.AddBox({-0.14f, 0.0f, -0.16f}, {0.14f, 7.6f, 0.0f}, wood);
    b.AddBox({0.14f, 0.9f, -0.1f}, {1.5f, 7.4f, -0.04f}, sail);
  }
  // Back to no rotation, or the hub would take on the last arm's turn.
  b.SetTransform(glm::mat4(1.0f));
  b.AddCylinder({0, 0, 0.05f}, {0, 0, -0.45f}, 0.45f, 0.35f, 6, false, true, wood, wood);
  return Finish(b);
}

Model TurbineModel(const std::string& texture) {
  MeshBuilder b("Turbine", texture, texture);
  const UvRect white = TileRect(AtlasTile::Wall);
  // The mast ends at 23.7, inside the box on top, which starts at 23.3, so its open end is not
  // seen.
  b.AddCylinder({0, -2.0f, 0}, {0, kTurbineHubY - 0.4f, 0}, 0.95f, 0.5f, 8, false, false, white);
  // The front of the box is at z = -1.2, exactly where the rotor's cone has its base once placed
  // at the hub: -1.5 + 0.3.
  b.AddBox({-0.75f, kTurbineHubY - 0.8f, kTurbineHubZ + 0.3f}, {0.75f, kTurbineHubY + 0.7f, 2.4f}, white);
  return Finish(b);
}

Model TurbineRotorModel(const std::string& texture, float angleDegrees) {
  MeshBuilder b("Rotor", texture, texture);
  const UvRect white = TileRect(AtlasTile::Wall);
  // The blade's outline, pointing up from the hub. Its tip is 11.5 from the axis, so with the hub
  // at 24.1 it stays at least 12.6 above the model's ground.
  const std::vector<glm::vec2> blade = {{-0.45f, 0.5f}, {0.45f, 0.5f}, {0.3f, 6.0f}, {0.05f, 11.5f}, {-0.2f, 11.0f}};
  for (int k = 0; k < 3; ++k) {
    // Three equal blades, so the shape repeats every 120 degrees.
    const float a = glm::radians(angleDegrees + 120.0f * static_cast<float>(k));
    b.SetTransform(glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1)));
    b.AddExtrusion(blade, -0.12f, 0.12f, white, white);
  }
  b.SetTransform(glm::mat4(1.0f));
  b.AddCone({0, 0, 0.3f}, {0, 0, -1.3f}, 0.7f, 8, true, white, white);
  return Finish(b);
}

}  // namespace kvr::content
