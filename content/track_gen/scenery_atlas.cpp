// The scenery atlas: sixteen 128-pixel tiles (bark, leaves, walls with windows, roof tiles,
// planks, sail cloth ...) painted from noise and simple shapes in the theme's colours.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <functional>

#include "common/noise.h"
#include "common/random.h"
#include "track_gen/scenery_models.h"

namespace kvr::content {
namespace {

// Paints the atlas one square tile at a time, by running a small colour function over every pixel
// of a tile and writing the result at the tile's place in a 4 by 4 grid. Window and door are drawn
// as shapes over a plaster ground that has to be painted first. Colours come mostly from the
// theme, and each noise pattern adds its own number to the shared seed, so patterns differ from
// one another yet repeat for the same seed.
constexpr int kTile = kAtlasSize / 4;

glm::vec2 Origin(AtlasTile tile) {
  // The enum value alone decides the place, row by row: value 6 is column 2, row 1, so its corner
  // is at (256, 128) with 128-pixel tiles. Reordering the enum moves the pictures.
  const int i = static_cast<int>(tile);
  return {static_cast<float>(i % 4 * kTile), static_cast<float>(i / 4 * kTile)};
}

// Paints one tile: shader(x, y) with x, y in 0..128 inside the tile.
void PaintTile(Image& image, AtlasTile tile, const std::function<Colour(float, float)>& shader) {
  const glm::vec2 o = Origin(tile);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      image.SetPixel(static_cast<int>(o.x) + x, static_cast<int>(o.y) + y,
                     ToPixel(shader(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    }
  }
}

// Noise over a tile that wraps at its edges, so stretched mappings show no seam.
float TileNoise(float x, float y, float cell, uint32_t seed, int octaves = 3) {
  // The period is a whole number of cells, as noise can only wrap on those: a cell of 16 gives 8,
  // while 14 gives 9.14, rounded to 9.
  const int period = std::max(1, static_cast<int>(std::lround(kTile / cell)));
  return FractalNoise(x / cell, y / cell, seed, octaves, 0.5f, period);
}

void PaintWindow(Image& image, glm::vec2 o, const TrackTheme& t, glm::vec2 centre, glm::vec2 half) {
  const Colour frame = Rgb(245, 245, 240);
  const Colour glass = Rgb(70, 100, 130);
  // Painting order matters from here on: the glass covers the middle of the frame's rectangle and
  // leaves a 4-pixel border, and the bars then cover glass and reflection.
  FillRect(image, o + centre - half - 4.0f, o + centre + half + 4.0f, frame);
  FillRect(image, o + centre - half, o + centre + half, glass);
  // A lighter reflection corner and the cross of the frame.
  FillRect(image, o + centre - half, o + centre - half * 0.2f, Rgb(120, 150, 180));
  FillRect(image, o + centre - glm::vec2(2, half.y), o + centre + glm::vec2(2, half.y), frame);
  FillRect(image, o + centre - glm::vec2(half.x, 2), o + centre + glm::vec2(half.x, 2), frame);
  // Shutters in the roof colour.
  FillRect(image, o + centre - glm::vec2(half.x + 16, half.y + 4), o + centre - glm::vec2(half.x + 5, -half.y - 4),
           Shade(t.roof, 0.9f));
  // The signs of y are flipped so that the first corner stays the upper one. For a centre of (64,
  // 52) and a half size of (20, 22) this shutter covers x 89 to 100 and y 26 to 78, one pixel
  // clear of the frame.
  FillRect(image, o + centre + glm::vec2(half.x + 5, -half.y - 4), o + centre + glm::vec2(half.x + 16, half.y + 4),
           Shade(t.roof, 0.9f));
}

}  // namespace

Image PaintSceneryAtlas(const TrackTheme& t, uint32_t seed) {
  Image image(kAtlasSize, kAtlasSize, glm::u8vec4(128, 128, 128, 255));
  PaintTile(image, AtlasTile::Bark, [&](float x, float y) {
    // Squeezing x and stretching y draws the noise out into upright streaks: the tile spans 32
    // cells across but only 2.8 down.
    const float streak = TileNoise(x * 4.0f, y * 0.35f, 16, seed + 1);
    return Shade(t.bark, 0.7f + 0.55f * streak);
  });
  PaintTile(image, AtlasTile::Leaves, [&](float x, float y) {
    const float clump = TileNoise(x, y, 14, seed + 2, 4);
    const float fine = TileNoise(x, y, 4, seed + 3, 2);
    Colour c = Shade(t.leaves, 0.62f + 0.7f * clump);
    // The highlight grows from nothing at the threshold, so it has no hard rim: 0.8 mixes in about
    // a third of the lighter green.
    if (fine > 0.72f) c = Mix(c, Shade(t.leaves, 1.35f), (fine - 0.72f) * 4.0f);
    return c;
  });
  PaintTile(image, AtlasTile::Needles, [&](float x, float y) {
    // Sums and differences of x and y turn the grain by 45 degrees.
    const float grain = TileNoise(x + y, y - x, 6, seed + 4, 3);
    return Shade(t.needles, 0.7f + 0.6f * grain);
  });
  PaintTile(image, AtlasTile::Rock, [&](float x, float y) {
    const float n = TileNoise(x, y, 22, seed + 5, 4);
    const float fine = TileNoise(x, y, 5, seed + 6, 2);
    return Shade(t.stone, 0.7f + 0.45f * n + 0.15f * fine);
  });
  // Wall, window and door share this one function and seed, so their plaster is the same pixel for
  // pixel and the tiles match side by side.
  auto plaster = [&](float x, float y) { return Shade(t.wall, 0.9f + 0.15f * TileNoise(x, y, 8, seed + 7)); };
  PaintTile(image, AtlasTile::Wall, plaster);
  PaintTile(image, AtlasTile::Window, plaster);
  PaintWindow(image, Origin(AtlasTile::Window), t, {64, 52}, {20, 22});
  PaintTile(image, AtlasTile::Door, plaster);
  {
    const glm::vec2 o = Origin(AtlasTile::Door);
    // The door runs to the tile's last row, with no frame below it, so it meets the ground.
    FillRect(image, o + glm::vec2(40, 40), o + glm::vec2(88, 128), Rgb(240, 238, 230));
    FillRect(image, o + glm::vec2(46, 46), o + glm::vec2(82, 128), Shade(t.wood, 0.75f));
    for (float x : {55.0f, 64.0f, 73.0f}) FillRect(image, o + glm::vec2(x, 46), o + glm::vec2(x + 1.5f, 128), Shade(t.wood, 0.55f));
    FillCircle(image, o + glm::vec2(76, 90), 2.5f, Rgb(220, 200, 90));
  }
  PaintTile(image, AtlasTile::Roof, [&](float x, float y) {
    // Rows of tiles, every other row shifted by half a tile.
    const float row = std::floor(y / 16.0f);
    const float col = (x + (static_cast<int>(row) % 2 == 0 ? 0.0f : 8.0f)) / 16.0f;
    const float edgeY = std::fmod(y, 16.0f) / 16.0f;
    const float edgeX = col - std::floor(col);
    float shade = 0.85f + 0.3f * edgeY;
    // Dark joints: one pixel column at a tile's side and the last two pixel rows of each 16.
    if (edgeX < 0.08f || edgeY > 0.9f) shade = 0.6f;
    // Whole column and row numbers give one value per roof tile, so each has a single tint.
    shade *= 0.9f + 0.2f * LatticeValue(static_cast<int>(col), static_cast<int>(row), seed + 8);
    return Shade(t.roof, shade);
  });
  PaintTile(image, AtlasTile::Wood, [&](float x, float y) {
    // Six planks of 21.3 fill 127.8 of the 128 pixels, so no sliver of a seventh shows.
    const float plank = std::fmod(y, 21.3f);
    const float grain = TileNoise(x * 0.3f, y * 3.0f, 10, seed + 9);
    float shade = 0.8f + 0.35f * grain;
    if (plank < 1.6f) shade = 0.45f;
    return Shade(t.wood, shade);
  });
  PaintTile(image, AtlasTile::Sail, [&](float x, float y) {
    const Colour cloth = Rgb(236, 228, 206);
    // The smaller remainder is under 3 near either kind of bar, so one test draws both the
    // uprights and the crosspieces.
    const float lattice = std::min(std::fmod(x, 32.0f), std::fmod(y, 21.3f));
    if (lattice < 3.0f) return Shade(t.wood, 0.8f);
    return Shade(cloth, 0.92f + 0.1f * TileNoise(x, y, 6, seed + 10));
  });
  PaintTile(image, AtlasTile::PalmTrunk, [&](float x, float y) {
    // Ten rings fit the tile exactly; each brightens down its length and then drops back sharply,
    // which reads as a ridge.
    const float ring = std::fmod(y, 12.8f) / 12.8f;
    return Shade(t.bark, 0.75f + 0.4f * ring + 0.1f * TileNoise(x, y, 6, seed + 11));
  });
  PaintTile(image, AtlasTile::Fronds, [&](float x, float y) {
    // A pale middle vein with leaflets slanting out from it.
    const float fromVein = std::abs(x - 64.0f);
    // Distance from the vein is the same on both sides, so the slanting dark lines mirror each
    // other in a V, 12.5 pixels apart down the tile.
    const float leaflet = std::fmod(y * 0.8f + fromVein, 10.0f);
    float shade = 0.85f + 0.25f * TileNoise(x, y, 8, seed + 12);
    if (leaflet < 2.0f) shade *= 0.7f;
    if (fromVein < 3.0f) return Shade(Mix(t.leaves, Rgb(220, 220, 140), 0.5f), 1.0f);
    return Shade(Mix(t.leaves, Rgb(90, 170, 60), 0.4f), shade);
  });
  PaintTile(image, AtlasTile::Cactus, [&](float x, float y) {
    // Eight whole waves across the tile, one rib every 16 pixels, let the left and right edges
    // meet round a trunk.
    const float rib = 0.5f + 0.5f * std::cos(x / 128.0f * 2.0f * std::numbers::pi_v<float> * 8.0f);
    Colour c = Shade(Rgb(78, 132, 70), 0.75f + 0.35f * rib);
    // Cells of 3 by 3 pixels share one value, so the rare high ones show as small pale dots.
    if (LatticeValue(static_cast<int>(x / 3), static_cast<int>(y / 3), seed + 13) > 0.97f) c = Rgb(236, 230, 200);
    return c;
  });
  PaintTile(image, AtlasTile::Concrete, [&](float x, float y) {
    // Large blocks in a running bond.
    const float row = std::floor(y / 32.0f);
    // Blocks are 64 by 32 and odd rows shift by half a block. Four rows fill the tile, so the bond
    // also continues where the tile repeats.
    const float bx = std::fmod(x + (static_cast<int>(row) % 2 == 0 ? 0.0f : 32.0f), 64.0f);
    const float by = std::fmod(y, 32.0f);
    float shade = 0.88f + 0.2f * TileNoise(x, y, 10, seed + 14);
    if (bx < 2.0f || by < 2.0f) shade = 0.6f;
    return Shade(t.stone, shade * 1.05f);
  });
  PaintTile(image, AtlasTile::Stripes, [&](float x, float) {
    // Four upright bands in alternating colours, so half a tile already holds one of each.
    return static_cast<int>(x / 32.0f) % 2 == 0 ? t.kerbA : t.kerbB;
  });
  PaintTile(image, AtlasTile::Checker, [&](float x, float y) {
    const bool dark = (static_cast<int>(x / 16.0f) + static_cast<int>(y / 16.0f)) % 2 == 0;
    return dark ? Rgb(24, 24, 28) : Rgb(240, 240, 240);
  });
  return image;
}

}  // namespace kvr::content
