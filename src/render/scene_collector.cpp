// The per-frame walk over the scene: culling, pass lists, sorting and the light.
#include "render/scene_collector.h"

#include <algorithm>
#include <cmath>

#include "render/water_surface.h"
#include "scene/free_form.h"
#include "scene/objects.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

// Turns a scene tree into the lists a frame is drawn from. Collect and CollectEverything set
// everything_ and call Walk, which clears the last results and recurses through Visit and
// VisitContent, carrying the accumulated matrix down. AddSurface culls surfaces and picks their
// list by blending mode, while NoteLight chooses the light. Sorting comes last, once the lists are
// full. The recursion reads camera_, frustum_ and everything_, so they must be set before it
// begins.
bool IsBlended(const TGLMaterial& material) {
  return material.Blending() == TBlendingMode::Transparency || material.Blending() == TBlendingMode::Additive;
}

}  // namespace

float LargestScale(const glm::mat4& m) {
  // The first three columns' lengths are the stretch along each local axis: a scale of (1, 3, 2)
  // gives 3, so a radius of 2 is tested as 6.
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the clip matrix: a clip-space bound -w <= x is row3 + row0 >= 0, and so on.
  const auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (glm::vec4& plane : f.planes) {
    // With a unit normal, dot plus w is a distance in world units, which SphereVisible can compare
    // with a radius. A plane without a normal is left as it is, avoiding a division by zero.
    const float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
  return f;
}

bool Frustum::SphereVisible(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& plane : planes) {
    // The sphere is out only when wholly behind one plane: at radius 2, a centre 1.5 behind it
    // still passes. Spheres just off a corner can pass too, which costs a draw but loses nothing.
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

void SceneCollector::Collect(TGLSceneObject& root, const glm::vec3& cameraPosition, const Frustum& frustum) {
  everything_ = false;
  Walk(root, cameraPosition, frustum);
}

void SceneCollector::CollectEverything(TGLSceneObject& root, const glm::vec3& cameraPosition) {
  everything_ = true;
  Walk(root, cameraPosition, Frustum());
}

void SceneCollector::Walk(TGLSceneObject& root, const glm::vec3& cameraPosition, const Frustum& frustum) {
  camera_ = cameraPosition;
  frustum_ = frustum;
  skies_.clear();
  opaque_.clear();
  blended_.clear();
  sprites_.clear();
  hud_.clear();
  light_ = SceneLight();
  lightIsParallel_ = false;
  culled_ = 0;
  // Root may sit inside a larger tree, so the transform above it is taken once here; Visit then
  // applies root's own.
  const glm::mat4 parent = root.Parent() != nullptr ? root.Parent()->AbsoluteMatrix() : glm::mat4(1.0f);
  Visit(root, parent, 0);

  SortOpaqueNearestFirst();
  // Ties keep tree order (a stable sort without the stable sort's buffer).
  const auto farthestFirst = [](const DrawItem& a, const DrawItem& b) {
    // Each order is unique within its list, so ties have one outcome: distances 5, 9, 9 at orders
    // 0, 1, 2 come out as orders 1, 2, 0.
    return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
  };
  std::sort(blended_.begin(), blended_.end(), farthestFirst);
  std::sort(sprites_.begin(), sprites_.end(), farthestFirst);
}

void SceneCollector::SortOpaqueNearestFirst() {
  // Each material's surfaces together, nearest first; the materials by their nearest surface.
  const auto byMaterialNearestFirst = [](const DrawItem& a, const DrawItem& b) {
    if (a.material != b.material) return a.material < b.material;
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.object != b.object) return a.object < b.object;
    return a.meshIndex < b.meshIndex;
  };
  std::sort(opaque_.begin(), opaque_.end(), byMaterialNearestFirst);
  groups_.clear();
  for (size_t i = 0; i < opaque_.size(); ++i) {
    if (i == 0 || opaque_[i].material != opaque_[i - 1].material) {
      // Equal materials are adjacent now, so a change starts a group whose first item is its
      // nearest; that item also sets the layer for the whole group. Materials A, A, B give the
      // ranges [0, 2) and [2, 3).
      const bool sheet = opaque_[i].kind == DrawKind::Water || opaque_[i].kind == DrawKind::Plane;
      const int layer = sheet ? 2 : opaque_[i].material->DetailMaterial() != nullptr ? 1 : 0;
      groups_.push_back({opaque_[i].distance, layer, i, i});
    }
    groups_.back().end = i + 1;
  }
  // The ground, drawn with a detail picture, lies under everything else and fills most of the
  // view with the costliest fragments: after the rest, so the road, the cars and the scenery on it
  // have taken their pixels before it and the depth test turns its hidden fragments away unshaded.
  // The water, still (a plane) or animated, reaches on under the hills: after the ground, for the
  // same reason.
  std::sort(groups_.begin(), groups_.end(), [this](const MaterialGroup& a, const MaterialGroup& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return opaque_[a.begin].material < opaque_[b.begin].material;
  });
  sorted_.clear();
  for (const MaterialGroup& group : groups_) {
    sorted_.insert(sorted_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(group.begin),
                   opaque_.begin() + static_cast<std::ptrdiff_t>(group.end));
  }
  opaque_.swap(sorted_);
}

void SceneCollector::Visit(TGLSceneObject& object, const glm::mat4& parentMatrix, int proxyDepth) {
  if (!object.Visible && !everything_) return;
  VisitContent(object, parentMatrix * object.LocalMatrix(), proxyDepth);
}

void SceneCollector::VisitContent(TGLSceneObject& object, const glm::mat4& matrix, int proxyDepth) {
  if (auto* custom = dynamic_cast<TGLCustomSceneObject*>(&object)) {
    if (auto* freeForm = dynamic_cast<TGLFreeForm*>(custom)) {
      // The meshes of a free form share one sphere around the whole box, so they are kept or
      // culled together at one distance. A box from (-1, 0, -1) to (3, 2, 1) gives centre (1, 1,
      // 0) and radius about 2.45.
      const BoundingBox& box = freeForm->LocalBoundingBox();
      const glm::vec3 centre = 0.5f * (box.min + box.max);
      const float radius = 0.5f * glm::length(box.max - box.min);
      for (int i = 0; i < freeForm->MeshCount(); ++i) {
        AddSurface(DrawKind::Mesh, *freeForm, freeForm->MeshMaterial(i), i, matrix, centre, radius);
      }
    } else if (auto* cube = dynamic_cast<TGLCube*>(custom)) {
      const glm::vec3 size(cube->CubeWidth, cube->CubeHeight, cube->CubeDepth);
      if (size.x != 0.0f && size.y != 0.0f && size.z != 0.0f) {
        // Multiplied on the right, the size stretches the unit cube before the object's own
        // transform. It stays out of matrix, which the children inherit.
        const glm::mat4 sized = matrix * glm::mat4(glm::vec4(size.x, 0, 0, 0), glm::vec4(0, size.y, 0, 0),
                                                   glm::vec4(0, 0, size.z, 0), glm::vec4(0, 0, 0, 1));
        // Half a unit cube's diagonal, about 0.87. AddSurface scales it by the longest side, so an
        // otherwise unscaled 2 x 4 x 6 cube gets 5.2, more than the 3.74 it needs.
        AddSurface(DrawKind::Cube, *cube, cube->ResolvedMaterial(), 0, sized, glm::vec3(0.0f), 0.5f * std::sqrt(3.0f));
      }
    } else if (auto* water = dynamic_cast<TGLWaterPlane*>(custom)) {
      const glm::vec3 extent(water->Width, 2.0f * WaterSurface::HeightBound(*water), water->Height);
      AddSurface(DrawKind::Water, *water, water->ResolvedMaterial(), 0, matrix, glm::vec3(0.0f), 0.5f * glm::length(extent));
    } else if (auto* plane = dynamic_cast<TGLPlane*>(custom)) {
      if (plane->Width != 0.0f && plane->Height != 0.0f) {
        const glm::mat4 sized = matrix * glm::mat4(glm::vec4(plane->Width, 0, 0, 0), glm::vec4(0, plane->Height, 0, 0),
                                                   glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1));
        AddSurface(DrawKind::Plane, *plane, plane->ResolvedMaterial(), 0, sized, glm::vec3(0.0f), 0.5f * std::sqrt(2.0f));
      }
    } else if (auto* sprite = dynamic_cast<TGLAnimatedSprite*>(custom)) {
      const float radius = 0.5f * glm::length(glm::vec2(sprite->Width * glm::length(glm::vec3(matrix[0])),
                                                         sprite->Height * glm::length(glm::vec3(matrix[1]))));
      const glm::vec3 centre(matrix[3]);
      if (!everything_ && !frustum_.SphereVisible(centre, radius)) {
        ++culled_;
      } else {
        DrawItem item;
        item.kind = DrawKind::Sprite;
        item.object = sprite;
        item.material = &sprite->ResolvedMaterial();
        item.matrix = matrix;
        item.distance = glm::length(centre - camera_);
        item.order = static_cast<int>(sprites_.size());
        sprites_.push_back(item);
      }
    } else if (proxyDepth == 0 && !everything_) {
      if (auto* sky = dynamic_cast<TGLSkyBox*>(custom)) {
        glm::mat3 rotation(matrix);
        for (int c = 0; c < 3; ++c) {
          const float length = glm::length(rotation[c]);
          if (length > 0.0f) rotation[c] /= length;
        }
        skies_.push_back({sky, rotation});
      } else if (dynamic_cast<TGLHUDSprite*>(custom) != nullptr) {
        hud_.push_back({custom, glm::vec2(matrix[3])});
      }
    }
  } else if (auto* proxy = dynamic_cast<TGLProxyObject*>(&object)) {
    TGLSceneObject* master = proxy->MasterObject.Get();
    // The proxy's placement is already in matrix, so the master's LocalMatrix is not applied.
    // Depths 0 to 7 may enter a master, so a proxy that leads back to itself ends after eight
    // steps.
    if (master != nullptr && proxyDepth < kMaxProxyDepth) VisitContent(*master, matrix, proxyDepth + 1);
  } else if (proxyDepth == 0 && !everything_) {
    if (dynamic_cast<TGLHUDText*>(&object) != nullptr) {
      hud_.push_back({&object, glm::vec2(matrix[3])});
    } else if (dynamic_cast<TGLLightSource*>(&object) != nullptr) {
      NoteLight(object, matrix);
    }
  }
  // Runs for culled objects and proxies as well: a child can be in view when its parent is not,
  // and a proxy's own children follow the master's content.
  for (int i = 0; i < object.Count(); ++i) Visit(*object.Child(i), matrix, proxyDepth);
}

void SceneCollector::AddSurface(DrawKind kind, TGLSceneObject& object, const TGLMaterial& material, int meshIndex,
                                const glm::mat4& matrix, const glm::vec3& localCentre, float localRadius) {
  const glm::vec3 centre(matrix * glm::vec4(localCentre, 1.0f));
  if (!everything_ && !frustum_.SphereVisible(centre, localRadius * LargestScale(matrix))) {
    ++culled_;
    return;
  }
  DrawItem item;
  item.kind = kind;
  item.object = &object;
  item.material = &material;
  item.meshIndex = meshIndex;
  item.matrix = matrix;
  item.distance = glm::length(centre - camera_);
  std::vector<DrawItem>& list = IsBlended(material) ? blended_ : opaque_;
  item.order = static_cast<int>(list.size());
  list.push_back(item);
}

void SceneCollector::NoteLight(TGLSceneObject& object, const glm::mat4& matrix) {
  const auto& light = static_cast<const TGLLightSource&>(object);
  if (!light.Shining || lightIsParallel_) return;
  const bool parallel = light.LightStyle == TLightStyle::Parallel;
  // A parallel light locks the choice through the check above; another kind only fills an empty
  // place. With omni, spot, parallel, parallel in tree order, the omni is noted, the spot ignored,
  // the first parallel replaces the omni and the second is ignored.
  if (light_.found && !parallel) return;
  glm::vec3 direction = parallel ? glm::mat3(matrix) * light.SpotDirection : glm::vec3(matrix[3]);
  const float length = glm::length(direction);
  // A point light at (0, 10, 0) gives (0, 1, 0). One at the origin has no direction to normalise,
  // so straight up is used.
  direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
  light_.found = true;
  light_.direction = direction;
  light_.ambient = light.Ambient;
  light_.diffuse = light.Diffuse;
  lightIsParallel_ = parallel;
}

}  // namespace kvr
