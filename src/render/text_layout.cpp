// HUD text layout: line widths and glyph placement.
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

namespace kvr {

int LineAdvance(const FontAtlas& atlas, std::u32string_view line) {
  int advance = 0;
  for (char32_t c : line) advance += atlas.Glyph(c).advance;
  return advance;
}

namespace {

// Whether the span a .. b (in either order) reaches into 0 .. size.
bool Overlaps(float a, float b, float size) { return std::max(a, b) >= 0.0f && std::min(a, b) <= size; }

}  // namespace

void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, glm::vec2 anchor, glm::vec2 scale,
                   std::vector<GlyphQuad>* out, glm::vec2 viewSize) {
  if (atlas.image.Empty()) return;
  const std::vector<std::string> lines = text.Lines();
  const float lineHeight = static_cast<float>(atlas.lineHeight) * scale.y;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = anchor.y;
  if (text.Layout == TGLTextLayout::Center) top -= 0.5f * blockHeight;
  if (text.Layout == TGLTextLayout::Bottom) top -= blockHeight;
  const glm::vec2 atlasSize(static_cast<float>(atlas.image.width), static_cast<float>(atlas.image.height));
  for (size_t k = 0; k < lines.size(); ++k) {
    // A line wholly above or below the view is left out before its characters are read; a line
    // height around it allows for glyphs that reach past their line.
    const float lineTop = top + lineHeight * static_cast<float>(k);
    if (!Overlaps(lineTop - lineHeight, lineTop + 2.0f * lineHeight, viewSize.y)) continue;
    const std::u32string characters = DecodeUtf8(lines[k]);
    const float width = static_cast<float>(LineAdvance(atlas, characters)) * scale.x;
    float left = anchor.x;
    if (text.Alignment == TGLTextAlignment::Center) left -= 0.5f * width;
    if (text.Alignment == TGLTextAlignment::Right) left -= width;
    float pen = std::round(left);
    const float baseline = std::round(top + lineHeight * static_cast<float>(k)) + static_cast<float>(atlas.ascent) * scale.y;
    for (char32_t c : characters) {
      const GlyphMetrics& glyph = atlas.Glyph(c);
      if (glyph.size.x > 0 && glyph.size.y > 0) {
        GlyphQuad quad;
        quad.screenMin = glm::vec2(pen + static_cast<float>(glyph.bearing.x) * scale.x,
                                   baseline - static_cast<float>(glyph.bearing.y) * scale.y);
        quad.screenMax = quad.screenMin + glm::vec2(glyph.size) * scale;
        quad.atlasMin = glm::vec2(glyph.atlasPos) / atlasSize;
        quad.atlasMax = glm::vec2(glyph.atlasPos + glyph.size) / atlasSize;
        if (Overlaps(quad.screenMin.x, quad.screenMax.x, viewSize.x) &&
            Overlaps(quad.screenMin.y, quad.screenMax.y, viewSize.y)) {
          out->push_back(quad);
        }
      }
      pen += static_cast<float>(glyph.advance) * scale.x;
    }
  }
}

}  // namespace kvr
