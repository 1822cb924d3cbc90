// Collision boxes: oriented-box contact for turned, tilted, scaled and parented boxes; the pass's pairs.
#include "scene/collision_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scene/objects.h"

namespace kvr {
namespace {

struct BoxSetup {
  glm::vec3 position{0.0f};
  float turn = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  glm::vec3 scale{1.0f};
};

struct ContactCase {
  const char* name;
  BoxSetup a;
  BoxSetup b;
  float bParentTurn;  // b hangs under a group turned this much (0: no group)
  bool touch;
};

// A unit box reaches 0.5 from its centre along its axes; turned or tilted by 45 degrees it reaches
// 0.7071 along the world axes.
const ContactCase kContactCases[] = {
    {"aligned, overlapping", {}, {{0.5f, 0, 0}}, 0, true},
    {"aligned, faces meeting exactly", {}, {{1, 0, 0}}, 0, true},
    {"aligned, corners meeting exactly", {}, {{1, 1, 1}}, 0, true},
    {"aligned, a hair apart", {}, {{1.001f, 0, 0}}, 0, false},
    {"turned 45 about Y, corner inside", {}, {{1.2f, 0, 0}, 45}, 0, true},
    {"turned 45 about Y, corner outside", {}, {{1.22f, 0, 0}, 45}, 0, false},
    {"tilted 45, edge inside", {}, {{0, 1.2f, 0}, 0, 45}, 0, true},
    {"tilted 45, edge outside", {}, {{0, 1.22f, 0}, 0, 45}, 0, false},
    {"scaled long box reaching", {{0, 0, 0}, 0, 0, 0, {4, 1, 1}}, {{2.4f, 0, 0}}, 0, true},
    {"scaled long box short of it", {{0, 0, 0}, 0, 0, 0, {4, 1, 1}}, {{2.6f, 0, 0}}, 0, false},
    {"under a turned group, long along world X", {{1.8f, 0, 0}}, {{0, 0, 0}, 0, 0, 0, {1, 1, 4}}, 90, true},
    {"under a turned group, short along world Z", {{0, 0, 1.8f}}, {{0, 0, 0}, 0, 0, 0, {1, 1, 4}}, 90, false},
    // Ridges crossing at right angles: only the cross product of the two edges separates them.
    {"crossed ridges touching", {{0, 0, 0}, 0, 0, 45}, {{0, 1.40f, 0}, 0, 45}, 0, true},
    {"crossed ridges apart", {{0, 0, 0}, 0, 0, 45}, {{0, 1.45f, 0}, 0, 45}, 0, false},
    {"flat box lying on the top face", {}, {{0, 0.5f, 0}, 0, 0, 0, {1, 0, 1}}, 0, true},
    {"flat box above", {}, {{0, 0.6f, 0}, 0, 0, 0, {1, 0, 1}}, 0, false},
};

void Place(TGLSceneObject& box, const BoxSetup& setup) {
  box.SetPosition(setup.position);
  box.SetTurnAngle(setup.turn);
  box.SetPitchAngle(setup.pitch);
  box.SetRollAngle(setup.roll);
  box.SetScale(setup.scale);
}

TEST(CollisionManager, BoxesTouchAsTheirWorldPlacementSays) {
  for (const ContactCase& c : kContactCases) {
    TGLSceneObject root;
    auto* a = root.AddNewChild<TGLDummyCube>();
    TGLSceneObject* group = &root;
    if (c.bParentTurn != 0.0f) {
      group = root.AddNewChild<TGLDummyCube>();
      group->SetTurnAngle(c.bParentTurn);
    }
    auto* b = group->AddNewChild<TGLDummyCube>();
    Place(*a, c.a);
    Place(*b, c.b);

    TCollisionManager manager;
    int calls = 0;
    manager.OnCollision = [&](TGLSceneObject* first, TGLSceneObject* second) {
      ++calls;
      EXPECT_EQ(first, a) << c.name;
      EXPECT_EQ(second, b) << c.name;
    };
    manager.Register(a);
    manager.Register(b);
    manager.CheckCollisions();
    EXPECT_EQ(calls, c.touch ? 1 : 0) << c.name;

    const OrientedBox boxA = OrientedBox::FromMatrix(a->AbsoluteMatrix());
    const OrientedBox boxB = OrientedBox::FromMatrix(b->AbsoluteMatrix());
    EXPECT_EQ(boxB.Touches(boxA), c.touch) << c.name << " (other way round)";
  }
}

class CollisionPass : public ::testing::Test {
 protected:
  TGLDummyCube* AddBox(const std::string& name, glm::vec3 position) {
    auto* box = root.AddNewChild<TGLDummyCube>();
    box->Name = name;
    box->SetPosition(position);
    return box;
  }
  void Check() {
    pairs.clear();
    manager.CheckCollisions();
  }

  TGLSceneObject root;
  TCollisionManager manager;
  std::vector<std::pair<std::string, std::string>> pairs;
  void SetUp() override {
    manager.OnCollision = [this](TGLSceneObject* a, TGLSceneObject* b) { pairs.emplace_back(a->Name, b->Name); };
  }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(CollisionPass, EachTouchingPairOnceInRegistrationOrder) {
  auto* c = AddBox("C", {0.8f, 0, 0});
  auto* a = AddBox("A", {0, 0, 0});
  auto* b = AddBox("B", {2.4f, 0, 0});
  auto* d = AddBox("D", {1.6f, 0, 0});
  for (TGLSceneObject* box : {a, b, c, d}) manager.Register(box);
  manager.Register(a);  // a second registration changes nothing
  EXPECT_EQ(manager.Count(), 4);
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "C"}, {"B", "D"}, {"C", "D"}}));
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "C"}, {"B", "D"}, {"C", "D"}})) << "the same on every pass";

  // Registered again, B moves to the end of the order.
  manager.Unregister(b);
  EXPECT_FALSE(manager.IsRegistered(b));
  manager.Register(b);
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "C"}, {"C", "D"}, {"D", "B"}}));
}

TEST_F(CollisionPass, HiddenObjectsStillCollide) {
  auto* a = AddBox("A", {0, 0, 0});
  auto* b = AddBox("B", {0.5f, 0, 0});
  a->Visible = false;
  manager.Register(a);
  manager.Register(b);
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "B"}}));
}

TEST_F(CollisionPass, AFreedObjectLeavesTheManager) {
  auto* a = AddBox("A", {0, 0, 0});
  auto* b = AddBox("B", {0.5f, 0, 0});
  auto* c = AddBox("C", {0.9f, 0, 0});
  manager.Register(a);
  manager.Register(b);
  manager.Register(c);
  root.DeleteChild(b);
  EXPECT_EQ(manager.Count(), 2);
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "C"}}));
}

TEST_F(CollisionPass, TheHandlerMayFreeOrRegisterObjects) {
  auto* a = AddBox("A", {0, 0, 0});
  auto* b = AddBox("B", {0.5f, 0, 0});
  auto* c = AddBox("C", {0.9f, 0, 0});
  auto* late = AddBox("Late", {0.2f, 0, 0});
  for (TGLSceneObject* box : {a, b, c}) manager.Register(box);
  manager.OnCollision = [&](TGLSceneObject* first, TGLSceneObject* second) {
    pairs.emplace_back(first->Name, second->Name);
    if (second == b) {
      root.DeleteChild(b);  // A-B is the first pair; B-C must not follow
      manager.Register(late);
    }
  };
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "B"}, {"A", "C"}}));
  EXPECT_EQ(manager.Count(), 3);
  Check();
  EXPECT_EQ(pairs, (Pairs{{"A", "C"}, {"A", "Late"}, {"C", "Late"}}));
}

TEST(CollisionManager, OutlivedOrOutlivingObjectsAreSafe) {
  TGLSceneObject root;
  auto* box = root.AddNewChild<TGLDummyCube>();
  {
    TCollisionManager manager;
    manager.Register(box);
  }
  root.DeleteChildren();  // the manager is gone and must not be told
  TCollisionManager manager;
  manager.Register(nullptr);
  manager.Unregister(nullptr);
  EXPECT_EQ(manager.Count(), 0);
  manager.CheckCollisions();
}

}  // namespace
}  // namespace kvr
