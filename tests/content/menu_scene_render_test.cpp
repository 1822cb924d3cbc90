// The shipped menus drawn by the game's own menu manager and renderer over their scenes (the
// attract race, the showroom with its cars, a race and its results), into the test output folder
// for a look: each page's frame covers the scene where its layout puts it, and the pages shown over
// a race read well whatever lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/car_setup.h"
#include "engine/engine.h"
#include "gameflow/screen_texts.h"
#include "menu/menu_manager.h"
#include "render/gl_test.h"
#include "scene/cadencer.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"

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
  bool chase = false;  // the camera at rest behind the first car, where the race's camera keeps it
};

// WCAG's relative luminance of a colour, 0 (black) .. 1 (white).
double Luminance(glm::u8vec4 colour) {
  auto linear = [](uint8_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

// How a text's colour stands out from what lies behind its glyphs: the contrast ratio (1 .. 21)
// of the colour against the pixels the text covers (those it changes), as the median over them.
// The colour, not the drawn glyph, so that the measure does not hang on the font's smoothing. 0
// when the text drew nothing there.
double TextContrast(const Image& withText, const Image& withoutText, const TMenuRect& rect, glm::vec4 colour) {
  const double text = Luminance(test::Bytes(colour));
  std::vector<double> ratios;
  for (int y = rect.top; y < std::min(rect.bottom, withText.height); ++y) {
    for (int x = rect.left; x < std::min(rect.right, withText.width); ++x) {
      const glm::u8vec4 a = withText.Pixel(x, y), b = withoutText.Pixel(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 48) continue;
      const double behind = Luminance(b);
      ratios.push_back((std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05));
    }
  }
  if (ratios.size() < 20) return 0;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  return ratios[ratios.size() / 2];
}

// Large text (the menus' is 16 pixels bold and up) reads well from a contrast of 3 up.
constexpr double kReadableContrast = 3.0;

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
    if (shot.chase) {
      // Paused, the level leaves the camera where it is.
      engine.Level->RaceState = kRacePaused;
      const TRacer& car = *engine.Level->Racer(0);
      engine.CameraTarget->SetPosition(car.Position());
      engine.CameraTarget->SetDirection(car.Direction());
      engine.CameraTarget->SetUp(car.Up());
      engine.Camera->SetPosition(engine.Listener->AbsolutePosition());
    }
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
    if (shot.chase) ExpectReadableTexts(shot, engine, manager, picture);
    return picture;
  }

  // Every text of the page opened last (the one over the race) against the same frame drawn
  // without the texts.
  void ExpectReadableTexts(const Shot& shot, TEngine& engine, TMenuManager& manager, const Image& picture) {
    for (const TMenu& menu : manager.Menus) {
      if (!menu.Closed) menu.TextRoot->Visible = false;
    }
    const Image withoutTexts = renderer_->RenderToImage(*engine.Scene, *engine.Viewer);
    const TMenu& menu = manager.Menus[static_cast<size_t>(manager.FindMenu(shot.pages.back()))];
    for (const TItem& item : menu.Items) {
      if (item.HudText->Text.find_first_not_of(' ') == std::string::npos) continue;
      EXPECT_GE(TextContrast(picture, withoutTexts, item.HitRect, item.HudText->ModulateColor), kReadableContrast)
          << shot.name << ": \"" << item.HudText->Text << "\" on " << menu.Name;
    }
  }
};

TEST_F(MenuSceneRender, PagesOverTheirScenesForLookingAt) {
  if (IsSkipped()) return;
  const std::vector<Shot> shots = {
      {"intro", "intro", "VIEW_START", "intro", {}, {{"FPS", "FPS: 60"}}},
      {"intro_1600", "intro", "VIEW_START", "intro", {}, {{"FPS", "FPS: 60"}}, "ENG", 1600, 1200},
      {"main_menu", "MainMenu", "VIEW_MAIN_MENU", "MainMenu", {}, {}, "ENG", 800, 600, 3},
      {"main_menu_1600", "MainMenu", "VIEW_MAIN_MENU", "MainMenu", {}, {}, "ENG", 1600, 1200, 3},
      {"play_cze_1600", "MainMenu", "VIEW_MAP", "MainMenu", {"Play"}, {}, "CZE", 1600, 1200, 3},
      {"garage", "MainMenu", "VIEW_CAR_1", "MainMenu", {"Garage"}, {}, "ENG", 800, 600, 3},
      {"upgrade_cze_1280", "MainMenu", "VIEW_CAR_2", "MainMenu", {"Upgrade"}, {}, "CZE", 1280, 1024, 3},
      {"location_1024", "MainMenu", "VIEW_MAP", "MainMenu", {"Location"}, {}, "ENG", 1024, 768, 3},
      {"controls", "MainMenu", "VIEW_MAIN_MENU", "MainMenu", {"controls"}, {}, "ENG", 800, 600, 3},
      {"controls_cze_1600", "MainMenu", "VIEW_MAIN_MENU", "MainMenu", {"controls"}, {}, "CZE", 1600, 1200, 3},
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

// The pause and results pages over a race, seen from behind a red-orange car that stands in the
// middle of the screen under the red items, in both languages and at three sizes.
TEST_F(MenuSceneRender, PagesOverARaceReadWellOverTheCar) {
  if (IsSkipped()) return;
  // The results page as the game fills it, in the page's language.
  auto results = [](const TScreenTexts& t) {
    const std::string none = " ";
    return std::vector<std::pair<std::string, std::string>>{
        {"1.", "1."}, {"1name", "Jiřina Dvořáková"}, {"1time", "0:02:11"}, {"2.", "2."}, {"2name", "Tomáš Krejčí"},
        {"2time", "0:02:14"}, {"3.", "3."}, {"3name", "Pilot"}, {"3time", "0:02:20"}, {"4.", none}, {"4name", none},
        {"4time", none}, {"5.", none}, {"5name", none}, {"5time", none}, {"6.", none}, {"6name", none},
        {"6time", none},
        {"Time:", std::string(t.ResultTime) + "0:02:11"}, {"Nitro bottles:", std::string(t.Bottles) + "4"},
        {"You placed:", std::string(t.YouPlaced) + "1" + t.PlaceEnd}, {"Qualified", t.Qualified},
        {"Prize money:", std::string(t.PrizeMoney) + "400"}};
  };
  const std::vector<Shot> shots = {
      {"paused", "Green Valley", "VIEW_START", "QuickRace", {"RaceMenu", "PauseMenu"}, {}, "ENG", 800, 600, 3, true},
      {"paused_cze_1024", "Green Valley", "VIEW_START", "QuickRace", {"RaceMenu", "PauseMenu"}, {}, "CZE", 1024, 768,
       3, true},
      {"paused_desert_1280", "Desert crossing", "VIEW_START", "Desert crossing", {"RaceMenu", "PauseMenu"}, {}, "ENG",
       1280, 1024, 3, true},
      {"results_over_race", "Green Valley", "VIEW_START", "Championship", {"RaceFinished"},
       results(kEnglishTexts), "ENG", 800, 600, 3, true},
      {"results_over_race_cze_1024", "Sunset Lake", "VIEW_START", "Championship", {"RaceFinished"},
       results(kCzechTexts), "CZE", 1024, 768, 3, true},
  };
  for (const Shot& shot : shots) Render(shot);
}

}  // namespace
}  // namespace kvr
