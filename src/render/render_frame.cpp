// The passes of a frame: sky, opaque and blended surfaces, sprites and the HUD, and the GL state
// each material asks for.
#include "render/render_frame.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/clock.h"
#include "scene/free_form.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"

namespace kvr {
namespace {

// The GL's own light-model ambient, which lights every lit surface a little.
constexpr float kSceneAmbient = 0.2f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// Packs the scale in xy and the offset in zw. Tiles multiply the scale alone: a scale of (2, 2)
// with tiles (4, 1) gives (8, 2) and the offset stays.
glm::vec4 MaterialUvTransform(const TGLMaterial& material, glm::vec2 tiles = glm::vec2(1.0f)) {
  return glm::vec4(material.TextureScale() * tiles, material.TextureOffset());
}

}  // namespace

RenderFrame::RenderFrame(const Clock& clock) : clock_(clock) {
  // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33 and the
  // division and remainder below split it again.
  if (epoxy_gl_version() < 33) {
    throw RenderError("OpenGL 3.3 is needed; the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10));
  }
  std::string error;
  // Both checks throw before the meshes are uploaded, because the destructor that releases them
  // does not run when the constructor throws.
  if (!programs_.Check(&error)) throw RenderError("the surface shaders do not build: " + error);
  unitCube_ = UploadMesh(gl_, UnitCube());
  unitPlane_ = UploadMesh(gl_, UnitPlane());
  skyCube_ = UploadMesh(gl_, SkyCube());
  stream_.Create(gl_);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

// Needs the GL context current, as everything here ends in GL deletes. The caches are emptied by
// hand because the mesh cache's own destructor only stops listening and releases no GL objects.
RenderFrame::~RenderFrame() {
  meshes_.ReleaseAll();
  textures_.ReleaseAll();
  hudTexts_.ReleaseAll();
  fonts_.ReleaseAll();
  offscreen_.Release(gl_);
  ReleaseMesh(gl_, &unitCube_);
  ReleaseMesh(gl_, &unitPlane_);
  ReleaseMesh(gl_, &skyCube_);
  stream_.Release(gl_);
  programs_.Release();
  // The query is made by the first counted draw, so zero means that none was ever counted.
  if (fragmentQuery_ != 0) glDeleteQueries(1, &fragmentQuery_);
}

// Mixes two sources: the caches report what they hold (for meshes, the number of scene objects,
// not of meshes), while gl_ reports the GL objects themselves.
RenderResourceCounts RenderFrame::Counts() const {
  RenderResourceCounts counts;
  counts.meshObjects = meshes_.ObjectCount();
  counts.textures = textures_.Count();
  counts.fontAtlases = fonts_.Count();
  counts.hudTexts = hudTexts_.Count();
  counts.programs = programs_.Count();
  const GlObjectCounts& gl = gl_.Counts();
  counts.buffers = gl.buffers;
  counts.vertexArrays = gl.vertexArrays;
  counts.glTextures = gl.textures;
  counts.framebuffers = gl.framebuffers;
  counts.renderbuffers = gl.renderbuffers;
  return counts;
}

// Draws one whole frame. The frame number goes up first, because the texture and text caches are
// given it to mark what this frame uses, and the EndFrame calls after the drawing let go by that
// mark. The statistics start from zero here and add up over all the panes.
void RenderFrame::Draw(TGLScene& scene, TGLViewer& viewer, bool offscreen) {
  ++frame_;
  stats_ = RenderFrameStats();
  const int programsBefore = programs_.Built();
  meshes_.ReleaseFreed();
  textures_.Sweep(frame_);

  // A viewer without size still gets a viewport of one pixel, which keeps zero out of the
  // projection and the framebuffer size.
  const int width = std::max(viewer.Width, 1);
  const int height = std::max(viewer.Height, 1);
  if (offscreen) {
    offscreen_.Bind(gl_, width, height);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  // Has to come before the clear: glClear obeys the depth mask and the scissor test, and a blended
  // surface at the end of the last frame leaves depth writes off.
  ResetGlState();
  const glm::vec4& background = viewer.BackgroundColor;
  // The background's own alpha is ignored, so the picture starts out opaque.
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (viewer.Panes.empty()) {
    if (TGLCamera* camera = viewer.Camera.Get()) DrawView(scene, viewer, *camera, width, height);
  } else {
    DrawPanes(scene, viewer, width, height);
  }
  // Cleared after the last pane and not inside DrawView, so that one request reaches the view of
  // every pane drawn in this frame.
  prepareEverything_ = false;
  hudTexts_.EndFrame(frame_);
  fonts_.EndFrame(frame_);
  stats_.hudGlyphsLaidOut = hudTexts_.TakeGlyphsLaidOut();
  // Programs are built on demand while drawing, so the difference is this frame's share: 12 before
  // and 15 after gives 3.
  stats_.programsBuilt = programs_.Built() - programsBefore;
  glBindVertexArray(0);
  // program_ still points at the last program after this; ResetGlState clears it before the next
  // frame draws.
  glUseProgram(0);
  viewer.FrameRendered(clock_.Seconds());
}

// Draws the scene through one camera into the current viewport. It leaves frustum_, light_ and
// fogEnabled_ behind for DrawCellsInView and UseMaterial, so they must be set before the first
// surface is drawn.
void RenderFrame::DrawView(TGLScene& scene, const TGLViewer& viewer, TGLCamera& camera, int width, int height) {
  const glm::mat4 view = camera.ViewMatrix();
  const glm::mat4 projection = camera.ProjectionMatrix(width, height);
  const glm::mat4 viewProjection = projection * view;
  const glm::vec3 eye = camera.AbsolutePosition();
  frustum_ = Frustum::FromMatrix(viewProjection);
  collector_.Collect(*scene.Objects(), eye, frustum_);
  // Added, not assigned, since each pane runs its own walk.
  stats_.culledObjects += collector_.CulledCount();
  light_ = collector_.Light();
  fogEnabled_ = viewer.FogEnabled;

  PassUniforms world;
  world.viewProjection = viewProjection;
  world.cameraPosition = eye;
  // Depth in front of the eye: minus the view-space z.
  world.eyePlane = -glm::vec4(view[0][2], view[1][2], view[2][2], view[3][2]);
  world.lightDirection = light_.direction;
  world.fogColor = glm::vec3(viewer.FogColor);
  world.fogRange = glm::vec2(viewer.FogStart, viewer.FogEnd);
  SetPass(world);
  // Opaque surfaces go first and write depth, which the sky and the blended surfaces are then
  // tested against.
  DrawSurfaces(collector_.Opaque(), true);
  DrawSkies(world, view, projection);
  // DrawSkies may have put its own matrix and camera position in force, so the world's are set
  // again for what follows.
  SetPass(world);
  DrawSurfaces(collector_.Blended(), true);
  DrawSprites(view, collector_.Sprites());
  if (prepareEverything_) DrawEverythingBeneathHud(*scene.Objects(), eye, view);
  DrawHud(width, height);
}

// Draws each usable pane with its own camera, then the HUD across the whole screen. PrepareView is
// called before each walk of the scene, so what it changes is seen by that walk, and once more
// when all views are done.
void RenderFrame::DrawPanes(TGLScene& scene, TGLViewer& viewer, int width, int height) {
  const auto prepare = [&viewer](int view) {
    if (viewer.PrepareView) viewer.PrepareView(view);
  };
  // The panes do not overlap: the one clear of the whole screen serves them all.
  for (size_t i = 0; i < viewer.Panes.size(); ++i) {
    const TViewPane& pane = viewer.Panes[i];
    TGLCamera* camera = pane.Camera.Get();
    // A skipped pane gets no PrepareView call and the others keep their numbers: with pane 1
    // unusable, the calls are for 0 and 2.
    if (camera == nullptr || pane.Width <= 0 || pane.Height <= 0) continue;
    prepare(static_cast<int>(i));
    // GL counts rows from the bottom.
    glViewport(pane.Left, height - pane.Top - pane.Height, pane.Width, pane.Height);
    DrawView(scene, viewer, *camera, pane.Width, pane.Height);
  }
  // The HUD over the whole screen: a walk that finds no surface in a view that holds nothing.
  prepare(kOverlayView);
  glViewport(0, 0, width, height);
  Frustum nothing;
  // With a zero normal, each plane's value is the lowest float at every point, so a sphere of any
  // ordinary radius lies outside.
  nothing.planes.fill(glm::vec4(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::max()));
  collector_.Collect(*scene.Objects(), glm::vec3(0.0f), nothing);
  DrawHud(width, height);
  prepare(kViewsDone);
}

// Sets the GL and the fields that mirror it together. The drawing code skips a GL call when the
// mirror already matches, so a mirror out of step would leave the wrong state in force.
void RenderFrame::ResetGlState() {
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets the sky through at the far end of the range, where its depth equals the
  // cleared 1.0.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  depthWrites_ = true;
  glDisable(GL_BLEND);
  blending_ = false;
  SetBlendFunction(false);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  culling_ = false;
  glFrontFace(GL_CCW);
  frontClockwise_ = false;
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  // Stops UseMaterial from taking its short way out on a material remembered from the last frame.
  lastMaterial_ = nullptr;
  // Marks that no transform has been sent, so the next SetUvTransform does not take its own for a
  // repeat.
  uvTransform_ = glm::vec4(-1.0f);
  // Pass uniforms change every frame: every program gets them anew.
  program_ = nullptr;
  glUseProgram(0);
}

void RenderFrame::DrawSkies(const PassUniforms& world, const glm::mat4& view, const glm::mat4& projection) {
  if (collector_.Skies().empty()) return;
  // Around the camera: the view's turn without its position.
  PassUniforms sky = world;
  // Cutting the view down to 3 by 3 drops its translation, so the cube stays centred on the eye;
  // the camera position is zeroed to match.
  sky.viewProjection = projection * glm::mat4(glm::mat3(view));
  sky.cameraPosition = glm::vec3(0.0f);
  sky.skyDepth = true;
  SetPass(sky);
  // The sky lies at the far end of the depth range and writes no depth: drawn after the opaque
  // surfaces, it fills only what they left empty, as if drawn first beneath them, and the software
  // rasteriser skips its hidden pixels. Blended surfaces come after it, over it.
  for (const SkyItem& item : collector_.Skies()) {
    const TGLMaterialLibrary* library = item.sky->MaterialLibrary;
    if (library == nullptr) continue;
    // In the order of the sky cube's sides: +X, -X, +Y, -Y, +Z, -Z.
    const std::string* names[kCubeMapFaceCount] = {&item.sky->MatNameRight, &item.sky->MatNameLeft,
                                                   &item.sky->MatNameTop,   &item.sky->MatNameBottom,
                                                   &item.sky->MatNameBack,  &item.sky->MatNameFront};
    SetModel(glm::mat4(item.rotation));
    for (int side = 0; side < kCubeMapFaceCount; ++side) {
      // A side with no name, no material or no picture is left out, and the background shows
      // there.
      const TGLMaterial* material = names[side]->empty() ? nullptr : library->Find(*names[side]);
      if (material == nullptr || textures_.Picture(*material, frame_) == nullptr) continue;
      if (!UseMaterial(*material, Layer::Sky)) continue;
      SetUvTransform(MaterialUvTransform(*material));
      BeginCount();
      // The cube's faces lie one after another in the index list, in the order of names: side 2
      // starts after two faces' worth of indices.
      DrawMesh(skyCube_, side * kSkyFaceIndexCount, kSkyFaceIndexCount);
      CountDraw(kSkyFaceIndexCount, FragmentKind::Sky);
    }
  }
}

// Draws the items in the order given, which matters for blended ones. For each it finds the mesh,
// then sets material, texture transform and matrix in that order, since a change of program in
// UseMaterial resets the transform that was sent.
void RenderFrame::DrawSurfaces(const std::vector<DrawItem>& items, bool cullCells) {
  for (const DrawItem& item : items) {
    const GpuMesh* mesh = nullptr;
    glm::vec2 tiles(1.0f);
    switch (item.kind) {
      case DrawKind::Mesh: {
        const std::vector<GpuMesh>& meshes = meshes_.FreeFormMeshes(static_cast<TGLFreeForm&>(*item.object));
        // An index beyond the meshes the free form now has leaves mesh null, and the item is
        // skipped below.
        if (item.meshIndex < static_cast<int>(meshes.size())) mesh = &meshes[static_cast<size_t>(item.meshIndex)];
        break;
      }
      case DrawKind::Cube:
        mesh = &unitCube_;
        break;
      case DrawKind::Plane: {
        const auto& plane = static_cast<const TGLPlane&>(*item.object);
        tiles = glm::vec2(static_cast<float>(plane.XTiles), static_cast<float>(plane.YTiles));
        mesh = &unitPlane_;
        break;
      }
      case DrawKind::Water:
        mesh = &meshes_.WaterMesh(static_cast<TGLWaterPlane&>(*item.object));
        break;
      // Sprites have no mesh of their own; DrawSprites streams their quads.
      case DrawKind::Sprite:
        break;
    }
    // The mesh is tested first, so an item with nothing to draw costs no texture or program.
    if (mesh == nullptr || mesh->Empty() || !UseMaterial(*item.material, Layer::World)) continue;
    SetUvTransform(MaterialUvTransform(*item.material, tiles));
    SetModel(item.matrix);
    if (cullCells && !mesh->cells.empty()) {
      DrawCellsInView(*mesh, item.matrix, SurfaceKind(*item.material));
      continue;
    }
    BeginCount();
    DrawMesh(*mesh);
    CountDraw(mesh->indexCount, SurfaceKind(*item.material));
  }
}

void RenderFrame::DrawEverythingBeneathHud(TGLSceneObject& root, const glm::vec3& eye, const glm::mat4& view) {
  // Each surface drawn as it would be, so the software renderer compiles for its state now too.
  everything_.CollectEverything(root, eye);
  // Cells are not culled here: a mesh whose cells all lie out of view would otherwise make no draw
  // call.
  DrawSurfaces(everything_.Opaque(), false);
  DrawSurfaces(everything_.Blended(), false);
  // A copy, so that the particle items can be added without touching the collector's own list.
  preparedSprites_ = everything_.Sprites();
  for (const TGLMaterialLibrary* library : particleLibraries_) {
    for (int i = 0; i < library->Count(); ++i) {
      DrawItem item;
      item.kind = DrawKind::Sprite;
      item.object = &particleSpecimen_;
      item.material = library->Material(i);
      preparedSprites_.push_back(item);
    }
  }
  // Each library is gone through once: with several panes, the first view uses them up.
  particleLibraries_.clear();
  DrawSprites(view, preparedSprites_);
}

// Joins neighbouring visible cells into one draw call. This relies on SortIntoCells laying the
// cells' index ranges end to end: with cells of 300, 150 and 600 indices, of which only the last
// is out of view, one draw covers 450 indices from 0.
void RenderFrame::DrawCellsInView(const GpuMesh& mesh, const glm::mat4& matrix, FragmentKind kind) {
  // The largest scale of the matrix keeps the sphere big enough under uneven scaling: a radius of
  // 5 under scales 1, 2 and 1 is tested as 10.
  const float scale = LargestScale(matrix);
  int first = 0, count = 0;
  const auto flush = [&] {
    if (count == 0) return;
    BeginCount();
    DrawMesh(mesh, first, count);
    CountDraw(count, kind);
    // A count of zero also means that no run is open, so the next visible cell sets first anew.
    count = 0;
  };
  for (const MeshCell& cell : mesh.cells) {
    if (!frustum_.SphereVisible(glm::vec3(matrix * glm::vec4(cell.centre, 1.0f)), cell.radius * scale)) {
      flush();
      continue;
    }
    if (count == 0) first = cell.firstIndex;
    count += cell.indexCount;
  }
  // A run that reaches the last cell has no hidden cell after it to end it.
  flush();
}

// Works in two passes over the same list: the first writes all quads into one vertex buffer, the
// second draws them one by one with their materials. The quad's place in the buffer follows from
// its place in the list, so both passes must keep the same order.
void RenderFrame::DrawSprites(const glm::mat4& view, const std::vector<DrawItem>& sprites) {
  if (sprites.empty()) return;
  // The camera's right and up in world space face every sprite toward it.
  const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
  const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
  const glm::vec3 towardCamera(view[0][2], view[1][2], view[2][2]);
  streamVertices_.clear();
  for (const DrawItem& item : sprites) {
    const auto& sprite = static_cast<const TGLAnimatedSprite&>(*item.object);
    const GpuTexture* picture = textures_.Picture(*item.material, frame_);
    glm::vec4 frame(0.0f, 0.0f, 1.0f, 1.0f);
    if (picture != nullptr) {
      // Half a texel in from the frame's edges, so filtering does not bleed in the next frame.
      const glm::vec2 half(0.5f / static_cast<float>(picture->width), 0.5f / static_cast<float>(picture->height));
      // In a picture 128 texels wide, a frame from 0 to 0.25 becomes about 0.0039 to 0.2461.
      frame = sprite.FrameRect(picture->width, picture->height) + glm::vec4(half, -half);
    }
    const float angle = sprite.Rotation * kDegreesToRadians;
    // Turns both axes within the screen plane: at 90 degrees, right becomes up and up becomes
    // minus right, which is anticlockwise to the viewer.
    const glm::vec3 turnedRight = std::cos(angle) * right + std::sin(angle) * up;
    const glm::vec3 turnedUp = -std::sin(angle) * right + std::cos(angle) * up;
    // Only the length of the matrix's column is used, so the object's scale counts and its turning
    // does not: width 2 with a column (0, 3, 0) gives a half width of 3.
    const float halfWidth = 0.5f * sprite.Width * glm::length(glm::vec3(item.matrix[0]));
    const float halfHeight = 0.5f * sprite.Height * glm::length(glm::vec3(item.matrix[1]));
    // The frame's rows count from the top and the texture's v from the bottom, so the top quarter,
    // 0 to 0.25, becomes v 0.75 to 1.
    AppendQuad(&streamVertices_, glm::vec3(item.matrix[3]), halfWidth * turnedRight, halfHeight * turnedUp,
               glm::vec2(frame.x, 1.0f - frame.w), glm::vec2(frame.z, 1.0f - frame.y), towardCamera);
  }
  stream_.Upload(streamVertices_);
  // The quads are already in world space.
  SetModel(glm::mat4(1.0f));
  GLint first = 0;
  for (const DrawItem& item : sprites) {
    if (UseMaterial(*item.material, Layer::World)) {
      SetUvTransform(MaterialUvTransform(*item.material));
      BeginCount();
      stream_.Draw(first, kQuadVertexCount);
      CountDraw(kQuadVertexCount, FragmentKind::Sprite);
    }
    // Moves on for a sprite that was not drawn too, because its quad still takes up room in the
    // buffer.
    first += kQuadVertexCount;
  }
}

// Turns the HUD items into draws, in their order: sprites as quads in streamVertices_, texts as
// cached meshes. DrawHud may run it twice in a frame, so it starts by emptying both lists.
void RenderFrame::CollectHud(const std::vector<HudItem>& hud, glm::vec2 viewSize) {
  streamVertices_.clear();
  hudDraws_.clear();
  const glm::vec3 facing(0.0f, 0.0f, 1.0f);
  for (const HudItem& item : hud) {
    HudDraw draw;
    // Points into the collector's list, so the draws hold only until the next Collect.
    draw.item = &item;
    // Whatever is not a sprite is cast to a text without a check, so a third kind of HUD object
    // would need a branch of its own.
    if (const auto* sprite = dynamic_cast<const TGLHUDSprite*>(item.object)) {
      // Screen y runs down, so the picture's up is -y; a positive rotation turns it to the left.
      draw.first = static_cast<GLint>(streamVertices_.size());
      const float angle = sprite->Rotation * kDegreesToRadians;
      const glm::vec3 right(std::cos(angle), -std::sin(angle), 0.0f);
      const glm::vec3 up(-std::sin(angle), -std::cos(angle), 0.0f);
      const glm::vec2 half = 0.5f * glm::vec2(sprite->Width * sprite->Scale().x, sprite->Height * sprite->Scale().y);
      AppendQuad(&streamVertices_, glm::vec3(item.position, 0.0f), half.x * right, half.y * up, glm::vec2(0.0f),
                 glm::vec2(1.0f), facing);
      draw.count = static_cast<GLsizei>(streamVertices_.size()) - draw.first;
    } else {
      // A text's glyphs stay on the GPU from frame to frame while it stays the same.
      const auto& text = static_cast<const TGLHUDText&>(*item.object);
      const HudTextCache::Drawn drawn = hudTexts_.Mesh(text, fonts_, item.position, viewSize, frame_);
      if (drawn.mesh == nullptr) continue;
      draw.font = drawn.pictures;
      draw.mesh = drawn.mesh;
      draw.count = draw.mesh->indexCount;
    }
    // A text without visible glyphs has no indices and is dropped here.
    if (draw.count > 0) hudDraws_.push_back(draw);
  }
}

void RenderFrame::DrawHud(int width, int height) {
  const std::vector<HudItem>& hud = collector_.Hud();
  if (hud.empty()) return;
  const glm::vec2 viewSize(static_cast<float>(width), static_cast<float>(height));
  // An atlas made again for a text's new character moves the glyphs of the texts laid out over it
  // before in the frame: they are gathered once more, and laid out again over the new atlas.
  const uint64_t remakes = fonts_.Remakes();
  CollectHud(hud, viewSize);
  // Once more is all it gets: a remake during the second gathering is not looked for.
  if (fonts_.Remakes() != remakes) CollectHud(hud, viewSize);
  if (hudDraws_.empty()) return;
  // With texts alone there are no streamed quads, as their meshes are already on the GPU.
  if (!streamVertices_.empty()) stream_.Upload(streamVertices_);

  PassUniforms screen;
  // Bottom and top are swapped to put the origin at the top left: at a height of 600, y 150 lands
  // at 0.5 in clip space, in the upper half.
  screen.viewProjection = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  SetPass(screen);
  // HUD items cover each other by their order in the list, not by depth.
  glDisable(GL_DEPTH_TEST);
  SetModel(glm::mat4(1.0f));
  for (const HudDraw& draw : hudDraws_) {
    // Only texts carry a font, so a null one marks a sprite.
    if (draw.font == nullptr) {
      const auto& sprite = static_cast<const TGLHUDSprite&>(*draw.item->object);
      const TGLMaterial& material = sprite.ResolvedMaterial();
      // AlphaChannel scales only the tint's alpha: 0.8 at a channel of 0.5 gives 0.4.
      if (!UseMaterial(material, Layer::Hud, sprite.TintColor * glm::vec4(1.0f, 1.0f, 1.0f, sprite.AlphaChannel))) {
        continue;
      }
      SetUvTransform(MaterialUvTransform(material));
      BeginCount();
      stream_.Draw(draw.first, draw.count);
    } else {
      const auto& text = static_cast<const TGLHUDText&>(*draw.item->object);
      SurfaceState state;
      state.variant.textureMode = ShaderTextureMode::Modulate;
      state.texture = draw.font->texture.name;
      state.baseColor = text.ModulateColor;
      state.blending = TBlendingMode::Transparency;
      // The text binds its atlas without going through UseMaterial, so the remembered material no
      // longer matches the GL and a following sprite must set its own again.
      lastMaterial_ = nullptr;
      if (!ApplyState(state)) continue;
      // Scale one and no offset: the glyphs' coordinates are used just as the mesh holds them.
      SetUvTransform(glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
      BeginCount();
      DrawMesh(*draw.mesh);
    }
    CountDraw(draw.count, FragmentKind::Hud);
  }
  // ApplyState does not handle the depth test, so leaving it off would spoil the next pane's
  // surfaces.
  glEnable(GL_DEPTH_TEST);
}

// Translates a material into a SurfaceState and hands it to ApplyState; false means the item must
// not be drawn. Detail, lighting, fog and culling apply to the world layer alone, so the sky and
// the HUD show plain colour and picture.
bool RenderFrame::UseMaterial(const TGLMaterial& material, Layer layer, const glm::vec4& tint) {
  // A repeat of the same material returns the last answer, a failure included. The revision is
  // compared as well, since a material can change behind the same address.
  if (&material == lastMaterial_ && material.Revision() == lastRevision_ && layer == lastLayer_ && tint == lastTint_) {
    return lastUsable_;
  }
  lastMaterial_ = &material;
  lastRevision_ = material.Revision();
  lastLayer_ = layer;
  lastTint_ = tint;

  SurfaceState state;
  if (const GpuTexture* picture = textures_.Picture(material, frame_, layer != Layer::Hud)) {
    state.texture = picture->name;
    switch (material.TextureMode()) {
      case TGLTextureMode::Modulate:
        state.variant.textureMode = ShaderTextureMode::Modulate;
        break;
      case TGLTextureMode::Replace:
        state.variant.textureMode = ShaderTextureMode::Replace;
        break;
      case TGLTextureMode::Blend:
        state.variant.textureMode = ShaderTextureMode::Blend;
        break;
    }
  }
  if (const GpuTexture* cubeMap = textures_.CubeMap(material, frame_)) {
    state.cubeMap = cubeMap->name;
    state.variant.cubeMap = true;
  }
  // Detail goes over a picture only, so a material without one gets none even if it names a detail
  // material.
  if (layer == Layer::World && material.DetailMaterial() != nullptr && state.texture != 0) {
    if (const GpuTexture* detail = textures_.Picture(*material.DetailMaterial(), frame_)) {
      state.detail = detail->name;
      state.detailTile = material.DetailTileSize();
      state.variant.detail = true;
    }
  }
  state.baseColor = material.DiffuseColor();
  state.envColor = material.EnvColor();
  state.tint = tint;
  state.blending = material.Blending();
  // Alpha-tested surfaces are not blended: they write depth and are drawn with blending off, like
  // solid ones.
  state.variant.alphaTest = material.Blending() == TBlendingMode::AlphaTest50;
  if (layer == Layer::World) {
    state.cull = !material.TwoSided();
    state.variant.twoSided = !state.cull;
    state.lit = material.Lit();
    if (state.lit) {
      // With a light ambient of 0.1 the sum is 0.3; a material ambient of 0.5 and an emission of
      // 0.05 then give 0.2.
      const glm::vec3 ambientLight = glm::vec3(kSceneAmbient) + (light_.found ? glm::vec3(light_.ambient) : glm::vec3(0.0f));
      state.ambient = glm::vec3(material.EmissionColor()) + glm::vec3(material.AmbientColor()) * ambientLight;
      // Without a light in the scene, a lit surface keeps its ambient part only.
      state.diffuse = light_.found ? glm::vec3(material.DiffuseColor()) * glm::vec3(light_.diffuse) : glm::vec3(0.0f);
    }
    if (fogEnabled_ && material.Fogged()) {
      // An additive surface adds its colour to what lies behind it, so fading to the fog colour
      // would brighten the distance; black adds nothing.
      state.variant.fog =
          material.Blending() == TBlendingMode::Additive ? ShaderFogMode::ToBlack : ShaderFogMode::ToColor;
    }
  }
  lastUsable_ = ApplyState(state);
  return lastUsable_;
}

// Puts the state into the GL, skipping the switches that already stand right. When no program can
// be had it returns before it changes anything, so the state before it stays in force.
bool RenderFrame::ApplyState(const SurfaceState& state) {
  const SurfaceProgram* program = programs_.Get(state.variant);
  if (program == nullptr) return false;
  if (program != program_) {
    // Uniform values belong to the program, so the one switched to may still hold an older pass,
    // matrix or texture transform; the first two are sent at once and the last is marked as
    // unsent.
    glUseProgram(program->program);
    program_ = program;
    variant_ = state.variant;
    SendPassUniforms();
    SetModel(model_);
    uvTransform_ = glm::vec4(-1.0f);
  }
  const SurfaceProgram& u = *program_;
  // Binding 0 takes the previous picture off. The cube map and detail units keep their old
  // textures instead, as a variant without them has no use for those.
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, state.texture);
  if (state.cubeMap != 0) {
    glActiveTexture(GL_TEXTURE0 + kCubeMapUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, state.cubeMap);
  }
  if (state.detail != 0) {
    glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    glBindTexture(GL_TEXTURE_2D, state.detail);
    glUniform1f(u.detailTile, state.detailTile);
  }
  glUniform4fv(u.baseColor, 1, glm::value_ptr(state.baseColor));
  glUniform1i(u.lit, state.lit ? 1 : 0);
  glUniform3fv(u.ambientColor, 1, glm::value_ptr(state.ambient));
  glUniform3fv(u.diffuseColor, 1, glm::value_ptr(state.diffuse));
  glUniform4fv(u.envColor, 1, glm::value_ptr(state.envColor));
  glUniform4fv(u.tint, 1, glm::value_ptr(state.tint));

  const bool blend = state.blending == TBlendingMode::Transparency || state.blending == TBlendingMode::Additive;
  const bool additive = state.blending == TBlendingMode::Additive;
  if (blend != blending_) {
    if (blend) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    blending_ = blend;
  }
  // The blend function matters only while blending is on, so a solid surface leaves the last one
  // in place.
  if (blend && additive != additive_) {
    SetBlendFunction(additive);
  }
  // Blended surfaces are tested against depth but leave it alone, so they do not hide what is
  // drawn behind them later.
  SetDepthWrites(!blend);
  if (state.cull != culling_) {
    if (state.cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    culling_ = state.cull;
  }
  return true;
}

void RenderFrame::SetPass(const PassUniforms& pass) {
  pass_ = pass;
  // With no program in use yet the pass is only kept, and ApplyState sends it along with the first
  // one.
  if (program_ != nullptr) SendPassUniforms();
}

// Needs a program in use: program_ is read without a check.
void RenderFrame::SendPassUniforms() {
  const SurfaceProgram& u = *program_;
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(pass_.viewProjection));
  glUniform3fv(u.cameraPosition, 1, glm::value_ptr(pass_.cameraPosition));
  glUniform4fv(u.eyePlane, 1, glm::value_ptr(pass_.eyePlane));
  glUniform3fv(u.lightDirection, 1, glm::value_ptr(pass_.lightDirection));
  glUniform3fv(u.fogColor, 1, glm::value_ptr(pass_.fogColor));
  glUniform2fv(u.fogRange, 1, glm::value_ptr(pass_.fogRange));
  glUniform1i(u.skyDepth, pass_.skyDepth ? 1 : 0);
}

// At a source alpha of 0.25, the additive form keeps the whole of the colour beneath, the other
// 0.75 of it.
void RenderFrame::SetBlendFunction(bool additive) {
  // The destination's alpha stays as cleared (opaque), so a read-back picture is opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  additive_ = additive;
}

void RenderFrame::SetDepthWrites(bool on) {
  if (on == depthWrites_) return;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  depthWrites_ = on;
}

// The matrix is kept even with no program in use, so that ApplyState can send it after a switch.
void RenderFrame::SetModel(const glm::mat4& model) {
  model_ = model;
  if (program_ == nullptr) return;
  glUniformMatrix4fv(program_->model, 1, GL_FALSE, glm::value_ptr(model));
  const glm::mat3 linear(model);
  const float determinant = glm::determinant(linear);
  // The inverse transpose keeps normals at right angles to unevenly scaled surfaces: scales 2, 1,
  // 1 give 0.5, 1, 1. A flattening matrix has no inverse and is used as it is.
  const glm::mat3 normals = determinant != 0.0f ? glm::transpose(glm::inverse(linear)) : linear;
  glUniformMatrix3fv(program_->normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
  // A mirroring matrix turns the winding round; the front faces must stay the ones drawn.
  const bool clockwise = determinant < 0.0f;
  if (clockwise != frontClockwise_) {
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    frontClockwise_ = clockwise;
  }
}

void RenderFrame::SetUvTransform(const glm::vec4& transform) {
  // Without a program the transform is not remembered either, so it is not taken for sent later
  // on.
  if (transform == uvTransform_ || program_ == nullptr) return;
  glUniform4fv(program_->uvTransform, 1, glm::value_ptr(transform));
  uvTransform_ = transform;
}

// Opens a query that CountDraw closes. The two must enclose each draw as a pair, because GL allows
// only one active query of this target at a time.
void RenderFrame::BeginCount() {
  if (!countFragments_) return;
  if (fragmentQuery_ == 0) glGenQueries(1, &fragmentQuery_);
  glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery_);
}

void RenderFrame::CountDraw(int vertices, FragmentKind kind) {
  ++stats_.drawCalls;
  // For a mesh the number passed is its indices, for a streamed quad its vertices; either way
  // three make a triangle, so 36 count as 12.
  stats_.triangles += vertices / 3;
  if (!countFragments_) return;
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint64 passed = 0;
  // Asking for the result waits until the GPU has finished the draw, so counting fragments slows
  // the frame down.
  glGetQueryObjectui64v(fragmentQuery_, GL_QUERY_RESULT, &passed);
  stats_.fragments[static_cast<size_t>(kind)] += static_cast<int64_t>(passed);
}

// Sorts a draw by the first kind that fits, so an alpha-tested surface with a cube map counts as
// AlphaTested. All but the blending is read from variant_, the variant of the program in use, so
// UseMaterial must have accepted this same material just before.
FragmentKind RenderFrame::SurfaceKind(const TGLMaterial& material) const {
  if (material.Blending() == TBlendingMode::Transparency || material.Blending() == TBlendingMode::Additive) {
    return FragmentKind::Blended;
  }
  if (variant_.alphaTest) return FragmentKind::AlphaTested;
  if (variant_.cubeMap) return FragmentKind::Reflective;
  if (variant_.detail) return FragmentKind::Detail;
  if (variant_.textureMode != ShaderTextureMode::None) return FragmentKind::Textured;
  return FragmentKind::Plain;
}

}  // namespace kvr
