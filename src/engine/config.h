// The game's settings file data/config.ini: the in-memory record and its readers and writers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/game_folders.h"
#include "platform/input.h"

namespace kvr {
class IniFile;
}

namespace kvr {

// The language of the screens; the settings file spells it "ENG" or "CZE".
enum class TLanguage : uint8_t { ENG, CZE };
// "CZE" reads as Czech, anything else (also a missing value) as English.
TLanguage LanguageFromCode(const std::string& code);
// "ENG" or "CZE", as the settings file and the menu files spell them.
const char* LanguageCode(TLanguage language);

// The seven driving keys of one player, as Windows virtual-key codes.
struct TKeySet {
  uint8_t Acceleration = 0;
  uint8_t Break = 0;  // brake and reverse
  uint8_t Left = 0;
  uint8_t Right = 0;
  uint8_t Handbrake = 0;
  uint8_t Nitro = 0;
  uint8_t KeyReset = 0;

  bool operator==(const TKeySet&) const = default;
};

// The second player's keys when [Controls2] names none: the arrows, right Shift for the
// handbrake, right Ctrl for the nitro and Backspace for the reset, apart from the first
// player's W A S D, space, Ctrl and R (the first player's Ctrl is read as left Ctrl in a
// two-player race).
inline constexpr TKeySet kSecondPlayerKeys{38, 40, 37, 39, 161, 163, 8};

// The settings, in memory. Percent values of the file are held divided by 100.
struct TConfig {
  bool DetailObjects = false;    // load the track's HIGH_DETAIL objects
  bool Shadows = false;          // car shadows; the viewer asks for a stencil buffer
  bool AnimatedWater = false;    // animated instead of still water
  bool PFX = false;              // particle effects
  bool SkyBox = false;           // sky box
  bool Recording = true;         // record a replay of each race
  bool AnimatedObjects = false;  // animated track objects
  uint8_t Reflections = 0;       // 1 = reflective surfaces on the track
  int32_t ColorDepth = 0;        // viewer colour depth in bits; 0 = the desktop's
  int32_t RecordingInterval = 50;  // replay timer period, milliseconds
  int32_t RecordingPosition = 5;   // replay-timer ticks between position samples
  float ViewDistance = 256;      // camera depth and fog end; 0 = unlimited
  float SimulateLowFPS = 0;      // if not 0, the scene advances at most this many times a second
  float SoundVolume = 0.8f;      // 0..1; 0 switches sound off for the engine's life
  float Difficulty = 2.5f;       // opponent strength (the option screen cycles 2.0, 2.5, 3.0)
  bool MusicOn = true;
  bool AIadapt = true;           // opponents adapt to the player
  // Windows virtual-key codes of the player's controls.
  uint8_t Acceleration = 87;     // W
  uint8_t Break = 83;            // S (brake and reverse)
  uint8_t Left = 65;             // A
  uint8_t Right = 68;            // D
  uint8_t Handbrake = 32;        // space
  uint8_t Nitro = 17;            // Ctrl
  uint8_t KeyReset = 82;         // R: back on the last checkpoint when the car is stuck
  TKeySet Controls2 = kSecondPlayerKeys;  // the second player's, in a two-player quick race
  GamepadBindings PadButtons;    // [Gamepad]: the same controls on the controller, by button name
  TLanguage Language = TLanguage::ENG;
  bool AutoConfig = false;       // run the automatic detail test at start
  std::string TestTrack;         // if not empty, start in a one-lap quick race on this track
  int32_t CHEAT_Money = 0;       // if above 0, the money of a new career
  bool CHEAT_AllGo = false;      // every career location open
  bool CHEAT_AllWin = false;     // every race condition met at the finish
};

// The screen settings the main form keeps beside its MenuConfig.
struct TGraphicsSettings {
  std::string DetailLevel = "Medium";  // name of the preset section in use
  int32_t ScreenWidth = 800;           // 800, 1024, 1280 or 1600
  bool UseFullScreen = false;
};

// The path of the settings file relative to the game folder; GameFolders::Path puts it in the
// player folder.
inline constexpr const char* kConfigFile = kSettingsFile;

// Every key into a complete record; the preset keys come from the section named by
// General/LevelOfDetail. A missing file, section or key, or a value that does not parse, gives
// the key's default.
TConfig ReadConfig(const std::string& path);

// The first player's keys of c as one set.
TKeySet FirstPlayerKeys(const TConfig& c);

// The second player's keys from the section [Controls2] of an open settings file, each key as
// [Controls] reads its own; a missing or unreadable key takes its default of kSecondPlayerKeys.
TKeySet ReadSecondPlayerKeys(const IniFile& ini);

// What the main form reads: DetailLevel, ScreenWidth, UseFullScreen and, into menuConfig, the
// AutoConfig switch and the preset switches of the section DetailLevel (not ColorDepth).
void ReadGraphicsConfig(const std::string& path, TGraphicsSettings& screen, TConfig& menuConfig);

// What a write of the settings file did: true when written; else Failure says why (the file and
// the system's reason) and the file stays as it was.
struct TSettingsWrite {
  std::string Failure;
  explicit operator bool() const { return Failure.empty(); }
};

// Writes the screen settings to General (with language and AutoConfig from the engine's record)
// and the preset switches of c into Custom, the only preset the game writes.
TSettingsWrite WriteGraphicsConfig(const std::string& path, const TConfig& c,
                                   const TGraphicsSettings& screen, TLanguage language,
                                   bool autoConfig);

// General/Difficulty := trunc(difficulty x 100).
TSettingsWrite WriteDifficulty(const std::string& path, float difficulty);

// The player's driving controls: the keys into [Controls] as their key codes, the buttons into
// [Gamepad] by name, in one replacement of the file.
TSettingsWrite WriteControls(const std::string& path, const TConfig& c);

// General/SoundVolume := trunc(volume x 100) and General/MusicOn.
TSettingsWrite WriteSoundConfig(const std::string& path, float soundVolume, bool musicOn);

// The nine switches of a preset section into c (ViewDistance, ColorDepth and the rest), as the
// engine reads them: kvrtool uses it to load a track at a chosen level of detail.
void ReadPresetSwitches(const std::string& path, const std::string& preset, TConfig& c);

// The detail presets in rising order, as the automatic test and the option screen step them.
inline constexpr const char* kDetailLevels[] = {"Lowest", "Low", "Medium", "High", "Highest"};

}  // namespace kvr
