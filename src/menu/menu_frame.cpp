// The frame rectangle from the alignment flags.
#include "menu/menu_frame.h"

#include <limits>

namespace kvr {
int32_t NonNegativePixels(double value) {
  // Written as a negated test so that NaN also gives 0 instead of reaching the cast.
  if (!(value > 0.0)) return 0;
  // Converting a double outside the int32_t range is undefined, so large values saturate first.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

TMenuFrame MenuFrameRect(const TMenuFramePlacement& placement, int32_t screenWidth, int32_t screenHeight,
                         const TMenuFrame& previous) {
  TMenuFrame frame = previous;
  // Doubles keep the fractions through the sums; each result is truncated once, at the end.
  const double sw = screenWidth;
  const double sh = screenHeight;
  const double w = placement.Width;
  const double h = placement.Height;
  const double top = placement.Top;
  const double bottom = placement.Bottom;
  const double left = placement.Left;
  const double right = placement.Right;
  // Halfway between the edges: Left 0.25 and Right 0.75 on 800 pixels give 200 + 200 = 400.
  const double middleX = (right - left) * sw * 0.5 + sw * left;
  const double middleY = (bottom - top) * sh * 0.5 + sh * top;
  const MenuAlign align = placement.Align;
  if (HasAlign(align, maLeft)) {
    frame.DrawWidth = NonNegativePixels(w);
    frame.CenterX = NonNegativePixels(sw * left + w * 0.5);
  }
  // The centre lies half a width inside the edge: Right 0.75, Width 200 on 800 pixels give 600 -
  // 100 = 500.
  if (HasAlign(align, maRight)) {
    frame.DrawWidth = NonNegativePixels(w);
    frame.CenterX = NonNegativePixels(sw * right - w * 0.5);
  }
  if (HasAlign(align, maTop)) {
    // Height counts the rim, the plane does not: 300 gives 236, and 64 or less gives 0. The centre
    // still uses the full height.
    frame.DrawHeight = NonNegativePixels(h - kMenuRimHeight);
    frame.CenterY = NonNegativePixels(sh * top + h * 0.5);
  }
  if (HasAlign(align, maBottom)) {
    frame.DrawHeight = NonNegativePixels(h - kMenuRimHeight);
    frame.CenterY = NonNegativePixels(sh * bottom - h * 0.5);
  }
  if (HasAlign(align, maHorizCenter)) {
    frame.DrawWidth = NonNegativePixels(w);
    frame.CenterX = NonNegativePixels(middleX);
  }
  if (HasAlign(align, maVertCenter)) {
    frame.DrawHeight = NonNegativePixels(h - kMenuRimHeight);
    frame.CenterY = NonNegativePixels(middleY);
  }
  // Stretching ignores Width and spans the edges; Right below Left gives width 0.
  if (HasAlign(align, maHorizStretch)) {
    frame.DrawWidth = NonNegativePixels((right - left) * sw);
    frame.CenterX = NonNegativePixels(middleX);
  }
  if (HasAlign(align, maVertStretch)) {
    frame.DrawHeight = NonNegativePixels((bottom - top) * sh - kMenuRimHeight);
    frame.CenterY = NonNegativePixels(middleY);
  }
  return frame;
}

}  // namespace kvr
