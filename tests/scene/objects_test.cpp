// The kinds' own behaviour: sprite frames, HUD text lines, camera matrices, the viewer's frame rate, materials.
#include "scene/sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scene/camera.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/viewer.h"

namespace kvr {
namespace {

// Checks sprites, HUD text, cameras, the viewer's frame rate, scene defaults and material lookup,
// mostly against figures worked out by hand. The sprite tests go through this helper, which
// advances a sprite by exactly one interval at a time and notes the frame after each step;
// Interval is in milliseconds and AdvanceAnimation takes seconds. The sprite keeps its frame
// between calls, so the result depends on where it stood before.
std::vector<int> Frames(TGLAnimatedSprite& sprite, int steps) {
  std::vector<int> frames;
  for (int i = 0; i < steps; ++i) {
    sprite.AdvanceAnimation(sprite.Interval / 1000.0);
    frames.push_back(sprite.CurrentFrame);
  }
  return frames;
}

TEST(AnimatedSprite, StepsFramesByMode) {
  struct Case {
    TSpriteAnimationMode mode;
    std::vector<int> frames;
  };
  // From frame 0 to 2, Loop repeats after three steps. BounceForward repeats after four, as it
  // shows each end once per turn, and PlayOnce stays on the last frame.
  const Case cases[] = {
      {TSpriteAnimationMode::None, {0, 0, 0, 0, 0, 0}},
      {TSpriteAnimationMode::Loop, {1, 2, 0, 1, 2, 0}},
      {TSpriteAnimationMode::BounceForward, {1, 2, 1, 0, 1, 2}},
      {TSpriteAnimationMode::PlayOnce, {1, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    TGLAnimatedSprite sprite;
    sprite.EndFrame = 2;
    sprite.AnimationMode = c.mode;
    EXPECT_EQ(Frames(sprite, 6), c.frames) << static_cast<int>(c.mode);
  }
}

TEST(AnimatedSprite, ALongPauseLandsWhereSteppingWould) {
  TGLAnimatedSprite stepped, jumped;
  for (TGLAnimatedSprite* sprite : {&stepped, &jumped}) {
    sprite->StartFrame = 2;
    sprite->CurrentFrame = 2;
    sprite->EndFrame = 9;
    sprite->AnimationMode = TSpriteAnimationMode::BounceForward;
  }
  // Bouncing between 2 and 9 takes 14 steps a turn. 1003 steps are 71 turns and 9 steps: seven up
  // to frame 9, then two back to 7.
  Frames(stepped, 1003);
  // The extra millisecond keeps rounding from losing the last of the 1003 intervals of 40 ms.
  jumped.AdvanceAnimation(1003 * 0.04 + 0.001);
  EXPECT_EQ(jumped.CurrentFrame, stepped.CurrentFrame);
  jumped.AdvanceAnimation(1e9);  // a huge pause costs no more than a turn of the animation
  EXPECT_GE(jumped.CurrentFrame, 2);
  EXPECT_LE(jumped.CurrentFrame, 9);
}

TEST(AnimatedSprite, FrameNumbersAtTheEndOfTheirRangeStepWithoutOverflow) {
  TGLAnimatedSprite sprite;
  // A full bounce here is twice the largest int, so its length does not fit in an int.
  sprite.EndFrame = std::numeric_limits<int>::max();
  sprite.AnimationMode = TSpriteAnimationMode::BounceForward;
  EXPECT_EQ(Frames(sprite, 3), (std::vector<int>{1, 2, 3}));
  // 100000 x 100000 cells are more frames than an int counts.
  sprite.Columns = 100000;
  sprite.Rows = 100000;
  sprite.CurrentFrame = std::numeric_limits<int>::max();  // column 83647, row 21474
  const glm::vec4 cell = sprite.FrameRect(100000, 100000);
  EXPECT_NEAR(cell.x, 0.83647f, 1e-5f);
  EXPECT_NEAR(cell.y, 0.21474f, 1e-5f);
}

TEST(AnimatedSprite, FrameRectPicksTheCellOfTheSheet) {
  TGLAnimatedSprite sprite;
  sprite.FrameWidth = 64;
  sprite.FrameHeight = 64;
  sprite.CurrentFrame = 5;  // a 256 x 128 sheet holds 4 x 2 frames: frame 5 is column 1, row 1
  // The result is left, top, right and bottom as fractions of the sheet.
  EXPECT_EQ(sprite.FrameRect(256, 128), glm::vec4(0.25f, 0.5f, 0.5f, 1.0f));
  sprite.Columns = 2;
  sprite.Rows = 4;
  sprite.FrameWidth = 0;
  sprite.FrameHeight = 0;
  // With the frame size at zero the cell comes from Columns and Rows: in 2 x 4 cells, frame 5 is
  // column 1, row 2.
  EXPECT_EQ(sprite.FrameRect(256, 128), glm::vec4(0.5f, 0.5f, 1.0f, 0.75f));
  TGLAnimatedSprite unknown;
  // With neither a frame size nor a grid, the frame is the whole sheet.
  EXPECT_EQ(unknown.FrameRect(256, 128), glm::vec4(0, 0, 1, 1));
}

TEST(HUDText, LinesBreakAtCarriageReturns) {
  TGLHUDText text;
  // A break at the end opens one more, empty line, and an empty text still has one line. A
  // carriage return followed by a line feed counts as a single break.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"Start", {"Start"}},
      {"Kolo 1\rČas 0:01:30\r", {"Kolo 1", "Čas 0:01:30", ""}},
      {"a\r\nb\nc", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    text.Text = c.text;
    EXPECT_EQ(text.Lines(), c.lines) << c.text;
  }
}

TEST(Camera, ViewMatrixLooksAtTheTargetOrAlongItsDirection) {
  TGLScene scene;
  auto* target = scene.Objects()->AddNewChild<TGLDummyCube>();
  target->SetPosition(10, 0, 0);
  auto* camera = scene.Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(10, 0, 10);
  camera->TargetObject = target;
  const glm::vec4 seen = camera->ViewMatrix() * glm::vec4(10, 0, 0, 1);
  EXPECT_NEAR(seen.x, 0.0f, 1e-5f);
  EXPECT_NEAR(seen.y, 0.0f, 1e-5f);
  EXPECT_NEAR(seen.z, -10.0f, 1e-5f) << "in front of an OpenGL camera is -Z";

  // The target has to be cleared first, since it takes precedence over the camera's own direction.
  camera->TargetObject = nullptr;
  camera->Turn(90);  // looks along +X
  // The point is 5 units ahead along +X and 1 unit up, so it must appear at (0, 1, -5).
  const glm::vec4 ahead = camera->ViewMatrix() * glm::vec4(15, 1, 10, 1);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 1.0f, 1e-5f);
  EXPECT_NEAR(ahead.z, -5.0f, 1e-5f);

  camera->TargetObject = target;
  camera->SetPosition(10, 20, 0);  // straight above the target: up falls back, no NaN
  const glm::mat4 view = camera->ViewMatrix();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_FALSE(std::isnan(view[c][r]));
  }
}

TEST(Camera, ViewAngleFollowsFocalLengthWidthAndSceneScale) {
  TGLCamera camera;
  EXPECT_NEAR(camera.HalfViewTangent(800), 1.0583f, 1e-3f);
  // Twice the width with twice the focal length, 100 instead of 50, leaves the angle as it was.
  camera.FocalLength = 1600.0f / 800 * 50;  // the engine scales the focal length with the width
  EXPECT_NEAR(camera.HalfViewTangent(1600), 1.0583f, 1e-3f);
  camera.SceneScale = 0.5f;
  EXPECT_NEAR(camera.HalfViewTangent(1600), 2 * 1.0583f, 2e-3f);

  camera.SceneScale = 1.0f;
  camera.NearPlane = 0.5f;
  camera.DepthOfView = 2000.0f;
  const glm::mat4 projection = camera.ProjectionMatrix(1600, 1200);
  // At the far plane the half width is 1.0583 * 2000 = 2116.6, which must land on the right edge
  // at x = 1 and depth 1.
  const glm::vec4 farEdge = projection * glm::vec4(1.0583f * 2000, 0, -2000, 1);
  EXPECT_NEAR(farEdge.x / farEdge.w, 1.0f, 1e-3f);
  EXPECT_NEAR(farEdge.z / farEdge.w, 1.0f, 1e-3f);
  // The height is 0.75 of the width, so at the near plane of 0.5 the top edge is at 1.0583 * 0.75
  // * 0.5 = 0.397, with depth -1.
  const glm::vec4 nearTop = projection * glm::vec4(0, 1.0583f * 0.75f * 0.5f, -0.5f, 1);
  EXPECT_NEAR(nearTop.y / nearTop.w, 1.0f, 1e-3f);
  EXPECT_NEAR(nearTop.z / nearTop.w, -1.0f, 1e-3f);
}

TEST(Viewer, FramesPerSecondCountsFramesSinceTheLastReset) {
  TGLViewer viewer;
  EXPECT_EQ(viewer.FramesPerSecond(), 0.0);
  viewer.ResetPerformanceMonitor();
  // Eleven frames span one second, which makes ten intervals and a rate of 10.
  for (int i = 0; i <= 10; ++i) viewer.FrameRendered(5.0 + i * 0.1);  // the first starts the clock
  EXPECT_NEAR(viewer.FramesPerSecond(), 10.0, 1e-9);
  viewer.ResetPerformanceMonitor();
  EXPECT_EQ(viewer.FramesPerSecond(), 0.0);
  viewer.FrameRendered(6.5);
  viewer.FrameRendered(7.0);
  EXPECT_EQ(viewer.FramesSinceReset(), 2);
  // Both frames are counted, but the rate is one interval over 0.5 seconds. The gap since the
  // frame at 6.0, before the reset, must not enter into it.
  EXPECT_NEAR(viewer.FramesPerSecond(), 2.0, 1e-9);
}

TEST(Scene, RootsSitAtTheOriginAndLightsDefaultToAWhiteOmni) {
  TGLScene scene;
  auto* light = scene.Objects()->AddNewChild<TGLLightSource>();
  light->SetPosition(1, 2, 3);
  // The light hangs directly below a root, so its absolute position equals its local one only
  // while that root is unmoved.
  EXPECT_EQ(light->AbsolutePosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(light->LightStyle, TLightStyle::Omni);
  EXPECT_EQ(light->Diffuse, glm::vec4(1, 1, 1, 1));
  EXPECT_TRUE(light->Shining);
  EXPECT_EQ(scene.Objects()->Parent(), nullptr);
  EXPECT_EQ(scene.MaterialLibrary().Count(), 0);
}

TEST(MaterialBinding, AnObjectUsesTheNamedLibraryMaterialElseItsOwn) {
  TGLMaterialLibrary library;
  TGLMaterial* shared = library.Add("HUDhud.bmp");
  TGLCube cube;
  EXPECT_EQ(&cube.ResolvedMaterial(), &cube.Material);
  cube.LibMaterialName = "hudHUD.BMP";
  EXPECT_EQ(&cube.ResolvedMaterial(), &cube.Material) << "a name without a library";
  cube.MaterialLibrary = &library;
  EXPECT_EQ(&cube.ResolvedMaterial(), shared);
  // The cube is not told about the deletion, so the material has to be looked up again at the next
  // call.
  library.Delete("HUDhud.bmp");
  EXPECT_EQ(&cube.ResolvedMaterial(), &cube.Material) << "a deleted material is not found";
}

}  // namespace
}  // namespace kvr
