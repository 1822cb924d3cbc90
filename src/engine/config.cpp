/*
 * Moves the game's settings between an INI file and the in-memory records. The full reader first
 * learns the detail level from General, then takes the graphics switches from the section of that
 * name, and the smaller reader for the menu follows the same order. Readers replace a number that
 * does not fit its byte, or a button name that is not known, with a default. Each writer gathers
 * its values, hands them over in a single call and runs inside one wrapper that turns an exception
 * into a returned message, so callers must look at the result to notice a failure.
 */
#include "engine/config.h"

#include <cmath>
#include <stdexcept>

#include "platform/ini_file.h"

namespace kvr {
namespace {

// A one-byte setting: values outside 0..255 do not fit and take the default.
uint8_t ReadByte(const IniFile& ini, const char* section, const char* key, uint8_t fallback) {
  // Read as a full int so that the range can be judged before narrowing: 300 gives the fallback,
  // where a bare cast would give 44.
  const int v = ini.ReadInteger(section, key, fallback);
  return (v < 0 || v > 255) ? fallback : static_cast<uint8_t>(v);
}

// A button of [Gamepad] by its name; a name no button has takes the default.
GamepadButton ReadButton(const IniFile& ini, const char* key, GamepadButton fallback) {
  return GamepadButtonFromName(ini.ReadString("Gamepad", key, "")).value_or(fallback);
}

// The nine keys of a preset section (ColorDepth only for the engine's record).
void ReadPreset(const IniFile& ini, const std::string& preset, TConfig& c, bool withColorDepth) {
  // The section name comes from the file or the caller and is not checked against the known
  // levels. A name without a section leaves the switches off, Reflections 0 and ViewDistance 256.
  const char* s = preset.c_str();
  c.DetailObjects = ini.ReadBool(s, "DetailObjects", false);
  c.Shadows = ini.ReadBool(s, "Shadows", false);
  c.AnimatedWater = ini.ReadBool(s, "AnimatedWater", false);
  c.PFX = ini.ReadBool(s, "PFX", false);
  c.SkyBox = ini.ReadBool(s, "SkyBox", false);
  c.ViewDistance = static_cast<float>(ini.ReadFloat(s, "ViewDistance", 256));
  // When skipped, the ColorDepth already in c is kept, not reset.
  if (withColorDepth) c.ColorDepth = ini.ReadInteger(s, "ColorDepth", 0);
  c.Reflections = ReadByte(ini, s, "Reflections", 0);
  c.AnimatedObjects = ini.ReadBool(s, "AnimatedObjects", false);
}

// A percentage of a single-precision value, truncated as the file has always held it, but with the
// float's representation error absorbed: 0.7f is 0.69999998..., and a plain trunc would write 69
// and lose one percent at every save.
int TruncPercent(float value) {
  // 0.7f x 100 is about 69.9999988; adding 0.0001 lifts it over 70 and trunc gives 70. The
  // addition is far below one percent, so 0.705 still gives 70.
  return static_cast<int>(std::trunc(static_cast<double>(value) * 100.0 + 1e-4));
}

// Writes swallow the failure: an option screen must not take the game down with a full disk.
template <typename Write>
TSettingsWrite TryWrite(Write write) {
  // Opening the file belongs inside write too, so that its exceptions are caught as well. An empty
  // Failure means success; only types derived from std::exception are turned into a result.
  try {
    write();
    return {};
  } catch (const std::exception& e) {
    return {e.what()};
  }
}

}  // namespace

// The match is exact, so "cze" in lower case reads as English.
TLanguage LanguageFromCode(const std::string& code) { return code == "CZE" ? TLanguage::CZE : TLanguage::ENG; }

const char* LanguageCode(TLanguage language) { return language == TLanguage::CZE ? "CZE" : "ENG"; }

TKeySet FirstPlayerKeys(const TConfig& c) {
  // Filled by position, in the order TKeySet declares its members. All are bytes, so a swapped
  // pair would compile and silently swap two controls.
  return {c.Acceleration, c.Break, c.Left, c.Right, c.Handbrake, c.Nitro, c.KeyReset};
}

TKeySet ReadSecondPlayerKeys(const IniFile& ini) {
  const TKeySet d = kSecondPlayerKeys;
  constexpr const char* s = "Controls2";
  // Each key falls back on its own: a section that holds only Left keeps that key and takes the
  // other six from kSecondPlayerKeys. The order is again that of TKeySet.
  return {ReadByte(ini, s, "Acceleration", d.Acceleration), ReadByte(ini, s, "Break", d.Break),
          ReadByte(ini, s, "Left", d.Left),                 ReadByte(ini, s, "Right", d.Right),
          ReadByte(ini, s, "Handbrake", d.Handbrake),       ReadByte(ini, s, "Nitro", d.Nitro),
          ReadByte(ini, s, "KeyReset", d.KeyReset)};
}

TConfig ReadConfig(const std::string& path) {
  const IniFile ini(path);
  TConfig c;
  // Must be known before the preset is read, since it names the section the graphics switches come
  // from.
  const std::string level = ini.ReadString("General", "LevelOfDetail", "Medium");
  ReadPreset(ini, level, c, true);
  c.Recording = ini.ReadBool("General", "Recording", true);
  c.RecordingInterval = ini.ReadInteger("General", "RecordingInterval", 50);
  c.RecordingPosition = ini.ReadInteger("General", "RecordingPosition", 5);
  c.SimulateLowFPS = static_cast<float>(ini.ReadFloat("General", "SimulateLowFPS", 0));
  // The file holds percent and the record a fraction: 80 becomes 0.8 here, and TruncPercent turns
  // it back into 80 on writing. Difficulty goes the same way, 250 to 2.5.
  c.SoundVolume = static_cast<float>(ini.ReadFloat("General", "SoundVolume", 80) / 100.0);
  c.Difficulty = static_cast<float>(ini.ReadFloat("General", "Difficulty", 250) / 100.0);
  c.MusicOn = ini.ReadBool("General", "MusicOn", true);
  c.AIadapt = ini.ReadBool("General", "AIadapt", true);
  // These defaults repeat the initialisers of TConfig. Change both together, or a fresh TConfig
  // and one read from an empty file will disagree.
  c.Acceleration = ReadByte(ini, "Controls", "Acceleration", 87);
  c.Break = ReadByte(ini, "Controls", "Break", 83);
  c.Left = ReadByte(ini, "Controls", "Left", 65);
  c.Right = ReadByte(ini, "Controls", "Right", 68);
  c.Handbrake = ReadByte(ini, "Controls", "Handbrake", 32);
  c.Nitro = ReadByte(ini, "Controls", "Nitro", 17);
  c.KeyReset = ReadByte(ini, "Controls", "KeyReset", 82);
  c.Controls2 = ReadSecondPlayerKeys(ini);
  // A default-built set supplies the fallbacks, so the standard buttons are stated only in
  // GamepadBindings.
  const GamepadBindings pad;
  c.PadButtons.accelerate = ReadButton(ini, "Acceleration", pad.accelerate);
  c.PadButtons.brake = ReadButton(ini, "Break", pad.brake);
  c.PadButtons.left = ReadButton(ini, "Left", pad.left);
  c.PadButtons.right = ReadButton(ini, "Right", pad.right);
  c.PadButtons.handbrake = ReadButton(ini, "Handbrake", pad.handbrake);
  c.PadButtons.nitro = ReadButton(ini, "Nitro", pad.nitro);
  c.PadButtons.reset = ReadButton(ini, "KeyReset", pad.reset);
  c.Language = LanguageFromCode(ini.ReadString("General", "Language", "ENG"));
  c.AutoConfig = ini.ReadBool("General", "AutoConfig", false);
  c.TestTrack = ini.ReadString("General", "TestTrack", "");
  c.CHEAT_Money = ini.ReadInteger("General", "CHEAT_Money", 0);
  c.CHEAT_AllGo = ini.ReadBool("General", "CHEAT_AllGo", false);
  c.CHEAT_AllWin = ini.ReadBool("General", "CHEAT_AllWin", false);
  return c;
}

void ReadGraphicsConfig(const std::string& path, TGraphicsSettings& screen, TConfig& menuConfig) {
  const IniFile ini(path);
  screen.DetailLevel = ini.ReadString("General", "LevelOfDetail", "Medium");
  screen.ScreenWidth = ini.ReadInteger("General", "Resolution", 800);
  menuConfig.AutoConfig = ini.ReadBool("General", "AutoConfig", false);
  screen.UseFullScreen = ini.ReadBool("General", "FullScreen", false);
  // Uses the level read above as its section. Passing false leaves the menu record's ColorDepth
  // alone, because this reader does not load it.
  ReadPreset(ini, screen.DetailLevel, menuConfig, false);
}

void ReadPresetSwitches(const std::string& path, const std::string& preset, TConfig& c) {
  // Only the preset fields of c change; its keys, sound and other settings stay as the caller had
  // them.
  ReadPreset(IniFile(path), preset, c, true);
}

// The switches go into Custom whichever level is selected, so with DetailLevel "High" the [High]
// section stays untouched. Language and AutoConfig come from the parameters; the fields of the
// same name in c are ignored.
TSettingsWrite WriteGraphicsConfig(const std::string& path, const TConfig& c,
                                   const TGraphicsSettings& screen, TLanguage language,
                                   bool autoConfig) {
  // One replacement of the file: a failure keeps the old settings whole, never half of the new.
  return TryWrite([&] {
    IniFile(path).WriteValues({
        IniValue::String("General", "LevelOfDetail", screen.DetailLevel),
        IniValue::String("General", "Language", LanguageCode(language)),
        IniValue::Bool("General", "AutoConfig", autoConfig),
        IniValue::Bool("General", "FullScreen", screen.UseFullScreen),
        IniValue::Integer("General", "Resolution", screen.ScreenWidth),
        IniValue::Bool("Custom", "DetailObjects", c.DetailObjects),
        IniValue::Bool("Custom", "Shadows", c.Shadows),
        IniValue::Bool("Custom", "AnimatedWater", c.AnimatedWater),
        IniValue::Bool("Custom", "PFX", c.PFX),
        IniValue::Bool("Custom", "SkyBox", c.SkyBox),
        IniValue::Float("Custom", "ViewDistance", c.ViewDistance),
        IniValue::Bool("Custom", "AnimatedObjects", c.AnimatedObjects),
        IniValue::Integer("Custom", "Reflections", c.Reflections),
    });
  });
}

TSettingsWrite WriteDifficulty(const std::string& path, float difficulty) {
  return TryWrite([&] {
    // The opponent strength is stored as whole percent, so 2.5 is written as 250.
    IniFile(path).WriteInteger("General", "Difficulty", TruncPercent(difficulty));
  });
}

TSettingsWrite WriteControls(const std::string& path, const TConfig& c) {
  const GamepadBindings& pad = c.PadButtons;
  return TryWrite([&] {
    // The same open file serves the comparison below and the final write.
    IniFile file(path);
    std::vector<IniValue> values{
        IniValue::Integer("Controls", "Acceleration", c.Acceleration),
        IniValue::Integer("Controls", "Break", c.Break),
        IniValue::Integer("Controls", "Left", c.Left),
        IniValue::Integer("Controls", "Right", c.Right),
        IniValue::Integer("Controls", "Handbrake", c.Handbrake),
        IniValue::Integer("Controls", "Nitro", c.Nitro),
        IniValue::Integer("Controls", "KeyReset", c.KeyReset),
        IniValue::String("Gamepad", "Acceleration", GamepadButtonName(pad.accelerate)),
        IniValue::String("Gamepad", "Break", GamepadButtonName(pad.brake)),
        IniValue::String("Gamepad", "Left", GamepadButtonName(pad.left)),
        IniValue::String("Gamepad", "Right", GamepadButtonName(pad.right)),
        IniValue::String("Gamepad", "Handbrake", GamepadButtonName(pad.handbrake)),
        IniValue::String("Gamepad", "Nitro", GamepadButtonName(pad.nitro)),
        IniValue::String("Gamepad", "KeyReset", GamepadButtonName(pad.reset)),
    };
    // [Controls2] is written once the second player's keys are no longer the file's.
    if (c.Controls2 != ReadSecondPlayerKeys(file)) {
      // The comparison is with the keys as read, defaults included, so an absent section stays
      // absent while the second player keeps the default keys. Once one key differs, all seven are
      // written: changing Left from 37 to 74 also stores the six unchanged ones.
      const TKeySet& k = c.Controls2;
      constexpr const char* s = "Controls2";
      // Appended to the same list, so both players' keys and the buttons reach the file in one
      // call.
      values.insert(values.end(), {IniValue::Integer(s, "Acceleration", k.Acceleration), IniValue::Integer(s, "Break", k.Break),
                                   IniValue::Integer(s, "Left", k.Left), IniValue::Integer(s, "Right", k.Right),
                                   IniValue::Integer(s, "Handbrake", k.Handbrake), IniValue::Integer(s, "Nitro", k.Nitro),
                                   IniValue::Integer(s, "KeyReset", k.KeyReset)});
    }
    file.WriteValues(values);
  });
}

TSettingsWrite WriteSoundConfig(const std::string& path, float soundVolume, bool musicOn) {
  return TryWrite([&] {
    // Volume and music switch share one call, so a failed write does not store one without the
    // other.
    IniFile(path).WriteValues({IniValue::Integer("General", "SoundVolume", TruncPercent(soundVolume)),
                               IniValue::Bool("General", "MusicOn", musicOn)});
  });
}

}  // namespace kvr
