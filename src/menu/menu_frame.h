// Where a menu's frame lies on the screen: a pure function of the menu's edges, size and
// alignment flags and the screen size.
#pragma once

#include <cstdint>

#include "menu/menu.h"

namespace kvr {

// The frame's top and bottom edges together, pixels: the corners are 32 pixels square.
inline constexpr int kMenuRimHeight = 64;

// Truncated toward zero, as every frame and hit value is, and never negative: a frame partly off
// the top or left of the screen clamps at 0 instead of wrapping.
int32_t NonNegativePixels(double value);

// The frame rectangle in pixels, never negative: the plane's centre and size (the drawn frame is
// DrawHeight + 64 high with its top and bottom edges).
struct TMenuFrame {
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t DrawWidth = 0;
  int32_t DrawHeight = 0;
  bool operator==(const TMenuFrame&) const = default;
};

// What places a frame: the menu's fields as read (Width and Height already scaled to the screen).
struct TMenuFramePlacement {
  float Top = 0.0f;  // edges as fractions of the screen
  float Bottom = 0.0f;
  float Left = 0.0f;
  float Right = 0.0f;
  int32_t Width = 0;  // pixels
  int32_t Height = 0;
  MenuAlign Align = 0;
};

inline TMenuFramePlacement FramePlacementOf(const TMenu& menu) {
  return {menu.Top, menu.Bottom, menu.Left, menu.Right, menu.Width, menu.Height, menu.Align};
}

// The frame for that screen size. Each flag overrides what an earlier one set (maLeft, maRight,
// maTop, maBottom, maHorizCenter, maVertCenter, maHorizStretch, maVertStretch), and a direction
// with no flag keeps its values from `previous` (the rectangle of the last layout).
TMenuFrame MenuFrameRect(const TMenuFramePlacement& placement, int32_t screenWidth, int32_t screenHeight,
                         const TMenuFrame& previous = {});

}  // namespace kvr
