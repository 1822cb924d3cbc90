// The game on screens of any size and shape: the 3D view fills the screen, the menus, the cursor
// and the curtain stand in the 4:3 design area and the race HUD in the screen's corner, and a
// resize moves them all at once.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "scene/camera.h"
#include "scene/sprites.h"
#include "scene/viewer.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"

namespace kvr {
namespace {

struct ScreenSize {
  int width;
  int height;
};

// Wide, tall and the design's own: each also in a resize from the one before.
constexpr ScreenSize kSizes[] = {{1280, 720}, {1600, 900}, {1920, 1200}, {2560, 1440},
                                 {1366, 768}, {800, 1000}, {1024, 768}};

TEST(ScreenSize, EverythingTheScreenShowsFollowsAResizeAtOnce) {
  test::PlayedGame game({"General/Resolution=800"});
  game.Start();
  game.ClickPastIntro();
  TFormKMain& form = game.Form();
  for (const ScreenSize size : kSizes) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    const DesignArea area = DesignAreaOf(size.width, size.height);
    form.FormResize(size.width, size.height);
    TEngine& engine = game.Engine();
    EXPECT_EQ(engine.Viewer->Width, size.width) << name;
    EXPECT_EQ(engine.Viewer->Height, size.height) << name;
    EXPECT_EQ(form.MenuRoot->Position(), glm::vec3(area.Left, area.Top, 0)) << name;
    EXPECT_EQ(form.MenuManager->ScreenWidth, area.Width) << name;
    EXPECT_EQ(form.MenuManager->ScreenHeight, area.Height) << name;
    EXPECT_EQ(form.CursorSprite->Width, static_cast<float>(area.Width / 20)) << name;
    EXPECT_EQ(form.CurtainSprite->Width, static_cast<float>(area.Width)) << name;
    EXPECT_EQ(form.CurtainBackdrop->Width, static_cast<float>(size.width)) << name;
    EXPECT_EQ(form.CurtainBackdrop->Height, static_cast<float>(size.height)) << name;
    EXPECT_EQ(form.CurtainSprite->Position(),
              glm::vec3(area.Left + area.Width / 2, area.Top + area.Height / 2, 0))
        << name;
    // The HUD keeps its design size and stands in the screen's corner.
    const float side = static_cast<float>(area.Width / 10);
    for (const TGLHUDSprite* hud : {engine.Level->HudSprite, engine.Level->ArrowSprite}) {
      EXPECT_EQ(hud->Width, side) << name;
      EXPECT_EQ(hud->Position(), glm::vec3(size.width - side, size.height - side, 0)) << name;
    }
    // Every open frame lies inside the design area.
    for (const TMenu& menu : form.MenuManager->Menus) {
      if (menu.Closed) continue;
      EXPECT_LE(menu.CenterX + menu.DrawWidth / 2, area.Width) << name << " " << menu.Name;
      EXPECT_LE(menu.CenterY + menu.DrawHeight / 2, area.Height) << name << " " << menu.Name;
    }
  }
}

// A click lands on the item drawn under the pointer, wherever the design area stands.
TEST(ScreenSize, AClickHitsTheItemDrawnUnderThePointerOnAWideScreen) {
  for (const ScreenSize size : {ScreenSize{1920, 1080}, ScreenSize{800, 1000}}) {
    test::PlayedGame game({"General/Resolution=800"});
    game.Start();
    game.ClickPastIntro();
    game.Form().FormResize(size.width, size.height);
    game.Run(0.3);
    game.ClickItem("Play");
    EXPECT_EQ(game.CurrentMenu(), "Play") << size.width << "x" << size.height;
  }
}

// The vertical view angle of the 4:3 design at every shape: a wider screen sees more to the
// sides, never less above and below; a taller one keeps the width's angle.
TEST(ScreenSize, TheViewKeepsTheDesignsVerticalAngle) {
  const auto tangents = [](int width, int height) {
    TGLCamera camera;
    camera.FocalLength = DesignFocalLength(width, height);
    const glm::mat4 projection = camera.ProjectionMatrix(width, height);
    return glm::vec2(1.0f / projection[0][0], 1.0f / projection[1][1]);  // tan of the half angles
  };
  const glm::vec2 design = tangents(800, 600);
  EXPECT_NEAR(design.x, 1.058f, 0.001f) << "50 mm at 800 pixels, about 93 degrees across";
  for (const ScreenSize size : kSizes) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    const glm::vec2 t = tangents(size.width, size.height);
    EXPECT_GE(t.y, design.y - 0.002f) << name;
    EXPECT_GE(t.x, design.x - 0.002f) << name;
    if (size.width * 3 >= size.height * 4) {
      EXPECT_NEAR(t.y, design.y, 0.002f) << name;
      EXPECT_NEAR(t.x / t.y, static_cast<float>(size.width) / static_cast<float>(size.height), 0.01f) << name;
    } else {
      EXPECT_NEAR(t.x, design.x, 0.002f) << name;
    }
  }
  // The four sizes see as they always have.
  for (const ScreenSize size : {ScreenSize{1024, 768}, ScreenSize{1280, 1024}, ScreenSize{1600, 1200}}) {
    EXPECT_FLOAT_EQ(DesignFocalLength(size.width, size.height), static_cast<float>(size.width) / 16.0f);
  }
}

}  // namespace
}  // namespace kvr
