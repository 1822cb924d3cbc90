// The option pages of the menu scene: graphics (detail preset, window or full screen, resolution),
// the custom detail switches, difficulty and player name, sound and music, and the automatic
// detail test. Graphics choices wait in the form's settings until accepted, which writes them and
// rebuilds the engine; difficulty is written at once, sound when its page is accepted.
#include <string>

#include "engine/config.h"
#include "engine/engine.h"
#include "gameflow/garage_rules.h"
#include "gameflow/option_rules.h"
#include "gameflow/page_texts.h"
#include "gameflow/save_file.h"
#include "menu/menu_manager.h"
#include "platform/screen_modes.h"
#include "platform/warning_sink.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr {
namespace {

constexpr double kVolumeBarScale = 100;

// The resolution page answers "A" + width + "x" + height for each screen mode.
std::string ResolutionAnswer(const ScreenMode& mode) {
  return "A" + std::to_string(mode.Width) + "x" + std::to_string(mode.Height);
}

// A detail switch of the custom page: its answer, its item and the switch in the settings.
struct TDetailSwitch {
  const char* answer;
  const char* item;
  bool TConfig::*value;
};
constexpr TDetailSwitch kDetailSwitches[] = {
    {"ADO", "DOOF", &TConfig::DetailObjects}, {"AAW", "AWOF", &TConfig::AnimatedWater},
    {"APE", "PEOF", &TConfig::PFX},           {"ASB", "SBOF", &TConfig::SkyBox},
    {"AAO", "AOOF", &TConfig::AnimatedObjects},
};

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

bool TFormKMain::DispatchOptionAnswer(const std::string& answer) {
  const TPageTexts& texts = PageTextsFor(Engine->Config.Language);
  TMenuManager& menus = *MenuManager;
  TConfig& config = Engine->Config;
  const std::string configFile = GamePath(kConfigFile);
  const auto writeGraphics = [&](const TConfig& switches) {
    return WriteGraphicsConfig(configFile, switches, {DetailLevel, ScreenWidth, UseFullScreen}, config.Language,
                               config.AutoConfig);
  };
  // Unaccepted graphics choices are dropped: every visit starts from the file.
  const auto readGraphics = [&] {
    TGraphicsSettings screen;
    ReadGraphicsConfig(configFile, screen, MenuConfig);
    DetailLevel = screen.DetailLevel;
    // The width the game runs at: an odd one in the file shows, and is accepted, as 800.
    ScreenWidth = ScreenModeForWidth(screen.ScreenWidth).Width;
    UseFullScreen = screen.UseFullScreen;
    HeightForWidth(ScreenWidth);
  };
  const auto showGraphics = [&] {
    ShowDetailLevel(menus, DetailLevel, texts);
    menus.SetItemText("800x600", std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight), true);
    ShowScreenKind(menus, UseFullScreen, texts);
  };
  const auto showCustom = [&] {
    for (const TDetailSwitch& s : kDetailSwitches) {
      menus.SetItemText(s.item, OnOffText(MenuConfig.*s.value, config.Language), true);
    }
    ShowReflections(menus, MenuConfig, texts);
    ShowViewDistance(menus, MenuConfig, texts);
  };
  // Graphics choices that could not be written are dropped: the engine keeps running as it is,
  // and the page shows what the file still holds.
  const auto graphicsNotSaved = [&](const char* title, const TSettingsWrite& write) {
    readGraphics();
    ShowNotSaved(menus, host_.Warnings(), title, write, texts);
  };

  // The graphics page.
  if (answer == "ADvideo") {
    readGraphics();
    showGraphics();
    return true;
  }
  if (answer == "AvideoMaster") {
    DetailLevel = NextDetailLevel(DetailLevel);
    ShowDetailLevel(menus, DetailLevel, texts);
    return true;
  }
  if (answer == "AUseFullScreen") {
    UseFullScreen = !UseFullScreen;
    ShowScreenKind(menus, UseFullScreen, texts);
    return true;
  }
  for (const ScreenMode& mode : kScreenModes) {
    if (answer != ResolutionAnswer(mode)) continue;
    // A resolution also stores the preset and screen chosen so far on the page.
    ScreenWidth = mode.Width;
    HeightForWidth(ScreenWidth);
    if (const TSettingsWrite write = writeGraphics(MenuConfig); !write) {
      graphicsNotSaved("Resolution", write);
      return true;
    }
    RestartEngine();
    return true;
  }
  if (answer == "AvideoAccept") {
    if (const TSettingsWrite write = writeGraphics(MenuConfig); !write) {
      graphicsNotSaved("Graphics", write);
      showGraphics();
      return true;
    }
    RestartEngine();
    return true;
  }

  // The custom detail page.
  if (answer == "ADCustom") {
    readGraphics();
    showCustom();
    return true;
  }
  for (const TDetailSwitch& s : kDetailSwitches) {
    if (answer != s.answer) continue;
    MenuConfig.*s.value = !(MenuConfig.*s.value);
    menus.SetItemText(s.item, OnOffText(MenuConfig.*s.value, config.Language), true);
    return true;
  }
  if (answer == "AR") {
    MenuConfig.Reflections = MenuConfig.Reflections == 0 ? 1 : 0;
    ShowReflections(menus, MenuConfig, texts);
    return true;
  }
  if (answer == "AVD") {
    MenuConfig.ViewDistance = NextViewDistance(MenuConfig.ViewDistance);
    ShowViewDistance(menus, MenuConfig, texts);
    return true;
  }
  if (answer == "AcustomAccept") {
    DetailLevel = "Custom";
    if (const TSettingsWrite write = writeGraphics(MenuConfig); !write) {
      graphicsNotSaved("Custom detail", write);
      showCustom();
      return true;
    }
    RestartEngine();
    return true;
  }

  // Difficulty and the player's name.
  if (answer == "Adifficulty") {
    const float before = config.Difficulty;
    config.Difficulty = NextDifficulty(config.Difficulty);
    const TSettingsWrite write = WriteDifficulty(configFile, config.Difficulty);
    if (!write) config.Difficulty = before;
    ShowOptionsPage(menus, config.Difficulty, Career.PlayerName, texts);
    if (!write) ShowNotSaved(menus, host_.Warnings(), "Options", write, texts);
    return true;
  }
  if (answer == "Aoptions") {
    ShowOptionsPage(menus, config.Difficulty, Career.PlayerName, texts);
    return true;
  }
  if (answer == "Aplayernameinput") {
    TextInputActive = true;
    InputText = Career.PlayerName;
    menus.SetItemText("input", InputText, false);
    return true;
  }
  if (answer == "Aplayernameok") {
    TextInputActive = false;
    // A name that spells a key of the save file would make the next load fail: keep the old one.
    if (!IsSaveFileKey(InputText)) Career.PlayerName = InputText;
    ShowOptionsPage(menus, config.Difficulty, Career.PlayerName, texts);
    return true;
  }

  // Sound and music.
  if (answer == "ADsound") {
    ShowSoundVolume(menus, config.SoundVolume, texts);
    ShowMusic(menus, config.MusicOn, texts);
    return true;
  }
  if (answer == "Asetsound") {
    config.SoundVolume = NextSoundVolume(config.SoundVolume);
    ShowSoundVolume(menus, config.SoundVolume, texts);
    return true;
  }
  if (answer == "Asetmusic") {
    // The tune stops or starts at once, as with a change of scene.
    config.MusicOn = !config.MusicOn;
    ShowMusic(menus, config.MusicOn, texts);
    StopMusic();
    StartMusic(Engine->Level->TrackDescription);
    return true;
  }
  if (answer == "Asoundok") {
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
    ShowOptionsPage(menus, config.Difficulty, Career.PlayerName, texts);
    if (!write) ShowNotSaved(menus, host_.Warnings(), "Options", write, texts);
    return true;
  }

  if (answer == "Aautoconfig") {
    // The test climbs from the lowest preset while the frame rate allows.
    DetailLevel = kDetailLevels[0];
    const TSettingsWrite write =
        WriteGraphicsConfig(configFile, config, {DetailLevel, ScreenWidth, UseFullScreen}, config.Language, true);
    if (!write) {
      // The test would restart the engine at a level the file does not hold: it does not start.
      graphicsNotSaved("Graphics", write);
      showGraphics();
      return true;
    }
    config.AutoConfig = true;
    AutoDetectCountdown = kAutoDetectStartTicks;
    DestroyEngine();
    CreateEngine();
    SwitchGameMode("AutoConfig", "intro", kModeIntro, "");
    return true;
  }
  return false;
}

}  // namespace kvr
