// The HUD fonts' atlases on the GPU: a large size holds only the characters drawn at it and is
// made again for a new one; atlases no text asked for in a while are let go.
#include "render/font_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "gl_test.h"

namespace kvr {
namespace {

constexpr const char* kFamily = "Comic Sans MS";
constexpr int kLarge = FontCache::kLargestFullAtlas + 32;

class FontCacheTest : public test::GlTest {
 protected:
  GlObjects gl_;
};

TEST_F(FontCacheTest, ALargeSizeHoldsTheCharactersDrawnAtItAndGrowsForANewOne) {
  if (IsSkipped()) return;
  FontCache fonts(gl_);
  const std::string title = "KVR";
  const FontEntry* first = fonts.Pictures(kFamily, kLarge, true, 1, &title);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->atlas.glyphs.size(), 4u);  // and "?"
  const uint64_t revision = first->revision;
  const uint64_t remakes = fonts.Remakes();

  const struct {
    const char* what;
    std::string text;
    bool remade;
    size_t glyphs;
  } steps[] = {
      {"the same text", "KVR", false, 4},
      {"fewer of the same characters", "RK", false, 4},
      {"a new character", "GO!", true, 7},
      {"the line breaks of a text are no characters", "GO\r\nKVR", false, 7},
  };
  uint64_t lastRevision = revision;
  for (const auto& step : steps) {
    const FontEntry* entry = fonts.Pictures(kFamily, kLarge, true, 2, &step.text);
    ASSERT_EQ(entry, first) << step.what;  // one atlas per size, made again in place
    EXPECT_EQ(entry->revision != lastRevision, step.remade) << step.what;
    EXPECT_EQ(entry->atlas.glyphs.size(), step.glyphs) << step.what;
    lastRevision = entry->revision;
  }
  EXPECT_EQ(fonts.Remakes(), remakes + 1);
  // Asked for without a text, the atlas is as it is.
  EXPECT_EQ(fonts.Pictures(kFamily, kLarge, true, 3)->revision, lastRevision);
  // A small size draws from the full atlas of its size, whatever the text.
  const FontEntry* small = fonts.Pictures(kFamily, FontCache::kLargestFullAtlas, true, 3, &title);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small, fonts.Find(kFamily, FontCache::kLargestFullAtlas, true, 3));
  EXPECT_GT(small->atlas.glyphs.size(), 200u);
  EXPECT_EQ(fonts.Count(), 2);
  fonts.ReleaseAll();
  EXPECT_EQ(gl_.Counts().textures, 0);
}

TEST_F(FontCacheTest, AtlasesNoTextAskedForInAWhileAreLetGo) {
  if (IsSkipped()) return;
  FontCache fonts(gl_);
  const std::string text = "Lap 1/3";
  fonts.Find(kFamily, 16, true, 1);
  fonts.Pictures(kFamily, kLarge, true, 1, &text);
  fonts.Find(kFamily, 24, true, 1);
  const uint64_t last = 1 + FontCache::kFramesKeptUnused;
  for (uint64_t frame = 2; frame <= last + 1; ++frame) {
    fonts.Find(kFamily, 16, true, frame);  // still drawn with
    fonts.EndFrame(frame);
    if (frame == last) {
      EXPECT_EQ(fonts.Count(), 3) << "kept for a while";
    }
  }
  EXPECT_EQ(fonts.Count(), 1);
  EXPECT_EQ(gl_.Counts().textures, 1);
  // One let go is made again when a text asks for it.
  EXPECT_NE(fonts.Pictures(kFamily, kLarge, true, last + 2, &text), nullptr);
  EXPECT_EQ(fonts.Count(), 2);
  fonts.ReleaseAll();
  EXPECT_EQ(gl_.Counts().textures, 0);
}

}  // namespace
}  // namespace kvr
