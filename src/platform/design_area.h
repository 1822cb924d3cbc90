// The design area: where the screens made for an 800 x 600 picture stand on a screen of any size
// and shape. Menus, the loading curtain and the cursor are laid out in it and scale by its
// width / 800; the 3D view fills the whole screen around it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kvr {

struct DesignArea {
  int32_t Left = 0;  // pixels from the screen's top-left corner
  int32_t Top = 0;
  int32_t Width = 800;
  int32_t Height = 600;

  bool operator==(const DesignArea&) const = default;
};

// The largest 4:3 rectangle centred on a screen wider than 4:3. A screen no wider than that keeps
// its whole width and as much height as 5:4 allows: 1280 x 1024 lays out on all of itself, as it
// always has, and only a tall window is boxed.
constexpr DesignArea DesignAreaOf(int32_t screenWidth, int32_t screenHeight) {
  const int64_t w = std::max<int32_t>(screenWidth, 1);
  const int64_t h = std::max<int32_t>(screenHeight, 1);
  const int64_t width = std::min(w, h * 4 / 3);
  const int64_t height = width < w ? width * 3 / 4 : std::min(h, width * 5 / 4);
  return DesignArea{static_cast<int32_t>((w - width) / 2), static_cast<int32_t>((h - height) / 2),
                    static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace kvr
