// HUD text meshes kept from frame to frame.
#include "render/hud_text_cache.h"

namespace kvr {

// Caches one GPU mesh per HUD text, keyed by the text object's address, and lays a text out again
// only when its string or placement has changed. Mesh gets the measuring font and the drawing
// atlas from FontCache, turns glyphs into quads through the reused glyphs_ and mesh_, and uploads
// them. EndFrame then drops entries not drawn in that frame, so it needs the number given to Mesh,
// which must not be 0.
HudTextCache::Drawn HudTextCache::Mesh(const TGLHUDText& text, FontCache& fonts, glm::vec2 anchor,
                                       glm::vec2 viewSize, uint64_t frame) {
  const FontEntry* font = fonts.Find(text.FontName, text.FontSize, text.Bold, frame);
  if (font == nullptr) return {};
  const glm::vec2 scale(text.Scale());
  const PictureSize size = PictureSizeFor(text.FontSize, scale, FontCache::kLargestPixelSize);
  const FontEntry* pictures = fonts.Pictures(text.FontName, size.pixelSize, text.Bold, frame);
  if (pictures == nullptr) return {};
  Placement placement{font, pictures, pictures->revision, scale, anchor, viewSize, text.Alignment, text.Layout};
  Entry& entry = entries_[&text];
  // Frame 0 marks an entry that operator[] has just created. The placement holds the atlas
  // revision, so a remake caused by another text also forces a new layout.
  if (entry.frame == 0 || entry.placement != placement || entry.text != text.Text) {
    // Only a text laid out anew can bring a character its atlas lacks.
    pictures = fonts.Pictures(text.FontName, size.pixelSize, text.Bold, frame, &text.Text);
    if (pictures == nullptr) {
      ReleaseMesh(gl_, &entry.mesh);
      entries_.erase(&text);
      return {};
    }
    placement.pictures = pictures;
    // The second Pictures call may have rebuilt the atlas; storing the older revision would
    // trigger another layout next time.
    placement.picturesRevision = pictures->revision;
    glyphs_.clear();
    LayoutHudText(text, font->atlas, GlyphPictures{&pictures->atlas, size.scale}, anchor, scale, &glyphs_,
                  viewSize);
    mesh_.vertices.clear();
    mesh_.indices.clear();
    const glm::vec3 facing(0.0f, 0.0f, 1.0f);
    for (const GlyphQuad& glyph : glyphs_) {
      const glm::vec2 centre = 0.5f * (glyph.screenMin + glyph.screenMax);
      const glm::vec2 half = 0.5f * (glyph.screenMax - glyph.screenMin);
      // The negative half-height puts the picture's top at the smaller y, and v is flipped to
      // match: atlas rows 0.25 to 0.5 become v 0.5 to 0.75.
      AppendQuad(&mesh_.vertices, glm::vec3(centre, 0.0f), glm::vec3(half.x, 0.0f, 0.0f),
                 glm::vec3(0.0f, -half.y, 0.0f), glm::vec2(glyph.atlasMin.x, 1.0f - glyph.atlasMax.y),
                 glm::vec2(glyph.atlasMax.x, 1.0f - glyph.atlasMin.y), facing);
    }
    for (uint32_t i = 0; i < mesh_.vertices.size(); ++i) mesh_.indices.push_back(i);
    glyphsLaidOut_ += static_cast<int>(glyphs_.size());
    ReleaseMesh(gl_, &entry.mesh);
    entry.mesh = UploadMesh(gl_, mesh_);
    entry.text = text.Text;
    entry.placement = placement;
  }
  entry.frame = frame;
  return {&entry.mesh, pictures};
}

void HudTextCache::EndFrame(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.frame == frame) {
      ++it;
      continue;
    }
    // GpuMesh has no destructor, so its GL objects must be released before the entry is erased.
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
