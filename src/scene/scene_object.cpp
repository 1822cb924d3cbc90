// The scene graph's node: transform, children, free notification.
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>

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
}

void TGLSceneObject::SetUp(const glm::vec3& up) {
  if (glm::length(up) <= kTinyLength) return;
  const glm::vec3 oldX = XAxis();
  up_ = glm::normalize(up);
  // Direction = X x Up, as above.
  direction_ = OrthogonalPart(direction_, up_, glm::cross(oldX, up_));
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
}

void TGLSceneObject::RotateAxes(const glm::vec3& axis, float degrees) {
  if (degrees == 0.0f) return;
  const glm::quat rotation = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  direction_ = rotation * direction_;
  up_ = rotation * up_;
  Orthonormalize();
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
}

glm::mat4 TGLSceneObject::LocalMatrix() const {
  const glm::vec3 x = XAxis();
  return glm::mat4(glm::vec4(x * scale_.x, 0.0f), glm::vec4(up_ * scale_.y, 0.0f),
                   glm::vec4(direction_ * scale_.z, 0.0f), glm::vec4(position_, 1.0f));
}

glm::mat4 TGLSceneObject::AbsoluteMatrix() const {
  glm::mat4 matrix = LocalMatrix();
  for (const TGLSceneObject* p = parent_; p != nullptr; p = p->parent_) matrix = p->LocalMatrix() * matrix;
  return matrix;
}

glm::vec3 TGLSceneObject::AbsolutePosition() const {
  if (parent_ == nullptr) return position_;
  return parent_->LocalToAbsolute(position_);
}

void TGLSceneObject::SetAbsolutePosition(const glm::vec3& position) {
  position_ = parent_ == nullptr ? position : parent_->AbsoluteToLocal(position);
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

TGLSceneObject* TGLSceneObject::Child(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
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
  index = std::clamp(index, 0, Count());
  children_.insert(children_.begin() + index, std::move(child));
}

std::unique_ptr<TGLSceneObject> TGLSceneObject::RemoveChild(TGLSceneObject* child) {
  const int index = IndexOf(child);
  if (index < 0) return nullptr;
  std::unique_ptr<TGLSceneObject> removed = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  removed->parent_ = nullptr;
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
    last->parent_ = nullptr;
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
  const std::function<void(double)> handler = OnProgress;
  handler(dt);
}

}  // namespace kvr
