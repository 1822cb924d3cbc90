// One walk over the scene tree per frame that sorts what is to be drawn into the renderer's
// passes: sky boxes, opaque surfaces, blended surfaces, sprites and the HUD, each with its world
// matrix, and finds the light. Plain scene-graph work, no GL, so its rules are testable alone.
//
// The rules of the walk:
//   - A hidden object is skipped with its children.
//   - A proxy draws its master's content and the master's children under the proxy's own matrix
//     in place of the master's; the master's own Visible flag does not matter there (a hidden
//     master is the usual way to keep the original out of view), its children's flags do. Proxies
//     of proxies work up to kMaxProxyDepth deep, which also stops a proxy that reaches itself.
//     Sky boxes, lights and HUD objects are not drawn through proxies.
//   - Dummy cubes draw nothing themselves.
//   - Surfaces whose bounding sphere lies outside the view are left out (culled).
//   - Opaque and alpha-tested surfaces are grouped by material, nearest first within a material and
//     the materials by their nearest surface, then the ground (surfaces with a detail picture), then
//     the water (water planes and the still water's plane), so the depth test turns away much of what lies behind before it is shaded, with few changes
//     of material; transparent and additive ones, and
//     the sprites, are sorted farthest first (by their bounding centre), so the children of a
//     FarthestFirst group come out farthest first as well. Equal distances keep tree order.
//   - HUD sprites and texts keep tree order.
//   - The light is the first shining parallel light in tree order; failing that, the first
//     shining omni or spot light, taken as a parallel light shining from its position toward the
//     origin. Lights in hidden branches are off.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "scene/scene_object.h"

namespace kvr {

class TGLMaterial;
class TGLSkyBox;

// The view volume as six planes; a point p is inside a plane when dot(xyz, p) + w >= 0.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool SphereVisible(const glm::vec3& centre, float radius) const;
};

// The longest axis of the matrix: how much it stretches a bounding sphere.
float LargestScale(const glm::mat4& m);

enum class DrawKind : uint8_t { Mesh, Cube, Plane, Water, Sprite };

struct DrawItem {
  DrawKind kind = DrawKind::Mesh;
  TGLSceneObject* object = nullptr;  // the free form, cube, plane, water plane or sprite
  const TGLMaterial* material = nullptr;
  int meshIndex = 0;                 // free forms: which mesh
  // Object to world. Cubes and planes have their sizes folded in, so the renderer draws its unit
  // shapes with it.
  glm::mat4 matrix{1.0f};
  float distance = 0.0f;  // camera to the bounding centre, world units
  int order = 0;          // place in the walk, which breaks ties in distance
};

struct SkyItem {
  TGLSkyBox* sky = nullptr;
  glm::mat3 rotation{1.0f};  // the sky box's absolute orientation, unscaled
};

struct HudItem {
  TGLSceneObject* object = nullptr;  // a TGLHUDSprite or a TGLHUDText
  glm::vec2 position{0.0f};          // absolute x, y: pixels from the view's top-left
};

struct SceneLight {
  bool found = false;
  glm::vec3 direction{0.0f, 1.0f, 0.0f};  // unit, world, from surfaces toward the light
  glm::vec4 ambient{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
};

class SceneCollector {
 public:
  static constexpr int kMaxProxyDepth = 8;

  // Walks root and its children (root's own flags count as any object's). The previous frame's
  // lists are replaced; their storage is kept, so a steady scene allocates nothing.
  void Collect(TGLSceneObject& root, const glm::vec3& cameraPosition, const Frustum& frustum);
  // Every surface and sprite under root, hidden or outside any view (no skies, HUD or light): what
  // the scene may come to draw, so its shaders and pictures can be made ready before.
  void CollectEverything(TGLSceneObject& root, const glm::vec3& cameraPosition);

  const std::vector<SkyItem>& Skies() const { return skies_; }
  const std::vector<DrawItem>& Opaque() const { return opaque_; }
  const std::vector<DrawItem>& Blended() const { return blended_; }
  const std::vector<DrawItem>& Sprites() const { return sprites_; }
  const std::vector<HudItem>& Hud() const { return hud_; }
  const SceneLight& Light() const { return light_; }
  int CulledCount() const { return culled_; }

 private:
  void Walk(TGLSceneObject& root, const glm::vec3& cameraPosition, const Frustum& frustum);
  // proxyDepth counts the proxies the walk came through (0 in the tree itself).
  void Visit(TGLSceneObject& object, const glm::mat4& parentMatrix, int proxyDepth);
  // The object's own drawing and its children's, the object placed by matrix.
  void VisitContent(TGLSceneObject& object, const glm::mat4& matrix, int proxyDepth);
  void AddSurface(DrawKind kind, TGLSceneObject& object, const TGLMaterial& material, int meshIndex,
                  const glm::mat4& matrix, const glm::vec3& localCentre, float localRadius);
  void NoteLight(TGLSceneObject& object, const glm::mat4& matrix);
  void SortOpaqueNearestFirst();

  glm::vec3 camera_{0.0f};
  Frustum frustum_;
  bool everything_ = false;
  std::vector<SkyItem> skies_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> blended_;
  std::vector<DrawItem> sprites_;
  std::vector<HudItem> hud_;
  // Scratch of the opaque sort, kept for its storage.
  struct MaterialGroup {
    float nearest = 0.0f;
    int layer = 0;  // 0 most surfaces, 1 the ground, 2 water: the order of the groups
    size_t begin = 0, end = 0;
  };
  std::vector<MaterialGroup> groups_;
  std::vector<DrawItem> sorted_;
  SceneLight light_;
  bool lightIsParallel_ = false;
  int culled_ = 0;
};

}  // namespace kvr
