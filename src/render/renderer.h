// TRenderer: draws a TGLScene through a TGLViewer's camera with OpenGL 3.3 core, into the current
// window or into an offscreen picture. No GL type leaves this header.
//
// A frame, in order: clear to the viewer's background colour; the opaque and alpha-tested
// surfaces grouped by material; the sky boxes around the camera, behind everything (not fogged,
// writing no depth; drawn after the opaque surfaces only to skip the pixels they cover, the
// picture is as if drawn first); the transparent and additive surfaces farthest first; the
// animated sprites farthest first; then the HUD sprites and texts in tree order on top, in pixels
// from the top-left. See scene_collector.h for which objects take part and render_frame.cpp for
// how each is drawn.
//
// Lighting follows the fixed-function model the scene's materials are written for: colour =
// emission + ambient x (0.2 scene ambient + light ambient) + diffuse x light diffuse x max(N.L, 0),
// with the one light the collector finds; without a light a lit surface gets the ambient part only.
// The HUD and the sky are never lit or fogged.
//
// GPU resources are made when first needed: meshes per free form and water plane (freed with
// their objects, see mesh_cache.h), textures per picture (freed with their pictures, see
// texture_cache.h), font atlases per family, size and weight. The renderer must be destroyed while
// its GL context is still current; the scene may outlive it or die before it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/image.h"

namespace kvr {

class Clock;
class RenderFrame;
class TGLMaterialLibrary;
class TGLScene;
class TGLViewer;

// The GL context is not what the renderer needs, or its shaders do not build.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frames a texture made from a picture file stays on the GPU after it was last drawn (half a minute
// at 60 frames a second): a scene left and soon entered again does not load its pictures anew.
inline constexpr uint64_t kTextureIdleFrames = 1800;

// What the renderer holds on the GPU.
struct RenderResourceCounts {
  int meshObjects = 0;   // free forms and water planes with meshes on the GPU
  int textures = 0;      // material pictures and cube maps (failed loads not counted)
  int fontAtlases = 0;
  int hudTexts = 0;      // HUD texts whose glyphs are kept on the GPU (those drawn last frame)
  int programs = 0;      // shader programs, one per kind of surface drawn so far
  // Every GL object the renderer made and has not yet deleted, by kind.
  int buffers = 0;
  int vertexArrays = 0;
  int glTextures = 0;
  int framebuffers = 0;
  int renderbuffers = 0;

  int GlObjects() const { return buffers + vertexArrays + glTextures + framebuffers + renderbuffers; }
  bool operator==(const RenderResourceCounts&) const = default;
};

// What a frame's fragments were drawn for, by pass and, in the opaque pass, by the costliest
// feature of the surface's shader.
enum class FragmentKind : uint8_t { Plain, Textured, Detail, Reflective, AlphaTested, Blended, Sky, Sprite, Hud };
inline constexpr int kFragmentKindCount = 9;
inline constexpr std::array<const char*, kFragmentKindCount> kFragmentKindNames = {
    "plain", "textured", "detail", "reflective", "alpha_tested", "blended", "sky", "sprite", "hud"};

// What the last frame did.
struct RenderFrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int culledObjects = 0;  // surfaces and sprites left out as outside the view
  int hudGlyphsLaidOut = 0;  // glyphs of HUD texts laid out and uploaded (new or changed texts)
  int programsBuilt = 0;     // shader programs compiled during the frame
  // Fragments that passed the depth test, by kind; only counted when asked (CountFragments), as
  // counting waits for each draw.
  std::array<int64_t, kFragmentKindCount> fragments{};
};

class TRenderer {
 public:
  // Needs a current OpenGL 3.3 core context (a platform Window makes one). The clock gives the
  // monotonic seconds the viewer's frame-rate figure is counted in. Throws RenderError.
  explicit TRenderer(const Clock& clock);
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // Draws the scene into the default framebuffer (the current window) at the viewer's size,
  // then tells the viewer the frame is done. Nothing but the background is drawn while the
  // viewer has no camera. Never throws: a picture or font that cannot be loaded is left out.
  void Render(TGLScene& scene, TGLViewer& viewer);
  // The same into an offscreen framebuffer of the viewer's size, read back, rows from the top.
  Image RenderToImage(TGLScene& scene, TGLViewer& viewer);
  // RenderToImage saved through SaveImagePng (which throws std::runtime_error when it cannot).
  void RenderToPng(TGLScene& scene, TGLViewer& viewer, const std::string& path);

  RenderResourceCounts ResourceCounts() const;
  const RenderFrameStats& LastFrameStats() const;
  // The next frame drawn also draws, over the world and beneath the HUD, every surface and sprite
  // of the scene, hidden or outside the view: their shaders are built and their pictures and meshes
  // uploaded then, not in a frame the player sees. For a frame the loading curtain covers. With
  // it, a sprite of each material of particleLibraries: effects whose particles are made only as
  // they are emitted.
  void PrepareEverythingNextFrame(std::vector<const TGLMaterialLibrary*> particleLibraries = {});
  // Counts each frame's fragments by kind from now on (for measuring; it slows every draw).
  void CountFragments(bool on);

 private:
  std::unique_ptr<RenderFrame> frame_;
};

}  // namespace kvr
