// Collision boxes: oriented-box contact for turned, tilted, scaled and parented boxes; the pass's pairs.
#include "scene/collision_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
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

TEST_F(CollisionPass, BoxesOfOneGroupNeverPair) {
  auto* a = AddBox("A", {0, 0, 0});
  auto* b = AddBox("B", {0.5f, 0, 0});
  auto* c = AddBox("C", {0.3f, 0, 0});
  auto* d = AddBox("D", {0.2f, 0, 0});
  auto* e = AddBox("E", {0.4f, 0, 0});
  manager.Register(a, 1);
  manager.Register(b, 1);
  manager.Register(c, 2);
  manager.Register(d);  // no group: D and E pair as any boxes do
  manager.Register(e);
  const Pairs expected{{"A", "C"}, {"A", "D"}, {"A", "E"}, {"B", "C"}, {"B", "D"},
                       {"B", "E"}, {"C", "D"}, {"C", "E"}, {"D", "E"}};
  Check();
  EXPECT_EQ(pairs, expected) << "every box new, met in the sweep";
  a->Move(0.01f);
  Check();
  EXPECT_EQ(pairs, expected) << "A moved, met among the boxes that stood still";
  Check();
  EXPECT_EQ(pairs, expected) << "the kept answers";
}

// What a pass over every pair reports, worked out here from the boxes as they stand; boxes of one
// group other than 0 are passed over.
std::vector<std::pair<TGLSceneObject*, TGLSceneObject*>> EveryTouchingPair(
    const std::vector<TGLSceneObject*>& order, const std::map<TGLSceneObject*, uint32_t>& groups) {
  std::vector<std::pair<TGLSceneObject*, TGLSceneObject*>> pairs;
  for (size_t i = 0; i < order.size(); ++i) {
    const OrientedBox a = OrientedBox::FromMatrix(order[i]->AbsoluteMatrix());
    const uint32_t group = groups.at(order[i]);
    for (size_t j = i + 1; j < order.size(); ++j) {
      if (group != TCollisionManager::kNoGroup && groups.at(order[j]) == group) continue;
      if (a.Touches(OrientedBox::FromMatrix(order[j]->AbsoluteMatrix()))) pairs.emplace_back(order[i], order[j]);
    }
  }
  return pairs;
}

// Many passes over a scene where some boxes stand still, some move on their own, some ride on
// moving groups, some stop and start again, and some leave and come back: every pass reports
// exactly the pairs a test of every pair finds, in the same order. groupOf gives box i its
// collision group.
void ReportsWhatTestingEveryPairReports(uint32_t (*groupOf)(int box)) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> place(0.0f, 40.0f), size(0.2f, 6.0f), angle(0.0f, 360.0f), step(-1.5f, 1.5f);
  TGLSceneObject root;
  std::vector<TGLSceneObject*> groups, boxes;
  for (int g = 0; g < 3; ++g) {
    groups.push_back(root.AddNewChild<TGLDummyCube>());
    groups.back()->SetPosition(place(random), 0, place(random));
  }
  for (int i = 0; i < 60; ++i) {
    TGLSceneObject* parent = i % 4 == 0 ? groups[static_cast<size_t>(i) % groups.size()] : &root;
    auto* box = parent->AddNewChild<TGLDummyCube>();
    box->SetPosition(place(random), step(random), place(random));
    box->SetTurnAngle(angle(random));
    box->SetScale(size(random), size(random), size(random));
    boxes.push_back(box);
  }
  boxes[7]->SetScale(1e6f, 1.0f, 1.0f);  // reaches across everything
  boxes[8]->SetScale(std::numeric_limits<float>::infinity(), 1.0f, 1.0f);

  TCollisionManager manager;
  std::vector<TGLSceneObject*> order = boxes;
  std::map<TGLSceneObject*, uint32_t> groupOfBox;
  for (size_t i = 0; i < boxes.size(); ++i) groupOfBox[boxes[i]] = groupOf(static_cast<int>(i));
  for (TGLSceneObject* box : order) manager.Register(box, groupOfBox[box]);
  std::vector<std::pair<TGLSceneObject*, TGLSceneObject*>> reported;
  manager.OnCollision = [&](TGLSceneObject* a, TGLSceneObject* b) { reported.emplace_back(a, b); };

  for (int pass = 0; pass < 40; ++pass) {
    reported.clear();
    const auto expected = EveryTouchingPair(order, groupOfBox);
    manager.CheckCollisions();
    ASSERT_EQ(reported, expected) << "pass " << pass;

    // Between passes: ten boxes and one group (its boxes with it) run on every pass, as cars do;
    // now and then a box that stood still moves once, two boxes meet, and a box leaves the
    // manager and comes back at the end of the order.
    for (size_t k = 20; k < 30; ++k) {
      boxes[k]->SetPosition(boxes[k]->Position() + glm::vec3(step(random), 0, step(random)));
      boxes[k]->Turn(step(random) * 10);
    }
    groups[0]->Move(step(random));
    if (pass % 4 == 1) boxes[std::uniform_int_distribution<size_t>(30, boxes.size() - 1)(random)]->Turn(5.0f);
    if (pass % 3 == 0) {
      boxes[13]->Lift(0.01f);
      boxes[12]->SetPosition(boxes[13]->Position());
    }
    if (pass % 5 == 2) {
      TGLSceneObject* box = order[static_cast<size_t>(pass) % order.size()];
      manager.Unregister(box);
      order.erase(std::find(order.begin(), order.end(), box));
      manager.Register(box, groupOfBox[box]);
      order.push_back(box);
    }
  }
}

TEST(CollisionManager, KeptAnswersAndTheBroadPhaseReportWhatTestingEveryPairReports) {
  ReportsWhatTestingEveryPairReports([](int) { return TCollisionManager::kNoGroup; });
}

// Groups of moving and still boxes, and boxes of no group among them.
TEST(CollisionManager, WithGroupsTooThePassReportsWhatTestingEveryPairReports) {
  ReportsWhatTestingEveryPairReports([](int box) { return box % 3 == 0 ? TCollisionManager::kNoGroup : 1 + box % 5; });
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
