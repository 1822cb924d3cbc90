// Which keys and controller each player of a race drives with.
#include "engine/player_controls.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(SeatKeys, TheFirstPlayersSharedModifierReadsAsTheSideTheSecondDoesNotTake) {
  const struct {
    const char* what;
    uint8_t firstKey;   // the first player's Nitro
    uint8_t secondKey;  // the second player's Nitro
    bool twoPlayers;
    uint8_t read;       // what the first player's Nitro reads as
  } cases[] = {
      {"alone, Ctrl is either Ctrl", kVkControl, kVkRControl, false, kVkControl},
      {"beside right Ctrl: left Ctrl", kVkControl, kVkRControl, true, kVkLControl},
      {"beside left Ctrl: right Ctrl", kVkControl, kVkLControl, true, kVkRControl},
      {"beside right Shift: left Shift", kVkShift, kVkRShift, true, kVkLShift},
      {"beside right Alt: left Alt", kVkMenu, kVkRMenu, true, kVkLMenu},
      {"beside either Ctrl: a clash the settings chose", kVkControl, kVkControl, true, kVkControl},
      {"a plain key stays", 'Q', kVkRControl, true, 'Q'},
  };
  for (const auto& c : cases) {
    TConfig config;
    config.Nitro = c.firstKey;
    config.Controls2.Nitro = c.secondKey;
    // The second player's handbrake is right Shift: only the nitro is looked at here.
    config.Controls2.Handbrake = 'P';
    EXPECT_EQ(SeatKeys(config, 0, c.twoPlayers).Nitro, c.read) << c.what;
    EXPECT_EQ(SeatKeys(config, 1, c.twoPlayers).Nitro, c.secondKey) << c.what;
  }
}

TEST(SeatKeys, WithTheDefaultsOnlyTheFirstPlayersCtrlChanges) {
  const TConfig config;
  TKeySet expected = FirstPlayerKeys(config);
  EXPECT_EQ(SeatKeys(config, 0, false), expected);
  expected.Nitro = kVkLControl;
  EXPECT_EQ(SeatKeys(config, 0, true), expected);
  EXPECT_EQ(SeatKeys(config, 1, true), kSecondPlayerKeys);
}

TEST(SeatGamepad, OnePlayerHasTheFirstControllerTwoHaveOneEach) {
  Input input;
  const GamepadBindings buttons;
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 0});
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 1});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 1, .padButton = GamepadButton::A});
  EXPECT_FALSE(SeatGamepad(input, 0, false, buttons).accelerate) << "the second controller does not drive alone";
  EXPECT_FALSE(SeatGamepad(input, 0, true, buttons).accelerate);
  EXPECT_TRUE(SeatGamepad(input, 1, true, buttons).accelerate);
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 0, .padButton = GamepadButton::A});
  EXPECT_TRUE(SeatGamepad(input, 0, false, buttons).accelerate);
  // The player's own buttons: A no longer accelerates once X does.
  GamepadBindings rebound;
  rebound.accelerate = GamepadButton::X;
  EXPECT_FALSE(SeatGamepad(input, 1, true, rebound).accelerate);
}

}  // namespace
}  // namespace kvr
