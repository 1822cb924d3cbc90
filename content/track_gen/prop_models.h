// Models of the special scenes' set pieces, each in its own frame: the middle of its floor at the
// origin, y up, its front facing -z (where the viewers stand). The showroom and the board's
// frame take their colours from the scenery atlas; the board's face shows one whole picture; the
// cup is plain (the game colours it).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "common/mesh_builder.h"
#include "track_gen/scenery_models.h"

namespace kvr::content {

// A box cut along its longest horizontal side into pieces about `unit` long, so the tile keeps its
// scale instead of stretching over the whole box.
void AddTiledBox(MeshBuilder& b, const glm::vec3& lo, const glm::vec3& hi, AtlasTile tile, float unit);

// The showroom: a floor, walls on three sides, a flat roof with a chequered fascia, open to the
// front. Its parking places in its own frame: x, z and the way each car's nose points.
inline constexpr float kShowroomHalfWidth = 13.5f;  // units across the front
inline constexpr float kShowroomHalfDepth = 7.0f;   // units from the front to the back
struct ShowroomPlace {
  glm::vec2 position;
  glm::vec2 nose;  // unit
};
inline constexpr std::array<ShowroomPlace, 3> kShowroomPlaces = {{
    {{0.0f, 1.5f}, {0.0f, -1.0f}},           // the middle one first: car 0
    {{-8.2f, 1.8f}, {0.39f, -0.92f}},        // then the left, turned toward the middle
    {{8.2f, 1.8f}, {-0.39f, -0.92f}},        // and the right
}};
void AddShowroom(MeshBuilder& b);
// Pieces of wall and the pillars, as boxes (min, max) for their collision blocks.
std::array<std::array<glm::vec3, 2>, 5> ShowroomSolids();

// The map board: a square face on two posts.
inline constexpr float kBoardHalf = 6.0f;     // half the face's edge, units
inline constexpr float kBoardBottom = 2.5f;   // the face's lower edge above the ground
void AddBoardFrame(MeshBuilder& b);
// The face, the whole picture upright as the viewer sees it.
void AddBoardFace(MeshBuilder& b);
// The posts' places (x) in the board's frame.
inline constexpr float kBoardPostX = 5.2f;

// The podium the cup stands on, and the cup on top of it.
inline constexpr float kPodiumRadius = 3.2f;
inline constexpr float kPodiumHeight = 1.8f;
inline constexpr float kCupHeight = 3.9f;
void AddPodium(MeshBuilder& b);
void AddCup(MeshBuilder& b);

// The lighthouse: a tapering tower in red and white bands with its gallery and lantern, on a
// stone plinth at (kLighthouseTowerX, 0), and the keeper's cottage beside it.
inline constexpr float kLighthouseTowerX = -3.9f;
inline constexpr float kLighthousePlinth = 3.4f;   // radius of the plinth, units
inline constexpr float kLighthouseHeight = 20.0f;  // to the tip of the lantern's roof
inline constexpr float kCottageX0 = 0.5f, kCottageX1 = 7.5f, kCottageHalfDepth = 2.8f, kCottageEaves = 3.0f;
void AddLighthouse(MeshBuilder& b);

// The harbour: a paved quay kQuayHalfWidth either way across its front and kQuayHalfDepth from
// front to back, its back edge a stone wall dropping into the sea behind a low parapet; wooden
// piers run out from the parapet over the water, crates and bollards stand on the quay. The
// parapet runs on along both ends of the quay, so the quay is open only toward the road.
inline constexpr float kQuayHalfWidth = 24.0f;
inline constexpr float kQuayHalfDepth = 8.5f;
inline constexpr float kParapetHeight = 1.1f;  // above the quay
inline constexpr float kParapetThickness = 0.8f;
inline constexpr float kPierLength = 22.0f;
inline constexpr float kPierHalfWidth = 1.6f;
inline constexpr std::array<float, 3> kPierX = {-15.0f, 0.0f, 15.0f};
// `depth`: units from the quay's top down to the sea bed, for the wall and the piers' posts.
void AddQuay(MeshBuilder& b, float depth);
// The parapets along the quay's ends, as boxes (min, max).
std::array<std::array<glm::vec3, 2>, 2> QuaySideParapets();
// Stacks of crates on the quay, as boxes (min, max), also their collision blocks.
std::vector<std::array<glm::vec3, 2>> QuayCrates();
// A small boat moored on the water: its origin at the waterline, its bow toward -z; `sail` gives
// it a mast and a sail, otherwise a wheelhouse.
void AddBoat(MeshBuilder& b, bool sail);

}  // namespace kvr::content
