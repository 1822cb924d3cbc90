// HUD font atlases: found by family, rendered by the platform's font, uploaded once per size and
// character set, let go when unused.
#include "render/font_cache.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/utf8.h"

namespace kvr {

// Keeps font atlases and their textures in a map, building each on a miss and dropping it after a
// spell without use. Find serves full atlases and Pictures adds partial ones for large sizes; both
// go through Make, which asks FontFile for the path. An entry with texture name 0 stands for a
// failed build and makes both return nullptr. EndFrame compares the frame numbers those calls
// store, so callers must pass the same rising count to all three.
const std::string& FontCache::FontFile(const std::string& family, bool bold) {
  auto it = files_.find(std::tuple<const std::string&, bool>(family, bold));
  if (it == files_.end()) it = files_.emplace(std::make_tuple(family, bold), FindFontFile(family, bold)).first;
  return it->second;
}

void FontCache::Make(const Key& key, FontEntry* entry) {
  const auto& [family, size, bold, partial] = key;
  gl_.DeleteTexture(&entry->texture.name);
  entry->texture = GpuTexture{};
  // One counter serves all entries, so an atlas dropped and built again gets a new number even if
  // its entry lands at the same address.
  entry->revision = ++revisions_;
  try {
    const std::string& file = FontFile(family, bold);
    const Font font = partial ? Font(file, size, entry->characters) : Font(file, size);
    entry->atlas = font.BuildAtlas();
    entry->texture = UploadTexture(gl_, entry->atlas.image, false, false);
  } catch (const std::exception& error) {
    // The upload can fail after the atlas was stored, so it is cleared here to match the missing
    // texture.
    entry->atlas = FontAtlas{};
    std::fprintf(stderr, "KVR renderer: no font for \"%s\": %s\n", family.c_str(), error.what());
  }
}

const FontEntry* FontCache::Find(const std::string& family, int pixelSize, bool bold, uint64_t frame) {
  // Clamping before the lookup lets requests for 600 and 512 share one entry.
  const int size = std::clamp(pixelSize, 1, kLargestPixelSize);
  // Looked up through references, so a hit copies no string.
  auto it = entries_.find(std::tuple<const std::string&, int, bool, bool>(family, size, bold, false));
  if (it == entries_.end()) {
    it = entries_.emplace(Key(family, size, bold, false), FontEntry{}).first;
    Make(it->first, &it->second);
  }
  it->second.lastUsed = frame;
  return it->second.texture.name != 0 ? &it->second : nullptr;
}

const FontEntry* FontCache::Pictures(const std::string& family, int pixelSize, bool bold, uint64_t frame,
                                     const std::string* text) {
  const int size = std::clamp(pixelSize, 1, kLargestPixelSize);
  if (size <= kLargestFullAtlas) return Find(family, size, bold, frame);
  auto it = entries_.find(std::tuple<const std::string&, int, bool, bool>(family, size, bold, true));
  const bool made = it != entries_.end();
  if (!made) it = entries_.emplace(Key(family, size, bold, true), FontEntry{}).first;
  FontEntry& entry = it->second;
  entry.lastUsed = frame;
  // A failed atlas stays failed; it is not tried again for every new character.
  if (made && entry.texture.name == 0) return nullptr;
  bool lacking = !made;
  if (text != nullptr) {
    for (char32_t c : DecodeUtf8(*text)) {
      if (c == U'\r' || c == U'\n' || entry.characters.find(c) != std::u32string::npos) continue;
      // Inserting at the lower bound keeps the characters sorted: adding b to "ac" gives "abc".
      entry.characters.insert(std::lower_bound(entry.characters.begin(), entry.characters.end(), c), c);
      lacking = true;
    }
  }
  // Waiting until the whole text is scanned means several new characters cost one rebuild. A first
  // build is not counted as a remake.
  if (lacking) {
    if (made) ++remakes_;
    Make(it->first, &entry);
  }
  return entry.texture.name != 0 ? &entry : nullptr;
}

void FontCache::EndFrame(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    FontEntry& entry = it->second;
    // An atlas last used in frame 10 survives through frame 310 and goes at 311. Failed entries
    // stay, so their loading is not retried.
    if (entry.texture.name == 0 || entry.lastUsed + kFramesKeptUnused >= frame) {
      ++it;
      continue;
    }
    gl_.DeleteTexture(&entry.texture.name);
    it = entries_.erase(it);
  }
}

void FontCache::ReleaseAll() {
  for (auto& [key, entry] : entries_) gl_.DeleteTexture(&entry.texture.name);
  // Clearing also forgets failures, so those fonts are tried again; the font paths in files_ are
  // kept.
  entries_.clear();
}

int FontCache::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& item) { return item.second.texture.name != 0; }));
}

}  // namespace kvr
