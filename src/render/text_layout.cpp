// HUD text layout: line widths and glyph placement.
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

namespace kvr {

// Places HUD text by measuring with one font atlas and drawing from another that may be rasterised
// at a different size. LineAdvance gives widths in the measuring atlas's pixels, PictureSizeFor
// picks the size and scale for the drawing atlas, and LayoutHudText walks the lines and
// characters, appending screen and atlas rectangles. The two atlases meet at the pen: travel comes
// from the first, shape from the second.
int LineAdvance(const FontAtlas& atlas, std::u32string_view line) {
  int advance = 0;
  for (char32_t c : line) advance += atlas.Glyph(c).advance;
  return advance;
}

namespace {

// Whether the span a .. b (in either order) reaches into 0 .. size.
bool Overlaps(float a, float b, float size) { return std::max(a, b) >= 0.0f && std::min(a, b) <= size; }

}  // namespace

PictureSize PictureSizeFor(int fontSize, glm::vec2 scale, int largest) {
  PictureSize picture;
  // Written as negated tests so that a NaN scale takes this branch too.
  if (!(scale.y > 0.0f) || !(scale.x > 0.0f)) {
    picture.pixelSize = std::clamp(fontSize, 1, largest);
    picture.scale = scale * static_cast<float>(fontSize) / static_cast<float>(picture.pixelSize);
    return picture;
  }
  const float drawn = static_cast<float>(fontSize) * scale.y;
  const float rounded = std::round(drawn);
  picture.pixelSize = static_cast<int>(std::clamp(rounded, 1.0f, static_cast<float>(largest)));
  picture.scale = scale * static_cast<float>(fontSize) / static_cast<float>(picture.pixelSize);
  // Skipped when the clamp changed the size, as the picture must then be stretched. Otherwise y
  // becomes 1 and x keeps its ratio to y: size 15 at scale 1.1 is drawn at 16.5, rasterised at 17,
  // and its scale of 16.5 / 17 becomes 1, so the text grows slightly to fit whole pixels.
  if (static_cast<float>(picture.pixelSize) == rounded) picture.scale /= picture.scale.y;
  return picture;
}

void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, glm::vec2 anchor, glm::vec2 scale,
                   std::vector<GlyphQuad>* out, glm::vec2 viewSize) {
  LayoutHudText(text, atlas, GlyphPictures{&atlas, scale}, anchor, scale, out, viewSize);
}

void LayoutHudText(const TGLHUDText& text, const FontAtlas& atlas, const GlyphPictures& pictures, glm::vec2 anchor,
                   glm::vec2 scale, std::vector<GlyphQuad>* out, glm::vec2 viewSize) {
  if (atlas.image.Empty() || pictures.atlas == nullptr || pictures.atlas->image.Empty()) return;
  const std::vector<std::string> lines = text.Lines();
  const float lineHeight = static_cast<float>(atlas.lineHeight) * scale.y;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = anchor.y;
  // Three lines of 20 pixels centred on y = 100 start at 100 - 30 = 70.
  if (text.Layout == TGLTextLayout::Center) top -= 0.5f * blockHeight;
  if (text.Layout == TGLTextLayout::Bottom) top -= blockHeight;
  const FontAtlas& drawn = *pictures.atlas;
  const glm::vec2 atlasSize(static_cast<float>(drawn.image.width), static_cast<float>(drawn.image.height));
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
    // The line's top is rounded, not the baseline, which may stay fractional under a scaled
    // ascent; the rounding of screenMin settles that for each glyph.
    const float baseline = std::round(top + lineHeight * static_cast<float>(k)) + static_cast<float>(atlas.ascent) * scale.y;
    for (char32_t c : characters) {
      const GlyphMetrics& glyph = atlas.Glyph(c);
      // A character the measuring atlas lacks is measured as "?" and drawn as one.
      const GlyphMetrics& picture = drawn.Glyph(atlas.glyphs.count(c) != 0 ? c : U'?');
      // Blanks have no picture and only move the pen.
      if (picture.size.x > 0 && picture.size.y > 0) {
        GlyphQuad quad;
        quad.screenMin = glm::round(glm::vec2(pen + static_cast<float>(picture.bearing.x) * pictures.scale.x,
                                              baseline - static_cast<float>(picture.bearing.y) * pictures.scale.y));
        quad.screenMax = quad.screenMin + glm::vec2(picture.size) * pictures.scale;
        quad.atlasMin = glm::vec2(picture.atlasPos) / atlasSize;
        quad.atlasMax = glm::vec2(picture.atlasPos + picture.size) / atlasSize;
        if (Overlaps(quad.screenMin.x, quad.screenMax.x, viewSize.x) &&
            Overlaps(quad.screenMin.y, quad.screenMax.y, viewSize.y)) {
          out->push_back(quad);
        }
      }
      // The pen moves by the measuring atlas's advance, even past glyphs left out, so the line
      // fills the width its alignment was worked out from. It is not rounded here, so rounding
      // errors do not add up along the line.
      pen += static_cast<float>(glyph.advance) * scale.x;
    }
  }
}

}  // namespace kvr
