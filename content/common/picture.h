// Procedural pictures: fills, gradients, blending and antialiased shapes and lines drawn into a
// platform Image, plus text stamped from a font atlas. Colours are glm::vec4 with channels 0..1.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace kvr {
struct FontAtlas;
}

namespace kvr::content {

using Colour = glm::vec4;  // red, green, blue, alpha; 0..1

// A colour from 0..255 channels.
Colour Rgb(int red, int green, int blue, int alpha = 255);
// The colour as a pixel (clamped and rounded).
glm::u8vec4 ToPixel(const Colour& colour);
Colour FromPixel(glm::u8vec4 pixel);
// Brightness scaled (alpha kept).
Colour Shade(const Colour& colour, float factor);
// From a at t = 0 to b at t = 1, every channel; t is held to 0..1.
Colour Mix(const Colour& a, const Colour& b, float t);

// Every pixel := colour (no blending).
void Fill(Image& image, const Colour& colour);
// Every pixel := shader(x + 0.5, y + 0.5, current colour): the general per-pixel painter.
void Paint(Image& image, const std::function<Colour(float x, float y, const Colour& old)>& shader);
// `colour` laid over one pixel with its alpha times coverage (0..1); outside pixels are ignored.
void BlendPixel(Image& image, int x, int y, const Colour& colour, float coverage = 1.0f);

// From `from` at point a to `to` at point b, constant across; blended over what is there.
void LinearGradient(Image& image, glm::vec2 a, glm::vec2 b, const Colour& from, const Colour& to);
// From `inner` at the centre to `outer` at the radius and beyond.
void RadialGradient(Image& image, glm::vec2 centre, float radius, const Colour& inner, const Colour& outer);

// Shapes, antialiased over one pixel, in pixel coordinates (x right, y down; a pixel's centre is
// at +0.5). Each is blended over the picture.
// The general form: coverage from a signed distance (negative inside) over a bounding box.
void FillDistance(Image& image, glm::vec2 boxMin, glm::vec2 boxMax,
                  const std::function<float(glm::vec2)>& signedDistance, const Colour& colour);
void FillRect(Image& image, glm::vec2 min, glm::vec2 max, const Colour& colour);
void FillRoundedRect(Image& image, glm::vec2 min, glm::vec2 max, float radius, const Colour& colour);
void FillCircle(Image& image, glm::vec2 centre, float radius, const Colour& colour);
void FillEllipse(Image& image, glm::vec2 centre, glm::vec2 radii, const Colour& colour);
void DrawRing(Image& image, glm::vec2 centre, float radius, float width, const Colour& colour);
// A simple polygon (either winding, convex or not).
void FillPolygon(Image& image, const std::vector<glm::vec2>& points, const Colour& colour);
// A line `width` wide with round ends.
void DrawLine(Image& image, glm::vec2 a, glm::vec2 b, float width, const Colour& colour);
void DrawPolyline(Image& image, const std::vector<glm::vec2>& points, float width, const Colour& colour,
                  bool closed = false);

// Brightness wobble: each pixel's colour times 1 + amount x (noise - 0.5), fractal noise of
// `cellSize` pixels; with tileable the noise repeats across the picture's edges.
void AddNoise(Image& image, float amount, float cellSize, uint32_t seed, int octaves = 3,
              bool tileable = false);

// The source picture laid over the destination with its top-left corner at (x, y), scaled to
// width x height (bilinear), blended by its alpha.
void Blit(Image& destination, const Image& source, int x, int y, int width, int height);

// Text in UTF-8 stamped with the atlas's glyph coverage, scaled; (x, y) is the top-left of the
// first line. Returns the width drawn in pixels.
float StampText(Image& image, const FontAtlas& atlas, std::string_view text, glm::vec2 topLeft,
                float scale, const Colour& colour);
// The width StampText would draw.
float TextWidth(const FontAtlas& atlas, std::string_view text, float scale);

}  // namespace kvr::content
