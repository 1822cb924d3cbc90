// The picture toolkit: pixels, gradients, signed-distance shapes, noise, scaling and text.
#include "common/picture.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "common/noise.h"
#include "common/shaping.h"
#include "platform/font.h"

namespace kvr::content {
namespace {

// One character of UTF-8 from text at i (advanced past it); broken bytes give U+FFFD.
char32_t NextCharacter(std::string_view text, size_t& i) {
  // The lead byte is consumed before any check, so each call advances i and the text loops end
  // even on broken input. The caller must ensure i < text.size().
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  // The lead byte tells how many bytes follow; a stray continuation byte (0x80 to 0xBF) gives -1.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte. For 0xC5 0x99, extra is 1 and the mask 0x1F,
  // leaving 5; the loop then makes (5 << 6) | 0x19 = 0x159.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(text[i]);
    // The unexpected byte is not consumed, so it is decoded afresh by the next call: 0xC5 followed
    // by "A" gives U+FFFD and then "A".
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

Colour Rgb(int red, int green, int blue, int alpha) {
  return Colour(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                static_cast<float>(alpha)) /
         255.0f;
}

glm::u8vec4 ToPixel(const Colour& colour) {
  // Clamping comes first so that the casts stay within a byte. The casts truncate, so the added
  // 0.5 makes them round: 0.5 becomes 128.0 and 1.0 becomes 255.5, stored as 255.
  const glm::vec4 c = glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f;
  return glm::u8vec4(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                     static_cast<uint8_t>(c.a));
}

Colour FromPixel(glm::u8vec4 pixel) { return Colour(pixel) / 255.0f; }

// The result is not clamped: a factor above 1 can push channels past 1, and they stay so until
// ToPixel.
Colour Shade(const Colour& colour, float factor) {
  return Colour(glm::vec3(colour) * factor, colour.a);
}

Colour Mix(const Colour& a, const Colour& b, float t) { return a + (b - a) * Clamp01(t); }

void Fill(Image& image, const Colour& colour) {
  const glm::u8vec4 p = ToPixel(colour);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.SetPixel(x, y, p);
  }
}

void Paint(Image& image, const std::function<Colour(float, float, const Colour&)>& shader) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Colour old = FromPixel(image.Pixel(x, y));
      // The shader's result replaces the pixel, alpha included. A shader that wants blending has
      // to do it itself with the old colour it is given.
      image.SetPixel(x, y, ToPixel(shader(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, old)));
    }
  }
}

void BlendPixel(Image& image, int x, int y, const Colour& colour, float coverage) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  // Shape coverage and colour alpha act as one opacity: alpha 0.5 on a half-covered edge pixel
  // gives 0.25.
  const float a = Clamp01(colour.a * coverage);
  if (a <= 0.0f) return;
  const Colour old = FromPixel(image.Pixel(x, y));
  Colour out;
  out.a = a + old.a * (1.0f - a);
  // Pixels hold colour not multiplied by alpha, so both layers are weighted by their alpha here
  // and the sum is divided by the resulting alpha below. Over a fully transparent pixel the old
  // colour has no weight, and the new colour comes out unchanged instead of darkened.
  const glm::vec3 rgb = glm::vec3(colour) * a + glm::vec3(old) * old.a * (1.0f - a);
  out = Colour(out.a > 0.0f ? rgb / out.a : glm::vec3(0.0f), out.a);
  image.SetPixel(x, y, ToPixel(out));
}

void LinearGradient(Image& image, glm::vec2 a, glm::vec2 b, const Colour& from, const Colour& to) {
  const glm::vec2 ab = b - a;
  // The floor avoids dividing by zero when a and b coincide; t is then 0 and the whole image gets
  // `from`.
  const float lengthSquared = std::max(glm::dot(ab, ab), 1e-9f);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Projects the pixel centre onto the line through a and b. From (0,0) to (4,0), pixel column
      // 1 has its centre at 1.5, so t = 1.5 * 4 / 16 = 0.375.
      const float t = Clamp01(glm::dot(p - a, ab) / lengthSquared);
      BlendPixel(image, x, y, glm::mix(from, to, t));
    }
  }
}

void RadialGradient(Image& image, glm::vec2 centre, float radius, const Colour& inner, const Colour& outer) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // With a zero radius the floor sends the pixels to `outer`, except one whose centre lies
      // exactly on the given point.
      const float t = Clamp01(glm::length(p - centre) / std::max(radius, 1e-6f));
      BlendPixel(image, x, y, glm::mix(inner, outer, t));
    }
  }
}

void FillDistance(Image& image, glm::vec2 boxMin, glm::vec2 boxMax,
                  const std::function<float(glm::vec2)>& signedDistance, const Colour& colour) {
  // The box is widened by a pixel because the soft edge reaches half a pixel outside the shape,
  // then clipped to the image. A box wholly outside leaves the loops empty. The distance function
  // is not evaluated beyond this box, so a box that is too small cuts the shape off.
  const int x0 = std::max(0, static_cast<int>(std::floor(boxMin.x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(boxMin.y)) - 1);
  const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(boxMax.x)) + 1);
  const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(boxMax.y)) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = signedDistance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      // The edge is a ramp one pixel wide centred on distance 0: -0.5 is fully covered, 0 is half,
      // 0.2 gives 0.3, and 0.5 or more gives nothing. This relies on distances measured in pixels.
      const float coverage = Clamp01(0.5f - d);
      if (coverage > 0.0f) BlendPixel(image, x, y, colour, coverage);
    }
  }
}

void FillRect(Image& image, glm::vec2 min, glm::vec2 max, const Colour& colour) {
  FillRoundedRect(image, min, max, 0.0f, colour);
}

void FillRoundedRect(Image& image, glm::vec2 min, glm::vec2 max, float radius, const Colour& colour) {
  const glm::vec2 centre = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f;
  // A radius larger than half the shorter side would overrun the box, so it is capped: a 20 by 8
  // box asked for radius 12 gets 4, which makes its short ends semicircles.
  radius = std::min({radius, half.x, half.y});
  FillDistance(image, min, max, [&](glm::vec2 p) {
    // q is measured from the corner-circle centres, using symmetry to treat the four corners as
    // one. The length term handles points beyond those centres, the min term points inside. With
    // half size (10, 4) and radius 2, the box centre gives q = (-8, -2) and a distance of 0 - 2 -
    // 2 = -4, the way to the nearest edge.
    const glm::vec2 q = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  }, colour);
}

void FillCircle(Image& image, glm::vec2 centre, float radius, const Colour& colour) {
  FillDistance(image, centre - radius, centre + radius,
               [&](glm::vec2 p) { return glm::length(p - centre) - radius; }, colour);
}

void FillEllipse(Image& image, glm::vec2 centre, glm::vec2 radii, const Colour& colour) {
  const float smaller = std::min(radii.x, radii.y);
  FillDistance(image, centre - radii, centre + radii, [&](glm::vec2 p) {
    // The distance in the stretched space, scaled back by the smaller radius: close enough
    // for a one-pixel edge.
    return (glm::length((p - centre) / radii) - 1.0f) * smaller;
  }, colour);
}

void DrawRing(Image& image, glm::vec2 centre, float radius, float width, const Colour& colour) {
  // The radius runs along the middle of the band: radius 10 and width 4 cover 8 to 12.
  const float outer = radius + width * 0.5f;
  FillDistance(image, centre - outer, centre + outer,
               [&](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; }, colour);
}

void FillPolygon(Image& image, const std::vector<glm::vec2>& points, const Colour& colour) {
  if (points.size() < 3) return;
  glm::vec2 lo = points[0], hi = points[0];
  for (const glm::vec2& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  FillDistance(image, lo, hi, [&](glm::vec2 p) {
    float nearest = 1e30f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included and callers need
    // not repeat the first point.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const glm::vec2 a = points[j], b = points[i];
      nearest = std::min(nearest, SegmentDistance(p, a, b));
      // Even-odd test: each edge crossed by a ray going right from p flips `inside`. Comparing
      // both ends with the same strict test counts a shared vertex once and skips horizontal
      // edges, so the division by b.y - a.y never meets zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -nearest : nearest;
  }, colour);
}

void DrawLine(Image& image, glm::vec2 a, glm::vec2 b, float width, const Colour& colour) {
  const float half = width * 0.5f;
  // The points bound only the centre line, so the box grows by half the width to hold the stroke
  // and its round ends.
  FillDistance(image, glm::min(a, b) - half, glm::max(a, b) + half,
               [&](glm::vec2 p) { return SegmentDistance(p, a, b) - half; }, colour);
}

void DrawPolyline(Image& image, const std::vector<glm::vec2>& points, float width, const Colour& colour,
                  bool closed) {
  if (points.size() < 2) return;
  glm::vec2 lo = points[0], hi = points[0];
  for (const glm::vec2& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float half = width * 0.5f;
  // One pass over the union, so joints are not blended twice.
  FillDistance(image, lo - half, hi + half, [&](glm::vec2 p) {
    float nearest = 1e30f;
    // A closed line has one more segment, from the last point back to the first: three points give
    // segments 0-1, 1-2 and 2-0, the modulo below supplying the final 0.
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      nearest = std::min(nearest, SegmentDistance(p, points[i], points[(i + 1) % points.size()]));
    }
    return nearest - half;
  }, colour);
}

void AddNoise(Image& image, float amount, float cellSize, uint32_t seed, int octaves, bool tileable) {
  const float cell = std::max(cellSize, 1.0f);
  // A tileable noise needs whole lattice cells across the picture.
  const int periodX = tileable ? std::max(1, static_cast<int>(std::round(static_cast<float>(image.width) / cell))) : 0;
  // The cell size is stretched so that a whole number of cells spans the width: width 100 and cell
  // 30 give 3 periods and a scale of 0.03. Column 100 would then land on lattice index 3, which
  // wraps to 0. Without tiling the period is 0, which turns wrapping off.
  const float scaleX = tileable ? static_cast<float>(periodX) / static_cast<float>(image.width) : 1.0f / cell;
  const float scaleY = tileable ? static_cast<float>(periodX) / static_cast<float>(image.width) : 1.0f / cell;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float n = FractalNoise(static_cast<float>(x) * scaleX, static_cast<float>(y) * scaleY, seed, octaves,
                                   0.5f, periodX);
      Colour c = FromPixel(image.Pixel(x, y));
      // Noise of 0.5 leaves the pixel unchanged; with amount 0.4, noise 0 gives a factor of 0.8
      // and noise 0.9 gives 1.16.
      c = Shade(c, 1.0f + amount * (n - 0.5f));
      image.SetPixel(x, y, ToPixel(c));
    }
  }
}

void Blit(Image& destination, const Image& source, int x, int y, int width, int height) {
  if (source.Empty() || width <= 0 || height <= 0) return;
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      // Maps pixel centres to pixel centres, hence the half-pixel shifts. Scaling 2 pixels to 4,
      // dx = 1 gives 1.5 * 2 / 4 - 0.5 = 0.25, a quarter of the way from source pixel 0 to 1.
      const float sx = (static_cast<float>(dx) + 0.5f) * static_cast<float>(source.width) / static_cast<float>(width) - 0.5f;
      const float sy = (static_cast<float>(dy) + 0.5f) * static_cast<float>(source.height) / static_cast<float>(height) - 0.5f;
      // At the border sx can be negative, such as -0.25 for dx = 0 in that case; the index is held
      // at 0 and the fraction at 0, so the edge pixel is repeated.
      const int ix = std::clamp(static_cast<int>(std::floor(sx)), 0, source.width - 1);
      const int iy = std::clamp(static_cast<int>(std::floor(sy)), 0, source.height - 1);
      const int jx = std::min(ix + 1, source.width - 1);
      const int jy = std::min(iy + 1, source.height - 1);
      const float fx = Clamp01(sx - static_cast<float>(ix));
      const float fy = Clamp01(sy - static_cast<float>(iy));
      const Colour top = glm::mix(FromPixel(source.Pixel(ix, iy)), FromPixel(source.Pixel(jx, iy)), fx);
      const Colour bottom = glm::mix(FromPixel(source.Pixel(ix, jy)), FromPixel(source.Pixel(jx, jy)), fx);
      // Parts of the target rectangle that fall outside the destination are dropped by BlendPixel,
      // so x and y may be negative.
      BlendPixel(destination, x + dx, y + dy, glm::mix(top, bottom, fy));
    }
  }
}

float TextWidth(const FontAtlas& atlas, std::string_view text, float scale) {
  float pen = 0.0f;
  // The loop has no step of its own because NextCharacter moves i. Decoding and advances must
  // match those in StampText, or measured and drawn widths drift apart.
  for (size_t i = 0; i < text.size();) pen += static_cast<float>(atlas.Glyph(NextCharacter(text, i)).advance) * scale;
  return pen;
}

float StampText(Image& image, const FontAtlas& atlas, std::string_view text, glm::vec2 topLeft, float scale,
                const Colour& colour) {
  // Glyphs are placed from the baseline and y grows downwards: with top 10, ascent 12 and scale 2
  // the baseline is 34, and a glyph with bearing.y 9 starts at 34 - 18 = 16.
  const float baseline = topLeft.y + static_cast<float>(atlas.ascent) * scale;
  float pen = topLeft.x;
  for (size_t i = 0; i < text.size();) {
    const GlyphMetrics& g = atlas.Glyph(NextCharacter(text, i));
    const float left = pen + static_cast<float>(g.bearing.x) * scale;
    const float top = baseline - static_cast<float>(g.bearing.y) * scale;
    // Rounding up keeps a partly filled last column. Its sample can then fall past the glyph,
    // which the clamps below prevent: size 5 at scale 0.5 gives 3 columns, and the last one
    // samples 2.5 / 0.5 = 5, held to 4.
    const int w = static_cast<int>(std::ceil(static_cast<float>(g.size.x) * scale));
    const int h = static_cast<int>(std::ceil(static_cast<float>(g.size.y) * scale));
    for (int dy = 0; dy < h && g.size.y > 0; ++dy) {
      for (int dx = 0; dx < w && g.size.x > 0; ++dx) {
        // Nearest glyph sample of the pixel's centre.
        const int gx = std::min(g.size.x - 1, static_cast<int>((static_cast<float>(dx) + 0.5f) / scale));
        const int gy = std::min(g.size.y - 1, static_cast<int>((static_cast<float>(dy) + 0.5f) / scale));
        // Only the atlas alpha is read, as coverage; the visible colour comes from the caller.
        const float coverage = static_cast<float>(atlas.image.Pixel(g.atlasPos.x + gx, g.atlasPos.y + gy).a) / 255.0f;
        BlendPixel(image, static_cast<int>(std::floor(left)) + dx, static_cast<int>(std::floor(top)) + dy, colour,
                   coverage);
      }
    }
    // The pen stays fractional and only the stamping position is floored, so rounding errors do
    // not add up along the text. Glyphs without pixels, whose loops do nothing, still advance it.
    pen += static_cast<float>(g.advance) * scale;
  }
  return pen - topLeft.x;
}

}  // namespace kvr::content
