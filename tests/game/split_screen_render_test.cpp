// A two-player quick race on the shipped game drawn by the renderer: the screen split into two
// views, one above the other at 4:3 and side by side on a wide screen, each with its player's car
// in the middle and its own race HUD (the arrow in its corner, the race texts in the other), and
// the pause page once over the whole screen. The pictures go to the test output folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "gameflow/career.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "platform/input.h"
#include "platform/split_screen.h"
#include "render/gl_test.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

struct Split {
  int width, height;
  bool sideBySide;
};

// Pixels that two pictures differ in, within a rectangle.
struct Changes {
  int count = 0;
  double meanX = 0, meanY = 0;  // where they lie, in pixels from the rectangle's corner
};

Changes ChangesIn(const Image& a, const Image& b, const ScreenRect& r) {
  Changes c;
  for (int y = r.Top; y < r.Top + r.Height; ++y) {
    for (int x = r.Left; x < r.Left + r.Width; ++x) {
      const glm::u8vec4 p = a.Pixel(x, y), q = b.Pixel(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 60) continue;
      ++c.count;
      c.meanX += x - r.Left;
      c.meanY += y - r.Top;
    }
  }
  if (c.count > 0) {
    c.meanX /= c.count;
    c.meanY /= c.count;
  }
  return c;
}

class SplitScreenRender : public test::GlTest, public ::testing::WithParamInterface<Split> {
 protected:
  // The two-player quick race on the first circuit, a second after the start.
  void StartRace() {
    game.Start();
    TFormKMain& form = game.Form();
    form.SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    TRaceConditions& race = form.Career.Championships.at(0).at(0);
    race.Open = true;
    race.Track = "Green Valley";
    race.NumberOfLaps = 1;
    form.Career.CurrentCar = 0;
    std::fill(form.Career.CarAvailable.begin(), form.Career.CarAvailable.end(), 0);
    form.Career.CarAvailable.at(0) = form.Career.CarAvailable.at(1) = 1;
    game.Menus().CloseAllMenus();
    game.Menus().OpenMenu(game.Menus().FindMenu("Track"));
    form.DispatchAnswer("Aquickrace");
    form.DispatchAnswer("Aloc1");
    game.ClickItem("Players:");
    game.ClickItem(">>>");
    game.ClickItem("Select");
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu"; }, 10));
    game.Run(1.0);
    form.FormResize(GetParam().width, GetParam().height);
  }

  Image Draw(const std::string& name = "") {
    TEngine& engine = game.Engine();
    Image image = renderer_->RenderToImage(*engine.Scene, *engine.Viewer);
    if (!name.empty()) {
      SaveImagePng((test::TestOutputDir() / (name + "_" + std::to_string(GetParam().width) + ".png")).string(), image);
    }
    return image;
  }

  // A frame in which hide runs after the game has prepared each view (and the overlay).
  Image DrawWith(const std::function<void(int view)>& hide) {
    TGLViewer& viewer = *game.Engine().Viewer;
    const auto prepare = viewer.PrepareView;
    viewer.PrepareView = [&](int view) {
      prepare(view);
      if (view != kViewsDone) hide(view);
    };
    Image image = Draw();
    viewer.PrepareView = prepare;
    return image;
  }

  test::PlayedGame game;
};

TEST_P(SplitScreenRender, EachViewHasItsPlayersCarInTheMiddleAndItsOwnHudAndThePauseCoversBoth) {
  if (renderer_ == nullptr) GTEST_SKIP();
  StartRace();
  if (HasFatalFailure()) return;
  TEngine& engine = game.Engine();
  TLevel& level = *engine.Level;
  const Split split = GetParam();
  const std::array<ScreenRect, 2> views = SplitScreenViews(split.width, split.height);
  EXPECT_EQ(views[1].Left > 0, split.sideBySide);
  ASSERT_EQ(engine.Viewer->Panes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(engine.Viewer->Panes[i].Top, views[i].Top);
    EXPECT_EQ(engine.Viewer->Panes[i].Left, views[i].Left);
  }
  const Image frame = Draw("split_race");

  // Without each player's car in turn: what goes is that view's car, in the middle of the view.
  for (int seat = 0; seat < 2; ++seat) {
    TRacer& car = *level.Racer(level.PlayerSlot(seat));
    car.Visible = false;
    const Image without = Draw();
    car.Visible = true;
    const ScreenRect& view = views[static_cast<size_t>(seat)];
    const Changes c = ChangesIn(frame, without, view);
    EXPECT_GT(c.count, view.Width * view.Height / 400) << "seat " << seat;
    EXPECT_NEAR(c.meanX, view.Width / 2.0, view.Width * 0.1) << "seat " << seat;
    EXPECT_GT(c.meanY, view.Height * 0.3) << "seat " << seat;
    EXPECT_LT(c.meanY, view.Height * 0.8) << "seat " << seat;
  }

  // Without the race HUD: each view loses its arrow in its bottom right corner and its race texts
  // in its top left one, and nothing in its middle.
  const Image withoutHud = DrawWith([&](int view) {
    if (view < 0) return;
    level.HudSprite->Visible = level.ArrowSprite->Visible = false;
    game.Menus().SetMenuShown(game.Menus().FindMenu("RaceMenu"), false);
  });
  const int side = DesignAreaOf(split.width, split.height).Width / 10;
  for (const ScreenRect& view : views) {
    const ScreenRect arrow{view.Left + view.Width - side, view.Top + view.Height - side, side, side};
    const ScreenRect texts{view.Left, view.Top, view.Width / 4, view.Height / 4};
    const ScreenRect middle{view.Left + view.Width / 3, view.Top + view.Height / 3, view.Width / 3, view.Height / 3};
    EXPECT_GT(ChangesIn(frame, withoutHud, arrow).count, side * side / 40) << view.Left << "," << view.Top;
    EXPECT_GT(ChangesIn(frame, withoutHud, texts).count, 100) << view.Left << "," << view.Top;
    EXPECT_EQ(ChangesIn(frame, withoutHud, middle).count, 0) << view.Left << "," << view.Top;
  }

  // The pause page once, in the middle of the whole screen over both views; the race texts go.
  game.Hold(kVkEscape, true);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "PauseMenu"; }, 2));
  game.Hold(kVkEscape, false);
  game.Run(0.2);
  const Image paused = Draw("split_pause");
  const Image unpaused = DrawWith([&](int) { game.Menus().SetMenuShown(game.Menus().FindMenu("PauseMenu"), false); });
  const ScreenRect screen{0, 0, split.width, split.height};
  const Changes page = ChangesIn(paused, unpaused, screen);
  EXPECT_NEAR(page.meanX, split.width / 2.0, split.width * 0.02);
  EXPECT_NEAR(page.meanY, split.height / 2.0, split.height * 0.02);
  // Across the views' border, not in each view.
  const int cx = split.width / 2, cy = split.height / 2;
  const ScreenRect centre{cx - split.width / 20, cy - split.height / 20, split.width / 10, split.height / 10};
  EXPECT_GT(ChangesIn(paused, unpaused, centre).count, centre.Width * centre.Height / 2);
  for (const ScreenRect& view : views) {
    const ScreenRect texts{view.Left, view.Top, view.Width / 4, view.Height / 4};
    EXPECT_EQ(ChangesIn(paused, unpaused, texts).count, 0) << view.Left << "," << view.Top;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, SplitScreenRender,
                         ::testing::Values(Split{800, 600, false}, Split{1920, 1080, true}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace kvr
