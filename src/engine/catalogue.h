// The car and driver catalogues: data/CarList.txt with data/cars.ini, data/DriverList.txt with
// data/Drivers.ini. A car's index in its list is its index everywhere in the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvr {

// The marker of a catalogue string that was not given.
inline constexpr const char* kNoData = "NODATA";

// One car. Lengths in scene units (a car is about 4 long), speeds in units per second.
struct TCarConfig {
  std::string Name;  // the list line; also the INI section
  std::string Description = kNoData;
  std::string BodyModel = kNoData;
  std::string BodyTexture = kNoData;
  float BodyLength = 0, BodyWidth = 0, BodyHeight = 0;
  std::string HoodModel = kNoData;  // optional hood mesh
  bool HasDriverSeat = false;
  float SeatPosX = 0, SeatPosY = 0, SeatPosZ = 0;
  std::string WheelModel = kNoData;
  std::string WheelTexture = kNoData;
  float WheelRadius = 0, WheelWidth = 0;
  float WheelFrontPosX = 0, WheelRearPosX = 0, WheelFrontPosZ = 0, WheelRearPosZ = 0;
  float SlideFactor = 0;      // handling: larger slides later
  float Accel = 0;            // units per second per second
  float TopSpeed = 0;
  float TopReverseSpeed = 0;
  float SteerSpeed = 0;       // degrees per second
  float Suspension = 0;
  float BodyShaking = 0;
  float MaxBank = 0;          // degrees
  float Weight = 0;           // how much slopes change the speed
  std::string SoundStart = kNoData;
  std::string SoundEngine = kNoData;
  std::string NitroFX = kNoData;
  std::string FlagModel = kNoData;    // optional flag mesh
  std::string WindowModel = kNoData;  // optional window mesh
  int32_t Price = 0;
};

// One driver; loaded with the engine, not used to build cars.
struct TDriverConfig {
  std::string Name;
  std::string Description = kNoData;
  std::string ModelHigh = kNoData;
  std::string ModelLow = kNoData;
  std::string Texture = kNoData;
  std::string AnimName = kNoData;
  uint8_t AnimFrames = 1;
};

// The most entries a list may hold: an entry's index is one byte.
inline constexpr size_t kMaxCatalogueEntries = 256;

// Reads the list file and the INI file beside it: one name a line, blanks around it dropped.
// Throws LoadError when the list is missing, holds no entry or more than 256, or has a blank
// line, and at its line when a car's picture, model or sound names a file outside the INI file's
// folder. A missing INI file or section gives every key its default.
// Number keys are lenient: absent gives 0, "1,5" and "1.5" give 1.5, text that is no number 1.0.
std::vector<TCarConfig> LoadCarCatalogue(const std::string& listFile, const std::string& iniFile);

// As LoadCarCatalogue; ANIM_FRAMES outside 0..255 is a LoadError naming the driver.
std::vector<TDriverConfig> LoadDriverCatalogue(const std::string& listFile,
                                               const std::string& iniFile);

// Index of the car named exactly name (case-sensitive); the last of equal names wins. nullopt
// when no car has that name.
std::optional<uint8_t> FindCar(const std::vector<TCarConfig>& catalogue, const std::string& name);

}  // namespace kvr
