// Painting the sky by direction: every pixel of every face is turned into the direction it is
// seen along, so the faces meet without seams whatever their orientation.
#include "track_gen/sky_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "common/noise.h"
#include "common/shaping.h"

namespace kvr::content {
namespace {


// Sky box faces as the game's sky cube lays them: outward normal and the picture's up; the
// picture's right is normal x up. Order: +x, -x, +y, -y, +z, -z.
struct Face {
  glm::vec3 normal, up;
};
constexpr Face kSkyFaces[6] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                               {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};

// Direction of cube-map side `side` (+x, -x, +y, -y, +z, -z) at sc, tc in -1..1, where tc grows
// down the picture (the first row is uploaded first).
glm::vec3 CubeDirection(int side, float sc, float tc) {
  switch (side) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
  }
}

template <typename DirectionOf>
Image PaintFace(const SkyStyle& style, int size, DirectionOf directionOf) {
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      image.SetPixel(x, y, ToPixel(SkyColour(style, glm::normalize(directionOf(s, t)))));
    }
  }
  return image;
}

}  // namespace

Colour SkyColour(const SkyStyle& style, glm::vec3 d) {
  const float e = d.y;
  // Below the horizon the haze holds a while (fogged land and water meet it there), then darkens.
  if (e < 0.0f) return Mix(style.horizon, style.below, SmoothStep(0.1f, 0.45f, -e));
  Colour c = Mix(style.horizon, style.zenith, std::pow(e, 0.5f));
  // The sun: a wide warm glow and a bright disc.
  const float towardSun = std::max(0.0f, glm::dot(d, style.toSun));
  c += Colour(1.0f, 0.95f, 0.8f, 0.0f) * (0.28f * std::pow(towardSun, 10.0f) + 1.5f * std::pow(towardSun, 900.0f));
  // Clouds on a flat layer overhead, thinning into the haze near the horizon.
  if (e > 0.0f) {
    const glm::vec2 layer = glm::vec2(d.x, d.z) / (e + 0.15f) * 1.8f;
    const float n = FractalNoise(layer.x + 50.0f, layer.y + 50.0f, style.seed, 5, 0.55f);
    const float cover = style.cloudCover;
    const float density = SmoothStep(0.62f - 0.3f * cover, 0.78f - 0.3f * cover, n) * SmoothStep(0.02f, 0.3f, e);
    // Lit from the sun's side: compare with the noise a little toward the sun.
    const glm::vec2 shift = glm::vec2(style.toSun.x, style.toSun.z) * 0.08f;
    const float nearSun = FractalNoise(layer.x + 50.0f + shift.x, layer.y + 50.0f + shift.y, style.seed, 5, 0.55f);
    const Colour cloud = Mix(style.cloudShade, style.cloud, 0.55f + (nearSun - n) * 6.0f);
    c = Mix(c, cloud, density * 0.95f);
  }
  // Far hills on the horizon, their outline wrapping once round; none over the open sea. They are
  // only a faint shape in the haze, their feet sinking into it, so they meet the fogged land
  // below without an edge and never stand as a band over it.
  const float azimuth = std::atan2(d.z, d.x);
  const glm::vec2 flat(std::cos(azimuth), std::sin(azimuth));
  const float land = glm::length(style.seaward) > 0 ? 1.0f - SmoothStep(0.1f, 0.55f, glm::dot(flat, style.seaward)) : 1.0f;
  const float outline = (0.012f + 0.05f * FractalNoise(std::cos(azimuth) * 2.5f + 10.0f, std::sin(azimuth) * 2.5f + 10.0f,
                                                       style.seed + 3u, 4)) * land;
  if (outline > 0.0f) {
    const float inside = Clamp01((outline - e) / 0.008f);  // the outline softened
    const float haze = 0.85f + 0.15f * (1.0f - SmoothStep(0.0f, 0.012f, e));
    c = Mix(c, Mix(style.farLand, style.horizon, haze), inside);
  }
  c.a = 1.0f;
  return c;
}

std::array<Image, 6> PaintSkyBox(const SkyStyle& style, int size) {
  std::array<Image, 6> faces;
  for (int i = 0; i < 6; ++i) {
    const Face& f = kSkyFaces[i];
    const glm::vec3 right = glm::cross(f.normal, f.up);
    // The top row of a picture is its up edge.
    faces[static_cast<size_t>(i)] = PaintFace(style, size, [&](float s, float t) {
      return f.normal + (2.0f * s - 1.0f) * right + (1.0f - 2.0f * t) * f.up;
    });
  }
  return faces;
}

std::array<Image, 6> PaintReflections(const SkyStyle& style, int size) {
  // _FRr is the -z side and _BKr the +z side.
  constexpr int kSides[6] = {0, 1, 2, 3, 5, 4};
  std::array<Image, 6> faces;
  for (int i = 0; i < 6; ++i) {
    const int side = kSides[i];
    faces[static_cast<size_t>(i)] = PaintFace(style, size, [&](float s, float t) {
      return CubeDirection(side, 2.0f * s - 1.0f, 2.0f * t - 1.0f);
    });
  }
  return faces;
}

}  // namespace kvr::content
