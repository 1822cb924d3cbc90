// A menu drawn over a scene with the game's own frame pictures: the frame covers the scene, the
// scene shows around it, clickable texts are red and the others white. The picture is kept in
// the test output for a look.
#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test.h"
#include "menu/menu_manager.h"
#include "render/renderer.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
const glm::vec4 kBackground(0.35f, 0.55f, 0.85f, 1.0f);

class MenuRender : public test::GlTest {
 protected:
  void SetUp() override {
    test::GlTest::SetUp();
    if (IsSkipped()) return;
    camera_ = scene_.Cameras()->AddNewChild<TGLCamera>();
    camera_->SetPosition(0, 4, 12);
    camera_->PointTo(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    viewer_.Camera = camera_;
    viewer_.Width = kWidth;
    viewer_.Height = kHeight;
    viewer_.BackgroundColor = kBackground;

    // A plain scene: a sunlit chequered floor under the sky colour.
    auto* sun = scene_.Objects()->AddNewChild<TGLLightSource>();
    sun->LightStyle = TLightStyle::Parallel;
    sun->SpotDirection = glm::normalize(glm::vec3(0.3f, 1.0f, 0.4f));
    auto* floor = scene_.Objects()->AddNewChild<TGLPlane>();
    floor->SetDirection(glm::vec3(0, 1, 0));
    floor->SetUp(glm::vec3(0, 0, -1));
    floor->Width = 40.0f;
    floor->Height = 40.0f;
    floor->Material.SetTextureImage(
        test::Checkerboard(64, 8, glm::u8vec4(90, 150, 70, 255), glm::u8vec4(60, 110, 50, 255)));
    floor->Material.SetTextureEnabled(true);
    floor->Material.SetDiffuseColor(glm::vec4(1.0f));
    menuRoot_ = scene_.Objects()->AddNewChild<TGLDummyCube>();
    menuRoot_->Name = "MenuRoot";
  }

  TGLScene scene_;
  TGLViewer viewer_;
  TGLCamera* camera_ = nullptr;
  TGLDummyCube* menuRoot_ = nullptr;
};

// How many pixels of the rectangle (clipped to the picture) pass the test.
template <class Test>
int CountPixels(const Image& picture, const TMenuRect& r, Test test) {
  int count = 0;
  for (int y = std::max(0, r.top); y < std::min(picture.height, r.bottom); ++y) {
    for (int x = std::max(0, r.left); x < std::min(picture.width, r.right); ++x) {
      if (test(picture.Pixel(x, y))) ++count;
    }
  }
  return count;
}

TEST_F(MenuRender, AMenuFrameWithItsTextsLiesOverTheScene) {
  TMenuManager manager(*menuRoot_, KVR_GAME_DIR);
  manager.LoadMenus(std::string(KVR_MENU_FIXTURES) + "/sample_menus.xml");
  manager.OpenMenu(2);  // the notice in the top-left corner, another skin
  const TMenu& main = manager.Menus[0];
  const TMenu& notice = manager.Menus[2];
  ASSERT_FALSE(main.Closed);

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  const std::string path = (test::TestOutputDir() / "menu_render.png").string();
  SaveImagePng(path, picture);

  // The scene shows around the frames.
  EXPECT_TRUE(test::ColourNear(picture.Pixel(780, 20), test::Bytes(kBackground), 2)) << path;
  // The frame covers the scene: inside the plane, away from the texts, nothing is the sky colour.
  const int hw = main.DrawWidth / 2;
  const int hh = main.DrawHeight / 2;
  const TMenuRect planeSide{main.CenterX - hw + 24, main.CenterY - hh + 8, main.CenterX - hw / 2,
                            main.CenterY + hh - 8};
  const int skyInPlane = CountPixels(picture, planeSide, [](glm::u8vec4 p) {
    return test::ColourNear(p, test::Bytes(kBackground), 6);
  });
  EXPECT_EQ(skyInPlane, 0) << path;
  // The top edge and the corners above the plane are drawn too: the strip above it is not sky.
  const TMenuRect topRim{main.CenterX - hw, main.CenterY - hh - 32, main.CenterX + hw, main.CenterY - hh};
  const int rimPixels = (topRim.right - topRim.left) * (topRim.bottom - topRim.top);
  const int skyInRim = CountPixels(picture, topRim, [](glm::u8vec4 p) {
    return test::ColourNear(p, test::Bytes(kBackground), 6);
  });
  EXPECT_LT(skyInRim, rimPixels / 2) << path;
  // The notice's frame stands in the top-left corner.
  const int noticeSky = CountPixels(
      picture, TMenuRect{notice.CenterX - 20, notice.CenterY - 10, notice.CenterX + 20, notice.CenterY + 10},
      [](glm::u8vec4 p) { return test::ColourNear(p, test::Bytes(kBackground), 6); });
  EXPECT_EQ(noticeSky, 0) << path;

  // "Quick race" is clickable: red glyphs; the title "KVR" is not: white glyphs.
  const auto red = [](glm::u8vec4 p) { return p.r > 180 && p.g < 70 && p.b < 70; };
  const auto white = [](glm::u8vec4 p) { return p.r > 220 && p.g > 220 && p.b > 220; };
  EXPECT_GT(CountPixels(picture, main.Items[1].HitRect, red), 50) << path;
  EXPECT_EQ(CountPixels(picture, main.Items[1].HitRect, white), 0) << path;
  EXPECT_GT(CountPixels(picture, main.Items[0].HitRect, white), 50) << path;
  EXPECT_EQ(CountPixels(picture, main.Items[0].HitRect, red), 0) << path;
}

}  // namespace
}  // namespace kvr
