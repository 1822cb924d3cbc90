// The option pages of the menu scene: graphics (detail preset, window or full screen, resolution),
// the custom detail switches, difficulty and player name, sound and music, the driving controls,
// and the automatic detail test. Graphics choices wait in the form's settings until accepted,
// which writes them and rebuilds the engine; difficulty is written at once, sound when its page
// is accepted, a control as soon as its new key or button is pressed.
#include <iterator>
#include <string>

#include "engine/config.h"
#include "engine/engine.h"
#include "gameflow/answer_table.h"
#include "gameflow/control_rules.h"
#include "gameflow/control_texts.h"
#include "gameflow/garage_rules.h"
#include "gameflow/option_rules.h"
#include "gameflow/page_texts.h"
#include "gameflow/save_file.h"
#include "menu/menu_manager.h"
#include "platform/key_names.h"
#include "platform/screen_modes.h"
#include "platform/warning_sink.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr {
namespace {

constexpr double kVolumeBarScale = 100;

// The controls page's items of each driving control, in DrivingControls() order: its key and its
// button, both of which choose it.
struct TControlItems {
  const char* key;
  const char* button;
  const char* secondKey;  // the second player's key
};
constexpr TControlItems kControlItems[kDrivingControlCount] = {
    {"W", "Pad A", "Up"},      {"S", "Pad B", "Down"},       {"A", "Pad left", "Left"}, {"D", "Pad right", "Right"},
    {"Space", "Pad X", "Right Shift"}, {"Ctrl", "RB", "Right Ctrl"}, {"R", "Pad Back", "Backspace"},
};
constexpr const char* kControlsHint = "Choose a control, then press its new key or button.";

// A detail switch of the custom page: its item and the switch in the settings, in the order of
// TDetailSwitchChoice.
struct TDetailSwitch {
  const char* item;
  bool TConfig::*value;
};
constexpr TDetailSwitch kDetailSwitches[] = {
    {"DOOF", &TConfig::DetailObjects}, {"AWOF", &TConfig::AnimatedWater}, {"PEOF", &TConfig::PFX},
    {"SBOF", &TConfig::SkyBox},        {"AOOF", &TConfig::AnimatedObjects},
};
static_assert(std::size(kDetailSwitches) == kDetailSwitchCount);

void ShowReflections(TMenuManager& menus, const TConfig& c, const TPageTexts& texts) {
  menus.SetItemText("ROFF", c.Reflections != 0 ? texts.On : texts.Off, true);
}

// Only the three distances the page offers have a name; another leaves the item as it is.
void ShowViewDistance(TMenuManager& menus, const TConfig& c, const TPageTexts& texts) {
  if (c.ViewDistance == 128) menus.SetItemText("VDOF", texts.Short, true);
  if (c.ViewDistance == 256) menus.SetItemText("VDOF", texts.Long, true);
  if (c.ViewDistance == 0) menus.SetItemText("VDOF", texts.Unlimited, true);
}

void ShowDetailLevel(TMenuManager& menus, const std::string& level, const TPageTexts& texts) {
  if (const auto name = DetailLevelName(level, texts)) menus.SetItemText("medium", *name, true);
}

void ShowScreenKind(TMenuManager& menus, bool fullScreen, const TPageTexts& texts) {
  menus.SetItemText("UseFullScreen", fullScreen ? texts.FullScreen : texts.Window, true);
}

void ShowSoundVolume(TMenuManager& menus, float volume, const TPageTexts& texts) {
  if (volume > 0) {
    menus.SetItemText("Sound volume:", texts.SoundVolume + SliderText(static_cast<int>(volume * kVolumeBarScale)), true);
  } else {
    menus.SetItemText("Sound volume:", texts.SoundOff, true);
  }
}

void ShowMusic(TMenuManager& menus, bool on, const TPageTexts& texts) {
  menus.SetItemText("Music: ON", on ? texts.MusicOn : texts.MusicOff, true);
}

// The options page: the difficulty's name (none for a difficulty outside the three) and the player.
void ShowOptionsPage(TMenuManager& menus, float difficulty, const std::string& player, const TPageTexts& texts) {
  if (difficulty == 2.0f) menus.SetItemText("normal", texts.Easy, true);
  if (difficulty == 2.5f) menus.SetItemText("normal", texts.Normal, true);
  if (difficulty == 3.0f) menus.SetItemText("normal", texts.Hard, true);
  menus.SetItemText("Player", player, true);
}

// A change the settings file did not take: the open page's title says so, the error log says why.
void ShowNotSaved(TMenuManager& menus, WarningSink& log, const char* title, const TSettingsWrite& write,
                  const TPageTexts& texts) {
  log.Warn(write.Failure);
  menus.SetItemText(title, texts.NotSaved, false);
}

}  // namespace

TSettingsWrite TFormKMain::WriteGraphicsChoices(const TConfig& switches) {
  return WriteGraphicsConfig(GamePath(kConfigFile), switches, {DetailLevel, ScreenWidth, UseFullScreen},
                             Engine->Config.Language, Engine->Config.AutoConfig);
}

void TFormKMain::ReadGraphicsChoices() {
  // Unaccepted graphics choices are dropped: every visit starts from the file.
  TGraphicsSettings screen;
  ReadGraphicsConfig(GamePath(kConfigFile), screen, MenuConfig);
  DetailLevel = screen.DetailLevel;
  // The width the game runs at: an odd one in the file shows, and is accepted, as 800.
  ScreenWidth = ResolutionSettingFor(screen.ScreenWidth);
  UseFullScreen = screen.UseFullScreen;
  HeightForWidth(ScreenWidth);
}

void TFormKMain::GraphicsNotSaved(const char* title, const TSettingsWrite& write) {
  // Graphics choices that could not be written are dropped: the engine keeps running as it is,
  // and the page shows what the file still holds.
  ReadGraphicsChoices();
  ShowNotSaved(*MenuManager, host_.Warnings(), title, write, PageTexts());
}

const TPageTexts& TFormKMain::PageTexts() const { return PageTextsFor(Engine->Config.Language); }

// The graphics page.

void TFormKMain::ShowGraphicsChoices() {
  ShowDetailLevel(*MenuManager, DetailLevel, PageTexts());
  const std::string size = ScreenWidth == kDesktopResolution
                               ? PageTexts().DesktopResolution
                               : std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight);
  MenuManager->SetItemText("800x600", size, true);
  ShowScreenKind(*MenuManager, UseFullScreen, PageTexts());
}

void TFormKMain::OpenGraphicsPage(int) {
  ReadGraphicsChoices();
  ShowGraphicsChoices();
}

void TFormKMain::NextDetailPreset(int) {
  DetailLevel = NextDetailLevel(DetailLevel);
  ShowDetailLevel(*MenuManager, DetailLevel, PageTexts());
}

void TFormKMain::ToggleFullScreen(int) {
  UseFullScreen = !UseFullScreen;
  ShowScreenKind(*MenuManager, UseFullScreen, PageTexts());
}

void TFormKMain::ChooseResolution(int width) {
  // A resolution also stores the preset and screen chosen so far on the page.
  ScreenWidth = ResolutionSettingFor(width);
  HeightForWidth(ScreenWidth);
  if (const TSettingsWrite write = WriteGraphicsChoices(MenuConfig); !write) {
    GraphicsNotSaved("Resolution", write);
    return;
  }
  RestartEngine();
}

void TFormKMain::AcceptGraphics(int) {
  if (const TSettingsWrite write = WriteGraphicsChoices(MenuConfig); !write) {
    GraphicsNotSaved("Graphics", write);
    ShowGraphicsChoices();
    return;
  }
  RestartEngine();
}

// The custom detail page.

void TFormKMain::ShowCustomChoices() {
  for (const TDetailSwitch& s : kDetailSwitches) {
    MenuManager->SetItemText(s.item, OnOffText(MenuConfig.*s.value, Engine->Config.Language), true);
  }
  ShowReflections(*MenuManager, MenuConfig, PageTexts());
  ShowViewDistance(*MenuManager, MenuConfig, PageTexts());
}

void TFormKMain::OpenCustomDetailPage(int) {
  ReadGraphicsChoices();
  ShowCustomChoices();
}

void TFormKMain::ToggleDetailSwitch(int index) {
  if (index < 0 || index >= kDetailSwitchCount) return;
  const TDetailSwitch& s = kDetailSwitches[index];
  MenuConfig.*s.value = !(MenuConfig.*s.value);
  MenuManager->SetItemText(s.item, OnOffText(MenuConfig.*s.value, Engine->Config.Language), true);
}

void TFormKMain::ToggleReflections(int) {
  MenuConfig.Reflections = MenuConfig.Reflections == 0 ? 1 : 0;
  ShowReflections(*MenuManager, MenuConfig, PageTexts());
}

void TFormKMain::NextViewDistanceChoice(int) {
  MenuConfig.ViewDistance = NextViewDistance(MenuConfig.ViewDistance);
  ShowViewDistance(*MenuManager, MenuConfig, PageTexts());
}

void TFormKMain::AcceptCustomDetail(int) {
  DetailLevel = "Custom";
  if (const TSettingsWrite write = WriteGraphicsChoices(MenuConfig); !write) {
    GraphicsNotSaved("Custom detail", write);
    ShowCustomChoices();
    return;
  }
  RestartEngine();
}

// Difficulty and the player's name.

void TFormKMain::NextDifficultyChoice(int) {
  TConfig& config = Engine->Config;
  const float before = config.Difficulty;
  config.Difficulty = NextDifficulty(config.Difficulty);
  const TSettingsWrite write = WriteDifficulty(GamePath(kConfigFile), config.Difficulty);
  if (!write) config.Difficulty = before;
  ShowOptionsPage(*MenuManager, config.Difficulty, Career.PlayerName, PageTexts());
  if (!write) ShowNotSaved(*MenuManager, host_.Warnings(), "Options", write, PageTexts());
}

void TFormKMain::OpenOptionsPage(int) {
  ShowOptionsPage(*MenuManager, Engine->Config.Difficulty, Career.PlayerName, PageTexts());
}

void TFormKMain::TypePlayerName(int) {
  TextInputActive = true;
  InputText = Career.PlayerName;
  MenuManager->SetItemText("input", InputText, false);
}

void TFormKMain::AcceptPlayerName(int) {
  TextInputActive = false;
  // A name that spells a key of the save file would make the next load fail: keep the old one.
  if (!IsSaveFileKey(InputText)) Career.PlayerName = InputText;
  ShowOptionsPage(*MenuManager, Engine->Config.Difficulty, Career.PlayerName, PageTexts());
}

// Sound and music.

void TFormKMain::OpenSoundPage(int) {
  ShowSoundVolume(*MenuManager, Engine->Config.SoundVolume, PageTexts());
  ShowMusic(*MenuManager, Engine->Config.MusicOn, PageTexts());
}

void TFormKMain::NextVolumeChoice(int) {
  TConfig& config = Engine->Config;
  config.SoundVolume = NextSoundVolume(config.SoundVolume);
  ShowSoundVolume(*MenuManager, config.SoundVolume, PageTexts());
}

void TFormKMain::ToggleMusic(int) {
  // The tune stops or starts at once, as with a change of scene.
  TConfig& config = Engine->Config;
  config.MusicOn = !config.MusicOn;
  ShowMusic(*MenuManager, config.MusicOn, PageTexts());
  StopMusic();
  StartMusic(Engine->Level->TrackDescription);
}

void TFormKMain::AcceptSound(int) {
  TConfig& config = Engine->Config;
  const std::string configFile = GamePath(kConfigFile);
  const TSettingsWrite write = WriteSoundConfig(configFile, config.SoundVolume, config.MusicOn);
  if (!write) {
    // The sound goes back to what the file holds, the music with it.
    const TConfig stored = ReadConfig(configFile);
    config.SoundVolume = stored.SoundVolume;
    if (config.MusicOn != stored.MusicOn) {
      config.MusicOn = stored.MusicOn;
      StopMusic();
      StartMusic(Engine->Level->TrackDescription);
    }
  }
  // OK has opened the options page.
  ShowOptionsPage(*MenuManager, config.Difficulty, Career.PlayerName, PageTexts());
  if (!write) ShowNotSaved(*MenuManager, host_.Warnings(), "Options", write, PageTexts());
}

// The controls page.

void TFormKMain::ShowControls() {
  const TConfig& config = Engine->Config;
  const TLanguage language = config.Language;
  const bool czech = language == TLanguage::CZE;
  const TControlsTexts& texts = ControlsTextsFor(language);
  for (int n = 0; n < kDrivingControlCount; ++n) {
    const TDrivingControl& control = DrivingControls()[static_cast<size_t>(n)];
    const bool asked = n == choosingControl_;
    const bool secondAsked = n + kDrivingControlCount == choosingControl_;
    MenuManager->SetItemText(kControlItems[n].key, asked ? texts.Asked : KeyName(config.*control.Key, czech), true);
    MenuManager->SetItemText(kControlItems[n].button,
                             asked ? texts.Asked : ButtonName(config.PadButtons.*control.Button, czech), true);
    MenuManager->SetItemText(kControlItems[n].secondKey,
                             secondAsked ? texts.Asked : KeyName(config.Controls2.*control.SecondKey, czech), true);
  }
  MenuManager->SetItemText(kControlsHint, choosingControl_ >= 0 ? texts.Waiting : texts.Hint, false);
}

void TFormKMain::OpenControlsPage(int) {
  choosingControl_ = -1;
  ShowControls();
}

void TFormKMain::ChooseControl(int control) {
  if (control < 0 || control >= kDrivingControlCount) return;
  choosingControl_ = control;
  ShowControls();
}

void TFormKMain::ChooseSecondControl(int control) {
  if (control < 0 || control >= kDrivingControlCount) return;
  // The second player's keys follow the first player's seven in the choice.
  choosingControl_ = kDrivingControlCount + control;
  ShowControls();
}

bool TFormKMain::ControlsPageOpen() const {
  const int page = MenuManager ? MenuManager->FindMenu("controls") : -1;
  return page >= 0 && !MenuManager->Menus[static_cast<size_t>(page)].Closed;
}

void TFormKMain::EndControlChoice() {
  choosingControl_ = -1;
  if (ControlsPageOpen()) ShowControls();
}

void TFormKMain::WriteChosenControls(const TConfig& controls) {
  const TSettingsWrite write = WriteControls(GamePath(kConfigFile), controls);
  // The controls stay as the file holds them when it does not take the new ones.
  if (write) Engine->Config = controls;
  EndControlChoice();
  if (!write) ShowNotSaved(*MenuManager, host_.Warnings(), "Controls", write, PageTexts());
}

void TFormKMain::TakeControlKey(int virtualKey) {
  if (virtualKey == kVkEscape) {
    // Esc cancels the choice; the menus must not take it as well, for as long as it is held.
    escapeSwallowed_ = true;
    EndControlChoice();
    return;
  }
  TConfig chosen = Engine->Config;
  const bool assigned = choosingControl_ >= kDrivingControlCount
                            ? AssignSecondPlayerKey(chosen, choosingControl_ - kDrivingControlCount, virtualKey)
                            : AssignControlKey(chosen, choosingControl_, virtualKey);
  if (assigned) WriteChosenControls(chosen);
}

void TFormKMain::TakeControlButton(GamepadButton button) {
  if (button == GamepadButton::Start) {
    escapeSwallowed_ = true;
    EndControlChoice();
    return;
  }
  TConfig chosen = Engine->Config;
  if (AssignControlButton(chosen, choosingControl_, button)) WriteChosenControls(chosen);
}

void TFormKMain::StartAutomaticDetailTest(int) {
  // The test climbs from the lowest preset while the frame rate allows.
  TConfig& config = Engine->Config;
  DetailLevel = kDetailLevels[0];
  const TSettingsWrite write = WriteGraphicsConfig(GamePath(kConfigFile), config,
                                                   {DetailLevel, ScreenWidth, UseFullScreen}, config.Language, true);
  if (!write) {
    // The test would restart the engine at a level the file does not hold: it does not start.
    GraphicsNotSaved("Graphics", write);
    ShowGraphicsChoices();
    return;
  }
  config.AutoConfig = true;
  AutoDetectCountdown = kAutoDetectStartTicks;
  DestroyEngine();
  CreateEngine();
  SwitchGameMode("AutoConfig", "intro", kModeIntro, "");
}

}  // namespace kvr
