// HUD text layout: alignment, layout, scale, line breaks and characters the atlas lacks.
#include "render/text_layout.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// An atlas of 10-pixel-wide glyphs (8 x 12 pictures) for A, B and ?, a blank space, ascent 12, lines 16 apart.
FontAtlas SmallAtlas() {
  FontAtlas atlas;
  atlas.image = Image(64, 32);
  atlas.ascent = 12;
  atlas.lineHeight = 16;
  int x = 0;
  for (char32_t c : {U'A', U'B', U'?'}) {
    GlyphMetrics glyph;
    glyph.atlasPos = glm::ivec2(x, 0);
    glyph.size = glm::ivec2(8, 12);
    glyph.bearing = glm::ivec2(1, 12);
    glyph.advance = 10;
    atlas.glyphs[c] = glyph;
    x += 16;
  }
  GlyphMetrics space;
  space.advance = 10;
  atlas.glyphs[U' '] = space;
  return atlas;
}

std::vector<GlyphQuad> Layout(const std::string& text, TGLTextAlignment alignment, TGLTextLayout layout,
                              glm::vec2 scale = glm::vec2(1.0f)) {
  TGLHUDText hud;
  hud.Text = text;
  hud.Alignment = alignment;
  hud.Layout = layout;
  std::vector<GlyphQuad> quads;
  LayoutHudText(hud, SmallAtlas(), glm::vec2(100.0f, 50.0f), scale, &quads);
  return quads;
}

TEST(TextLayout, AnchorsEachLineAndTheBlockAsAligned) {
  struct Case {
    TGLTextAlignment alignment;
    TGLTextLayout layout;
    glm::vec2 firstGlyph;   // top-left of "A" on the first line
    glm::vec2 secondLine;   // top-left of "B" alone on the second line
  };
  // "AB A" is 40 pixels wide, "B" 10; two lines make a 32-pixel block.
  const Case cases[] = {
      {TGLTextAlignment::Left, TGLTextLayout::Top, {101, 50}, {101, 66}},
      {TGLTextAlignment::Center, TGLTextLayout::Top, {81, 50}, {96, 66}},
      {TGLTextAlignment::Right, TGLTextLayout::Top, {61, 50}, {91, 66}},
      {TGLTextAlignment::Left, TGLTextLayout::Center, {101, 34}, {101, 50}},
      {TGLTextAlignment::Left, TGLTextLayout::Bottom, {101, 18}, {101, 34}},
  };
  for (const Case& c : cases) {
    const std::vector<GlyphQuad> quads = Layout("AB A\rB", c.alignment, c.layout);
    ASSERT_EQ(quads.size(), 4u);  // the blank has no picture
    EXPECT_EQ(quads[0].screenMin, c.firstGlyph) << static_cast<int>(c.alignment) << static_cast<int>(c.layout);
    EXPECT_EQ(quads[3].screenMin, c.secondLine) << static_cast<int>(c.alignment) << static_cast<int>(c.layout);
    EXPECT_EQ(quads[0].screenMax - quads[0].screenMin, glm::vec2(8, 12));
  }
}

TEST(TextLayout, ScaleStretchesGlyphsAndSpacingAndUnknownCharactersShowTheQuestionMark) {
  const std::vector<GlyphQuad> quads = Layout("Aé\nB", TGLTextAlignment::Left, TGLTextLayout::Top, glm::vec2(2.0f, 0.5f));
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].screenMin, glm::vec2(102, 50));
  EXPECT_EQ(quads[0].screenMax, glm::vec2(118, 56));
  // "é" is not in this atlas: the "?" glyph, one advance (20 pixels scaled) on.
  EXPECT_EQ(quads[1].screenMin.x, 122.0f);
  EXPECT_EQ(quads[1].atlasMin, glm::vec2(32.0f / 64.0f, 0.0f));
  EXPECT_EQ(quads[1].atlasMax, glm::vec2(40.0f / 64.0f, 12.0f / 32.0f));
  EXPECT_EQ(quads[2].screenMin, glm::vec2(102, 58));  // the next line, 8 scaled pixels down
}

TEST(TextLayout, GlyphsWhollyOutsideTheViewGiveNoQuad) {
  // "AAAA" from x 100: glyphs at 101..109, 111..119, 121..129, 131..139; the line's glyphs span
  // y 50..62, with lines 16 apart.
  const struct {
    const char* what;
    std::string text;
    glm::vec2 viewSize;
    size_t quads;
  } cases[] = {
    {"all inside", "AAAA", {200, 100}, 4},
    {"cut at the right: a glyph partly inside stays", "AAAA", {115, 100}, 2},
    {"right of the view", "AAAA", {100, 100}, 0},
    {"below the view", "AAAA", {200, 49}, 0},
    {"lines below the view are left out", "A\rA\rA\rA\rA", {200, 70}, 2},
  };
  for (const auto& c : cases) {
    TGLHUDText hud;
    hud.Text = c.text;
    std::vector<GlyphQuad> quads;
    LayoutHudText(hud, SmallAtlas(), glm::vec2(100.0f, 50.0f), glm::vec2(1.0f), &quads, c.viewSize);
    EXPECT_EQ(quads.size(), c.quads) << c.what;
  }
}

}  // namespace
}  // namespace kvr
