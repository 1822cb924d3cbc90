// Kept absolute matrices: whatever moves, turns, scales or re-parents an object or one of its
// parents, the matrix asked for afterwards is the product of the local matrices to the bit.
#include "scene/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace kvr {
namespace {

// The absolute matrix worked out afresh, multiplied from the object upward.
glm::mat4 ProductUpward(const TGLSceneObject& object) {
  glm::mat4 matrix = object.LocalMatrix();
  for (const TGLSceneObject* p = object.Parent(); p != nullptr; p = p->Parent()) {
    matrix = p->LocalMatrix() * matrix;
  }
  return matrix;
}

bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

// root (an unmoved group) > car > body > box, and a second group the body can move to.
struct Chain {
  Chain() {
    car = root.AddNewChild<TGLSceneObject>();
    body = car->AddNewChild<TGLSceneObject>();
    box = body->AddNewChild<TGLSceneObject>();
    other = root.AddNewChild<TGLSceneObject>();
    car->SetPosition(170.25f, 20.5f, 428.75f);
    car->SetTurnAngle(33.0f);
    body->SetPitchAngle(-2.5f);
    body->SetPosition(0.0f, 0.3f, 0.0f);
    box->SetPosition(-0.65f, 0.5f, -1.9f);
    box->SetScale(0.6f, 1.0f, 0.25f);
    other->SetPosition(-4.0f, 1.0f, 2.0f);
    other->SetRollAngle(12.0f);
  }
  void ExpectAllFresh(const std::string& what) const {
    const TGLSceneObject* all[] = {&root, car, body, box, other};
    for (const TGLSceneObject* o : all) {
      EXPECT_TRUE(SameBits(o->AbsoluteMatrix(), ProductUpward(*o))) << what << ": " << o->Name;
    }
  }
  TGLSceneObject root;
  TGLSceneObject* car = nullptr;
  TGLSceneObject* body = nullptr;
  TGLSceneObject* box = nullptr;
  TGLSceneObject* other = nullptr;
};

struct PlacementChange {
  const char* name;
  std::function<void(Chain&)> change;
};

const PlacementChange kChanges[] = {
    {"car SetPosition", [](Chain& c) { c.car->SetPosition(171.0f, 20.0f, 430.0f); }},
    {"car SetDirection", [](Chain& c) { c.car->SetDirection(glm::vec3(0.3f, 0.1f, 0.9f)); }},
    {"car SetUp", [](Chain& c) { c.car->SetUp(glm::vec3(0.05f, 1.0f, 0.02f)); }},
    {"car Turn", [](Chain& c) { c.car->Turn(4.0f); }},
    {"car SetTurnAngle", [](Chain& c) { c.car->SetTurnAngle(-70.0f); }},
    {"car Pitch", [](Chain& c) { c.car->Pitch(3.0f); }},
    {"car Roll", [](Chain& c) { c.car->Roll(-6.0f); }},
    {"car Move", [](Chain& c) { c.car->Move(0.37f); }},
    {"car Slide", [](Chain& c) { c.car->Slide(-0.2f); }},
    {"car Lift", [](Chain& c) { c.car->Lift(0.1f); }},
    {"car PointTo", [](Chain& c) { c.car->PointTo(glm::vec3(200, 22, 400), glm::vec3(0, 1, 0)); }},
    {"car SetAbsolutePosition", [](Chain& c) { c.car->SetAbsolutePosition(glm::vec3(1, 2, 3)); }},
    {"car ResetRotations", [](Chain& c) { c.car->ResetRotations(); }},
    {"car SetScale", [](Chain& c) { c.car->SetScale(1.0f, 2.0f, 1.5f); }},
    {"body SetRollAngle", [](Chain& c) { c.body->SetRollAngle(1.5f); }},
    {"body SetAbsolutePosition", [](Chain& c) { c.body->SetAbsolutePosition(glm::vec3(5, 6, 7)); }},
    {"box SetScale", [](Chain& c) { c.box->SetScale(glm::vec3(0.5f, 0.9f, 0.3f)); }},
    {"root SetPosition", [](Chain& c) { c.root.SetPosition(1.0f, 0.0f, -1.0f); }},
    {"root Turn", [](Chain& c) { c.root.Turn(90.0f); }},
    {"body moved to the other group",
     [](Chain& c) { c.other->AddChild(c.car->RemoveChild(c.body)); }},
    {"body inserted first under the root",
     [](Chain& c) { c.root.InsertChild(0, c.car->RemoveChild(c.body)); }},
    {"body asked for while on its own, then added to the other group",
     [](Chain& c) {
       std::unique_ptr<TGLSceneObject> body = c.car->RemoveChild(c.body);
       body->AbsoluteMatrix();
       c.box->AbsoluteMatrix();
       c.other->AddChild(std::move(body));
     }},
    {"other group moved, then the body joins it",
     [](Chain& c) {
       c.other->Turn(45.0f);
       c.other->AddChild(c.car->RemoveChild(c.body));
     }},
};

TEST(KeptMatrix, FollowsEveryWayAnObjectOrAParentIsPlaced) {
  for (const PlacementChange& c : kChanges) {
    Chain chain;
    chain.ExpectAllFresh(std::string(c.name) + ", before");
    c.change(chain);
    chain.ExpectAllFresh(c.name);
    // Asked a second time, with nothing moved in between.
    chain.ExpectAllFresh(std::string(c.name) + ", asked again");
  }
}

// The box's matrix asked for alone leaves its parents' own matrices unmade; whatever moves then,
// every matrix asked for afterwards is the product's.
TEST(KeptMatrix, AChildAskedForBeforeItsParentsFollowsThemToo) {
  for (const PlacementChange& c : kChanges) {
    Chain chain;
    chain.box->AbsoluteMatrix();
    c.change(chain);
    chain.ExpectAllFresh(std::string(c.name) + ", only the box asked for before");
  }
}

TEST(KeptMatrix, ARemovedChildNoLongerCarriesItsParent) {
  Chain chain;
  chain.ExpectAllFresh("before");
  std::unique_ptr<TGLSceneObject> body = chain.car->RemoveChild(chain.body);
  EXPECT_TRUE(SameBits(body->AbsoluteMatrix(), body->LocalMatrix()));
  EXPECT_TRUE(SameBits(chain.box->AbsoluteMatrix(), ProductUpward(*chain.box)));
}

TEST(KeptMatrix, VersionChangesWhenAParentMoves) {
  Chain chain;
  chain.box->AbsoluteMatrix();
  const uint64_t version = chain.box->PlacementVersion();
  chain.other->Turn(10.0f);  // a neighbour, not a parent
  EXPECT_EQ(chain.box->PlacementVersion(), version);
  chain.car->Move(1.0f);
  EXPECT_NE(chain.box->PlacementVersion(), version);
}

// Unmoved groups are skipped over without multiplying; the figures must still be the product's,
// signed zeros, infinities and NaNs included.
TEST(KeptMatrix, GroupsLeftInPlaceGiveTheProductToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    glm::vec3 position, scale;
  } cases[] = {
      {"negative zeros", {-0.0f, -0.0f, -0.0f}, {-0.0f, 1.0f, -2.0f}},
      {"negative everything", {-1.0f, -2.0f, -3.0f}, {-1.0f, -0.0f, -1.0f}},
      {"an infinite scale", {1.0f, 2.0f, 3.0f}, {inf, 1.0f, 1.0f}},
      {"a NaN position", {nan, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    // Two groups, a turned object, a group again, then the leaf.
    TGLSceneObject root;
    auto* group = root.AddNewChild<TGLSceneObject>();
    auto* turned = group->AddNewChild<TGLSceneObject>();
    turned->SetTurnAngle(30.0f);
    auto* inner = turned->AddNewChild<TGLSceneObject>();
    auto* leaf = inner->AddNewChild<TGLSceneObject>();
    leaf->SetTurnAngle(180.0f);
    leaf->SetPosition(c.position);
    leaf->SetScale(c.scale);
    EXPECT_TRUE(SameBits(leaf->AbsoluteMatrix(), ProductUpward(*leaf))) << c.name;
    EXPECT_TRUE(SameBits(inner->AbsoluteMatrix(), ProductUpward(*inner))) << c.name;
  }
  // A group placed at -0 is no identity to the bit: 0 * x and -0 * x differ in sign.
  TGLSceneObject root;
  root.SetPosition(-0.0f, -0.0f, -0.0f);
  auto* leaf = root.AddNewChild<TGLSceneObject>();
  leaf->SetPosition(-0.0f, -1.0f, -2.0f);
  EXPECT_TRUE(SameBits(leaf->AbsoluteMatrix(), ProductUpward(*leaf))) << "a group at -0";
}

}  // namespace
}  // namespace kvr
