// HUD text layout: UTF-8 decoding, line widths and glyph placement.
#include "render/text_layout.h"

#include <cmath>

namespace kvr {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

void DecodeUtf8(std::string_view text, std::u32string* out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    }
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not characters either.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    if (valid) {
      out->push_back(code);
      i += static_cast<size_t>(length);
    } else {
      out->push_back(kReplacementCharacter);
      ++i;
    }
  }
}

int LineAdvance(const FontAtlas& atlas, std::u32string_view line) {
  int advance = 0;
  for (char32_t c : line) advance += atlas.Glyph(c).advance;
  return advance;
}

void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, glm::vec2 anchor, glm::vec2 scale,
                   std::vector<GlyphQuad>* out) {
  if (atlas.image.Empty()) return;
  const std::vector<std::string> lines = text.Lines();
  const float lineHeight = static_cast<float>(atlas.lineHeight) * scale.y;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = anchor.y;
  if (text.Layout == TGLTextLayout::Center) top -= 0.5f * blockHeight;
  if (text.Layout == TGLTextLayout::Bottom) top -= blockHeight;
  const glm::vec2 atlasSize(static_cast<float>(atlas.image.width), static_cast<float>(atlas.image.height));
  std::u32string characters;
  for (size_t k = 0; k < lines.size(); ++k) {
    DecodeUtf8(lines[k], &characters);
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
        out->push_back(quad);
      }
      pen += static_cast<float>(glyph.advance) * scale.x;
    }
  }
}

}  // namespace kvr
