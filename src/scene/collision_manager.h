// Finds touching boxes among registered objects: each object's unit cube placed by its absolute matrix.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "scene/collision_broad_phase.h"
#include "scene/object_ref.h"

namespace kvr {

class TGLSceneObject;

// The unit cube (edge 1, centred on the origin) placed by a matrix: an oriented box in world
// space, or a slanted one when a parent is scaled unevenly under a rotation.
struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::vec3 halfEdges[3];       // from the centre to the middle of a face, one per local axis
  float boundingRadius = 0.0f;  // no point of the box lies farther from the centre

  static OrientedBox FromMatrix(const glm::mat4& matrix);
  // True when the boxes overlap or touch (separating axis test: the three face normals of each
  // box and the nine cross products of their edges).
  bool Touches(const OrientedBox& other) const;
};

// "Cube" bounding mode for every registered object. CheckCollisions calls OnCollision once for
// each pair whose boxes touch, object1 registered before object2, pairs in registration order.
// Hidden objects collide too. An object that is freed leaves the manager by itself.
//
// A pass tests again only the pairs in which a box has moved since the pass before; a pair of
// boxes that both stood still keeps its answer. The broad phase offers the others by their
// bounding spheres, which drops exactly the pairs the box test would drop at its first look, so
// the answers are those of testing every pair.
//
// Objects registered in one group (a number other than kNoGroup) are never paired with each
// other: the parts of one body, which always touch, or pieces whose meeting means nothing to the
// handler. They pair with everything outside their group as any object does.
class TCollisionManager final : private FreeListener {
 public:
  using CollisionEvent = std::function<void(TGLSceneObject* object1, TGLSceneObject* object2)>;

  TCollisionManager() = default;
  ~TCollisionManager();
  TCollisionManager(const TCollisionManager&) = delete;
  TCollisionManager& operator=(const TCollisionManager&) = delete;

  CollisionEvent OnCollision;

  static constexpr uint32_t kNoGroup = 0;

  // Registering an object twice changes nothing; it keeps its first place and group.
  void Register(TGLSceneObject* object, uint32_t group = kNoGroup);
  void Unregister(TGLSceneObject* object);
  bool IsRegistered(const TGLSceneObject* object) const;
  int Count() const;

  // One pass over all pairs. The boxes are taken where they stand when the pass begins; objects
  // the handler registers wait for the next pass, and pairs with an object the handler
  // unregisters or frees are not reported after that.
  void CheckCollisions();

 private:
  // A registered object and where its box stood at the last pass.
  struct Entry {
    TGLSceneObject* object = nullptr;  // nullptr marks a hole during a pass
    OrientedBox box;
    uint64_t version = kNotTaken;  // the object's PlacementVersion when the box was taken
  };
  // No object's PlacementVersion counts this high: no box taken yet.
  static constexpr uint64_t kNotTaken = UINT64_MAX;
  using Pair = CollisionBroadPhase::Pair;

  void ObjectFreed(TGLSceneObject* object) override;
  // Closes the holes that freed or unregistered objects left.
  void Compact();
  // Takes every box where it stands and lists those that moved.
  void TakeBoxes();

  std::vector<Entry> entries_;         // registration order
  std::vector<BroadPhaseBox> bounds_;  // one per entry
  std::vector<Pair> touching_;         // the last pass's answer, in order
  std::vector<Pair> pairs_;            // scratch for a pass
  std::vector<uint32_t> moved_;        // the entries whose boxes moved at the last pass
  CollisionBroadPhase broadPhase_;
  bool checking_ = false;
  bool holes_ = false;  // some entry's object is nullptr
};

}  // namespace kvr
