// The names of keys and buttons the controls page and KVRSetup show.
#include "platform/key_names.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The flag picks the language: false for English, true for Czech. Letters, digits and names like
// Ctrl are the same in both.
TEST(KeyNames, KeysAndButtonsByTheirNamesInBothLanguages) {
  struct Case {
    int key;
    const char* english;
    const char* czech;
  };
  // Ranges are named by offset: kVkF1 + 4 is F5. Code 7 has no name, so its number is shown
  // instead.
  const Case keys[] = {
      {'W', "W", "W"},           {'7', "7", "7"},          {kVkSpace, "Space", "Mezerník"},
      {kVkControl, "Ctrl", "Ctrl"}, {kVkLeft, "Left", "Vlevo"}, {kVkF1 + 4, "F5", "F5"},
      {kVkNumpad0 + 7, "Num 7", "Num 7"}, {7, "Key 7", "Klávesa 7"},
  };
  for (const Case& c : keys) {
    EXPECT_EQ(KeyName(c.key, false), c.english);
    EXPECT_EQ(KeyName(c.key, true), c.czech);
  }
  EXPECT_EQ(ButtonName(GamepadButton::RightShoulder, false), "RB");
  EXPECT_EQ(ButtonName(GamepadButton::DpadLeft, true), "Kříž vlevo");
}

}  // namespace
}  // namespace kvr
