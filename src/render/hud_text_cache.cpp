// HUD text meshes kept from frame to frame.
#include "render/hud_text_cache.h"

#include <functional>

namespace kvr {
namespace {

size_t Combine(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

size_t HashFloat(float value) { return std::hash<float>{}(value); }

}  // namespace

size_t HudTextCache::KeyHash::operator()(const Key& key) const {
  size_t seed = std::hash<std::string>{}(key.text);
  seed = Combine(seed, std::hash<const void*>{}(key.font));
  for (const float value : {key.scale.x, key.scale.y, key.anchor.x, key.anchor.y, key.viewSize.x, key.viewSize.y}) {
    seed = Combine(seed, HashFloat(value));
  }
  seed = Combine(seed, static_cast<size_t>(key.alignment));
  return Combine(seed, static_cast<size_t>(key.layout));
}

const GpuMesh& HudTextCache::Mesh(const TGLHUDText& text, const FontEntry& font, glm::vec2 anchor,
                                  glm::vec2 viewSize, uint64_t frame) {
  Key key{text.Text, &font, glm::vec2(text.Scale()), anchor, viewSize, text.Alignment, text.Layout};
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    glyphs_.clear();
    LayoutHudText(text, font.atlas, anchor, key.scale, &glyphs_, viewSize);
    mesh_.vertices.clear();
    mesh_.indices.clear();
    const glm::vec3 facing(0.0f, 0.0f, 1.0f);
    for (const GlyphQuad& glyph : glyphs_) {
      const glm::vec2 centre = 0.5f * (glyph.screenMin + glyph.screenMax);
      const glm::vec2 half = 0.5f * (glyph.screenMax - glyph.screenMin);
      AppendQuad(&mesh_.vertices, glm::vec3(centre, 0.0f), glm::vec3(half.x, 0.0f, 0.0f),
                 glm::vec3(0.0f, -half.y, 0.0f), glm::vec2(glyph.atlasMin.x, 1.0f - glyph.atlasMax.y),
                 glm::vec2(glyph.atlasMax.x, 1.0f - glyph.atlasMin.y), facing);
    }
    for (uint32_t i = 0; i < mesh_.vertices.size(); ++i) mesh_.indices.push_back(i);
    glyphsLaidOut_ += static_cast<int>(glyphs_.size());
    found = entries_.emplace(std::move(key), Entry{UploadMesh(gl_, mesh_), frame}).first;
  }
  found->second.frame = frame;
  return found->second.mesh;
}

void HudTextCache::EndFrame(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.frame == frame) {
      ++it;
      continue;
    }
    ReleaseMesh(gl_, &it->second.mesh);
    it = entries_.erase(it);
  }
}

void HudTextCache::ReleaseAll() {
  for (auto& [key, entry] : entries_) ReleaseMesh(gl_, &entry.mesh);
  entries_.clear();
}

int HudTextCache::TakeGlyphsLaidOut() {
  const int glyphs = glyphsLaidOut_;
  glyphsLaidOut_ = 0;
  return glyphs;
}

}  // namespace kvr
