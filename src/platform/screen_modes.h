// The four screen sizes the game runs at, in a window or full screen, and the desktop's own size:
// its option pages, its first window and the setup dialog all offer these and no others.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kvr {

struct ScreenMode {
  int32_t Width;   // pixels
  int32_t Height;  // pixels

  bool operator==(const ScreenMode&) const = default;
};

// Smallest first; the smallest is also the size of a width the game does not offer.
inline constexpr std::array<ScreenMode, 4> kScreenModes = {{
    {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};

// The offered mode of that width; nothing for any other width.
constexpr std::optional<ScreenMode> OfferedScreenMode(int64_t width) {
  for (const ScreenMode& mode : kScreenModes) {
    if (mode.Width == width) return mode;
  }
  return std::nullopt;
}

// The mode the game runs at for the width the settings file holds: a width it does not offer
// (0, 99999, one past the range of int) runs at the smallest, never at a size of its own.
constexpr ScreenMode ScreenModeForWidth(int64_t width) {
  return OfferedScreenMode(width).value_or(kScreenModes.front());
}

// Resolution=0: the desktop's own size, full screen without a mode change, or the largest window
// that fits on it.
inline constexpr int32_t kDesktopResolution = 0;

// The Resolution setting the game takes from the file: the desktop's, or an offered width; any
// other width reads as the smallest.
constexpr int32_t ResolutionSettingFor(int64_t width) {
  return width == kDesktopResolution ? kDesktopResolution : ScreenModeForWidth(width).Width;
}

}  // namespace kvr
