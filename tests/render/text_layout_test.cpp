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

// The same glyphs rendered at twice the size: 16 x 24 pictures, bearing (2, 24), in a 128 x 64 atlas.
FontAtlas DoubleAtlas() {
  FontAtlas atlas;
  atlas.image = Image(128, 64);
  atlas.ascent = 24;
  atlas.lineHeight = 32;
  int x = 0;
  for (char32_t c : {U'A', U'B', U'?'}) {
    GlyphMetrics glyph;
    glyph.atlasPos = glm::ivec2(x, 8);
    glyph.size = glm::ivec2(16, 24);
    glyph.bearing = glm::ivec2(2, 24);
    glyph.advance = 21;  // rounded otherwise than twice the small one's: not used for placing
    atlas.glyphs[c] = glyph;
    x += 32;
  }
  return atlas;
}

TEST(TextLayout, GlyphsDrawnFromALargerRenderingKeepTheMeasuredPensAndLandOnWholePixels) {
  const FontAtlas small = SmallAtlas();
  const FontAtlas large = DoubleAtlas();
  const struct {
    const char* what;
    float scale;             // the text's, over the small atlas
    glm::vec2 secondGlyph;   // top-left of "B" in "AB"
    glm::vec2 secondLine;    // top-left of "A" on the next line
  } cases[] = {
      // Pens 100 and 120, baseline 50 + 24; the next line 32 down.
      {"twice the size", 2.0f, {122, 50}, {102, 82}},
      // Pens 100 and 121; baseline 50 + 25.2; the next line 33.6 down (rounded to 84).
      {"a little more", 2.1f, {123, 51}, {102, 85}},
  };
  for (const auto& c : cases) {
    TGLHUDText hud;
    hud.Text = "AB\ré";
    std::vector<GlyphQuad> quads;
    LayoutHudText(hud, small, GlyphPictures{&large, glm::vec2(1.0f)}, glm::vec2(100.0f, 50.0f),
                  glm::vec2(c.scale), &quads);
    ASSERT_EQ(quads.size(), 3u) << c.what;
    EXPECT_EQ(quads[1].screenMin, c.secondGlyph) << c.what;
    // Texel for texel: each picture is its own size on the screen.
    EXPECT_EQ(quads[1].screenMax - quads[1].screenMin, glm::vec2(16, 24)) << c.what;
    EXPECT_EQ(quads[1].atlasMin, glm::vec2(32.0f / 128.0f, 8.0f / 64.0f)) << c.what;
    EXPECT_EQ(quads[1].atlasMax, glm::vec2(48.0f / 128.0f, 32.0f / 64.0f)) << c.what;
    // "é" is in neither: measured and drawn as "?".
    EXPECT_EQ(quads[2].screenMin, c.secondLine) << c.what;
    EXPECT_EQ(quads[2].atlasMin.x, 64.0f / 128.0f) << c.what;
  }
}

TEST(TextLayout, TextsAreRasterisedAtTheSizeTheyAreDrawn) {
  const struct {
    const char* what;
    glm::vec2 scale;
    int pixelSize;
    glm::vec2 pictureScale;
  } cases[] = {
      {"unscaled", {1, 1}, 16, {1, 1}},
      {"the menu title at 1600 pixels across", {6, 6}, 96, {1, 1}},
      {"between whole pixels: drawn texel for texel", {1.1f, 1.1f}, 18, {1, 1}},
      {"stretched across: the height decides", {2, 1}, 16, {2, 1}},
      {"beyond the largest size: stretched from it", {40, 40}, 512, {1.25f, 1.25f}},
      {"below a pixel: one pixel, shrunk", {0.01f, 0.01f}, 1, {0.16f, 0.16f}},
      {"no scale: the font size, shrunk to nothing", {0, 0}, 16, {0, 0}},
  };
  for (const auto& c : cases) {
    const PictureSize size = PictureSizeFor(16, c.scale, 512);
    EXPECT_EQ(size.pixelSize, c.pixelSize) << c.what;
    EXPECT_NEAR(size.scale.x, c.pictureScale.x, 1e-5f) << c.what;
    EXPECT_NEAR(size.scale.y, c.pictureScale.y, 1e-5f) << c.what;
  }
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
