// The garage's rules, apart from its pages: what upgrades cost and how far they go, the hood colour
// steps, and the bonuses and penalties that some championship races give. Factors and colours are
// single precision, as the career keeps them; each step is added in double and stored back as a
// single, so the thresholds below fall where they do (the tenth colour step from 0 is just above 1).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/car_setup.h"

namespace kvr {

// A bar of 20 characters, "o" at value / 5 (integer division) and "|" elsewhere; 100 or more, or
// below -4, shows no "o".
std::string SliderText(int value);

// The shop sells steps of kUpgradeStep while a factor is below kUpgradeLimit.
inline constexpr float kUpgradeLimit = 1.5f;
inline constexpr double kUpgradeStep = 0.033;
inline constexpr int kMostBottles = 5;

// What a factor's bar shows: trunc((f - 1) x 200), so 1.5 is the middle.
int FactorBarValue(float factor);
// The exact price of a factor's next step, f x f x 100; the shop charges it truncated and sells
// only to a player with strictly more credits than the exact price.
double FactorStepPrice(float factor);
bool CanUpgradeFactor(float factor);
// One step when allowed and affordable: credits down by the truncated price, factor up one step.
bool BuyFactorStep(float& factor, int32_t& credits);

// Bottle capacity and bottles at the start, sold one at a time for count x 100 + 100.
int BottlePrice(uint8_t count);
bool CanUpgradeBottleRack(const TCarSetup& car);
bool CanBuyStartBottle(const TCarSetup& car);
bool BuyBottleRack(TCarSetup& car, int32_t& credits);
bool BuyStartBottle(TCarSetup& car, int32_t& credits);

// A hood colour component one step of 0.1 up, back to 0 once it is above the threshold: 1.0 for the
// English pages, which therefore wrap after 0.9, and 1.05 for the Czech ones, which show 1.0 first.
inline constexpr double kHoodWrapEnglish = 1.0;
inline constexpr double kHoodWrapCzech = 1.05;
void StepHoodComponent(float& component, double wrapAbove);

// The nearest car after car (step > 0) or before it (step < 0) that owned marks as owned, or car
// itself when there is none that way: the second player's Previous / Next of a quick race.
int StepOwnedCar(const std::vector<uint8_t>& owned, int car, int step);

// A bonus or penalty answer offered on the results of a special track, with what it does to the
// car or the credits.
struct TTrackBonus {
  const char* Track;   // the track's name
  const char* Answer;  // the item's AnswerString
  void (*Effect)(TCarSetup& car, int32_t& credits);
};
std::span<const TTrackBonus> TrackBonuses();

// The bonus or penalty an answer chooses after a race on that track (by its track name). False,
// with nothing changed, when the answer is not one of that track's. A bonus whose limit is reached
// is still a valid choice that changes nothing.
bool ApplyTrackBonus(const std::string& trackName, const std::string& answer, TCarSetup& car, int32_t& credits);

}  // namespace kvr
