// The game played with nothing but a controller: SDL's virtual joystick, plugged in while the game
// runs, its events turned into ours by the real window and handed to the played game. The d-pad
// and A go through the intro and the menus to a quick race, which the stick steers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "menu/menu_focus.h"
#include "menu/menu_manager.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr Sint16 kFullTravel = 32767;

// A controller of SDL's virtual driver with the standard buttons and axes, behind a real window.
class VirtualPad {
 public:
  explicit VirtualPad(test::PlayedGame& game) : game_(game), window_(SmallWindow()) {}
  ~VirtualPad() { Unplug(); }

  // Plugs the controller in; true when the game was told (a GamepadAdded event).
  bool Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "KVR test pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) return false;
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (joystick_ == nullptr) return false;
    return Pump() > 0 && game_.Form().Engine != nullptr;
  }

  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(deviceIndex_);
    Pump();
  }

  void Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
    Pump();
    game_.Run(0.1);
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
    Pump();
    game_.Run(0.1);
  }

  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    Pump();
  }

  // The window's events to the game; how many of them were the controller's.
  int Pump() {
    int padEvents = 0;
    for (const Event& event : window_.PumpEvents()) {
      if (event.type >= EventType::GamepadAdded) ++padEvents;
      game_.Send(event);
    }
    return padEvents;
  }

 private:
  static WindowOptions SmallWindow() {
    // The offscreen window never has the focus, without which SDL keeps a controller's events back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowOptions options;
    options.title = "KVR pad test";
    options.width = 320;
    options.height = 240;
    return options;
  }

  test::PlayedGame& game_;
  Window window_;
  int deviceIndex_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

std::string Focused(test::PlayedGame& game) {
  const std::vector<TMenu>& menus = game.Menus().Menus;
  const TItemRef at = FocusableItemAt(menus, game.Form().MouseX, game.Form().MouseY);
  if (at.Menu < 0) return "";
  return menus[static_cast<size_t>(at.Menu)].Items[static_cast<size_t>(at.Item)].Text;
}

// Down the page by the stick to the item, then A.
void ChooseByPad(test::PlayedGame& game, VirtualPad& pad, const std::string& item) {
  game.Run(0.2);
  for (int moves = 0; moves < 20 && Focused(game) != item; ++moves) {
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, kFullTravel);
    game.Run(0.05);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.Run(0.05);
  }
  ASSERT_EQ(Focused(game), item) << "on " << game.CurrentMenu();
  game.Run(0.3);
  pad.Press(SDL_CONTROLLER_BUTTON_A);
}

TEST(VirtualGamepad, PlugsInWhileTheGameRunsGoesThroughTheMenusAndSteersByTheStick) {
  test::PlayedGame game;
  game.Start();
  VirtualPad pad(game);
  ASSERT_TRUE(pad.Plug()) << SDL_GetError();
  ASSERT_EQ(game.Keys().GamepadCount(), 1);
  game.Run(0.5);

  pad.Press(SDL_CONTROLLER_BUTTON_A);  // the focus shows
  EXPECT_EQ(Focused(game), "Click to continue");
  game.Run(0.3);
  pad.Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 5)) << game.CurrentMenu();

  // B goes back in the menus, as Esc.
  ChooseByPad(game, pad, "Options");
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "Options"; }, 2)) << game.CurrentMenu();
  game.Run(0.3);
  pad.Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "MainMenu"; }, 2)) << game.CurrentMenu();

  game.Form().Career.Championships.at(0).at(0).Open = true;  // so the quick race offers it
  for (const char* item : {"Play", "Quick race", "Loc1", "Select"}) ChooseByPad(game, pad, item);
  ASSERT_TRUE(game.RunUntil([&] { return game.Engine().Level->RaceState == kRaceRunning; }, 20));

  TRacer& car = *game.Engine().Level->Racer(game.Engine().Level->PlayerIndex);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFullTravel);
  game.Run(1.0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -kFullTravel);
  game.Run(0.5);
  EXPECT_TRUE(car.KeyAccelerate);
  EXPECT_TRUE(car.KeyLeft) << "the stick steers";
  EXPECT_FALSE(car.KeyRight);
  EXPECT_GT(std::fabs(car.Speed), 3.0f);
  pad.Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(game.Engine().Level->RaceState, kRaceRunning) << "B brakes in the race, it does not pause";

  pad.Unplug();
  EXPECT_EQ(game.Keys().GamepadCount(), 0);
  game.Run(0.2);
  EXPECT_FALSE(car.KeyAccelerate) << "a controller pulled out lets go of everything";
}

}  // namespace
}  // namespace kvr
