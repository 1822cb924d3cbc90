// The shipped menus drawn by the game's own menu manager and renderer over their scenes (the
// attract race, the showroom with its cars, a race and its results), into the test output folder
// for a look: each page's frame covers the scene where its layout puts it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/car_setup.h"
#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "render/gl_test.h"
#include "scene/cadencer.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "support/temp_dir.h"
#include "track/level.h"

namespace kvr {
namespace {

const std::string kGame = KVR_GAME_DIR;

// One picture: a scene seen from a view, a menu set with some of its pages open and the texts the
// game would have written into them.
struct Shot {
  std::string name;  // of the picture
  std::string track, view, set;
  std::vector<std::string> pages;  // opened in this order; none: the set's first pages
  std::vector<std::pair<std::string, std::string>> texts;
  std::string language = "ENG";
  int width = 800, height = 600;
  int cars = 0;  // parked on the first start points
};

class MenuSceneRender : public test::GlTest {
 protected:
  Image Render(const Shot& shot) {
    TEngineEnvironment env;
    env.ProgramFolder = kGame;
    env.WallClock = &clock_;
    TEngine engine(env);
    engine.Cadencer->Mode = TGLCadencerMode::Manual;
    engine.LoadTrack(kGame + "/tracks/" + shot.track + ".trk");
    EXPECT_TRUE(engine.Level && engine.Level->Loaded) << shot.track;
    for (uint8_t i = 0; i < shot.cars && i < engine.CarCatalogue.size(); ++i) {
      TCarSetup setup;
      setup.CarName = engine.CarCatalogue[i].Name;
      setup.DriverName = "Pilot";
      setup.ControlKind = 1;
      setup.HoodRed = 0.9f;
      setup.HoodGreen = 0.3f + 0.3f * i;
      setup.HoodBlue = 0.2f;
      setup.Flag = "Alvaria.bmp";
      EXPECT_TRUE(engine.AddRacer(setup, i, false)) << setup.CarName;
    }
    engine.ResizeViewer(shot.width, shot.height);
    engine.SetCameraView(shot.view, true);
    auto* menuRoot = engine.Scene->Objects()->AddNewChild<TGLDummyCube>();
    TMenuManager manager(*menuRoot, kGame);
    manager.ScreenWidth = shot.width;
    manager.ScreenHeight = shot.height;
    manager.Language = shot.language;
    manager.LoadMenus(kGame + "/tracks/" + shot.set + ".xml");
    if (!shot.pages.empty()) manager.CloseAllMenus();
    for (const std::string& page : shot.pages) {
      const int index = manager.FindMenu(page);
      EXPECT_NE(index, -1) << page;
      manager.OpenMenu(index);
    }
    for (const auto& [key, text] : shot.texts) manager.SetItemText(key, text, false);
    for (int i = 0; i < 3; ++i) {
      clock_.Advance(1.0 / 60);
      engine.Step(1.0 / 60);
    }
    Image picture = renderer_->RenderToImage(*engine.Scene, *engine.Viewer);
    SaveImageJpeg((test::TestOutputDir() / ("menus_scene_" + shot.name + ".jpg")).string(), picture);

    // Every open page's frame is drawn: the middle of its plane's left margin is the panel's
    // colour, the same in every open page of one skin, not the scene's.
    for (const TMenu& menu : manager.Menus) {
      if (menu.Closed) continue;
      const glm::u8vec4 rim = picture.Pixel(menu.CenterX - menu.DrawWidth / 2 + 2, menu.CenterY);
      const glm::u8vec4 panel = picture.Pixel(menu.CenterX - menu.DrawWidth / 2 + 12, menu.CenterY);
      EXPECT_NE(rim, panel) << shot.name << ": the frame of " << menu.Name << " has no rim";
    }
    return picture;
  }
};

TEST_F(MenuSceneRender, PagesOverTheirScenesForLookingAt) {
  if (IsSkipped()) return;
  const std::vector<Shot> shots = {
      {"intro", "intro", "VIEW_START", "intro", {}, {{"FPS", "FPS: 60"}}},
      {"main_menu", "MainMenu", "VIEW_MAIN_MENU", "MainMenu", {}, {}, "ENG", 800, 600, 3},
      {"play_cze_1600", "MainMenu", "VIEW_MAP", "MainMenu", {"Play"}, {}, "CZE", 1600, 1200, 3},
      {"garage", "MainMenu", "VIEW_CAR_1", "MainMenu", {"Garage"}, {}, "ENG", 800, 600, 3},
      {"upgrade_cze_1280", "MainMenu", "VIEW_CAR_2", "MainMenu", {"Upgrade"}, {}, "CZE", 1280, 1024, 3},
      {"location_1024", "MainMenu", "VIEW_MAP", "MainMenu", {"Location"}, {}, "ENG", 1024, 768, 3},
      {"countdown", "Highland Ring", "VIEW_START", "Championship", {"3"}, {}, "ENG", 800, 600, 6},
      {"race", "Green Valley", "VIEW_START", "QuickRace", {"RaceMenu", "go"},
       {{"Time:", "Time: 0:01:23"}, {"Position:", "Position: 2/6"}, {"Lap:", "Lap: 1/3"}, {"Nitros:", "Tarvina: 2"}}},
      {"results_cze", "Green Valley", "VIEW_1", "Championship", {"RaceFinished"},
       {{"1.", "1."}, {"1name", "Jiřina Dvořáková"}, {"1time", "0:02:11"}, {"2.", "2."}, {"2name", "Tomáš Krejčí"},
        {"2time", "0:02:14"}, {"3.", " "}, {"3name", " "}, {"3time", " "}, {"4.", " "}, {"4name", " "},
        {"4time", " "}, {"5.", " "}, {"5name", " "}, {"5time", " "}, {"6.", " "}, {"6name", " "}, {"6time", " "},
        {"Time:", "Čas: 0:02:11"}, {"Nitro bottles:", "Tarviny: 4"}, {"You placed:", "Vaše umístění: 1."},
        {"Qualified", "Výborně ! Kvalifikoval jste se do dalšího závodu."}, {"Prize money:", "Výhra: 400"}},
       "CZE"},
  };
  for (const Shot& shot : shots) Render(shot);
}

}  // namespace
}  // namespace kvr
