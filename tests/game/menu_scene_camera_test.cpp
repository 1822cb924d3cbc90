// The menu scene's camera played through the main form: every page of the scene opened in turn,
// the garage's cars browsed, and on every frame the camera kept out of the ground and the solid
// scenery, and at its view within the time the idle camera's drift takes over the scene's widest
// gap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "shell/game_modes.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "track/view_sight.h"

namespace kvr {
namespace {

// The idle camera closes all but exp(-0.25 t) of the way in t seconds: 200 units to 1 in about
// 21 s. A view chosen on a tick is being glided to from the next frame on: a tick later.
constexpr double kSettleSeconds = 24.0 + 0.04;
// Settled: the camera and the point it looks at this near their view's.
constexpr float kSettledWithin = 1.0f;

struct PageStep {
  std::string page;    // opened as its link opens it
  std::string answer;  // and the answer that link gives, if any
};

// Frames until the camera has settled at the view it is given, each checked, and the way between
// each two; false when it does not settle in time.
bool GlideIsClearAndSettles(test::PlayedGame& game, const std::string& step) {
  glm::vec3 last = game.Engine().Camera->Position();
  for (double t = 0; t < kSettleSeconds; t += 1.0 / 60) {
    TEngine& e = game.Engine();
    const TLevel& level = *e.Level;
    const glm::vec3 camera = e.Camera->Position();
    EXPECT_FALSE(InsideSolid(level, camera)) << step << ": the camera is inside solid scenery at " << t << " s";
    EXPECT_FALSE(UnderGround(level, camera)) << step << ": the camera is under the ground at " << t << " s";
    // Nor has it passed through something since the last frame.
    EXPECT_EQ(SightBlockedBy(level, last, camera), TSightBlock::None) << step << ": the camera passed through at " << t << " s";
    if (InsideSolid(level, camera) || UnderGround(level, camera) || SightBlockedBy(level, last, camera) != TSightBlock::None) {
      return false;
    }
    last = camera;
    const glm::vec3 view = level.ViewCameras->Child(level.ViewIndex)->Position();
    const glm::vec3 target = level.ViewTargets->Child(level.ViewIndex)->Position();
    if (t > 0.05 && glm::length(camera - view) < kSettledWithin &&
        glm::length(e.CameraTarget->Position() - target) < kSettledWithin) {
      return true;
    }
    game.Run(1.0 / 60);
  }
  return false;
}

TEST(MenuSceneCamera, EveryPageChangeKeepsTheCameraOutOfTheSceneryAndSettlesAtItsView) {
  test::PlayedGame game;
  game.Start();
  game.ClickPastIntro();
  EXPECT_TRUE(GlideIsClearAndSettles(game, "the main menu after the intro"));
  std::vector<PageStep> steps;
  for (const TMenu& menu : game.Menus().Menus) steps.push_back({menu.Name, ""});
  // The garage looks at each car of the list in turn and comes back to the first.
  const std::vector<PageStep> garage = {{"Garage", "ADgarage"}, {"Garage", "Acarnext"}, {"Garage", "Acarnext"},
                                        {"Garage", "Acarprevious"}, {"Garage", "Acarprevious"},
                                        {"BuyCar", "ADbuycar"}, {"Upgrade", "ADupgrade"},
                                        {"CarColor", "ADcarcolor"}, {"MainMenu", ""}, {"Garage", "ADgarage"}};
  steps.insert(steps.end(), garage.begin(), garage.end());
  for (const PageStep& s : steps) {
    const std::string name = s.page + (s.answer.empty() ? "" : " (" + s.answer + ")");
    game.Menus().CloseAllMenus();
    const int index = game.Menus().FindMenu(s.page);
    ASSERT_NE(index, -1) << s.page;
    game.Menus().OpenMenu(index);
    if (!s.answer.empty()) game.Form().DispatchAnswer(s.answer);
    EXPECT_TRUE(GlideIsClearAndSettles(game, name)) << name << ": the camera has not settled at its view";
  }
}

// A race loaded from the menu scene: the countdown's glide to VIEW_START starts at the view the
// load cut to, so the grid is in the picture from "3" on rather than after a flight from wherever
// the menu scene left the camera.
TEST(CountdownCamera, ShowsTheGridFromTheFirstCount) {
  test::PlayedGame game;
  game.Start();
  game.ClickPastIntro();
  game.Run(3);
  game.Form().SwitchGameMode("QuickRace", "Green Valley", kModeQuickRace, "");
  ASSERT_EQ(game.CurrentMenu(), "3");
  const TLevel& level = *game.Engine().Level;
  const int start = level.ViewCameras->IndexOf(level.ViewCameras->FindChild("VIEW_START"));
  ASSERT_GE(start, 0);
  for (const char* count : {"3", "2"}) {
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == count; }, 2)) << count;
    const glm::vec3 camera = game.Engine().Camera->Position();
    EXPECT_LT(glm::length(camera - level.ViewCameras->Child(start)->Position()), kSettledWithin) << "under " << count;
    game.Run(0.5);
  }
}

}  // namespace
}  // namespace kvr
