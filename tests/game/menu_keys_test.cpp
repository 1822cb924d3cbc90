// The menus played by keys and a controller only, as a player without a mouse plays them: the
// focus through the open items, Enter and A to click, Esc and B to go back, the intro left by a
// key, and the controls page, whose keys drive the next race.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/engine.h"
#include "menu/menu_focus.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "platform/input.h"
#include "platform/ini_file.h"
#include "scene/sprites.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// The item the pointer is on, by its file text; "" for none.
std::string Focused(test::PlayedGame& game) {
  const std::vector<TMenu>& menus = game.Menus().Menus;
  // Items stand in the design area, the pointer in screen pixels.
  const DesignArea area = DesignAreaOf(game.Form().ViewWidth, game.Form().ViewHeight);
  const TItemRef at = FocusableItemAt(menus, game.Form().MouseX - area.Left, game.Form().MouseY - area.Top);
  if (at.Menu < 0) return "";
  return menus[static_cast<size_t>(at.Menu)].Items[static_cast<size_t>(at.Item)].Text;
}

// A key pressed and let go at once; the focus moves on the press.
void Press(test::PlayedGame& game, int key) {
  game.Hold(key, true);
  game.Hold(key, false);
  game.Run(0.05);
}

// Tab to the item, then Enter once the page takes a click; a failure when Tab never reaches it.
void ChooseByKeys(test::PlayedGame& game, const std::string& item) {
  for (int presses = 0; presses < 40 && Focused(game) != item; ++presses) Press(game, kVkTab);
  ASSERT_EQ(Focused(game), item) << "on " << game.CurrentMenu();
  game.Run(0.35);
  Press(game, kVkReturn);
  game.Run(0.1);
}

void PastIntroByKeys(test::PlayedGame& game) {
  game.Start();
  game.Run(0.5);
  Press(game, kVkReturn);  // the first press shows the focus
  EXPECT_EQ(Focused(game), "Click to continue") << "the blank target in the middle is for the mouse only";
  EXPECT_FALSE(game.Form().CursorSprite->Visible);
  game.Run(0.35);
  Press(game, kVkReturn);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 5)) << game.CurrentMenu();
}

TEST(MenuKeys, TheIntroIsLeftByEnterAndTheMouseGetsItsPointerBack) {
  test::PlayedGame game;
  PastIntroByKeys(game);
  EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu");
  game.Run(0.2);
  EXPECT_EQ(Focused(game), "Play") << "the keys go on from the new page's first item";
  EXPECT_FALSE(game.Form().CursorSprite->Visible);
  game.Form().FormMouseMove(10, 10);
  game.Run(0.1);
  EXPECT_TRUE(game.Form().CursorSprite->Visible);
  EXPECT_EQ(game.Form().MouseX, 10) << "the pointer stays where the mouse put it";
}

// On a wide screen the menus stand in the middle: the keys put the pointer on the item they show,
// and Enter clicks that item.
TEST(MenuKeys, OnAWideScreenTheKeysClickTheItemTheyShow) {
  test::PlayedGame game;
  PastIntroByKeys(game);
  game.Form().FormResize(1920, 1080);
  game.Run(0.2);
  ChooseByKeys(game, "Options");
  EXPECT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "Options"; }, 2)) << game.CurrentMenu();
}

// Moves on the controls page, whose three columns of keys (the two players') and buttons stand beside unselectable
// labels: reading order goes along each row, left and right to the nearest item on that side.
TEST(MenuKeys, TheKeysMoveTheFocusInReadingOrderAndSideways) {
  struct Step {
    const char* name;
    int key;
    bool shift;
    const char* focused;  // after the key
  };
  const Step steps[] = {
      {"the first press of Down: the first item", kVkDown, false, "W"},
      {"Up at the first item stays", kVkUp, false, "W"},
      {"Down along the row", kVkDown, false, "Up"},
      {"Down along the row to its end", kVkDown, false, "Pad A"},
      {"Down to the next row, past its label", kVkDown, false, "S"},
      {"Right to the nearest on the right", kVkRight, false, "Down"},
      {"Right again", kVkRight, false, "Pad B"},
      {"Right with nothing further right stays", kVkRight, false, "Pad B"},
      {"Left to the nearest on the left", kVkLeft, false, "Down"},
      {"Left to the nearest on the left, not the label", kVkLeft, false, "S"},
      {"Left past the labels to the only item further left, below", kVkLeft, false, "Back"},
      {"Up back in reading order", kVkUp, false, "Pad Back"},
      {"Tab", kVkTab, false, "Back"},
      {"Down at the last stays", kVkDown, false, "Back"},
      {"Tab from the last wraps to the first", kVkTab, false, "W"},
      {"Shift+Tab from the first wraps to the last", kVkTab, true, "Back"},
      {"Shift+Tab back", kVkTab, true, "Pad Back"},
  };
  test::PlayedGame game;
  PastIntroByKeys(game);
  ChooseByKeys(game, "Options");
  ChooseByKeys(game, "Controls");
  ASSERT_EQ(game.CurrentMenu(), "controls");
  game.Form().FormMouseMove(1, 1);  // the keys start afresh
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.shift) game.Hold(kVkShift, true);
    Press(game, step.key);
    if (step.shift) game.Hold(kVkShift, false);
    EXPECT_EQ(Focused(game), step.focused);
  }
}

TEST(MenuKeys, TheFocusedItemIsYellowAndGoesBackToRedWhenLeft) {
  test::PlayedGame game;
  PastIntroByKeys(game);
  game.Run(0.2);
  const auto colourOf = [&](const std::string& key) {
    for (const TMenu& menu : game.Menus().Menus) {
      if (menu.Closed) continue;
      for (const TItem& item : menu.Items) {
        if (item.Text == key) return item.HudText->ModulateColor;
      }
    }
    return glm::vec4(0);
  };
  EXPECT_EQ(colourOf("Play"), kFocusTextColour);
  Press(game, kVkDown);
  EXPECT_EQ(colourOf("Play"), kSelectableTextColour);
  EXPECT_EQ(colourOf(Focused(game)), kFocusTextColour);
}

TEST(MenuKeys, EscGoesBackAsBefore) {
  test::PlayedGame game;
  PastIntroByKeys(game);
  ChooseByKeys(game, "Options");
  ASSERT_EQ(game.CurrentMenu(), "Options");
  game.Tap(kVkEscape);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 2)) << game.CurrentMenu();
}

// Down the page by the d-pad to the item, then A.
void ChooseByPad(test::PlayedGame& game, const std::string& item) {
  for (int presses = 0; presses < 20 && Focused(game) != item; ++presses) {
    game.Send(Event{.type = EventType::GamepadButtonDown, .gamepad = test::PlayedGame::kPad,
                    .padButton = GamepadButton::DpadDown});
    game.Send(Event{.type = EventType::GamepadButtonUp, .gamepad = test::PlayedGame::kPad,
                    .padButton = GamepadButton::DpadDown});
    game.Run(0.05);
  }
  ASSERT_EQ(Focused(game), item) << "on " << game.CurrentMenu();
  game.Run(0.35);
  game.PressPadButton(GamepadButton::A);
}

TEST(MenuKeys, AControllerPlayerFinishesTheNameWithAAndKeepsIt) {
  test::PlayedGame game;
  game.Send(Event{.type = EventType::GamepadAdded, .gamepad = test::PlayedGame::kPad});
  game.Start();
  game.Run(0.5);
  game.PressPadButton(GamepadButton::A);
  ChooseByPad(game, "Click to continue");
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 5)) << game.CurrentMenu();
  const std::string name = game.Form().Career.PlayerName;
  ChooseByPad(game, "Options");
  ChooseByPad(game, "Player");
  ASSERT_EQ(game.CurrentMenu(), "PlayerName");
  ASSERT_TRUE(game.Form().TextInputActive);
  game.Run(0.2);
  EXPECT_EQ(Focused(game), "OK") << "the page's only item is pointed at";
  game.Run(0.2);
  game.PressPadButton(GamepadButton::A);
  EXPECT_FALSE(game.Form().TextInputActive);
  EXPECT_EQ(game.CurrentMenu(), "Options");
  EXPECT_EQ(game.Form().Career.PlayerName, name);
}

// The config.ini lines but the ones named, which the test expects changed.
std::vector<std::string> LinesBut(const std::string& text, const std::vector<std::string>& changed) {
  std::vector<std::string> kept;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    bool named = false;
    for (const std::string& prefix : changed) named = named || line.rfind(prefix, 0) == 0;
    if (!named) kept.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kept;
}

void ToControlsPage(test::PlayedGame& game) {
  PastIntroByKeys(game);
  ChooseByKeys(game, "Options");
  ChooseByKeys(game, "Controls");
  ASSERT_EQ(game.CurrentMenu(), "controls");
}

TEST(ControlsPage, AKeyPressedForAControlIsWrittenWithEveryOtherLineKeptAndSwaps) {
  test::PlayedGame game;
  ToControlsPage(game);
  EXPECT_EQ(game.Shown("W"), "W");
  EXPECT_EQ(game.Shown("Space"), "Space");
  EXPECT_EQ(game.Shown("Pad A"), "A");
  EXPECT_EQ(game.Shown("Pad left"), "D-pad left");
  const std::string config = game.File("data/config.ini");
  const std::string before = test::TempDir::Read(config);

  ChooseByKeys(game, "W");
  EXPECT_EQ(game.Shown("W"), "?");
  EXPECT_EQ(game.Shown("Choose a control, then press its new key or button."), "Press a key or a button (Esc cancels).");
  game.Tap(kVkUp);
  EXPECT_EQ(game.Shown("W"), "Up");
  EXPECT_EQ(game.Engine().Config.Acceleration, kVkUp);
  const std::string after = test::TempDir::Read(config);
  EXPECT_EQ(IniFile(config).ReadInteger("Controls", "Acceleration", 0), kVkUp);
  EXPECT_EQ(LinesBut(after, {"Acceleration="}), LinesBut(before, {"Acceleration="}));
  EXPECT_EQ(game.CurrentMenu(), "controls") << "the arrow was taken as the key, not as a move";

  // S given to the brake's neighbour: the brake takes the steering's old key.
  ChooseByKeys(game, "A");
  game.Tap('S');
  EXPECT_EQ(game.Shown("A"), "S");
  EXPECT_EQ(game.Shown("S"), "A");
  EXPECT_EQ(IniFile(config).ReadInteger("Controls", "Break", 0), 'A');
  EXPECT_EQ(IniFile(config).ReadInteger("Controls", "Left", 0), 'S');
}

TEST(ControlsPage, TheSecondPlayersKeysShowInBothLanguagesAndAreWrittenToTheirOwnSection) {
  test::PlayedGame game;
  ToControlsPage(game);
  EXPECT_EQ(game.Shown("Up"), "Up");
  EXPECT_EQ(game.Shown("Right Shift"), "Right Shift");
  EXPECT_EQ(game.Shown("Right Ctrl"), "Right Ctrl");
  EXPECT_EQ(game.Shown("Backspace"), "Backspace");
  const std::string config = game.File("data/config.ini");
  const std::string before = test::TempDir::Read(config);

  ChooseByKeys(game, "Right Ctrl");
  EXPECT_EQ(game.Shown("Right Ctrl"), "?");
  EXPECT_EQ(game.Shown("Ctrl"), "Ctrl") << "the first player's nitro waits for nothing";
  game.Tap('W');
  EXPECT_EQ(game.Shown("Right Ctrl"), "?") << "the first player's key is refused";
  game.Tap('M');
  EXPECT_EQ(game.Shown("Right Ctrl"), "M");
  EXPECT_EQ(game.Engine().Config.Controls2.Nitro, 'M');
  EXPECT_EQ(game.Engine().Config.Nitro, kVkControl);
  const IniFile file(config);
  EXPECT_EQ(file.ReadInteger("Controls2", "Nitro", 0), 'M');
  EXPECT_EQ(file.ReadInteger("Controls2", "Acceleration", 0), kVkUp);
  // Every line of the file before is still there; [Controls2] comes on top.
  const std::vector<std::string> kept = LinesBut(test::TempDir::Read(config), {});
  for (const std::string& line : LinesBut(before, {})) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), line), kept.end()) << line;
  }

  game.Engine().Config.Language = TLanguage::CZE;
  game.Form().DispatchAnswer("Acontrols");
  EXPECT_EQ(game.Shown("Up"), "Nahoru");
  EXPECT_EQ(game.Shown("Right Shift"), "Pravý Shift");
}

TEST(ControlsPage, EscCancelsTheChoiceAndStaysOnThePage) {
  test::PlayedGame game;
  ToControlsPage(game);
  const std::string config = game.File("data/config.ini");
  const std::string before = test::TempDir::Read(config);
  ChooseByKeys(game, "R");
  game.Tap(kVkEscape);
  game.Run(0.5);
  EXPECT_EQ(game.CurrentMenu(), "controls") << "Esc ends the choice only";
  EXPECT_EQ(game.Shown("R"), "R");
  EXPECT_EQ(test::TempDir::Read(config), before);
  game.Tap(kVkEscape);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 2)) << "the next Esc leaves";
}

TEST(ControlsPage, AControllerButtonIsWrittenToItsOwnSection) {
  test::PlayedGame game;
  game.Send(Event{.type = EventType::GamepadAdded, .gamepad = test::PlayedGame::kPad});
  ToControlsPage(game);
  ChooseByKeys(game, "Pad X");
  game.PressPadButton(GamepadButton::LeftShoulder);
  EXPECT_EQ(game.Shown("Pad X"), "LB");
  const IniFile ini(game.File("data/config.ini"));
  EXPECT_EQ(ini.ReadString("Gamepad", "Handbrake", ""), "LeftShoulder");
  EXPECT_EQ(ini.ReadString("Gamepad", "Acceleration", ""), "A");
  EXPECT_EQ(game.Engine().Config.PadButtons.handbrake, GamepadButton::LeftShoulder);
}

TEST(ControlsPage, AKeyTheFileDoesNotTakeStaysAsItWasAndThePageSaysSo) {
  test::PlayedGame game;
  ToControlsPage(game);
  const std::string config = game.File("data/config.ini");
  const std::string before = test::TempDir::Read(config);
  ASSERT_EQ(chmod(config.c_str(), 0444), 0);
  ChooseByKeys(game, "W");
  game.Tap('I');
  EXPECT_EQ(game.Shown("Controls"), "Settings not saved!");
  EXPECT_EQ(game.Shown("W"), "W");
  EXPECT_EQ(game.Engine().Config.Acceleration, 'W');
  EXPECT_EQ(test::TempDir::Read(config), before);
}

// The key rebound on the page drives the car in the next race; the old key no longer does.
TEST(ControlsPage, AReboundKeyDrivesTheNextRace) {
  test::PlayedGame game;
  ToControlsPage(game);
  ChooseByKeys(game, "W");
  game.Tap('I');
  ASSERT_EQ(game.Engine().Config.Acceleration, 'I');
  // The career's first race as won, so the quick race offers it.
  game.Form().Career.Championships.at(0).at(0).Open = true;
  ChooseByKeys(game, "Back");
  ChooseByKeys(game, "Back");
  ChooseByKeys(game, "Play");
  ChooseByKeys(game, "Quick race");
  ChooseByKeys(game, "Loc1");
  ChooseByKeys(game, "Select");
  ASSERT_TRUE(game.RunUntil([&] { return game.Engine().Level->RaceState == kRaceRunning; }, 20));
  TRacer& car = *game.Engine().Level->Racer(game.Engine().Level->PlayerIndex);
  game.Hold('W', true);
  game.Run(1.5);
  const float speedByW = std::fabs(car.Speed);
  game.Hold('W', false);
  game.Hold('I', true);
  game.Run(1.5);
  const float speedByI = std::fabs(car.Speed);
  game.Hold('I', false);
  EXPECT_LT(speedByW, 1.0f) << "W no longer accelerates";
  EXPECT_GT(speedByI, 5.0f) << "I does";
}

}  // namespace
}  // namespace kvr
