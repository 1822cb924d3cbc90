// Glyph atlases of the HUD texts' fonts on the GPU, one per family, pixel size and weight, made on
// first use and kept for the renderer's life (a game uses a handful).
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/font.h"
#include "render/gl_objects.h"
#include "render/texture_cache.h"

namespace kvr {

struct FontEntry {
  FontAtlas atlas;      // metrics and the picture (kept for layout)
  GpuTexture texture;   // the picture on the GPU, linear filtering, clamped
};

class FontCache {
 public:
  explicit FontCache(GlObjects& gl) : gl_(gl) {}
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The atlas of the family (found through FindFontFile, with its fallbacks) at pixelSize
  // (clamped to 1..512); nullptr when no font can be loaded, which is reported once on stderr.
  const FontEntry* Find(const std::string& family, int pixelSize, bool bold);
  void ReleaseAll();
  int Count() const;

 private:
  GlObjects& gl_;
  // By family, pixel size and bold. An entry whose texture name is 0 remembers a failure.
  std::map<std::tuple<std::string, int, bool>, FontEntry, std::less<>> entries_;
};

}  // namespace kvr
