// The progress pass: visiting order, time keeping, the minimum frame time, and changes during a pass.
#include "scene/cadencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/camera.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

// Progress passes run over a small scene, and the tests check who is called, in which order and
// with what delta time. The fixture ties the cadencer to the scene; AddLogged gives an object a
// handler that writes its name to calls and its delta time to deltas, while the cadencer's own
// handler writes only to calls. Advance runs a pass with the step it is given. Progress takes a
// clock reading instead, works out the step from the previous reading, and may hold it back until
// MinDeltaTime is reached.
class CadencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cadencer.Scene = &scene;
    cadencer.OnProgress = [this](double) { calls.push_back("cadencer"); };
  }
  // An object that logs its name and delta time when the pass reaches it.
  TGLSceneObject* AddLogged(TGLSceneObject* parent, const std::string& name) {
    auto* object = parent->AddNewChild<TGLDummyCube>();
    object->Name = name;
    object->OnProgress = [this, name](double dt) {
      calls.push_back(name);
      deltas.push_back(dt);
    };
    return object;
  }

  // Declared before the cadencer and so destroyed after it, which keeps cadencer.Scene valid for
  // the cadencer's whole life.
  TGLScene scene;
  TGLCadencer cadencer;
  std::vector<std::string> calls;
  std::vector<double> deltas;
};

using Names = std::vector<std::string>;

TEST_F(CadencerTest, APassVisitsChildrenBeforeParentsAndRootsInCreationOrder) {
  auto* level = AddLogged(scene.Objects(), "level");
  auto* racers = level->AddNewChild<TGLDummyCube>();  // no handler: not called, children are
  AddLogged(racers, "car0");
  auto* car1 = AddLogged(racers, "car1");
  AddLogged(car1, "emitter");
  AddLogged(level, "dust");
  AddLogged(scene.Objects(), "menu");
  AddLogged(scene.Cameras()->AddNewChild<TGLCamera>(), "camera child");

  cadencer.Advance(0.02);
  // The emitter comes before car1 and everything under level before level itself. The camera tree
  // follows the object tree, and the cadencer's own handler closes the pass.
  EXPECT_EQ(calls, (Names{"car0", "emitter", "car1", "dust", "level", "menu", "camera child", "cadencer"}));
  for (double dt : deltas) EXPECT_DOUBLE_EQ(dt, 0.02);
  EXPECT_DOUBLE_EQ(cadencer.CurrentTime(), 0.02);
}

TEST_F(CadencerTest, ProgressMeasuresTheTimeSinceTheLastPass) {
  AddLogged(scene.Objects(), "car");
  cadencer.Progress(100.0);  // only notes the time
  EXPECT_TRUE(calls.empty());
  cadencer.Progress(100.25);
  cadencer.Progress(100.75);
  EXPECT_EQ(deltas, (std::vector<double>{0.25, 0.5}));
  EXPECT_DOUBLE_EQ(cadencer.CurrentTime(), 0.75);

  cadencer.Progress(50.0);  // the clock went back: note it, no pass
  cadencer.Progress(50.5);
  EXPECT_EQ(deltas, (std::vector<double>{0.25, 0.5, 0.5}));
}

TEST_F(CadencerTest, MinDeltaTimeGathersTimeUntilAPassIsDue) {
  AddLogged(scene.Objects(), "car");
  cadencer.MinDeltaTime = 1.0 / 10;  // SimulateLowFPS = 10
  // The main loop calls 64 times a second for 10 s: six calls gather 0.09375 s, seven 0.109375 s.
  cadencer.Progress(0.0);
  for (int frame = 1; frame <= 640; ++frame) cadencer.Progress(frame / 64.0);
  // 640 frames hold 91 full groups of seven; the three frames left over are still waiting for a
  // pass. Steps of 1/64 s are exact in binary, so rounding cannot shift the count.
  ASSERT_EQ(deltas.size(), 91u);
  for (double dt : deltas) EXPECT_DOUBLE_EQ(dt, 7 / 64.0);
  EXPECT_DOUBLE_EQ(cadencer.CurrentTime(), 91 * 7 / 64.0);
}

TEST_F(CadencerTest, ADisabledCadencerRunsNothingAndCountsNoTime) {
  AddLogged(scene.Objects(), "car");
  cadencer.Enabled = false;
  cadencer.Progress(1.0);
  cadencer.Progress(2.0);
  // Advance obeys Enabled as well, not just Progress.
  cadencer.Advance(0.1);
  EXPECT_TRUE(calls.empty());
  cadencer.Enabled = true;
  cadencer.Progress(30.0);  // the time while disabled does not count
  cadencer.Progress(30.1);
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_NEAR(deltas[0], 0.1, 1e-9);
}

TEST_F(CadencerTest, ManualModeRunsOnlyOnAdvance) {
  AddLogged(scene.Objects(), "car");
  cadencer.Mode = TGLCadencerMode::Manual;
  cadencer.Progress(0.0);
  cadencer.Progress(1.0);
  EXPECT_TRUE(deltas.empty());
  cadencer.MinDeltaTime = 0.5;
  // MinDeltaTime holds back Progress only: this step is far below 0.5 and still runs.
  cadencer.Advance(0.025);
  EXPECT_EQ(deltas, (std::vector<double>{0.025}));
}

TEST_F(CadencerTest, HandlersMayFreeAndAddObjectsDuringAPass) {
  auto* level = AddLogged(scene.Objects(), "level");
  auto* car0 = AddLogged(level, "car0");
  auto* car1 = AddLogged(level, "car1");
  auto* car2 = AddLogged(level, "car2");
  AddLogged(car2, "car2 part");
  car0->OnProgress = [&](double) {
    calls.push_back("car0");
    level->DeleteChild(car2);  // not yet visited: skipped, with its part
    AddLogged(level, "new car");  // waits for the next pass
  };
  car1->OnProgress = [&](double) {
    calls.push_back("car1");
    level->DeleteChild(car1);  // frees itself
  };
  cadencer.Advance(0.04);
  EXPECT_EQ(calls, (Names{"car0", "car1", "level", "cadencer"}));
  calls.clear();
  // The old handler would delete car2 a second time through a dangling pointer. Without a handler,
  // car0 also drops out of the next list.
  car0->OnProgress = nullptr;
  cadencer.Advance(0.04);
  EXPECT_EQ(calls, (Names{"new car", "level", "cadencer"}));
}

TEST_F(CadencerTest, SpritesAndWaterAnimateInThePass) {
  auto* sprite = scene.Objects()->AddNewChild<TGLAnimatedSprite>();
  sprite->EndFrame = 3;
  sprite->Interval = 40;
  sprite->AnimationMode = TSpriteAnimationMode::Loop;
  auto* water = scene.Objects()->AddNewChild<TGLWaterPlane>();
  cadencer.Advance(0.1);
  // 100 ms at 40 ms a frame is two whole frames with 20 ms carried over. The next 100 ms then make
  // 120 ms, three frames.
  EXPECT_EQ(sprite->CurrentFrame, 2);
  EXPECT_DOUBLE_EQ(water->Time, 0.1);
  water->Animated = false;
  cadencer.Advance(0.1);
  EXPECT_DOUBLE_EQ(water->Time, 0.1);
  EXPECT_EQ(sprite->CurrentFrame, 1) << "frames 3 and 0 followed; half a frame's time was carried";
}

// The pass keeps the objects it visits until the tree changes: whatever changes between two
// passes, the second visits what a walk of the tree would find.
TEST_F(CadencerTest, WhatChangesBetweenPassesCountsAtTheNextPass) {
  auto* car = AddLogged(scene.Objects(), "car");
  auto* group = scene.Objects()->AddNewChild<TGLDummyCube>();
  auto* part = group->AddNewChild<TGLDummyCube>();
  auto* water = group->AddNewChild<TGLWaterPlane>();
  water->Animated = false;
  cadencer.Advance(0.1);
  EXPECT_EQ(calls, (Names{"car", "cadencer"}));

  calls.clear();
  part->OnProgress = [this](double) { calls.push_back("part"); };  // the tree stays as it is
  water->Animated = true;
  cadencer.Advance(0.1);
  EXPECT_EQ(calls, (Names{"car", "part", "cadencer"}));
  EXPECT_DOUBLE_EQ(water->Time, 0.1);

  calls.clear();
  car->AddChild(group->RemoveChild(part));  // now visited before the car, its new parent
  car->OnProgress = nullptr;
  water->Animated = false;
  cadencer.Advance(0.1);
  EXPECT_EQ(calls, (Names{"part", "cadencer"}));
  EXPECT_DOUBLE_EQ(water->Time, 0.1);

  calls.clear();
  TGLScene other;
  AddLogged(other.Objects(), "other scene's car");
  cadencer.Scene = &other;
  cadencer.Advance(0.1);
  EXPECT_EQ(calls, (Names{"other scene's car", "cadencer"}));
  cadencer.Scene = &scene;
}

// Scene is left unset here, so a pass must skip the walk over objects and still call OnProgress.
TEST(Cadencer, WithoutASceneOnlyItsOwnHandlerRuns) {
  TGLCadencer cadencer;
  int passes = 0;
  cadencer.OnProgress = [&](double) { ++passes; };
  cadencer.Advance(0.1);
  EXPECT_EQ(passes, 1);
}

}  // namespace
}  // namespace kvr
