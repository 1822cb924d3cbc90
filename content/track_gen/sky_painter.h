// The sky: a colour for every direction (the zenith's blue fading to the fog colour at the
// horizon, clouds, the sun's glow, far hills on the horizon) painted onto the six faces of the
// sky box and, smaller, onto the six sides of the reflection cube map.
#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/image.h"
#include "track_gen/track_theme.h"

namespace kvr::content {

struct SkyStyle {
  Colour zenith, horizon, cloud, cloudShade, farLand, below;
  float cloudCover = 0.4f;
  glm::vec3 toSun{0.0f, 1.0f, 0.0f};  // unit
  glm::vec2 seaward{0.0f};            // unit (x, z) toward the open sea; zero: no sea
  uint32_t seed = 1;
};

// The sky's colour seen along a unit direction (y up).
Colour SkyColour(const SkyStyle& style, glm::vec3 direction);

// File suffixes in the order of the pictures returned below: _RT, _LF, _UP, _DN, _FR, _BK.
inline constexpr std::array<const char*, 6> kSkyFaceSuffixes = {"_RT", "_LF", "_UP", "_DN", "_FR", "_BK"};

// The six sky box pictures, size x size. The game shows _RT on +x, _LF on -x, _UP on +y, _DN on
// -y, _FR on +z and _BK on -z (front and back are crossed), each seen from inside with +y up on
// the sides and the top's up toward +z.
std::array<Image, 6> PaintSkyBox(const SkyStyle& style, int size);
// The six reflection pictures in the same order (_RTr ... _BKr): cube-map sides +x, -x, +y, -y,
// -z, +z in the usual cube-map orientation.
std::array<Image, 6> PaintReflections(const SkyStyle& style, int size);

}  // namespace kvr::content
