// The glyph meshes of the HUD texts on the GPU: a text is laid out and uploaded when it first
// shows and again only when its text, font, scale, place, alignment or layout changes (or the
// atlas its glyphs are drawn from is made again); a mesh no text drew in a frame is let go after it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "render/font_cache.h"
#include "render/geometry.h"
#include "render/gl_objects.h"
#include "render/text_layout.h"
#include "scene/sprites.h"

namespace kvr {

class HudTextCache {
 public:
  explicit HudTextCache(GlObjects& gl) : gl_(gl) {}
  HudTextCache(const HudTextCache&) = delete;
  HudTextCache& operator=(const HudTextCache&) = delete;

  // What draws a text: its glyphs and the atlas they are cut from.
  struct Drawn {
    const GpuMesh* mesh = nullptr;
    const FontEntry* pictures = nullptr;
  };
  // The mesh of the text at anchor (pixels) in a view of that size, its glyphs in screen pixels,
  // measured in its font size's atlas and drawn from one at the size it shows; laid out and
  // uploaded again only when the text, font, scale, anchor, view, alignment, layout or atlas
  // differ from the last time this object was drawn. Marks the mesh as drawn in the frame. No
  // mesh when the font cannot be loaded.
  Drawn Mesh(const TGLHUDText& text, FontCache& fonts, glm::vec2 anchor, glm::vec2 viewSize, uint64_t frame);
  // Lets go of the meshes not drawn in the frame.
  void EndFrame(uint64_t frame);
  void ReleaseAll();

  int Count() const { return static_cast<int>(entries_.size()); }
  // Glyphs laid out and uploaded since the last call.
  int TakeGlyphsLaidOut();

 private:
  // What places the glyphs besides the text.
  struct Placement {
    const FontEntry* font = nullptr;
    const FontEntry* pictures = nullptr;
    uint64_t picturesRevision = 0;
    glm::vec2 scale{1.0f};
    glm::vec2 anchor{0.0f};
    glm::vec2 viewSize{0.0f};
    TGLTextAlignment alignment = TGLTextAlignment::Left;
    TGLTextLayout layout = TGLTextLayout::Top;
    bool operator==(const Placement&) const = default;
  };
  struct Entry {
    std::string text;  // as laid out
    Placement placement;
    GpuMesh mesh;
    uint64_t frame = 0;  // last drawn
  };

  GlObjects& gl_;
  // By the text object; an object freed and another made at its address is told apart by what
  // it shows, and a mesh no object drew in a frame goes, so nothing stale is ever drawn.
  std::unordered_map<const TGLHUDText*, Entry> entries_;
  int glyphsLaidOut_ = 0;
  // Scratch kept for its storage.
  std::vector<GlyphQuad> glyphs_;
  MeshData mesh_;
};

}  // namespace kvr
