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

// The glyphs of the text's lines (TGLHUDText::Lines) placed at anchor (the text's absolute x, y in
// pixels) and scaled by scale (the text's scale x, y). Alignment puts anchor.x at each line's
// left end, centre or right end; Layout puts anchor.y at the block's top, middle or bottom. Lines
// are the atlas's line height apart. Each line starts on a whole pixel so unscaled text is crisp.
// Appends to *out; blanks give no quad, nor do glyphs wholly outside the view (0, 0) .. viewSize,
// so a text costs what of it is shown.
void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, glm::vec2 anchor, glm::vec2 scale,
                   std::vector<GlyphQuad>* out,
                   glm::vec2 viewSize = glm::vec2(std::numeric_limits<float>::infinity()));

}  // namespace kvr
