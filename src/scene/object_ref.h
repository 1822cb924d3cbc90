// Non-owning references to scene objects that turn null when the object is freed.
#pragma once

namespace kvr {

class TGLSceneObject;

// Told when a scene object it watches is freed. An object tells its listeners from its destructor,
// after its children are gone; the listener must not free other objects from the callback, only
// forget the one it is told about.
class FreeListener {
 public:
  virtual void ObjectFreed(TGLSceneObject* object) = 0;

 protected:
  FreeListener() = default;
  FreeListener(const FreeListener&) = default;
  FreeListener& operator=(const FreeListener&) = default;
  ~FreeListener() = default;
};

// A pointer to a scene object of kind T that the object itself sets to null when it is freed:
// a proxy's master, a camera's target, an object's TagObject. Copies watch the same object.
// T must derive from TGLSceneObject (include its header where a reference is set or read).
template <class T>
class ObjectRef final : public FreeListener {
 public:
  ObjectRef() = default;
  ObjectRef(T* object) { Reset(object); }  // NOLINT: assigning a raw pointer reads naturally
  ObjectRef(const ObjectRef& other) : FreeListener() { Reset(other.object_); }
  ObjectRef& operator=(const ObjectRef& other) {
    Reset(other.object_);
    return *this;
  }
  ObjectRef& operator=(T* object) {
    Reset(object);
    return *this;
  }
  ~ObjectRef() { Reset(nullptr); }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const T* object) const { return object_ == object; }

  void Reset(T* object) {
    if (object == object_) return;
    if (object_ != nullptr) object_->RemoveFreeListener(this);
    object_ = object;
    if (object_ != nullptr) object_->AddFreeListener(this);
  }

  void ObjectFreed(TGLSceneObject*) override { object_ = nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace kvr
