/*
 * Plays the whole game inside a test, without a screen. The constructor builds a private game
 * folder, writes the settings into it and only then makes the form, which is handed this object as
 * its host along with the manual clock and the error report. After Start, time moves only through
 * Frame, which advances the clock and lets the form idle once. Input goes through Send, and the
 * clicking and key helpers run frames between events so that the game can react. The query methods
 * walk the menus that are not closed and read what stands there at that moment.
 */
#include "support/played_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/design_area.h"
#include "menu/menu_manager.h"
#include "platform/game_folders.h"
#include "platform/ini_file.h"
#include "scene/sprites.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr::test {

namespace fs = std::filesystem;

constexpr const char* kLastSaveFile = "save/lastsave.ini";

bool HeadlessDisplay::FullScreenModeExists(int width, int height, int bitsPerPixel) const {
  if (bitsPerPixel != 32) return false;
  for (const auto& [w, h] : modes) {
    if (w == width && h == height) return true;
  }
  return false;
}

bool HeadlessDisplay::SwitchToFullScreen(int width, int height, int bitsPerPixel) {
  // The flag takes the answer itself, so a refused mode also clears a full screen that was on
  // before.
  fullScreen = FullScreenModeExists(width, height, bitsPerPixel);
  geometryAtSwitch = geometry;
  return fullScreen;
}

bool HeadlessDisplay::SwitchToDesktopFullScreen() {
  fullScreen = true;
  desktopFullScreen = true;
  geometryAtSwitch = geometry;
  return true;
}

PlayedGame::PlayedGame(const std::vector<std::string>& settings, const std::string& gameFolder,
                       const std::string& playerFolder)
    : errors_(errorText_) {
  // The game's files without its programs; the copy takes what the game writes.
  for (const char* sub : {"data", "tracks", "flags", "save", "replays"}) {
    const fs::path from = fs::path(gameFolder) / sub;
    // A source folder that is absent becomes an empty one, because the loop below iterates over
    // save and replays and would throw on a missing folder.
    if (fs::exists(from)) fs::copy(from, folder_.Path() / sub, fs::copy_options::recursive);
    else fs::create_directories(folder_.Path() / sub);
  }
  if (gameFolder == KVR_GAME_FOLDER) {
    // The shipped game as a new player finds it: whoever played the build's game folder may have
    // left saves and replays there.
    for (const char* sub : {"save", "replays"}) {
      for (const auto& entry : fs::directory_iterator(folder_.Path() / sub)) {
        if (entry.path().filename() != "start.kvr") fs::remove_all(entry.path());
      }
    }
  }
  const GameFolders folders = playerFolder.empty()
                                  ? GameFolders(folder_.Path().string())
                                  : GameFolders(folder_.Path().string(), playerFolder);
  folders.SeedPlayerFolder();
  IniFile ini(folders.Path(kSettingsFile));
  for (const std::string& setting : settings) {
    // "General/SoundVolume=0" has its slash at 7 and its equals sign at 19, so the key is the 19 -
    // 7 - 1 = 11 characters from 8 on. The first equals sign counts, so a value may contain more
    // of them. Both separators must be present.
    const auto slash = setting.find('/');
    const auto equals = setting.find('=');
    ini.WriteString(setting.substr(0, slash), setting.substr(slash + 1, equals - slash - 1),
                    setting.substr(equals + 1));
  }
  form_ = std::make_unique<TFormKMain>(*this, folders, clock_, errors_);
}

PlayedGame::~PlayedGame() {
  // The form's music and sounds go before the device.
  if (form_) form_->FormDestroy();
  form_.reset();
}

void PlayedGame::OpenSound() { audio_ = AudioDevice::OpenSilent(clock_); }

void PlayedGame::Start() { form_->FormCreate(); }

void PlayedGame::ClickPastIntro() {
  Run(0.5);
  Click(400, 300);
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(RunUntil([&] { return CurrentMenu() == "MainMenu"; }, 5)) << CurrentMenu();
  ASSERT_NE(Engine().Level, nullptr);
  ASSERT_EQ(Engine().Level->TrackName, "MainMenu");
}

TEngine& PlayedGame::Engine() { return *form_->Engine; }

TMenuManager& PlayedGame::Menus() { return *form_->MenuManager; }

void PlayedGame::DrawNow(TEngine&) { ++drawsNow_; }

void PlayedGame::Frame() {
  // The clock moves first, so Idle is given the time at the end of this frame.
  clock_.Advance(kFrame);
  form_->Idle(clock_.Seconds());
}

void PlayedGame::Run(double seconds) {
  // The small slack absorbs rounding: for 0.1 s, six steps of 1/60 may add up to slightly under
  // 0.1, and a seventh frame would otherwise run.
  for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
}

void PlayedGame::Send(const Event& event) {
  // The key state is updated before the form's handlers run, so a handler that asks Keys() already
  // sees this event. Key and pad button releases have no case below and reach only this state.
  keys_.OnEvent(event);
  switch (event.type) {
    case EventType::MouseMove: form_->FormMouseMove(event.x, event.y); break;
    case EventType::MouseDown: form_->FormMouseDown(event.button); break;
    case EventType::MouseUp: form_->FormMouseUp(event.button); break;
    case EventType::KeyDown: form_->FormKeyDown(event.key, event.repeat); break;
    case EventType::GamepadButtonDown: form_->FormGamepadButtonDown(event.padButton); break;
    case EventType::GamepadAxisMotion: form_->FormGamepadAxis(event.axis, event.value); break;
    default: break;
  }
}

void PlayedGame::Mouse(EventType type, int x, int y) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  Send(e);
}

void PlayedGame::Click(int x, int y) {
  Mouse(EventType::MouseMove, x, y);
  Run(0.1);
  Mouse(EventType::MouseDown, x, y);
  Run(0.1);
  Mouse(EventType::MouseUp, x, y);
  Run(0.1);
}

void PlayedGame::QuickClick(int x, int y) {
  Mouse(EventType::MouseMove, x, y);
  Run(0.1);
  Mouse(EventType::MouseDown, x, y);
  // No frame runs between press and release, so the game never gets an Idle with the button down.
  Mouse(EventType::MouseUp, x, y);
  Run(0.1);
}

void PlayedGame::ClickItem(const std::string& key) {
  // 21 frames, more than the fifth of a second the menus need. The centre is looked up after the
  // wait, so it fits the page that is open by then.
  Run(0.35);
  int x = 0, y = 0;
  ASSERT_TRUE(ItemCentre(key, x, y)) << key << " is not on an open page (" << CurrentMenu() << ")";
  Click(x, y);
}

void PlayedGame::Hold(int virtualKey, bool down) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = virtualKey;
  Send(e);
}

void PlayedGame::PressPadButton(GamepadButton button) {
  Send(Event{.type = EventType::GamepadButtonDown, .gamepad = kPad, .padButton = button});
  Run(0.1);
  Send(Event{.type = EventType::GamepadButtonUp, .gamepad = kPad, .padButton = button});
  Run(0.3);
}

void PlayedGame::Tap(int virtualKey) {
  Hold(virtualKey, true);
  Run(0.1);
  Hold(virtualKey, false);
  Run(0.3);
}

bool PlayedGame::ShownText(const std::string& key, std::string& text) {
  if (!form_->MenuManager) return false;
  for (const TMenu& menu : form_->MenuManager->Menus) {
    if (menu.Closed) continue;
    for (const TItem& item : menu.Items) {
      // An item without a HudText is passed over and the search goes on. When nothing matches,
      // text keeps what the caller had in it.
      if (item.Text == key && item.HudText.Get() != nullptr) {
        text = item.HudText.Get()->Text;
        return true;
      }
    }
  }
  return false;
}

std::string PlayedGame::LastSave() const {
  return IniFile(File(kLastSaveFile)).ReadString("LastSave", "LastSave", "");
}

void PlayedGame::WriteLastSave(const std::string& name) {
  IniFile(File(kLastSaveFile)).WriteString("LastSave", "LastSave", name);
}

std::string PlayedGame::Shown(const std::string& key) {
  std::string text;
  EXPECT_TRUE(ShownText(key, text)) << key << " is not on an open page (" << CurrentMenu() << ")";
  std::erase(text, '\r');
  return text;
}

bool PlayedGame::ShownSelectable(const std::string& key) {
  if (!form_->MenuManager) return false;
  for (const TMenu& menu : form_->MenuManager->Menus) {
    if (menu.Closed) continue;
    for (const TItem& item : menu.Items) {
      if (item.Text == key && item.HudText.Get() != nullptr) return item.Selectable;
    }
  }
  return false;
}

bool PlayedGame::ItemCentre(const std::string& key, int& x, int& y) {
  if (!form_->MenuManager) return false;
  for (const TMenu& menu : form_->MenuManager->Menus) {
    if (menu.Closed) continue;
    for (const TItem& item : menu.Items) {
      // Unlike in ShownText, the first item with the key counts even when it has no HudText.
      if (item.Text != key) continue;
      // The menus stand in the design area; the mouse moves on the whole screen.
      const DesignArea area = DesignAreaOf(form_->ViewWidth, form_->ViewHeight);
      // With area.Left 240 and a hit rectangle from 100 to 300, x becomes 240 + 200 = 440. The
      // cast drops any fraction.
      x = area.Left + static_cast<int>((item.HitRect.left + item.HitRect.right) / 2);
      y = area.Top + static_cast<int>((item.HitRect.top + item.HitRect.bottom) / 2);
      return true;
    }
  }
  return false;
}

// Empty while the form has no menu manager, so a RunUntil condition may poll this from the first
// frame.
std::string PlayedGame::CurrentMenu() { return form_->MenuManager ? form_->MenuManager->CurrentMenu : ""; }

}  // namespace kvr::test
