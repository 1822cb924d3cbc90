// Models of the special scenes' set pieces, each in its own frame: the middle of its floor at the
// origin, y up, its front facing -z (where the viewers stand). The showroom and the board's
// frame take their colours from the scenery atlas; the board's face shows one whole picture; the
// cup is plain (the game colours it).
#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "common/mesh_builder.h"

namespace kvr::content {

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

}  // namespace kvr::content
