/*
 * Computes upgrade prices, limits and colour steps, and applies purchases and race bonuses
 * directly to the car setup and credits the caller passes in; it keeps no changeable state of its
 * own. Each Buy function checks its own limit and the credits first, so a refused purchase leaves
 * both untouched. Race bonuses bypass those purchase functions: they cost nothing, and their
 * factor limit is higher than the shop's.
 */
#include "gameflow/garage_rules.h"

#include <cmath>

namespace kvr {
namespace {

constexpr int kSliderLength = 20;
constexpr int kSliderStep = 5;
constexpr double kFactorBarScale = 200;
constexpr double kPricePerSquaredFactor = 100;
constexpr int kBottlePriceStep = 100;
constexpr double kHoodStep = 0.1;
// Bonuses raise a factor by a tenth while it is below 2; steering by a half, without limit.
constexpr float kBonusLimit = 2.0f;
constexpr double kBonusStep = 0.1;
constexpr double kSteeringBonus = 0.5;
constexpr int32_t kCreditsBonus = 1000;

void AddStep(float& value, double step) { value = static_cast<float>(value + step); }

// The limit is tested before the step, so a factor of 1.95 still rises, to about 2.05. A factor
// lifted to 1.5 or more here is no longer sold by the shop.
void RaiseFactor(float& factor) {
  if (factor < kBonusLimit) AddStep(factor, kBonusStep);
}

void AddRackBottle(TCarSetup& car) {
  if (car.MaxNitroBottles < kMostBottles) ++car.MaxNitroBottles;
}

}  // namespace

std::string SliderText(int value) {
  std::string bar(kSliderLength, '|');
  const int at = value / kSliderStep;  // truncates toward zero, as the bar always has
  if (at >= 0 && at < kSliderLength) bar[static_cast<size_t>(at)] = 'o';
  return bar;
}

// One shop step from 1.0 gives about 1.033, which shows as 6 and puts the slider's mark at index
// 1.
int FactorBarValue(float factor) { return static_cast<int>((static_cast<double>(factor) - 1) * kFactorBarScale); }

double FactorStepPrice(float factor) {
  return static_cast<double>(factor) * static_cast<double>(factor) * kPricePerSquaredFactor;
}

bool CanUpgradeFactor(float factor) { return factor < kUpgradeLimit; }

// The price comes from the factor before its step: at 1.0 it is 100, so 100 credits are refused
// and 101 leave 1. The limit also applies to the old factor, so a last step from about 1.495 ends
// near 1.528.
bool BuyFactorStep(float& factor, int32_t& credits) {
  const double price = FactorStepPrice(factor);
  if (!CanUpgradeFactor(factor) || !(credits > price)) return false;
  credits -= static_cast<int32_t>(price);
  AddStep(factor, kUpgradeStep);
  return true;
}

int BottlePrice(uint8_t count) { return count * kBottlePriceStep + kBottlePriceStep; }

bool CanUpgradeBottleRack(const TCarSetup& car) { return car.MaxNitroBottles < kMostBottles; }

// The rack bounds the starting bottles, so a full rack must be enlarged before another bottle can
// be bought.
bool CanBuyStartBottle(const TCarSetup& car) {
  return car.NitroBottles < kMostBottles && car.NitroBottles < car.MaxNitroBottles;
}

bool BuyBottleRack(TCarSetup& car, int32_t& credits) {
  const int price = BottlePrice(car.MaxNitroBottles);
  if (!CanUpgradeBottleRack(car) || credits <= price) return false;
  credits -= price;
  ++car.MaxNitroBottles;
  return true;
}

// The price must be taken before the count goes up: the third bottle costs 300, priced from a
// count of 2.
bool BuyStartBottle(TCarSetup& car, int32_t& credits) {
  const int price = BottlePrice(car.NitroBottles);
  if (!CanBuyStartBottle(car) || credits <= price) return false;
  credits -= price;
  ++car.NitroBottles;
  return true;
}

void StepHoodComponent(float& component, double wrapAbove) {
  AddStep(component, kHoodStep);
  if (component > wrapAbove) component = 0;
}

// Only the sign of step matters. With cars 0 and 2 owned, a step up from 0 skips 1 and returns 2.
int StepOwnedCar(const std::vector<uint8_t>& owned, int car, int step) {
  const int count = static_cast<int>(owned.size());
  const int by = step > 0 ? 1 : -1;
  for (int i = car + by; step != 0 && i >= 0 && i < count; i += by) {
    if (owned[static_cast<size_t>(i)]) return i;
  }
  return car;
}

std::span<const TTrackBonus> TrackBonuses() {
  // Static storage keeps the returned span valid after the call.
  static constexpr TTrackBonus kBonuses[] = {
      {"Serpentine", "AbonusAccel", [](TCarSetup& c, int32_t&) { RaiseFactor(c.UpgradeAcceleration); }},
      {"Serpentine", "AbonusTopSpeed", [](TCarSetup& c, int32_t&) { RaiseFactor(c.UpgradeTopSpeed); }},
      {"Serpentine", "AbonusTires", [](TCarSetup& c, int32_t&) { RaiseFactor(c.UpgradeTyres); }},
      {"Serpentine", "AbonusBrakes", [](TCarSetup& c, int32_t&) { RaiseFactor(c.UpgradeBrakes); }},
      {"Coastal", "AbonusSteering", [](TCarSetup& c, int32_t&) { AddStep(c.UpgradeSteering, kSteeringBonus); }},
      {"Coastal", "Abonus1000credits", [](TCarSetup&, int32_t& money) { money += kCreditsBonus; }},
      {"Maze", "AbonusMaxNumTarv", [](TCarSetup& c, int32_t&) { AddRackBottle(c); }},
      {"Tarvina hunt", "AbonusTarvPower", [](TCarSetup& c, int32_t&) { RaiseFactor(c.UpgradeNitro); }},
      {"Tarvina hunt", "AbonusTarvMax", [](TCarSetup& c, int32_t&) { AddRackBottle(c); }},
      {"Tarvina hunt", "AbonusTarvAtStart",
       [](TCarSetup& c, int32_t&) {
         if (c.NitroBottles < c.MaxNitroBottles) ++c.NitroBottles;
       }},
      {"Desert crossing", "ApenaltyAccel", [](TCarSetup& c, int32_t&) { c.UpgradeAcceleration = 1.0f; }},
      {"Desert crossing", "ApenaltyTopSpeed", [](TCarSetup& c, int32_t&) { c.UpgradeTopSpeed = 1.0f; }},
      {"Desert crossing", "ApenaltyTires", [](TCarSetup& c, int32_t&) { c.UpgradeTyres = 1.0f; }},
  };
  return kBonuses;
}

// Track and answer must both match exactly, including case.
bool ApplyTrackBonus(const std::string& trackName, const std::string& answer, TCarSetup& car, int32_t& credits) {
  for (const TTrackBonus& bonus : TrackBonuses()) {
    if (trackName == bonus.Track && answer == bonus.Answer) {
      bonus.Effect(car, credits);
      return true;
    }
  }
  return false;
}

}  // namespace kvr
