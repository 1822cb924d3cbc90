// The frame rectangle as a function of the menu's edges, size and flags and the screen size.
#include "menu/menu_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvr {
namespace {

// Runs each row of a table through MenuFrameRect, always with the same previous frame, and
// compares all four fields of the result at once. The rows combine edge fractions, sizes, flags
// and screen sizes, and end with inputs at the limits of the number types. The sizes are used as
// given: scaling to the screen width has to be done before this call.
TEST(MenuFrame, FollowsTheFlagsALaterOneWinningAndKeepsADirectionWithoutAFlag) {
  // The overflow row expects this for DrawHeight as well, so the 64 pixels for the rims come off
  // before the value is limited.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const float nan = std::nanf("");
  // Four different numbers, so a kept field shows where it came from: with only maHorizCenter the
  // result is {400, 22, 400, 44}, where 22 and 44 are the old CenterY and DrawHeight.
  const TMenuFrame previous{11, 22, 33, 44};
  const struct {
    const char* what;
    TMenuFramePlacement placement;  // Top, Bottom, Left, Right, Width, Height, Align
    int32_t screenWidth, screenHeight;
    // For the left and top edges, CenterX is 0.125 * 800 + 400 / 2 = 300, CenterY is 0.125 * 600 +
    // 300 / 2 = 225, and DrawHeight is 300 - 64 = 236.
    TMenuFrame expected;  // CenterX, CenterY, DrawWidth, DrawHeight
  } cases[] = {
      {"centred", {0.25f, 0.75f, 0.25f, 0.75f, 400, 300, maHorizCenter | maVertCenter}, 800, 600, {400, 300, 400, 236}},
      {"left and top edges", {0.125f, 0, 0.125f, 0, 400, 300, maLeft | maTop}, 800, 600, {300, 225, 400, 236}},
      {"right and bottom edges", {0, 0.875f, 0, 0.875f, 400, 300, maRight | maBottom}, 800, 600, {500, 375, 400, 236}},
      {"stretched: the size comes from the edges", {0.25f, 0.75f, 0.125f, 0.875f, 10, 10,
       maHorizStretch | maVertStretch}, 800, 600, {400, 300, 600, 236}},
      {"centre after left, stretch after top", {0, 0.5f, 0.125f, 0.625f, 200, 200,
       maLeft | maHorizCenter | maTop | maVertStretch}, 800, 600, {300, 150, 200, 236}},
      {"right after left", {0, 0, 0.125f, 0.875f, 200, 100, maLeft | maRight | maTop}, 800, 600, {600, 50, 200, 36}},
      {"bottom after top", {0.25f, 0.75f, 0, 0, 200, 100, maLeft | maTop | maBottom}, 800, 600, {100, 400, 200, 36}},
      {"no flags: the last layout stays", {0.25f, 0.75f, 0.25f, 0.75f, 400, 300, 0}, 800, 600, previous},
      {"only a horizontal flag: the height stays", {0.25f, 0.75f, 0.25f, 0.75f, 400, 300, maHorizCenter}, 800, 600,
       {400, 22, 400, 44}},
      {"only a vertical flag: the width stays", {0.25f, 0.75f, 0.25f, 0.75f, 400, 300, maVertCenter}, 800, 600,
       {11, 300, 33, 236}},
      {"off the top left: clamped at 0", {-0.5f, 0, -0.5f, 0, 400, 40, maLeft | maTop}, 800, 600, {0, 0, 400, 0}},
      {"lower than its rims: no plane", {0, 0, 0, 0, 100, 50, maLeft | maTop}, 800, 600, {50, 25, 100, 0}},
      {"truncated toward zero", {0.3f, 0.6f, 0.3f, 0.6f, 101, 101, maHorizCenter | maVertCenter}, 1024,
       768, {460, 345, 101, 37}},
      {"centred at 1024 x 768", {0.25f, 0.75f, 0.25f, 0.75f, 512, 384, maHorizCenter | maVertCenter}, 1024, 768,
       {512, 384, 512, 320}},
      {"beyond 32 bits: held at the largest", {0, 1e30f, 0, 1e30f, 10, 10, maHorizStretch | maVertStretch}, 800, 600,
       {kMax, kMax, kMax, kMax}},
      {"an edge that is not a number: 0", {nan, nan, nan, nan, 10, 10, maHorizStretch | maVertStretch}, 800, 600,
       {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuFrameRect(c.placement, c.screenWidth, c.screenHeight, previous), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kvr
