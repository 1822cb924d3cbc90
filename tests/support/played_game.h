// The shipped game played headless, as a person plays it: a copy of the game folder, the main
// form on a window without a screen, a manual clock running at 60 frames a second, and a mouse
// and keyboard the test moves, clicks and presses.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/warning_sink.h"
#include "shell/form_host.h"
#include "support/temp_dir.h"

namespace kvr {
class TFormKMain;
class TEngine;
class TMenuManager;
class AudioDevice;
}  // namespace kvr

namespace kvr::test {

// A display 1920 x 1080 that runs the game's four full-screen modes.
class HeadlessDisplay : public FormDisplay {
 public:
  // The full-screen modes it runs (32 bits a pixel).
  std::vector<std::pair<int, int>> modes{{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
  DisplayMode DesktopMode() const override { return {1920, 1080, 32, 60}; }
  bool FullScreenModeExists(int width, int height, int bitsPerPixel) const override;
  bool SwitchToFullScreen(int width, int height, int bitsPerPixel) override;
  bool SwitchToDesktopFullScreen() override;
  void RestoreDesktopMode() override { fullScreen = desktopFullScreen = false; }
  WindowGeometry Geometry() const override { return geometry; }
  void SetGeometry(const WindowGeometry& value) override { geometry = value; }
  void CentreOnScreen() override {}
  WindowState State() const override { return state; }
  void SetState(WindowState value) override { state = value; }
  bool IsBorderless() const override { return borderless; }
  void SetBorderless(bool value) override { borderless = value; }
  int ShowCursor(bool show) override { return cursorCounter += show ? 1 : -1; }

  WindowGeometry geometry;
  WindowState state = WindowState::Normal;
  bool borderless = true;
  bool fullScreen = false;
  bool desktopFullScreen = false;  // full screen at the desktop's mode, with no mode change
  WindowGeometry geometryAtSwitch;  // the window's as it went full screen
  int cursorCounter = 0;
};

class PlayedGame : public TFormHost {
 public:
  // Copies the game folder (the build's unless another is named) and writes config lines given
  // as "Section/Key=value" into its data/config.ini. With a player folder the game plays as an
  // installed one: that folder is seeded from the copy and takes the settings, saves and replays.
  explicit PlayedGame(const std::vector<std::string>& settings = {},
                      const std::string& gameFolder = KVR_GAME_FOLDER,
                      const std::string& playerFolder = "");
  ~PlayedGame() override;

  // Sound and music on the silent device (before Start); without it the game runs without sound.
  void OpenSound();
  // FormCreate.
  void Start();
  // From the intro, a click anywhere goes on to the main menu; a test failure when the main menu
  // and its scene are not open soon after.
  void ClickPastIntro();
  // Frames of 1/60 s for that long: ticks, the scene, sound.
  void Run(double seconds);
  // Runs until the condition holds (checked every frame) or the time runs out; true when it held.
  template <class Condition>
  bool RunUntil(Condition condition, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += kFrame) {
      if (condition()) return true;
      Frame();
    }
    return condition();
  }
  // The mouse to a point of the screen, pressed for a few ticks and let go.
  void Click(int x, int y);
  // The mouse to a point, pressed and let go within one frame: a quick tap on a touchpad, or a
  // click on a machine slower than the game's tick.
  void QuickClick(int x, int y);
  // A key pressed and released a little later, as a quick tap.
  void Tap(int virtualKey);
  void Hold(int virtualKey, bool down);
  // A button of the controller kPad pressed and released a little later (the controller is
  // plugged in with an event of its own, GamepadAdded).
  void PressPadButton(GamepadButton button);
  static constexpr int kPad = 0;
  // An event as the window sends it: to the keys' state and to the form.
  void Send(const Event& event);
  // Clicks the open item with that key after a look at the page long enough for the menus to take
  // a click: they take one a fifth of a second of menu time (eight 40 ms ticks) after the last
  // click or after the page opened. A test failure names the key and the open page when no open
  // item has that key.
  void ClickItem(const std::string& key);

  TFormKMain& Form() { return *form_; }
  // The keyboard itself, for a driver that holds the driving keys.
  Input& Keyboard() { return keys_; }
  TEngine& Engine();
  TMenuManager& Menus();
  // The text an open menu item with that key shows now, or nullopt-like "" with found false.
  bool ShownText(const std::string& key, std::string& text);
  // The text the open item with that key shows, without the "\r" a page wraps it with; "" and a
  // test failure naming the key and the open page when no open item has that key.
  std::string Shown(const std::string& key);
  // Whether the open item with that key can be clicked; false when none is open.
  bool ShownSelectable(const std::string& key);
  // The centre of the open item with that key in screen pixels; false when none is open.
  bool ItemCentre(const std::string& key, int& x, int& y);
  std::string CurrentMenu();
  std::string File(const std::string& relative) const { return folder_.File(relative); }
  // The save save/lastsave.ini names, as the game wrote it ("" when it names none), and a name
  // written there in its place.
  std::string LastSave() const;
  void WriteLastSave(const std::string& name);
  // The game folder this game plays in; a new PlayedGame made from it starts the game again with
  // everything this one wrote.
  std::string Folder() const { return folder_.Path().string(); }

  // TFormHost
  FormDisplay& Display() override { return display_; }
  AudioDevice* Audio() override { return audio_.get(); }
  const Input& Keys() const override { return keys_; }
  void DrawNow(TEngine& engine) override;
  void ProcessPendingInput() override {}
  void EngineDestroying(TEngine&) override {}
  void CloseWindow() override { closed_ = true; }
  WarningSink& Warnings() override { return warnings_; }
  // Every played game draws the same random numbers, so a race repeats itself.
  uint64_t RandomSeed() override { return 7; }
  bool WindowClosed() const { return closed_; }
  HeadlessDisplay& Screen() { return display_; }
  int DrawsNow() const { return drawsNow_; }
  // What the game reported as errors.
  std::string Errors() const { return errorText_.str(); }

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  void Frame();
  // A mouse event at a point of the screen, as the window sends it.
  void Mouse(EventType type, int x, int y);

  TempDir folder_;
  ManualClock clock_;
  Input keys_;
  HeadlessDisplay display_;
  std::ostringstream errorText_;
  ErrorReport errors_;
  WarningSink warnings_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TFormKMain> form_;
  bool closed_ = false;
  int drawsNow_ = 0;
};

}  // namespace kvr::test
