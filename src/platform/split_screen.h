// The two views of a two-player race on one screen: one above the other on a screen up to 16:10,
// side by side on a wider one, so that neither view gets narrower than the other is tall.
#pragma once

#include <array>
#include <cstdint>

namespace kvr {

struct ScreenRect {
  int32_t Left = 0;  // pixels from the screen's top-left corner
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// The first player's view comes first: the upper or the left one. An odd pixel goes to the second.
constexpr std::array<ScreenRect, 2> SplitScreenViews(int32_t screenWidth, int32_t screenHeight) {
  const int32_t w = screenWidth > 1 ? screenWidth : 2;
  const int32_t h = screenHeight > 1 ? screenHeight : 2;
  if (int64_t{w} * 10 > int64_t{h} * 16) {
    const int32_t half = w / 2;
    return {ScreenRect{0, 0, half, h}, ScreenRect{half, 0, w - half, h}};
  }
  const int32_t half = h / 2;
  return {ScreenRect{0, 0, w, half}, ScreenRect{0, half, w, h - half}};
}

}  // namespace kvr
