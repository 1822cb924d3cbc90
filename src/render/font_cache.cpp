// HUD font atlases: found by family, rendered by the platform's font, uploaded once.
#include "render/font_cache.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace kvr {

const FontEntry* FontCache::Find(const std::string& family, int pixelSize, bool bold) {
  const int size = std::clamp(pixelSize, 1, 512);
  // Looked up through references, so a hit copies no string.
  auto it = entries_.find(std::tuple<const std::string&, int, bool>(family, size, bold));
  if (it == entries_.end()) {
    FontEntry entry;
    try {
      const Font font(FindFontFile(family, bold), size);
      entry.atlas = font.BuildAtlas();
      entry.texture = UploadTexture(gl_, entry.atlas.image, false, false);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "KVR renderer: no font for \"%s\": %s\n", family.c_str(), error.what());
    }
    it = entries_.emplace(std::make_tuple(family, size, bold), std::move(entry)).first;
  }
  return it->second.texture.name != 0 ? &it->second : nullptr;
}

void FontCache::ReleaseAll() {
  for (auto& [key, entry] : entries_) gl_.DeleteTexture(&entry.texture.name);
  entries_.clear();
}

int FontCache::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& item) { return item.second.texture.name != 0; }));
}

}  // namespace kvr
