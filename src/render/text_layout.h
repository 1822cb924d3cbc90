// Where the glyphs of a HUD text go on the screen: lines, alignment, layout and scale over a
// font atlas's metrics. Plain arithmetic, no GL.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/font.h"
#include "scene/sprites.h"

namespace kvr {

// One glyph to draw.
struct GlyphQuad {
  glm::vec2 screenMin{0.0f};  // top-left, pixels from the view's top-left (y down)
  glm::vec2 screenMax{0.0f};  // bottom-right
  glm::vec2 atlasMin{0.0f};   // top-left in the atlas, fractions of its size from its top-left
  glm::vec2 atlasMax{0.0f};
};

// The pen's travel over one line, font pixels.
int LineAdvance(const FontAtlas& atlas, std::u32string_view line);

// Where a text's glyph pictures come from: an atlas of the face rasterised at the size the text is
// drawn (or the measuring atlas itself), and the screen pixels per atlas pixel.
struct GlyphPictures {
  const FontAtlas* atlas = nullptr;
  glm::vec2 scale{1.0f};
};

// The em size in pixels at which to rasterise a text of fontSize drawn at scale, and the screen
// pixels per pixel of that rendering: 1 across the lines when the size is a whole number of
// pixels away from the drawn one, so the glyphs land texel for texel and stay sharp. A scale of
// zero or less keeps the font size, stretched.
struct PictureSize {
  int pixelSize = 1;
  glm::vec2 scale{1.0f};
};
PictureSize PictureSizeFor(int fontSize, glm::vec2 scale, int largest);

// The glyphs of the text's lines (TGLHUDText::Lines) placed at anchor (the text's absolute x, y in
// pixels) and scaled by scale (the text's scale x, y). Alignment puts anchor.x at each line's
// left end, centre or right end; Layout puts anchor.y at the block's top, middle or bottom. Lines
// are the atlas's line height apart. Each line starts on a whole pixel so unscaled text is crisp.
// Appends to *out; blanks give no quad, nor do glyphs wholly outside the view (0, 0) .. viewSize,
// so a text costs what of it is shown.
void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, glm::vec2 anchor, glm::vec2 scale,
                   std::vector<GlyphQuad>* out,
                   glm::vec2 viewSize = glm::vec2(std::numeric_limits<float>::infinity()));
// The same, the pens, lines and widths from the measuring atlas at scale, the glyphs drawn from
// pictures: each picture stands on its pen by its own bearing, on a whole pixel.
void LayoutHudText(const TGLHUDText& text, const FontAtlas& metrics, const GlyphPictures& pictures, glm::vec2 anchor,
                   glm::vec2 scale, std::vector<GlyphQuad>* out,
                   glm::vec2 viewSize = glm::vec2(std::numeric_limits<float>::infinity()));

}  // namespace kvr
