// Painting the ground. Every pixel asks the terrain (height, slope) and the road field (distance,
// side and arc length of the nearest centre-line point) and mixes its colour from those.
#include "track_gen/ground_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "common/noise.h"
#include "common/shaping.h"
#include "track_gen/road_field.h"
#include "track_gen/road_markings.h"

namespace kvr::content {
namespace {


// Turns terrain, road and scenery data into pictures, one pixel at a time. For the ground texture
// the shader first colours a point as land, then lays shoulder and road over it using the nearest
// centre-line point found by a road field built beforehand. Shadows and the edge band follow, as
// both read back finished pixels. The surface map uses only the road field, while the map picture
// shrinks the finished ground texture and draws water, scenery and race marks on top.
class GroundShader {
 public:
  // Only references to the theme, line and terrain are kept, so they must outlive the shader. The
  // noise layers use seed_ to seed_ + 4; the factor 613 keeps neighbouring description seeds from
  // sharing a layer.
  GroundShader(const TrackDescription& d, const TrackTheme& t, const CentreLine& line, const Terrain& terrain,
               const RaceLayout& race)
      : t_(t), line_(line), terrain_(terrain), markings_(t, line, race), seed_(d.seed * 613u + 5u) {}

  // Later layers cover earlier ones: grass, accent patches, rock, snow, then beach and seabed.
  Colour Land(glm::vec2 p) const {
    const float large = FractalNoise(p.x / 45.0f, p.y / 45.0f, seed_, 4);
    const float fine = FractalNoise(p.x / 2.5f, p.y / 2.5f, seed_ + 1, 3);
    Colour c = Mix(t_.grassDark, t_.grassLight, SmoothStep(0.35f, 0.65f, large));
    c = Shade(c, 0.88f + 0.24f * fine);
    const float patches = FractalNoise(p.x / 14.0f, p.y / 14.0f, seed_ + 2, 3);
    c = Mix(c, t_.accent, SmoothStep(0.62f, 0.8f, patches) * 0.4f);
    const float height = terrain_.Height(p);
    const float slope = terrain_.Slope(p);
    c = Mix(c, Shade(t_.rock, 0.8f + 0.35f * fine), SmoothStep(t_.rockSlope - 0.15f, t_.rockSlope + 0.15f, slope));
    // The large noise shifts the height so the snow line wanders: at 0.75 it adds 4 units, letting
    // snow start lower there.
    c = Mix(c, t_.snow, SmoothStep(t_.snowLine - 4.0f, t_.snowLine + 4.0f, height + (large - 0.5f) * 16.0f));
    const float water = terrain_.WaterLevel();
    if (water > 0) {
      // The edges run from high to low, so the blend grows as the ground drops. With water at 10,
      // sand starts at 12.6 and is full at 10.9; seabed takes over from 9.8 down to 7.5.
      c = Mix(c, Shade(t_.beach, 0.92f + 0.16f * fine), SmoothStep(water + 2.6f, water + 0.9f, height));
      c = Mix(c, t_.seabed, SmoothStep(water - 0.2f, water - 2.5f, height));
    }
    return c;
  }

  // A distance that is not finite means the field found no road within its reach, so the land
  // colour stays.
  Colour Road(glm::vec2 p, const RoadCell& cell, Colour c, float pixel) const {
    if (!std::isfinite(cell.distance)) return c;
    const RoadSample r = line_.At(cell.s);
    const float half = r.width * 0.5f;
    const float d = cell.distance;
    const float edgeWobble = (FractalNoise(p.x / 3.0f, p.y / 3.0f, seed_ + 3, 2) - 0.5f) * 1.2f;
    // Fades over the outer 0.4 units of the shoulder, whose rim the wobble makes uneven.
    const float shoulder = Clamp01((half + kShoulder + edgeWobble - d) / 0.4f);
    if (shoulder <= 0) return c;
    const float grit = FractalNoise(p.x * 1.5f, p.y * 1.5f, seed_ + 4, 2);
    c = Mix(c, Shade(t_.shoulder, 0.85f + 0.3f * grit), shoulder);
    // Softens the road's edge over one pixel: with a pixel of 0.25, cover is full 0.125 inside the
    // edge, half on it and nothing 0.125 outside.
    const float onRoad = Clamp01((half - d) / pixel + 0.5f);
    if (onRoad <= 0) return c;

    // Along gives a signed distance from the start: on a lap of 1000, s = 990 becomes -10, just
    // before the line.
    const Colour road = markings_.Paint(cell.s, line_.Along(0.0f, cell.s), cell.lateral, r.width, grit,
                                        markings_.KerbAt(cell.s), pixel);
    return Mix(c, road, onRoad);
  }

 private:
  const TrackTheme& t_;
  const CentreLine& line_;
  const Terrain& terrain_;
  RoadMarkings markings_;
  uint32_t seed_;
};

}  // namespace

Image PaintGroundTexture(const TrackDescription& d, const TrackTheme& theme, const CentreLine& line,
                         const Terrain& terrain, const RaceLayout& race, const SceneryPlan& scenery, int size) {
  const float pixel = kWorldSize / static_cast<float>(size);
  // The reach must cover the widest road, its shoulder and the wobble, or the shoulder would be
  // cut off; the 2 units are spare room.
  const RoadField field(line, glm::vec2(pixel * 0.5f), pixel, size, line.MaxWidth() * 0.5f + kShoulder + 2.0f);
  const GroundShader shader(d, theme, line, terrain, race);
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p = field.PointOf(x, y);
      Colour c = shader.Land(p);
      c = shader.Road(p, field.At(x, y), c, pixel);
      image.SetPixel(x, y, ToPixel(c));
    }
  }
  // Soft shadows under the scenery, kept off the road.
  for (const GroundShadow& s : scenery.shadows) {
    // The box is clipped to the picture; a shadow wholly outside changes nothing.
    const int x0 = std::max(0, static_cast<int>((s.centre.x - s.radius) / pixel));
    const int x1 = std::min(size - 1, static_cast<int>((s.centre.x + s.radius) / pixel));
    const int y0 = std::max(0, static_cast<int>((s.centre.y - s.radius) / pixel));
    const int y1 = std::min(size - 1, static_cast<int>((s.centre.y + s.radius) / pixel));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float r = glm::length(field.PointOf(x, y) - s.centre) / s.radius;
        if (r >= 1.0f) continue;
        // Full strength holds to half the radius, then fades. At strength 0.4 and r = 0.75, dark
        // is 0.2. Overlapping shadows add up because the pixel is read back.
        const float dark = s.strength * (1.0f - SmoothStep(0.5f, 1.0f, r));
        const Colour c = FromPixel(image.Pixel(x, y));
        image.SetPixel(x, y, ToPixel(Shade(c, 1.0f - dark)));
      }
    }
  }
  // The outermost pixels, which the ground's skirt stretches out to the horizon, take the mean
  // colour of the land near them, so the stretch shows no streaks.
  const int band = std::max(2, size / 256);
  for (int edge = 0; edge < 4; ++edge) {
    for (int k = 0; k < size; ++k) {
      glm::vec4 sum(0.0f);
      int count = 0;
      for (int j = -8 * band; j <= 8 * band; ++j) {
        const int along = std::clamp(k + j, 0, size - 1);
        // Sampling three bands in keeps the mean clear of the strip being painted. At size 2048
        // the band is 8 pixels, wider than the 4.1 that kUvEdge insets the skirt's coordinates.
        const int inward = 3 * band;
        const int x = edge == 0 ? inward : edge == 1 ? size - 1 - inward : along;
        const int y = edge == 2 ? inward : edge == 3 ? size - 1 - inward : along;
        sum += FromPixel(image.Pixel(x, y));
        ++count;
      }
      const glm::u8vec4 mean = ToPixel(sum / static_cast<float>(count));
      for (int b = 0; b < band; ++b) {
        const int x = edge == 0 ? b : edge == 1 ? size - 1 - b : k;
        const int y = edge == 2 ? b : edge == 3 ? size - 1 - b : k;
        image.SetPixel(x, y, mean);
      }
    }
  }
  return image;
}

Image PaintTrackMap(const CentreLine& line) {
  constexpr int kSize = 512;
  // Field point (i, j) is the centre of the cell covering X in (i, i + 1], Z in (j, j + 1]:
  // picture pixel (511 - i, 511 - j).
  const RoadField field(line, glm::vec2(0.5f), 1.0f, kSize, line.MaxWidth() * 0.5f + 1.0f);
  Image map(kSize, kSize, glm::u8vec4(0, 0, 0, 255));
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i < kSize; ++i) {
      const RoadCell& cell = field.At(i, j);
      // Tests the width at this very s, since the road's width can vary; the field's reach only
      // bounds the search.
      if (std::isfinite(cell.distance) && cell.distance <= line.At(cell.s).width * 0.5f) {
        map.SetPixel(kSize - 1 - i, kSize - 1 - j, glm::u8vec4(255, 255, 255, 255));
      }
    }
  }
  return map;
}

Image PaintMapPicture(const Image& ground, const TrackTheme& theme, const CentreLine& line, const Terrain& terrain,
                      const SceneryPlan& scenery) {
  constexpr int kSize = 512;
  Image map(kSize, kSize);
  // A ground picture 2048 wide gives blocks of 4 x 4 pixels to average. The blocks cover it fully
  // only when its side is a multiple of 512.
  const int step = std::max(1, ground.width / kSize);
  const Colour water(theme.water.r, theme.water.g, theme.water.b, 1.0f);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      glm::vec4 sum(0.0f);
      for (int j = 0; j < step; ++j) {
        for (int i = 0; i < step; ++i) sum += FromPixel(ground.Pixel(x * step + i, y * step + j));
      }
      Colour c = sum / static_cast<float>(step * step);
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // One map pixel is one world unit, so pixel centres serve as terrain points, and the
      // positions drawn below need no scaling.
      if (terrain.WaterLevel() > 0 && terrain.Height(p) < terrain.WaterLevel()) {
        c = Mix(c, water, 0.75f);
      }
      map.SetPixel(x, y, ToPixel(c));
    }
  }
  for (const MapMark& m : scenery.marks) {
    FillCircle(map, m.position, std::max(1.6f, m.radius * 1.1f), Shade(m.colour, 0.8f));
  }
  // The line and the way of the race.
  const RoadSample start = line.At(0.0f);
  const float half = start.width * 0.5f + 1.0f;
  DrawLine(map, start.position - start.right * half, start.position + start.right * half, 3.0f, Rgb(250, 250, 250));
  // The narrower dark line leaves a pale rim of the first one showing.
  DrawLine(map, start.position - start.right * half, start.position + start.right * half, 1.2f, Rgb(20, 20, 20));
  // Sevenths of the lap, skipping 0 and 7, keep the arrows off the start line.
  for (int k = 1; k <= 6; ++k) {
    const RoadSample r = line.At(line.Length() * static_cast<float>(k) / 7.0f);
    const glm::vec2 tip = r.position + r.tangent * 4.0f;
    FillPolygon(map, {tip, r.position - r.tangent * 3.0f + r.right * 3.0f, r.position - r.tangent * 3.0f - r.right * 3.0f},
                Rgb(255, 220, 40));
  }
  return map;
}

}  // namespace kvr::content
