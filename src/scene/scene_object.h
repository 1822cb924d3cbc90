// The scene graph's node: a named, tagged object placed in its parent's frame, owning its children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "scene/object_ref.h"

namespace kvr {

// How a group lets the renderer skip children out of view: not at all, or object by object.
enum class TGLVisibilityCulling { None, Object };

// Frames. World +Y is up. An object's local axes, given in its parent's frame, are X, Y = Up and
// Z = Direction, a right-handed set, so X = Up x Direction. Looking along +Z with +Y up, +X lies to
// the left; a car, whose nose is along -Z, has +X on its right. The local matrix is
// translate(Position) * rotation(columns X, Up, Direction) * scale(Scale), and the absolute matrix
// is the parent's absolute matrix times the local one.
//
// Rotations, in degrees, each about one of the object's own current axes:
//   Turn (heading): right-handed about Up, counter-clockwise seen from above; a positive turn
//     carries +Z toward +X and -Z (a car's nose) toward -X (the car's left).
//   Pitch: about X; a positive pitch tilts +Z up toward +Y (a car's nose, along -Z, goes down).
//   Roll: right-handed about Direction; a positive roll lifts +X.
// The angle setters work as increments: SetTurnAngle(h) turns by h minus the stored angle and
// stores h; Turn(a) is SetTurnAngle(TurnAngle() + a). Setting Direction or Up directly leaves the
// stored angles alone.
//
// Plain values (Name, Tag, Visible ...) are public fields; the transform and the children keep
// invariants and are reached through methods.
//
// Ownership: an object owns its children. The destructor frees the children, last to first, then
// tells its free listeners (ObjectRef, the collision manager, a renderer's caches). Children go
// before the base class's own members; a derived class whose members its children use calls
// DeleteChildren() first in its own destructor.
class TGLSceneObject {
 public:
  TGLSceneObject();
  virtual ~TGLSceneObject();
  TGLSceneObject(const TGLSceneObject&) = delete;
  TGLSceneObject& operator=(const TGLSceneObject&) = delete;

  std::string Name;                     // found by FindChild without regard to case
  int Tag = 0;                          // game meaning (checkpoint number, collision tag ...)
  float TagFloat = 0.0f;                // game meaning (contact value, life left ...)
  ObjectRef<TGLSceneObject> TagObject;  // not owned; null once that object is freed
  bool Visible = true;                  // hidden objects are not drawn, their children neither
  TGLVisibilityCulling VisibilityCulling = TGLVisibilityCulling::None;
  // Called once per cadencer pass with the pass's delta time in seconds.
  class ProgressHandler {
   public:
    // Setting a handler (or clearing it) is a change the cadencer notices (TreeVersion).
    template <class F>
    ProgressHandler& operator=(F&& function) {
      function_ = std::forward<F>(function);
      ++treeVersion_;
      return *this;
    }
    explicit operator bool() const { return static_cast<bool>(function_); }
    const std::function<void(double dt)>& Function() const { return function_; }

   private:
    std::function<void(double dt)> function_;
  };
  ProgressHandler OnProgress;

  // --- Transform, in the parent's frame.
  const glm::vec3& Position() const { return position_; }
  void SetPosition(const glm::vec3& position) {
    position_ = position;
    Moved();
  }
  void SetPosition(float x, float y, float z) { SetPosition(glm::vec3(x, y, z)); }
  // Unit local +Z. Setting it keeps Up, made orthogonal to it.
  const glm::vec3& Direction() const { return direction_; }
  void SetDirection(const glm::vec3& direction);
  // Unit local +Y. Setting it keeps Direction, made orthogonal to it.
  const glm::vec3& Up() const { return up_; }
  void SetUp(const glm::vec3& up);
  // Unit local +X = Up x Direction.
  glm::vec3 XAxis() const { return glm::cross(up_, direction_); }
  const glm::vec3& Scale() const { return scale_; }
  void SetScale(const glm::vec3& scale) {
    scale_ = scale;
    Moved();
  }
  void SetScale(float x, float y, float z) { SetScale(glm::vec3(x, y, z)); }

  float TurnAngle() const { return turnAngle_; }  // degrees, positive turns -Z toward -X
  void SetTurnAngle(float degrees);
  void Turn(float degrees) { SetTurnAngle(turnAngle_ + degrees); }
  float PitchAngle() const { return pitchAngle_; }  // degrees, positive tilts +Z up
  void SetPitchAngle(float degrees);
  void Pitch(float degrees) { SetPitchAngle(pitchAngle_ + degrees); }
  float RollAngle() const { return rollAngle_; }  // degrees, positive lifts +X
  void SetRollAngle(float degrees);
  void Roll(float degrees) { SetRollAngle(rollAngle_ + degrees); }
  // Direction (0, 0, 1), Up (0, 1, 0), the three angles 0; position and scale kept.
  void ResetRotations();

  // Shifts along the object's own axes, in the parent's units (scale does not apply).
  void Move(float distance) { SetPosition(position_ + distance * direction_); }  // along +Z
  void Slide(float distance) { SetPosition(position_ - distance * XAxis()); }    // along -X
  void Lift(float distance) { SetPosition(position_ + distance * up_); }         // along +Y
  // Turns Direction toward a point in world space; Up comes from upVector (world space) made
  // orthogonal. Nothing changes when the point is the object's own position.
  void PointTo(const glm::vec3& targetAbsolutePosition, const glm::vec3& upVector);

  glm::mat4 LocalMatrix() const;
  // Kept from the last call until the object or one of its parents moves, turns, scales or is
  // re-parented.
  glm::mat4 AbsoluteMatrix() const;
  // Changes whenever the absolute matrix may have changed since it was last asked for, so a
  // caller that keeps something made from the matrix knows when to make it again.
  uint64_t PlacementVersion() const { return placementVersion_; }
  glm::vec3 AbsolutePosition() const;
  void SetAbsolutePosition(const glm::vec3& position);
  // Unit vectors in world space (under a non-uniformly scaled parent they may not stay orthogonal).
  glm::vec3 AbsoluteDirection() const;
  glm::vec3 AbsoluteUp() const;
  glm::vec3 LocalToAbsolute(const glm::vec3& point) const;
  glm::vec3 AbsoluteToLocal(const glm::vec3& point) const;

  // --- Children, in order (creation order unless inserted).
  TGLSceneObject* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TGLSceneObject* Child(int index) const {  // nullptr outside 0 .. Count() - 1
    return index < 0 || index >= Count() ? nullptr : children_[static_cast<size_t>(index)].get();
  }
  int IndexOf(const TGLSceneObject* child) const;          // -1 when not a direct child
  TGLSceneObject* FindChild(std::string_view name) const;  // direct children, any case

  // Takes ownership and appends; returns the object (nullptr for a null pointer).
  template <class T>
  T* AddChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    AttachChild(std::unique_ptr<TGLSceneObject>(std::move(child)), Count());
    return raw;
  }
  // Takes ownership and puts the child at index (clamped to 0 .. Count()).
  template <class T>
  T* InsertChild(int index, std::unique_ptr<T> child) {
    T* raw = child.get();
    AttachChild(std::unique_ptr<TGLSceneObject>(std::move(child)), index);
    return raw;
  }
  // Creates a child of kind T at the end.
  template <class T, class... Args>
  T* AddNewChild(Args&&... args) {
    return AddChild(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Gives up a direct child: it keeps its children and has no parent. Null when not a child.
  std::unique_ptr<TGLSceneObject> RemoveChild(TGLSceneObject* child);
  // Frees a direct child with its children; false when it is not a child.
  bool DeleteChild(TGLSceneObject* child);
  // Frees every child, last to first.
  void DeleteChildren();

  // --- Free notification (see ObjectRef). A listener is told at most once per registration.
  void AddFreeListener(FreeListener* listener);
  void RemoveFreeListener(FreeListener* listener);

  // --- Per-frame work, called by the cadencer.
  // Kinds that animate themselves (sprites, water) return true so the cadencer visits them.
  virtual bool HasOwnProgress() const { return false; }
  // True for the kinds whose HasOwnProgress may say yes at some time.
  virtual bool MayHaveOwnProgress() const { return false; }
  // Changes whenever, anywhere, a child is added or removed or an OnProgress is set, so the
  // cadencer may keep the objects it visits from pass to pass until then.
  static uint64_t TreeVersion() { return treeVersion_; }
  // The kind's own animation step, then OnProgress.
  virtual void DoProgress(double dt);

 private:
  void AttachChild(std::unique_ptr<TGLSceneObject> child, int index);
  // Its own placement changed: the local matrix, and the absolute matrices from here down, are
  // stale.
  void Moved();
  // The absolute matrices from here down are stale (a parent moved, or a new parent).
  void MarkStale();
  // The local matrix, kept until the object moves; true when it is exactly the identity.
  const glm::mat4& KeptLocalMatrix(bool* identity) const;
  void Orthonormalize();
  // Rotates Direction and Up about a unit axis by a right-handed angle in degrees.
  void RotateAxes(const glm::vec3& axis, float degrees);

  glm::vec3 position_{0.0f, 0.0f, 0.0f};
  glm::vec3 direction_{0.0f, 0.0f, 1.0f};
  glm::vec3 up_{0.0f, 1.0f, 0.0f};
  glm::vec3 scale_{1.0f, 1.0f, 1.0f};
  float turnAngle_ = 0.0f;
  float pitchAngle_ = 0.0f;
  float rollAngle_ = 0.0f;

  // A stale object's children are stale too, so marking stops at one already marked; asking
  // for a matrix watches the parents first to keep it so. Watched: a change
  // at or above the object will mark it stale. Kept: absoluteMatrix_ holds its matrix.
  mutable glm::mat4 absoluteMatrix_{1.0f};
  mutable glm::mat4 localMatrix_{1.0f};
  mutable bool absoluteWatched_ = false;
  mutable bool absoluteKept_ = false;
  mutable bool localFresh_ = false;
  mutable bool localIsIdentity_ = false;
  uint64_t placementVersion_ = 0;

  static inline uint64_t treeVersion_ = 0;

  TGLSceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<TGLSceneObject>> children_;
  std::vector<FreeListener*> freeListeners_;
};

}  // namespace kvr
