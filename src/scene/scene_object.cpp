// The scene graph's node: transform, children, free notification.
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/name_compare.h"

namespace kvr {
namespace {

// Below this length a vector has no usable direction.
constexpr float kTinyLength = 1e-6f;

// Some unit vector at right angles to a unit vector.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::normalize(glm::cross(v, axis));
}

// The part of v at right angles to the unit vector n, normalised; fallback when v is along n.
glm::vec3 OrthogonalPart(const glm::vec3& v, const glm::vec3& n, const glm::vec3& fallback) {
  glm::vec3 part = v - glm::dot(v, n) * n;
  if (glm::length(part) > kTinyLength) return glm::normalize(part);
  part = fallback - glm::dot(fallback, n) * n;
  if (glm::length(part) > kTinyLength) return glm::normalize(part);
  return AnyPerpendicular(n);
}

const glm::mat4 kIdentity(1.0f);

// Makes m the identity matrix times m, to the bit, without the multiplications; false, and m
// left alone, when m holds an infinity or a NaN. A term 1 * x is x and a term 0 * x a zero with
// x's sign, so each entry is the column's own entry when that is not zero, and a zero otherwise:
// negative only when all four terms are (every entry of the column negative or -0), whatever
// order the sums take. Doing it twice changes nothing.
bool TakeIdentityTimes(glm::mat4& m) {
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      if (!std::isfinite(m[j][i])) return false;
    }
  }
  for (int j = 0; j < 4; ++j) {
    glm::vec4& column = m[j];
    const bool allNegative = std::signbit(column.x) && std::signbit(column.y) &&
                             std::signbit(column.z) && std::signbit(column.w);
    for (int i = 0; i < 4; ++i) {
      if (column[i] == 0.0f) column[i] = allNegative ? -0.0f : 0.0f;
    }
  }
  return true;
}

}  // namespace

TGLSceneObject::TGLSceneObject() = default;

TGLSceneObject::~TGLSceneObject() {
  DeleteChildren();
  // Listeners may unregister others while being told; work on a detached list.
  std::vector<FreeListener*> listeners;
  listeners.swap(freeListeners_);
  for (FreeListener* listener : listeners) listener->ObjectFreed(this);
}

void TGLSceneObject::SetDirection(const glm::vec3& direction) {
  if (glm::length(direction) <= kTinyLength) return;
  const glm::vec3 oldX = XAxis();
  direction_ = glm::normalize(direction);
  // Up = Direction x X keeps the old sideways axis when the old Up is along the new Direction.
  up_ = OrthogonalPart(up_, direction_, glm::cross(direction_, oldX));
  Moved();
}

void TGLSceneObject::SetUp(const glm::vec3& up) {
  if (glm::length(up) <= kTinyLength) return;
  const glm::vec3 oldX = XAxis();
  up_ = glm::normalize(up);
  // Direction = X x Up, as above.
  direction_ = OrthogonalPart(direction_, up_, glm::cross(oldX, up_));
  Moved();
}

void TGLSceneObject::SetTurnAngle(float degrees) {
  RotateAxes(up_, degrees - turnAngle_);
  turnAngle_ = degrees;
}

void TGLSceneObject::SetPitchAngle(float degrees) {
  // Right-handed about +X would tilt +Z down; a positive pitch tilts it up.
  RotateAxes(XAxis(), -(degrees - pitchAngle_));
  pitchAngle_ = degrees;
}

void TGLSceneObject::SetRollAngle(float degrees) {
  RotateAxes(direction_, degrees - rollAngle_);
  rollAngle_ = degrees;
}

void TGLSceneObject::ResetRotations() {
  direction_ = glm::vec3(0.0f, 0.0f, 1.0f);
  up_ = glm::vec3(0.0f, 1.0f, 0.0f);
  turnAngle_ = 0.0f;
  pitchAngle_ = 0.0f;
  rollAngle_ = 0.0f;
  Moved();
}

void TGLSceneObject::RotateAxes(const glm::vec3& axis, float degrees) {
  if (degrees == 0.0f) return;
  const glm::quat rotation = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  direction_ = rotation * direction_;
  up_ = rotation * up_;
  Orthonormalize();
  Moved();
}

void TGLSceneObject::Orthonormalize() {
  direction_ = glm::normalize(direction_);
  up_ = OrthogonalPart(up_, direction_, up_);
}

void TGLSceneObject::PointTo(const glm::vec3& targetAbsolutePosition, const glm::vec3& upVector) {
  glm::vec3 direction = targetAbsolutePosition - AbsolutePosition();
  if (glm::length(direction) <= kTinyLength) return;
  glm::vec3 up = upVector;
  if (parent_ != nullptr) {
    // World vectors into the parent's frame.
    const glm::mat3 toParent = glm::inverse(glm::mat3(parent_->AbsoluteMatrix()));
    direction = toParent * direction;
    up = toParent * up;
  }
  const glm::vec3 oldUp = up_;
  direction_ = glm::normalize(direction);
  up_ = OrthogonalPart(up, direction_, oldUp);
  Moved();
}

glm::mat4 TGLSceneObject::LocalMatrix() const {
  const glm::vec3 x = XAxis();
  return glm::mat4(glm::vec4(x * scale_.x, 0.0f), glm::vec4(up_ * scale_.y, 0.0f),
                   glm::vec4(direction_ * scale_.z, 0.0f), glm::vec4(position_, 1.0f));
}

const glm::mat4& TGLSceneObject::KeptLocalMatrix(bool* identity) const {
  if (!localFresh_) {
    localMatrix_ = LocalMatrix();
    // To the bit: a -0 where the identity has 0 multiplies differently.
    localIsIdentity_ = std::memcmp(&localMatrix_, &kIdentity, sizeof(glm::mat4)) == 0;
    localFresh_ = true;
  }
  *identity = localIsIdentity_;
  return localMatrix_;
}

glm::mat4 TGLSceneObject::AbsoluteMatrix() const {
  if (absoluteKept_) return absoluteMatrix_;
  // The parents are watched first: a watched object never sits under an unwatched one (see
  // MarkStale). Their own matrices wait until they are asked for.
  for (const TGLSceneObject* p = parent_; p != nullptr && !p->absoluteWatched_; p = p->parent_) {
    p->absoluteWatched_ = true;
  }
  // Multiplied from this object upward, never from the parent's kept product: the figures, and so
  // races and replays, must not depend on what happened to be kept.
  // Parents left in place (groups) multiply by the identity; a run of them counts once.
  bool identity = false;
  bool timesIdentity = false;  // the matrix is already the identity times itself
  glm::mat4 matrix = KeptLocalMatrix(&identity);
  for (const TGLSceneObject* p = parent_; p != nullptr; p = p->parent_) {
    const glm::mat4& local = p->KeptLocalMatrix(&identity);
    if (!identity) {
      matrix = local * matrix;
      timesIdentity = false;
    } else if (!timesIdentity) {
      timesIdentity = TakeIdentityTimes(matrix);
      if (!timesIdentity) matrix = local * matrix;
    }
  }
  absoluteMatrix_ = matrix;
  absoluteKept_ = true;
  absoluteWatched_ = true;
  return matrix;
}

void TGLSceneObject::Moved() {
  localFresh_ = false;
  MarkStale();
}

void TGLSceneObject::MarkStale() {
  if (!absoluteWatched_) return;  // its children are stale already
  absoluteWatched_ = false;
  absoluteKept_ = false;
  ++placementVersion_;
  for (const auto& child : children_) child->MarkStale();
}

glm::vec3 TGLSceneObject::AbsolutePosition() const {
  if (parent_ == nullptr) return position_;
  return parent_->LocalToAbsolute(position_);
}

void TGLSceneObject::SetAbsolutePosition(const glm::vec3& position) {
  SetPosition(parent_ == nullptr ? position : parent_->AbsoluteToLocal(position));
}

glm::vec3 TGLSceneObject::AbsoluteDirection() const {
  if (parent_ == nullptr) return direction_;
  return glm::normalize(glm::mat3(parent_->AbsoluteMatrix()) * direction_);
}

glm::vec3 TGLSceneObject::AbsoluteUp() const {
  if (parent_ == nullptr) return up_;
  return glm::normalize(glm::mat3(parent_->AbsoluteMatrix()) * up_);
}

glm::vec3 TGLSceneObject::LocalToAbsolute(const glm::vec3& point) const {
  return glm::vec3(AbsoluteMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 TGLSceneObject::AbsoluteToLocal(const glm::vec3& point) const {
  return glm::vec3(glm::inverse(AbsoluteMatrix()) * glm::vec4(point, 1.0f));
}

int TGLSceneObject::IndexOf(const TGLSceneObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

TGLSceneObject* TGLSceneObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (NamesEqual(child->Name, name)) return child.get();
  }
  return nullptr;
}

void TGLSceneObject::AttachChild(std::unique_ptr<TGLSceneObject> child, int index) {
  if (child == nullptr) return;
  child->parent_ = this;
  child->MarkStale();
  ++treeVersion_;
  index = std::clamp(index, 0, Count());
  children_.insert(children_.begin() + index, std::move(child));
}

std::unique_ptr<TGLSceneObject> TGLSceneObject::RemoveChild(TGLSceneObject* child) {
  const int index = IndexOf(child);
  if (index < 0) return nullptr;
  std::unique_ptr<TGLSceneObject> removed = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  ++treeVersion_;
  removed->parent_ = nullptr;
  removed->MarkStale();
  return removed;
}

bool TGLSceneObject::DeleteChild(TGLSceneObject* child) {
  std::unique_ptr<TGLSceneObject> removed = RemoveChild(child);
  return removed != nullptr;
}

void TGLSceneObject::DeleteChildren() {
  // Detach each child before freeing it, so nothing reached from its destructor sees it listed.
  while (!children_.empty()) {
    std::unique_ptr<TGLSceneObject> last = std::move(children_.back());
    children_.pop_back();
    ++treeVersion_;
    last->parent_ = nullptr;
    last->MarkStale();
  }
}

void TGLSceneObject::AddFreeListener(FreeListener* listener) {
  if (listener != nullptr) freeListeners_.push_back(listener);
}

void TGLSceneObject::RemoveFreeListener(FreeListener* listener) {
  const auto it = std::find(freeListeners_.begin(), freeListeners_.end(), listener);
  if (it != freeListeners_.end()) freeListeners_.erase(it);
}

void TGLSceneObject::DoProgress(double dt) {
  if (!OnProgress) return;
  // A copy, so a handler that frees its own object does not destroy the function it runs in.
  const std::function<void(double)> handler = OnProgress.Function();
  handler(dt);
}

}  // namespace kvr
