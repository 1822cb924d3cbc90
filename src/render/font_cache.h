// Glyph atlases of the HUD texts' fonts on the GPU, one per family, pixel size and weight, made on
// first use and let go when no text has drawn with them for a while. Texts are measured in the
// atlas of their font size and drawn from one rasterised at the size they show, so a large title
// is as sharp as small print; an atlas of a large size holds only the characters drawn at it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/font.h"
#include "render/gl_objects.h"
#include "render/texture_cache.h"

namespace kvr {

struct FontEntry {
  FontAtlas atlas;      // metrics and the picture (kept for layout)
  GpuTexture texture;   // the picture on the GPU, linear filtering, clamped
  std::u32string characters;  // a partial atlas's characters asked for, sorted (a full one: empty)
  uint64_t revision = 0;      // changes whenever the atlas is made again, so layouts over it are redone
  uint64_t lastUsed = 0;      // the frame that last asked for it
};

class FontCache {
 public:
  // Largest em size rendered, pixels; larger texts are stretched from it.
  static constexpr int kLargestPixelSize = 512;
  // Up to this em size an atlas holds every character; above, only those drawn at its size.
  static constexpr int kLargestFullAtlas = 64;
  // Frames an atlas no text asked for is kept, so a page shown again soon finds its sizes.
  static constexpr uint64_t kFramesKeptUnused = 300;

  explicit FontCache(GlObjects& gl) : gl_(gl) {}
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The atlas of every character of the family (found through FindFontFile, with its fallbacks)
  // at pixelSize (clamped to 1..512); nullptr when no font can be loaded, which is reported once
  // on stderr. Marks it used in the frame.
  const FontEntry* Find(const std::string& family, int pixelSize, bool bold, uint64_t frame = 0);
  // The atlas to draw texts from at pixelSize: the full one up to kLargestFullAtlas, above it one
  // of the characters asked for at that size. Given a text, the atlas is made again with the
  // text's characters when it lacks one. Marks it used in the frame.
  const FontEntry* Pictures(const std::string& family, int pixelSize, bool bold, uint64_t frame,
                            const std::string* text = nullptr);
  // Atlases made again for a new character since the renderer started; when it moves within a
  // frame, texts laid out earlier in the frame over that atlas must be laid out again.
  uint64_t Remakes() const { return remakes_; }
  // Lets go of the atlases no text asked for in the last kFramesKeptUnused frames.
  void EndFrame(uint64_t frame);
  void ReleaseAll();
  int Count() const;

 private:
  // By family, pixel size, bold and whether partial.
  using Key = std::tuple<std::string, int, bool, bool>;
  // Fills the entry with the atlas of the characters (all when empty); a failure leaves it without
  // a texture and is reported.
  void Make(const Key& key, FontEntry* entry);
  // The family's font file, asked of fontconfig once; "" when none is installed.
  const std::string& FontFile(const std::string& family, bool bold);

  GlObjects& gl_;
  // An entry whose texture name is 0 remembers a failure.
  std::map<Key, FontEntry, std::less<>> entries_;
  std::map<std::tuple<std::string, bool>, std::string, std::less<>> files_;
  uint64_t revisions_ = 0;
  uint64_t remakes_ = 0;
};

}  // namespace kvr
