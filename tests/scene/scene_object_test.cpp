// The scene tree: ownership, order, lookups, and references that forget freed objects.
#include "scene/scene_object.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scene/camera.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/viewer.h"

namespace kvr {
namespace {

// Records the names of the objects it watches in the order they are freed.
class FreeRecorder : public FreeListener {
 public:
  // Copies the name now, because ObjectFreed receives a dying object and uses its pointer merely
  // as a map key. A rename after Watch would not show in the record.
  void Watch(TGLSceneObject* object) {
    names_[object] = object->Name;
    object->AddFreeListener(this);
  }
  void ObjectFreed(TGLSceneObject* object) override { freed.push_back(names_[object]); }
  std::vector<std::string> freed;

 private:
  std::map<TGLSceneObject*, std::string> names_;
};

// The parent owns the new child, so the returned pointer is good just until the child or an
// ancestor is freed.
TGLSceneObject* AddNamed(TGLSceneObject* parent, const std::string& name) {
  auto* child = parent->AddNewChild<TGLSceneObject>();
  child->Name = name;
  return child;
}

TEST(SceneTree, ChildrenKeepTheirOrderAndParent) {
  TGLSceneObject root;
  auto* a = AddNamed(&root, "A");
  auto* b = AddNamed(&root, "B");
  // Inserting at 0 moves A from index 0 to 1 and B from 1 to 2.
  auto* first = root.InsertChild(0, std::make_unique<TGLSkyBox>());
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(root.Child(0), first);
  EXPECT_EQ(root.Child(1), a);
  EXPECT_EQ(root.Child(2), b);
  EXPECT_EQ(root.Child(3), nullptr);
  EXPECT_EQ(root.Child(-1), nullptr);
  EXPECT_EQ(a->Parent(), &root);
  EXPECT_EQ(root.IndexOf(b), 2);
  EXPECT_EQ(root.IndexOf(&root), -1);
  // Adding a null pointer is refused rather than stored, so the count below stays at 3.
  EXPECT_EQ(root.AddChild(std::unique_ptr<TGLSceneObject>()), nullptr);
  EXPECT_EQ(root.Count(), 3);
}

TEST(SceneTree, FindChildIgnoresCaseAndLooksOnlyAtDirectChildren) {
  TGLSceneObject root;
  auto* master = AddNamed(&root, "M02550Tarvina");
  AddNamed(master, "Deeper");
  EXPECT_EQ(root.FindChild("m02550TARVINA"), master);
  EXPECT_EQ(root.FindChild("Deeper"), nullptr);
  // One letter short of the full name: a prefix must not match.
  EXPECT_EQ(root.FindChild("M02550Tarvin"), nullptr);
  EXPECT_EQ(root.FindChild(""), nullptr);
}

TEST(SceneTree, RemoveChildHandsOverOwnershipWithGrandchildren) {
  TGLSceneObject root;
  auto* a = AddNamed(&root, "A");
  auto* grandchild = AddNamed(a, "A1");
  // The tree has let go of the object but `taken` keeps it alive, so the raw pointer `a` may still
  // be used below.
  std::unique_ptr<TGLSceneObject> taken = root.RemoveChild(a);
  ASSERT_EQ(taken.get(), a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(root.Count(), 0);
  EXPECT_EQ(a->Child(0), grandchild);
  EXPECT_EQ(root.RemoveChild(a), nullptr);

  TGLSceneObject other;
  // From here `other` owns the object and `taken` is empty. The root must answer false to
  // DeleteChild, since freeing a child it no longer holds would free it twice.
  other.AddChild(std::move(taken));
  EXPECT_EQ(a->Parent(), &other);
  EXPECT_FALSE(root.DeleteChild(a));
  EXPECT_TRUE(other.DeleteChild(a));
  EXPECT_EQ(other.Count(), 0);
}

TEST(SceneTree, ChildrenAreFreedLastToFirstBeforeTheirParent) {
  // Declared before the tree so that it outlives the objects that call back into it.
  FreeRecorder recorder;
  auto root = std::make_unique<TGLSceneObject>();
  root->Name = "P";
  auto* a = AddNamed(root.get(), "a");
  auto* b = AddNamed(root.get(), "b");
  auto* c = AddNamed(root.get(), "c");
  auto* c1 = AddNamed(c, "c1");
  auto* c2 = AddNamed(c, "c2");
  for (TGLSceneObject* object : {root.get(), a, b, c, c1, c2}) recorder.Watch(object);
  root.reset();
  // The root starts with its last child c, which first frees c2 and c1 and then goes itself; b, a
  // and the root follow.
  EXPECT_EQ(recorder.freed, (std::vector<std::string>{"c2", "c1", "c", "b", "a", "P"}));
}

TEST(SceneTree, DeleteChildrenEmptiesTheGroup) {
  FreeRecorder recorder;
  TGLSceneObject group;
  recorder.Watch(AddNamed(&group, "x"));
  recorder.Watch(AddNamed(&group, "y"));
  group.DeleteChildren();
  EXPECT_EQ(group.Count(), 0);
  EXPECT_EQ(recorder.freed, (std::vector<std::string>{"y", "x"}));
}

TEST(ObjectReferences, ForgetAnObjectWhenItIsFreed) {
  TGLScene scene;
  TGLSceneObject* objects = scene.Objects();
  auto* marker = AddNamed(objects, "CarMarkerTouched");
  auto* box = objects->AddNewChild<TGLDummyCube>();
  box->TagObject = marker;
  auto* master = objects->AddNewChild<TGLCube>();
  auto* proxy = objects->AddNewChild<TGLProxyObject>();
  proxy->MasterObject = master;
  auto* target = AddNamed(objects, "CameraTarget");
  auto* camera = scene.Cameras()->AddNewChild<TGLCamera>();
  camera->TargetObject = target;
  TGLViewer viewer;
  viewer.Camera = camera;
  // A copy has to watch the marker on its own account; it is cleared below without going through
  // the box.
  const ObjectRef<TGLSceneObject> copy = box->TagObject;

  EXPECT_EQ(box->TagObject.Get(), marker);
  objects->DeleteChild(marker);
  EXPECT_EQ(box->TagObject.Get(), nullptr);
  EXPECT_EQ(copy.Get(), nullptr);

  objects->DeleteChild(master);
  EXPECT_FALSE(proxy->MasterObject);

  objects->DeleteChild(target);
  EXPECT_EQ(camera->TargetObject.Get(), nullptr);

  // The viewer stands outside the scene, yet its reference has to be cleared when the camera is
  // freed with its group.
  scene.Cameras()->DeleteChildren();
  EXPECT_EQ(viewer.Camera.Get(), nullptr);
}

TEST(ObjectReferences, ReassignedOrDroppedReferencesStopWatching) {
  TGLSceneObject root;
  auto* first = AddNamed(&root, "first");
  auto* second = AddNamed(&root, "second");
  auto* holder = AddNamed(&root, "holder");
  holder->TagObject = first;
  holder->TagObject = second;
  root.DeleteChild(first);  // no longer watched: the reference keeps the second object
  EXPECT_EQ(holder->TagObject.Get(), second);
  {
    // Ends before the second object is freed. If it stayed registered, the deletion below would
    // call into a stack object that is gone.
    ObjectRef<TGLSceneObject> shortLived(second);
  }
  // The dropped reference must not be told about this.
  root.DeleteChild(second);
  EXPECT_EQ(holder->TagObject.Get(), nullptr);
}

TEST(ObjectReferences, AnObjectMayPointAtItselfOrItsOwnChild) {
  TGLSceneObject root;
  auto* self = AddNamed(&root, "self");
  // The object holds a reference that watches the object itself, so freeing it notifies a listener
  // inside the thing being freed.
  self->TagObject = self;
  auto* parent = AddNamed(&root, "parent");
  // Here the watched child is freed as part of freeing the object that holds the reference.
  parent->TagObject = AddNamed(parent, "child");
  root.DeleteChildren();
  EXPECT_EQ(root.Count(), 0);
}

}  // namespace
}  // namespace kvr
