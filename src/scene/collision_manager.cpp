// Oriented-box overlap and the collision pass.
#include "scene/collision_manager.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_object.h"

namespace kvr {
namespace {

// Boxes whose gap along an axis is within this fraction of their combined reach still touch, so
// faces that meet exactly are not split apart by rounding.
constexpr float kTouchTolerance = 1e-5f;

// Projected half-size of a box onto an axis (the axis need not be unit length).
float Reach(const OrientedBox& box, const glm::vec3& axis) {
  return std::abs(glm::dot(box.halfEdges[0], axis)) + std::abs(glm::dot(box.halfEdges[1], axis)) +
         std::abs(glm::dot(box.halfEdges[2], axis));
}

// True when the axis separates the boxes. Axes that are nearly zero (parallel edges, flat boxes)
// prove nothing and are skipped.
bool Separates(const OrientedBox& a, const OrientedBox& b, const glm::vec3& axis, float axisScale) {
  if (glm::dot(axis, axis) <= 1e-12f * axisScale) return false;
  const float distance = std::abs(glm::dot(b.center - a.center, axis));
  const float reach = Reach(a, axis) + Reach(b, axis);
  return distance > reach * (1.0f + kTouchTolerance);
}

}  // namespace

OrientedBox OrientedBox::FromMatrix(const glm::mat4& matrix) {
  OrientedBox box;
  box.center = glm::vec3(matrix[3]);
  for (int i = 0; i < 3; ++i) box.halfEdges[i] = 0.5f * glm::vec3(matrix[i]);
  box.boundingRadius =
      glm::length(box.halfEdges[0]) + glm::length(box.halfEdges[1]) + glm::length(box.halfEdges[2]);
  return box;
}

bool OrientedBox::Touches(const OrientedBox& other) const {
  const glm::vec3 offset = other.center - center;
  const float reach = (boundingRadius + other.boundingRadius) * (1.0f + kTouchTolerance);
  if (glm::dot(offset, offset) > reach * reach) return false;

  const glm::vec3* a = halfEdges;
  const glm::vec3* b = other.halfEdges;
  // Face normals of a parallelepiped are the cross products of its edges; for a true box they
  // lie along the edges themselves.
  for (int i = 0; i < 3; ++i) {
    const glm::vec3& p = a[(i + 1) % 3];
    const glm::vec3& q = a[(i + 2) % 3];
    if (Separates(*this, other, glm::cross(p, q), glm::dot(p, p) * glm::dot(q, q))) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const glm::vec3& p = b[(i + 1) % 3];
    const glm::vec3& q = b[(i + 2) % 3];
    if (Separates(*this, other, glm::cross(p, q), glm::dot(p, p) * glm::dot(q, q))) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (Separates(*this, other, glm::cross(a[i], b[j]), glm::dot(a[i], a[i]) * glm::dot(b[j], b[j]))) {
        return false;
      }
    }
  }
  // A box flat in one dimension lacks two face normals; its edges stand in for them.
  for (int i = 0; i < 3; ++i) {
    if (Separates(*this, other, a[i], glm::dot(a[i], a[i])) ||
        Separates(*this, other, b[i], glm::dot(b[i], b[i]))) {
      return false;
    }
  }
  return true;
}

TCollisionManager::~TCollisionManager() {
  for (TGLSceneObject* object : objects_) {
    if (object != nullptr) object->RemoveFreeListener(this);
  }
}

void TCollisionManager::Register(TGLSceneObject* object) {
  if (object == nullptr || IsRegistered(object)) return;
  objects_.push_back(object);
  object->AddFreeListener(this);
}

void TCollisionManager::Unregister(TGLSceneObject* object) {
  const auto it = std::find(objects_.begin(), objects_.end(), object);
  if (object == nullptr || it == objects_.end()) return;
  object->RemoveFreeListener(this);
  *it = nullptr;
  if (!checking_) Compact();
}

bool TCollisionManager::IsRegistered(const TGLSceneObject* object) const {
  return object != nullptr && std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

int TCollisionManager::Count() const {
  return static_cast<int>(
      std::count_if(objects_.begin(), objects_.end(), [](auto* o) { return o != nullptr; }));
}

void TCollisionManager::ObjectFreed(TGLSceneObject* object) {
  const auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it == objects_.end()) return;
  *it = nullptr;
  if (!checking_) Compact();
}

void TCollisionManager::Compact() {
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

void TCollisionManager::CheckCollisions() {
  if (checking_) return;
  checking_ = true;
  const size_t count = objects_.size();
  boxes_.resize(count);
  for (size_t i = 0; i < count; ++i) boxes_[i] = OrientedBox::FromMatrix(objects_[i]->AbsoluteMatrix());
  // A copy, so a handler that replaces the event does not pull it from under the pass.
  const CollisionEvent handler = OnCollision;
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count && objects_[i] != nullptr; ++j) {
      if (objects_[j] == nullptr || !boxes_[i].Touches(boxes_[j])) continue;
      if (handler) handler(objects_[i], objects_[j]);
    }
  }
  checking_ = false;
  Compact();
}

}  // namespace kvr
