// The controls page's rules: a key or button given to a control, a swap where another had it, and
// what is refused.
#include "gameflow/control_rules.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The enumerators are the numbers passed as the control argument, so their order must match the
// one the rules use. They run from kAccelerate 0 to kReset 6, which makes the 7 in the "no such
// control" cases the first number past the end.
enum Control { kAccelerate, kBrake, kLeft, kRight, kHandbrake, kNitro, kReset };

// Every case starts from a fresh TConfig, whose defaults are W, S, A and Ctrl. Giving S to
// accelerate must therefore leave W on the brake, while a refused key must leave all three checked
// controls as they were.
TEST(ControlRules, AKeyGoesToItsControlAndTheControlThatHadItTakesTheOldOne) {
  struct Case {
    const char* name;
    int control;
    int key;
    bool taken;
    uint8_t accelerate, brake, nitro;  // W S Ctrl before
  };
  const Case cases[] = {
      {"a free key", kAccelerate, 'I', true, 'I', 'S', kVkControl},
      {"the brake's key swaps", kAccelerate, 'S', true, 'S', 'W', kVkControl},
      {"its own key changes nothing", kBrake, 'S', true, 'W', 'S', kVkControl},
      {"Esc is refused: it cancels", kNitro, kVkEscape, false, 'W', 'S', kVkControl},
      {"no key", kNitro, 0, false, 'W', 'S', kVkControl},
      {"a code above 255", kNitro, 256, false, 'W', 'S', kVkControl},
      {"no such control", 7, 'I', false, 'W', 'S', kVkControl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConfig config;
    EXPECT_EQ(AssignControlKey(config, c.control, c.key), c.taken);
    EXPECT_EQ(config.Acceleration, c.accelerate);
    EXPECT_EQ(config.Break, c.brake);
    EXPECT_EQ(config.Nitro, c.nitro);
    // No case names the left control or its key, so it must keep A: a swap touches two controls at
    // most.
    EXPECT_EQ(config.Left, 'A');
  }
}

// The two sets are not treated alike: a key already in the second player's set is swapped, but one
// held by the first player is refused outright. Down given to accelerate moves Up to the brake,
// whereas W changes nothing in either set.
TEST(ControlRules, TheSecondPlayersKeySwapsWithinItsSetAndNeverTakesAFirstPlayersKey) {
  struct Case {
    const char* name;
    int control;
    int key;
    bool taken;
    uint8_t accelerate, brake, nitro;  // Up Down right Ctrl before
  };
  const Case cases[] = {
      {"a free key", kAccelerate, 'I', true, 'I', kVkDown, kVkRControl},
      {"the brake's key swaps", kAccelerate, kVkDown, true, kVkDown, kVkUp, kVkRControl},
      {"the first player's W is refused", kAccelerate, 'W', false, kVkUp, kVkDown, kVkRControl},
      {"the first player's Ctrl is refused", kNitro, kVkControl, false, kVkUp, kVkDown, kVkRControl},
      {"Esc is refused", kNitro, kVkEscape, false, kVkUp, kVkDown, kVkRControl},
      {"no such control", 7, 'I', false, kVkUp, kVkDown, kVkRControl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConfig config;
    EXPECT_EQ(AssignSecondPlayerKey(config, c.control, c.key), c.taken);
    EXPECT_EQ(config.Controls2.Acceleration, c.accelerate);
    EXPECT_EQ(config.Controls2.Break, c.brake);
    EXPECT_EQ(config.Controls2.Nitro, c.nitro);
    EXPECT_EQ(config.Acceleration, 'W') << "the first player's keys stay";
  }
}

// Reset starts on Back and accelerate on A, so giving A to reset hands Back to accelerate.
TEST(ControlRules, AButtonSwapsLikeAKeyAndStartAndGuideAreRefused) {
  TConfig config;
  EXPECT_TRUE(AssignControlButton(config, kReset, GamepadButton::A));
  EXPECT_EQ(config.PadButtons.reset, GamepadButton::A);
  EXPECT_EQ(config.PadButtons.accelerate, GamepadButton::Back);
  EXPECT_FALSE(AssignControlButton(config, kHandbrake, GamepadButton::Start));
  EXPECT_FALSE(AssignControlButton(config, kHandbrake, GamepadButton::Guide));
  // X is the handbrake's default, so finding it here shows that neither refused call changed
  // anything.
  EXPECT_EQ(config.PadButtons.handbrake, GamepadButton::X);
}

}  // namespace
}  // namespace kvr
