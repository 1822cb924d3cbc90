// The renderer's working part: the GL resources it owns and the passes of a frame. TRenderer
// (renderer.h) is its GL-free face.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "render/font_cache.h"
#include "render/gl_objects.h"
#include "render/hud_text_cache.h"
#include "render/mesh_cache.h"
#include "render/offscreen_target.h"
#include "render/renderer.h"
#include "render/scene_collector.h"
#include "render/surface_program.h"
#include "render/texture_cache.h"
#include "scene/material.h"
#include "scene/sprites.h"

namespace kvr {

class Clock;
class TGLCamera;
class TGLScene;
class TGLViewer;

class RenderFrame {
 public:
  // Needs the GL context current; throws RenderError.
  explicit RenderFrame(const Clock& clock);
  // Frees every GL object; the context must still be current.
  ~RenderFrame();
  RenderFrame(const RenderFrame&) = delete;
  RenderFrame& operator=(const RenderFrame&) = delete;

  // Draws a frame into the window (offscreen false) or the offscreen target.
  void Draw(TGLScene& scene, TGLViewer& viewer, bool offscreen);
  // The offscreen target's pixels after Draw(..., true).
  Image ReadOffscreen() const { return offscreen_.Read(); }

  RenderResourceCounts Counts() const;
  const RenderFrameStats& Stats() const { return stats_; }
  void CountFragments(bool on) { countFragments_ = on; }
  void PrepareEverythingNextFrame(std::vector<const TGLMaterialLibrary*> particleLibraries) {
    prepareEverything_ = true;
    particleLibraries_ = std::move(particleLibraries);
  }

 private:
  // Where a surface is drawn: lighting and fog apply to the world only.
  enum class Layer : uint8_t { World, Sky, Hud };

  // Everything the shaders and the fixed GL state need for one surface.
  struct SurfaceState {
    SurfaceVariant variant;  // texture mode, reflection, alpha test, fog
    GLuint texture = 0;
    GLuint cubeMap = 0;
    GLuint detail = 0;
    float detailTile = 1.0f;
    glm::vec4 baseColor{1.0f};
    bool lit = false;
    glm::vec3 ambient{0.0f};
    glm::vec3 diffuse{0.0f};
    glm::vec4 envColor{0.0f};
    glm::vec4 tint{1.0f};
    TBlendingMode blending = TBlendingMode::Opaque;
    bool cull = false;
  };

  // Uniforms that stay for a pass or the frame; every program gets them when it is bound.
  struct PassUniforms {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 eyePlane{0.0f};
    glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};
    glm::vec3 fogColor{0.0f};
    glm::vec2 fogRange{0.0f};
    bool skyDepth = false;
  };

  // The scene through one camera into the bound viewport of width x height pixels, its HUD on top.
  void DrawView(TGLScene& scene, const TGLViewer& viewer, TGLCamera& camera, int width, int height);
  // The viewer's panes in turn, then the HUD once over the whole screen.
  void DrawPanes(TGLScene& scene, TGLViewer& viewer, int width, int height);
  void ResetGlState();
  void DrawSkies(const PassUniforms& world, const glm::mat4& view, const glm::mat4& projection);
  // cullCells: leave out the cells of large meshes outside the view.
  void DrawSurfaces(const std::vector<DrawItem>& items, bool cullCells);
  // The mesh's cells in the view, neighbours in one draw.
  void DrawCellsInView(const GpuMesh& mesh, const glm::mat4& matrix, FragmentKind kind);
  void DrawSprites(const glm::mat4& view, const std::vector<DrawItem>& sprites);
  // Every surface and sprite of the scene, hidden or outside the view, over the world and under
  // the HUD, which is to cover it (the loading curtain).
  void DrawEverythingBeneathHud(TGLSceneObject& root, const glm::vec3& eye, const glm::mat4& view);
  void DrawHud(int width, int height);
  // The HUD's sprites into the stream and its texts' meshes, in drawing order, into hudDraws_.
  void CollectHud(const std::vector<HudItem>& hud, glm::vec2 viewSize);

  // Sets the material's state for a layer, unless the last call had the same arguments. False
  // when its program cannot be built (the surface is then left out).
  bool UseMaterial(const TGLMaterial& material, Layer layer, const glm::vec4& tint = glm::vec4(1.0f));
  bool ApplyState(const SurfaceState& state);
  // Sets the pass uniforms, for the bound program and every program bound later.
  void SetPass(const PassUniforms& pass);
  void SendPassUniforms();
  void SetBlendFunction(bool additive);
  void SetDepthWrites(bool on);
  void SetModel(const glm::mat4& model);
  void SetUvTransform(const glm::vec4& transform);
  // Starts counting a draw's fragments, when they are counted.
  void BeginCount();
  // Counts a draw done, its fragments under kind.
  void CountDraw(int vertices, FragmentKind kind);
  // The kind of a world surface drawn with the bound program.
  FragmentKind SurfaceKind(const TGLMaterial& material) const;

  const Clock& clock_;
  GlObjects gl_;
  SurfacePrograms programs_;
  TextureCache textures_{gl_};
  FontCache fonts_{gl_};
  HudTextCache hudTexts_{gl_};
  MeshCache meshes_{gl_};
  SceneCollector collector_;
  SceneCollector everything_;  // for a frame behind the loading curtain
  OffscreenTarget offscreen_;
  GpuMesh unitCube_;
  GpuMesh unitPlane_;
  GpuMesh skyCube_;
  StreamBuffer stream_;

  uint64_t frame_ = 0;
  RenderFrameStats stats_;
  bool countFragments_ = false;
  bool prepareEverything_ = false;
  std::vector<const TGLMaterialLibrary*> particleLibraries_;  // for the frame behind the curtain
  TGLAnimatedSprite particleSpecimen_;                        // drawn once with each of their materials
  std::vector<DrawItem> preparedSprites_;
  GLuint fragmentQuery_ = 0;
  // This frame's settings.
  SceneLight light_;
  bool fogEnabled_ = false;
  Frustum frustum_;
  // Per-frame scratch, kept for its storage.
  std::vector<Vertex> streamVertices_;
  struct HudDraw {
    const HudItem* item = nullptr;
    const FontEntry* font = nullptr;  // texts: the atlas their glyphs are cut from
    const GpuMesh* mesh = nullptr;    // texts: their glyphs, kept by hudTexts_
    GLint first = 0;                  // sprites: in the stream
    GLsizei count = 0;
  };
  std::vector<HudDraw> hudDraws_;

  // What is set now, to skip repeated GL calls.
  const SurfaceProgram* program_ = nullptr;  // bound
  SurfaceVariant variant_;                   // the bound program's
  PassUniforms pass_;
  glm::mat4 model_{1.0f};
  const TGLMaterial* lastMaterial_ = nullptr;
  bool lastUsable_ = false;
  uint64_t lastRevision_ = 0;
  Layer lastLayer_ = Layer::World;
  glm::vec4 lastTint_{1.0f};
  glm::vec4 uvTransform_{0.0f};
  bool depthWrites_ = true;
  bool culling_ = false;
  bool blending_ = false;
  bool additive_ = false;
  bool frontClockwise_ = false;
};

}  // namespace kvr
