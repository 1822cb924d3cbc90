// The screen sizes the game offers, and the size a width from the settings file runs at.
#include "platform/screen_modes.h"

#include <climits>

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(ScreenModes, AWidthFromTheSettingsRunsAtItsOwnModeOrAtTheSmallest) {
  struct Case {
    int64_t width;
    ScreenMode runs;
  };
  const Case cases[] = {
      {800, {800, 600}},    {1024, {1024, 768}},  {1280, {1280, 1024}},
      {1600, {1600, 1200}},
      // Not offered: no window of its own, however large, small or out of range.
      {1000, {800, 600}},   {99999, {800, 600}},  {16384, {800, 600}},
      {INT_MAX, {800, 600}}, {int64_t{INT_MAX} + 800, {800, 600}}, {0, {800, 600}},
      {-800, {800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenModeForWidth(c.width), c.runs) << c.width;
    EXPECT_EQ(OfferedScreenMode(c.width).has_value(), c.runs.Width == c.width) << c.width;
  }
}

}  // namespace
}  // namespace kvr
