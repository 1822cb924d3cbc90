// The garage's rules: the bar, what upgrades cost and where they stop, the hood colour steps in
// both languages, and the bonuses and penalties of the special races.
#include "gameflow/garage_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvr {
namespace {

// The mark's index is the value divided by 5 and truncated toward zero. So 99 gives 19, the last
// place, and 100 gives 20, which is past the bar and draws no mark. Truncation also explains the
// negative cases: -4 still gives 0, but -5 gives -1 and no mark.
TEST(SliderText, MarksTheFifthOfTheValueOnABarOfTwenty) {
  const struct {
    int value;
    int mark;  // -1: no mark
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {50, 10}, {99, 19}, {100, -1}, {250, -1}, {-4, 0}, {-5, -1}};
  for (const auto& c : cases) {
    std::string expected(20, '|');
    // The guard must come before the cast, since -1 as a size_t would index far outside the
    // string.
    if (c.mark >= 0) expected[static_cast<size_t>(c.mark)] = 'o';
    EXPECT_EQ(SliderText(c.value), expected) << c.value;
  }
}

// The expected prices fit a hundred times the square of the factor. At 1.033 that is 106.71: the
// credits are compared with this exact price, but only the whole 106 is taken. Hence 106 credits
// are refused, while 107 buy the step and leave 1. A step adds 0.033, and a factor of 1.5 or more
// gets none.
TEST(UpgradeShop, SellsAStepOnlyForMoreCreditsThanTheExactPrice) {
  const struct {
    float factor;
    int32_t credits;
    bool sold;
    int32_t creditsAfter;
    float factorAfter;
  } cases[] = {
      {1.0f, 100, false, 100, 1.0f},  // the price is 100: exactly 100 is not enough
      {1.0f, 101, true, 1, 1.033f},
      {1.033f, 106, false, 106, 1.033f},  // 106.71 exactly, charged as 106
      {1.033f, 107, true, 1, 1.066f},
      {1.49f, 1000, true, 1000 - 222, 1.523f},  // still below the limit
      {1.5f, 1000, false, 1000, 1.5f},
      {1.6f, 1000, false, 1000, 1.6f},  // above the limit after a bonus
  };
  for (const auto& c : cases) {
    // BuyFactorStep changes both arguments, so it works on copies and the table's values remain
    // for the messages.
    float factor = c.factor;
    int32_t credits = c.credits;
    EXPECT_EQ(BuyFactorStep(factor, credits), c.sold) << c.factor << " with " << c.credits;
    EXPECT_EQ(credits, c.creditsAfter) << c.factor << " with " << c.credits;
    EXPECT_FLOAT_EQ(factor, c.factorAfter) << c.factor << " with " << c.credits;
  }
}

// The limit is checked before a step, not after it. Fifteen steps reach 1.495, still below 1.5, so
// a sixteenth is sold at 223 and ends at 1.528, above the limit.
TEST(UpgradeShop, SixteenStepsTakeAFactorFromOneTo1Point528For2518Credits) {
  float factor = 1.0f;
  int32_t credits = 100000;
  std::vector<int> prices;
  while (CanUpgradeFactor(factor)) {
    const int32_t before = credits;
    // An ASSERT is needed here: if a purchase failed, the factor would stay the same and the loop
    // would never end.
    ASSERT_TRUE(BuyFactorStep(factor, credits));
    // The price is taken from the drop in credits, so the test records what was really charged.
    prices.push_back(before - credits);
  }
  // This must hold before front(), back() and the second element are read below.
  ASSERT_EQ(prices.size(), 16u);
  EXPECT_EQ(prices.front(), 100);
  EXPECT_EQ(prices[1], 106);
  EXPECT_EQ(prices.back(), 223);
  EXPECT_EQ(100000 - credits, 2518);
  // Sixteen additions in single precision gather rounding errors, so the sum is compared within a
  // tolerance.
  EXPECT_NEAR(factor, 1.528f, 1e-4f);
  EXPECT_FALSE(BuyFactorStep(factor, credits));
}

// Both purchases cost the current count plus one, times a hundred, and need more credits than
// that. With 2 bottles in a rack of 3, 401 credits buy either, 400 buy only the bottle at 300, and
// 300 buy neither.
TEST(UpgradeShop, BottlesCostTheirCountTimesAHundredAndAHundredUpToFiveAndTheRack) {
  struct Case {
    uint8_t held, rack;
    int32_t credits;
    bool rackSold, bottleSold;
  };
  const Case cases[] = {
      {2, 3, 401, true, true},    // rack 3 -> 4 costs 400; bottle 2 -> 3 costs 300
      {2, 3, 400, false, true},
      {2, 3, 300, false, false},
      {3, 3, 10000, true, false},  // no more bottles than the rack holds
      {4, 5, 10000, false, true},  // the rack is full size
      {5, 5, 10000, false, false},
  };
  for (const Case& c : cases) {
    TCarSetup car;
    car.NitroBottles = c.held;
    car.MaxNitroBottles = c.rack;
    int32_t credits = c.credits;
    EXPECT_EQ(BuyBottleRack(car, credits), c.rackSold) << int(c.held) << "/" << int(c.rack) << " " << c.credits;
    EXPECT_EQ(car.MaxNitroBottles, c.rack + (c.rackSold ? 1 : 0));
    EXPECT_EQ(credits, c.credits - (c.rackSold ? BottlePrice(c.rack) : 0));

    // The rack and the credits go back to the case's start, so that the bottle is judged alone.
    // Without this, the 3/3 case would have a rack of 4 after the first purchase and the bottle
    // would fit.
    car.MaxNitroBottles = c.rack;
    credits = c.credits;
    EXPECT_EQ(BuyStartBottle(car, credits), c.bottleSold) << int(c.held) << "/" << int(c.rack) << " " << c.credits;
    EXPECT_EQ(car.NitroBottles, c.held + (c.bottleSold ? 1 : 0));
    EXPECT_EQ(credits, c.credits - (c.bottleSold ? BottlePrice(c.held) : 0));
  }
}

// Steps of 0.1 from 0 in single precision: the tenth gives just above 1.0, which the English pages
// wrap at once and the Czech ones show as full before wrapping at the eleventh.
TEST(StepOwnedCar, StepsToTheNearestOwnedCarAndStaysAtEitherEnd) {
  // Each entry is the owned flag of the car at that index, so cars 0, 3 and 4 are owned. A step of
  // +1 from 0 skips 1 and 2 and lands on 3, and from 4 it finds nothing further and stays.
  const std::vector<uint8_t> owned = {1, 0, 0, 1, 1, 0};
  const struct {
    int car, step, expected;
  } cases[] = {{0, +1, 3}, {3, +1, 4}, {4, +1, 4}, {4, -1, 3}, {3, -1, 0}, {0, -1, 0}, {3, 0, 3},
               // From a car not owned, the nearest owned one that way.
               {1, +1, 3}, {5, -1, 4}, {-1, +1, 0}};
  for (const auto& c : cases) EXPECT_EQ(StepOwnedCar(owned, c.car, c.step), c.expected) << c.car << " " << c.step;
  // With no cars at all the answer is still index 0, which a caller must not use to index the
  // empty list.
  EXPECT_EQ(StepOwnedCar({}, 0, +1), 0);
}

// The loop counts steps until the component is 0 again. In English nine steps reach 0.9 and the
// tenth wraps; in Czech the tenth reaches just over 1.0, shown as 100, and the eleventh wraps.
TEST(HoodColour, WrapsAfterNineTenthsInEnglishAndAfterOneInCzech) {
  const struct {
    double threshold;
    int stepsToWrap;
    int fullestBar;  // trunc(value x 100) of the last value before the wrap
  } cases[] = {{kHoodWrapEnglish, 10, 90}, {kHoodWrapCzech, 11, 100}};
  for (const auto& c : cases) {
    float component = 0;
    int steps = 0;
    int fullest = 0;
    do {
      // This is read before the step, so when the loop ends it holds the last value before the
      // wrap, not the 0 after it.
      fullest = static_cast<int>(component * 100.0);
      StepHoodComponent(component, c.threshold);
      ++steps;
    } while (component != 0 && steps < 20);
    EXPECT_EQ(steps, c.stepsToWrap) << c.threshold;
    EXPECT_EQ(fullest, c.fullestBar) << c.threshold;
    StepHoodComponent(component, c.threshold);
    EXPECT_FLOAT_EQ(component, 0.1f) << "after the wrap the steps start again";
  }
}

// The return value tells whether the track offers the answer, not whether anything changed: a top
// speed of 2.0 is accepted and stays 2.0. Below 2.0 a step of 0.1 is added whole, so 1.95 becomes
// 2.05. The accepted penalties put the factor back to 1, whatever it was.
TEST(TrackBonus, EachTrackGivesOnlyItsOwnBonusesAndLimitsStillAccept) {
  struct Case {
    const char* track;
    const char* answer;
    TCarSetup before;
    bool accepted;
    // A pointer to member lets one table check a different factor in each row.
    float TCarSetup::*factor;  // the factor that changes, or null
    float factorAfter;
    int32_t creditsAfter;  // from 500
  };
  TCarSetup plain;
  plain.NitroBottles = 2;
  plain.MaxNitroBottles = 3;
  TCarSetup upgraded = plain;
  upgraded.UpgradeAcceleration = 1.95f;
  upgraded.UpgradeTopSpeed = 2.0f;
  upgraded.UpgradeTyres = 1.4f;
  upgraded.UpgradeNitro = 2.05f;
  const Case cases[] = {
      {"Serpentine", "AbonusAccel", plain, true, &TCarSetup::UpgradeAcceleration, 1.1f, 500},
      {"Serpentine", "AbonusAccel", upgraded, true, &TCarSetup::UpgradeAcceleration, 2.05f, 500},
      {"Serpentine", "AbonusTopSpeed", upgraded, true, &TCarSetup::UpgradeTopSpeed, 2.0f, 500},  // at the limit
      {"Serpentine", "AbonusTires", plain, true, &TCarSetup::UpgradeTyres, 1.1f, 500},
      {"Serpentine", "AbonusBrakes", plain, true, &TCarSetup::UpgradeBrakes, 1.1f, 500},
      {"Coastal", "AbonusSteering", plain, true, &TCarSetup::UpgradeSteering, 1.5f, 500},
      {"Coastal", "Abonus1000credits", plain, true, nullptr, 0, 1500},
      {"Maze", "Abonus1000credits", plain, false, nullptr, 0, 500},
      {"Coastal", "AbonusAccel", plain, false, &TCarSetup::UpgradeAcceleration, 1.0f, 500},
      {"Tarvina hunt", "AbonusTarvPower", upgraded, true, &TCarSetup::UpgradeNitro, 2.05f, 500},
      {"Tarvina hunt", "AbonusTarvPower", plain, true, &TCarSetup::UpgradeNitro, 1.1f, 500},
      {"Desert crossing", "ApenaltyAccel", upgraded, true, &TCarSetup::UpgradeAcceleration, 1.0f, 500},
      {"Desert crossing", "ApenaltyTopSpeed", upgraded, true, &TCarSetup::UpgradeTopSpeed, 1.0f, 500},
      {"Desert crossing", "ApenaltyTires", upgraded, true, &TCarSetup::UpgradeTyres, 1.0f, 500},
      {"Grand finale", "ApenaltyTires", upgraded, false, &TCarSetup::UpgradeTyres, 1.4f, 500},
  };
  for (const Case& c : cases) {
    // The copy keeps each case independent, as the bonus changes the setup it is given.
    TCarSetup car = c.before;
    int32_t credits = 500;
    EXPECT_EQ(ApplyTrackBonus(c.track, c.answer, car, credits), c.accepted) << c.track << " " << c.answer;
    EXPECT_EQ(credits, c.creditsAfter) << c.track << " " << c.answer;
    // The credit cases name no factor, and reading through a null member pointer would be
    // undefined.
    if (c.factor != nullptr) {
      EXPECT_FLOAT_EQ(car.*c.factor, c.factorAfter) << c.track << " " << c.answer;
    }
  }
}

// One car is carried through all the calls, so each expected value builds on the one before.
// Steering gains 0.5 a time: 1.0, 1.5, 2.0, then 2.5.
TEST(TrackBonus, SteeringTwiceGivesTwoAndBottlesStopAtTheirLimits) {
  TCarSetup car;
  int32_t credits = 0;
  ASSERT_TRUE(ApplyTrackBonus("Coastal", "AbonusSteering", car, credits));
  ASSERT_TRUE(ApplyTrackBonus("Coastal", "AbonusSteering", car, credits));
  EXPECT_FLOAT_EQ(car.UpgradeSteering, 2.0f);
  ASSERT_TRUE(ApplyTrackBonus("Coastal", "AbonusSteering", car, credits));
  EXPECT_FLOAT_EQ(car.UpgradeSteering, 2.5f) << "steering has no limit";

  // The rack grows to five, by either track's bonus; bottles at the start never pass the rack.
  car.MaxNitroBottles = 4;
  // With 4 bottles in a rack of 4, the start bonus is accepted but adds nothing. Once the Maze
  // bonus has raised the rack to 5, the same answer brings the bottles to 5.
  car.NitroBottles = 4;
  EXPECT_TRUE(ApplyTrackBonus("Tarvina hunt", "AbonusTarvAtStart", car, credits));
  EXPECT_EQ(car.NitroBottles, 4);
  EXPECT_TRUE(ApplyTrackBonus("Maze", "AbonusMaxNumTarv", car, credits));
  EXPECT_EQ(car.MaxNitroBottles, 5);
  EXPECT_TRUE(ApplyTrackBonus("Tarvina hunt", "AbonusTarvMax", car, credits));
  EXPECT_EQ(car.MaxNitroBottles, 5);
  EXPECT_TRUE(ApplyTrackBonus("Tarvina hunt", "AbonusTarvAtStart", car, credits));
  EXPECT_EQ(car.NitroBottles, 5);
}

}  // namespace
}  // namespace kvr
