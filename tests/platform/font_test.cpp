// Font: finding faces by family, measuring text, and the glyph atlas the HUD texts draw with.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// Opens one face at one size and checks its measurements against each other and against the glyph
// atlas, so few expected numbers are written down. The path is looked up once for the suite, and
// each fixture test builds its own font from it. Text widths have to equal the sums of the atlas
// advances, which ties measuring to drawing. The atlas is then checked glyph by glyph for ink,
// placing and colour, and a partial atlas is held against the full one.
constexpr int kPixelSize = 24;

// The Czech letters, the rest of Windows-1250's characters beyond ASCII, and Latin-1's letters.
const char32_t kCzech[] = U"ěščřžýáíéúůďťňóĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ";
const char32_t kOtherWindows1250[] = U"ŚŤŹśťźŁĄŞŻłąşĽľżŔĂĹĆĘŃŐŰŢŕăĺćęńőűţ€„…‰‹›™ˇ˘˛˝";
const char32_t kLatin1Letters[] = U"ÀÂÆÇÈÊËÎÏÐÑÒÔÕÖØÙÛÜÞßàâæçèêëîïðñòôõöøùûüþÿ";

class FontTest : public testing::Test {
 protected:
  // Runs before the first fixture object exists, so path_ is filled by the time the initializer of
  // font_ reads it.
  static void SetUpTestSuite() { path_ = FindFontFile("Comic Sans MS", true); }
  static std::string path_;
  Font font_{path_, kPixelSize};
};
std::string FontTest::path_;

TEST(FindFontFile, FindsTheStandInOrAFallback) {
  const std::string comic = FindFontFile("Comic Sans MS", true);
  EXPECT_TRUE(std::filesystem::exists(comic));
  EXPECT_NE(comic.find("ComicNeue-Bold"), std::string::npos) << comic;

  // An unknown family still gives an existing file, and the bold flag survives the fallback.
  const std::string unknown = FindFontFile("No Such Family Anywhere", true);
  EXPECT_TRUE(std::filesystem::exists(unknown));
  EXPECT_EQ(std::filesystem::path(unknown).filename(), "DejaVuSans-Bold.ttf");

  const std::string regular = FindFontFile("DejaVu Sans", false);
  EXPECT_EQ(std::filesystem::path(regular).filename(), "DejaVuSans.ttf");
}

TEST_F(FontTest, WidthsGrowWithTextAndFollowTheGlyphs) {
  EXPECT_EQ(font_.TextWidth(""), 0);
  EXPECT_GT(font_.TextWidth("W"), font_.TextWidth("i"));
  EXPECT_LT(font_.TextWidth("Race"), font_.TextWidth("Race 1"));
  // Exact doubling leaves no room for kerning or for rounding over the whole string.
  EXPECT_EQ(font_.TextWidth("WW"), 2 * font_.TextWidth("W"));
  EXPECT_GT(font_.TextWidth("Řidič"), 0);
  // Characters the font does not cover are measured as "?", malformed UTF-8 too.
  EXPECT_EQ(font_.TextWidth("\xE2\x86\x92"), font_.TextWidth("?"));
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(font_.TextWidth("a\xFF"
                            "b"),
            font_.TextWidth("a?b"));
  // The widths are those the atlas draws with.
  const FontAtlas atlas = font_.BuildAtlas();
  EXPECT_EQ(font_.TextWidth("Závod"), atlas.Glyph(U'Z').advance + atlas.Glyph(U'á').advance +
                                          atlas.Glyph(U'v').advance + atlas.Glyph(U'o').advance +
                                          atlas.Glyph(U'd').advance);
}

TEST_F(FontTest, LineBreaksMakeLines) {
  const int height = font_.CharHeight();
  EXPECT_GE(height, kPixelSize);
  EXPECT_LT(height, 2 * kPixelSize);
  struct Case {
    const char* text;
    const char* widestLine;
    int lines;
  };
  // "\r\n" is one break and a lone "\r" or "\n" is one too. A break at the end opens another line:
  // "a", "bb", "", "ccc" and "" make 5. Empty text still has the height of one line.
  const Case cases[] = {
      {"Lap", "Lap", 1},
      {"", "", 1},
      {"Lap 1\r\nBest lap time", "Best lap time", 2},
      {"Best lap time\rLap", "Best lap time", 2},
      {"a\nbb\n\nccc\r\n", "ccc", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(font_.TextWidth(c.text), font_.TextWidth(c.widestLine));
    EXPECT_EQ(font_.TextHeight(c.text), c.lines * height);
  }
}

TEST_F(FontTest, AtlasHoldsEveryLetterWithInk) {
  const FontAtlas atlas = font_.BuildAtlas();
  EXPECT_EQ(atlas.lineHeight, font_.CharHeight());
  EXPECT_GT(atlas.ascent, 0);
  // Sums alpha over the glyph's rectangle, so a blank gives 0. A character missing from the atlas
  // makes at() throw, which is why the optional ones below are counted first.
  auto coverage = [&](char32_t c) {
    const GlyphMetrics& g = atlas.glyphs.at(c);
    int sum = 0;
    for (int y = 0; y < g.size.y; ++y) {
      for (int x = 0; x < g.size.x; ++x)
        sum += atlas.image.Pixel(g.atlasPos.x + x, g.atlasPos.y + y).a;
    }
    return sum;
  };
  // The views end before the arrays' terminating zero, so it is not looked up as a letter.
  for (const std::u32string_view letters :
       {std::u32string_view(kCzech), std::u32string_view(kLatin1Letters)}) {
    for (char32_t c : letters) {
      SCOPED_TRACE(static_cast<uint32_t>(c));
      ASSERT_EQ(atlas.glyphs.count(c), 1u);
      EXPECT_GT(coverage(c), 0);
      EXPECT_GT(atlas.glyphs.at(c).advance, 0);
    }
  }
  // The rest of Windows-1250 is in the atlas wherever the face has it (Comic Neue lacks "Ţ").
  int covered = 0;
  for (char32_t c : std::u32string_view(kOtherWindows1250)) {
    if (atlas.glyphs.count(c) == 1) covered += coverage(c) > 0;
  }
  // The list has 45 characters, so at most four may be missing or without ink.
  EXPECT_GT(covered, 40);
  for (char32_t c = 33; c < 127; ++c) EXPECT_GT(coverage(c), 0) << static_cast<char>(c);
  EXPECT_EQ(atlas.glyphs.at(U' ').size, glm::ivec2(0, 0));
  EXPECT_GT(atlas.glyphs.at(U' ').advance, 0);
  // A character outside the atlas draws as "?".
  EXPECT_EQ(&atlas.Glyph(U'\u2192'), &atlas.glyphs.at(U'?'));

  // Glyphs lie inside the picture and never on each other; the picture is white throughout.
  std::vector<const GlyphMetrics*> placed;
  for (const auto& [character, g] : atlas.glyphs) {
    EXPECT_GE(g.atlasPos.x, 0);
    EXPECT_GE(g.atlasPos.y, 0);
    EXPECT_LE(g.atlasPos.x + g.size.x, atlas.image.width);
    EXPECT_LE(g.atlasPos.y + g.size.y, atlas.image.height);
    for (const GlyphMetrics* other : placed) {
      // Rectangles are half-open: a glyph at x 0 of width 10 and one at x 10 touch but are apart.
      // Being clear on one axis is enough.
      const bool apart = g.atlasPos.x + g.size.x <= other->atlasPos.x ||
                         other->atlasPos.x + other->size.x <= g.atlasPos.x ||
                         g.atlasPos.y + g.size.y <= other->atlasPos.y ||
                         other->atlasPos.y + other->size.y <= g.atlasPos.y;
      ASSERT_TRUE(apart) << "glyph " << static_cast<uint32_t>(character) << " overlaps another";
    }
    // Each glyph is tested against those before it, which covers every pair once. The pointers
    // stay good because the atlas is not changed meanwhile.
    placed.push_back(&g);
  }
  for (size_t i = 0; i < atlas.image.rgba.size(); i += 4) {
    // The AND is 255 only when red, green and blue all are; the shape is in alpha alone.
    ASSERT_EQ(atlas.image.rgba[i] & atlas.image.rgba[i + 1] & atlas.image.rgba[i + 2], 255);
  }
  SaveImagePng((test::TestOutputDir() / "font_atlas.png").string(), atlas.image);
}

TEST_F(FontTest, APartialAtlasHoldsTheAskedCharactersAsTheFullOneDrawsThem) {
  const FontAtlas full = font_.BuildAtlas();
  // "?" always comes along; a character outside the covered set ("→") is left out, as it is
  // drawn as "?"; a blank has no picture but is listed.
  const FontAtlas partial = Font(path_, kPixelSize, U"KVŘ →").BuildAtlas();
  // K, V, Ř, the blank and the added "?" make five.
  EXPECT_EQ(partial.glyphs.size(), 5u);
  EXPECT_EQ(partial.glyphs.count(U'\u2192'), 0u);
  EXPECT_EQ(partial.ascent, full.ascent);
  EXPECT_EQ(partial.lineHeight, full.lineHeight);
  for (char32_t c : U"KVŘ ?") {
    // Looping over the literal itself also visits its terminating zero.
    if (c == 0) continue;
    SCOPED_TRACE(static_cast<uint32_t>(c));
    ASSERT_EQ(partial.glyphs.count(c), 1u);
    // atlasPos is not compared, as a glyph may lie elsewhere in the smaller picture.
    EXPECT_EQ(partial.glyphs.at(c).size, full.glyphs.at(c).size);
    EXPECT_EQ(partial.glyphs.at(c).bearing, full.glyphs.at(c).bearing);
    EXPECT_EQ(partial.glyphs.at(c).advance, full.glyphs.at(c).advance);
  }
  EXPECT_LT(partial.image.rgba.size(), full.image.rgba.size() / 10);
}

TEST(Font, UnreadableFilesAreLoadErrors) {
  test::TempDir dir;
  // The constructor itself reads the file, so a missing file and one that is no font both fail
  // there, before anything is measured.
  EXPECT_THROW(Font(dir.File("missing.ttf"), kPixelSize), LoadError);
  EXPECT_THROW(Font(dir.Write("junk.ttf", "not a font"), kPixelSize), LoadError);
}

}  // namespace
}  // namespace kvr
