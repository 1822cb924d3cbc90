// Oriented-box overlap and the collision pass: answers kept for boxes that stood still, the broad
// phase for the pairs with a box that moved, the exact box test last.
#include "scene/collision_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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

namespace {

// The broad phase widens each bounding sphere by this much (and by a hair for tiny boxes), so a
// pair it drops is one whose centres lie farther apart along some axis than the box test's own
// first look allows, whatever the rounding.
constexpr double kBoundsWidening = (1.0 + kTouchTolerance) * 1.001;
constexpr double kBoundsHair = 1e-18;

// True when two boxes are the same to the bit, so any test gives them the same answer.
bool SameBox(const OrientedBox& a, const OrientedBox& b) {
  return std::memcmp(&a, &b, sizeof(OrientedBox)) == 0;
}

// The bounding sphere's extent along the world axes; a box with a figure that is not finite
// reaches everywhere, so the box test decides about it.
void SetBounds(const OrientedBox& box, BroadPhaseBox& bounds) {
  const double reach = static_cast<double>(box.boundingRadius) * kBoundsWidening + kBoundsHair;
  const bool finite = std::isfinite(reach) && std::isfinite(box.center.x) && std::isfinite(box.center.y) &&
                      std::isfinite(box.center.z);
  for (int axis = 0; axis < 3; ++axis) {
    bounds.low[axis] = finite ? static_cast<double>(box.center[axis]) - reach : -HUGE_VAL;
    bounds.high[axis] = finite ? static_cast<double>(box.center[axis]) + reach : HUGE_VAL;
  }
}

}  // namespace

TCollisionManager::~TCollisionManager() {
  for (const Entry& entry : entries_) {
    if (entry.object != nullptr) entry.object->RemoveFreeListener(this);
  }
}

void TCollisionManager::Register(TGLSceneObject* object, uint32_t group) {
  if (object == nullptr || IsRegistered(object)) return;
  Entry entry;
  entry.object = object;
  entries_.push_back(entry);
  bounds_.emplace_back().group = group;
  object->AddFreeListener(this);
}

void TCollisionManager::Unregister(TGLSceneObject* object) {
  if (object == nullptr) return;
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == object; });
  if (it == entries_.end()) return;
  object->RemoveFreeListener(this);
  it->object = nullptr;
  holes_ = true;
  if (!checking_) Compact();
}

bool TCollisionManager::IsRegistered(const TGLSceneObject* object) const {
  return object != nullptr &&
         std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == object; });
}

int TCollisionManager::Count() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.object != nullptr; }));
}

void TCollisionManager::ObjectFreed(TGLSceneObject* object) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == object; });
  if (it == entries_.end()) return;
  it->object = nullptr;
  holes_ = true;
  if (!checking_) Compact();
}

void TCollisionManager::Compact() {
  if (!holes_) return;
  holes_ = false;
  // Old index -> new index, so the kept answers follow the entries.
  constexpr uint32_t kGone = UINT32_MAX;
  std::vector<uint32_t> newIndex(entries_.size(), kGone);
  uint32_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].object == nullptr) continue;
    newIndex[i] = kept;
    entries_[kept] = entries_[i];
    bounds_[kept] = bounds_[i];
    ++kept;
  }
  entries_.resize(kept);
  bounds_.resize(kept);
  std::vector<Pair> touching;
  for (const Pair& pair : touching_) {
    if (newIndex[pair.first] != kGone && newIndex[pair.second] != kGone) {
      touching.emplace_back(newIndex[pair.first], newIndex[pair.second]);
    }
  }
  touching_.swap(touching);
  std::vector<uint32_t> moved;
  for (const uint32_t i : moved_) {
    if (newIndex[i] != kGone) moved.push_back(newIndex[i]);
  }
  moved_.swap(moved);
  broadPhase_.Forget();
}

void TCollisionManager::TakeBoxes() {
  for (const uint32_t i : moved_) bounds_[i].moved = false;
  moved_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    // The same version: nothing at or above the object changed, so the same matrix.
    const uint64_t version = entry.object->PlacementVersion();
    if (version == entry.version) continue;
    const OrientedBox box = OrientedBox::FromMatrix(entry.object->AbsoluteMatrix());
    const bool taken = entry.version != kNotTaken;
    entry.version = version;
    if (taken && SameBox(box, entry.box)) continue;
    entry.box = box;
    SetBounds(box, bounds_[i]);
    bounds_[i].moved = true;
    moved_.push_back(i);
  }
}

void TCollisionManager::CheckCollisions() {
  if (checking_) return;
  checking_ = true;
  TakeBoxes();
  if (!moved_.empty()) {
    // A pair of boxes that both stood still keeps its answer; the others are tested again.
    pairs_.clear();
    for (const Pair& pair : touching_) {
      if (!bounds_[pair.first].moved && !bounds_[pair.second].moved) pairs_.push_back(pair);
    }
    const auto kept = static_cast<std::ptrdiff_t>(pairs_.size());
    broadPhase_.FindPairs(bounds_, moved_, pairs_);
    // The earlier registered box is asked, as a pass over every pair would ask it.
    const auto untouched = std::remove_if(pairs_.begin() + kept, pairs_.end(), [this](const Pair& pair) {
      return !entries_[pair.first].box.Touches(entries_[pair.second].box);
    });
    pairs_.erase(untouched, pairs_.end());
    std::sort(pairs_.begin() + kept, pairs_.end());
    touching_.clear();
    std::merge(pairs_.begin(), pairs_.begin() + kept, pairs_.begin() + kept, pairs_.end(),
               std::back_inserter(touching_));
  }
  // A copy, so a handler that replaces the event does not pull it from under the pass.
  const CollisionEvent handler = OnCollision;
  if (handler) {
    // Indexed, not iterated: a handler that frees an object leaves a hole, never a shorter list.
    for (size_t k = 0; k < touching_.size(); ++k) {
      TGLSceneObject* first = entries_[touching_[k].first].object;
      TGLSceneObject* second = entries_[touching_[k].second].object;
      if (first != nullptr && second != nullptr) handler(first, second);
    }
  }
  checking_ = false;
  Compact();
}

}  // namespace kvr
