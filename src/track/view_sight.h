// What a camera of the level can see: whether the ground or a solid block stands between two
// points, and whether a camera point stands inside a solid block or under the ground. kvrtool's
// view check and the camera tests ask these; the blocks are the track's collision blocks, the
// same ones the cars run into.
#pragma once

#include <glm/vec3.hpp>

namespace kvr {

class TLevel;

// A camera this near the ground or a block's face already shows the inside of it.
inline constexpr float kCameraClearance = 0.3f;

// What stands first on the way from one point to another: nothing, the ground or a solid block.
enum class TSightBlock { None, Ground, Solid };

// The first thing between from and to (to itself excluded: a point on the ground is seen).
TSightBlock SightBlockedBy(const TLevel& level, const glm::vec3& from, const glm::vec3& to);
// Whether point lies inside a collision block, grown by kCameraClearance on every side.
bool InsideSolid(const TLevel& level, const glm::vec3& point);
// Whether point lies below the ground, or less than kCameraClearance above it. A point over no
// ground at all (off the square) is not under it.
bool UnderGround(const TLevel& level, const glm::vec3& point);

}  // namespace kvr
