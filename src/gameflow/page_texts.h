// The texts the garage and option pages write into their items, in English and in Czech.
#pragma once

#include <optional>
#include <string>

#include "engine/config.h"

namespace kvr {

// The cars with a description of their own; the garage leaves the text of any other car as it was.
inline constexpr int kDescribedCars = 3;

struct TPageTexts {
  // The garage.
  const char* Upgrade;
  const char* BuyNewCar;
  const char* NotOwned;
  const char* Acceleration;
  const char* TopSpeed;
  const char* Weight;
  const char* CarDescriptions[kDescribedCars];
  // Car sale and upgrades.
  const char* Purchase;
  const char* NotEnoughCredits;
  const char* UpgradeFor;  // "upgrade (" price " credits)"
  const char* CreditsEnd;
  const char* BuyBottleFor;
  const char* NoUpgrade;
  const char* ChangePainting;  // "Change painting (" flag ")"
  // Hood colour; the Czech green label is one blank longer after a step than on opening.
  const char* Red;
  const char* GreenOnOpening;
  const char* GreenAfterStep;
  const char* Blue;
  // Graphics and custom detail.
  const char* FullScreen;
  const char* Window;
  const char* DesktopResolution;  // the resolution chosen as the desktop's own
  const char* On;  // the reflections switch
  const char* Off;
  const char* Short;
  const char* Long;
  const char* Unlimited;
  // Difficulty, sound and music.
  const char* Easy;
  const char* Normal;
  const char* Hard;
  const char* SoundVolume;
  const char* SoundOff;
  const char* MusicOn;
  const char* MusicOff;
  // A page's title when its change could not be written to the settings file.
  const char* NotSaved;
  // The detail presets by their stored names; false: shown as stored.
  bool TranslatesDetailLevels;
};

extern const TPageTexts kEnglishPageTexts;
extern const TPageTexts kCzechPageTexts;

// The texts of a language.
const TPageTexts& PageTextsFor(TLanguage language);

// A detail preset's name as the graphics page shows it: the stored name in English (also a name
// that is no preset); in Czech the Czech name of one of the six presets, nothing for another name.
std::optional<std::string> DetailLevelName(const std::string& stored, const TPageTexts& texts);

// The custom page's switches: "ON" / "OFF" in English, "ANO" / "NE" in Czech.
std::string OnOffText(bool on, TLanguage language);

}  // namespace kvr
