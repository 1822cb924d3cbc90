// Where the 4:3 design stands on screens of every shape.
#include "platform/design_area.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(DesignArea, TheLargest4By3RectangleCentredOnTheScreen) {
  struct Case {
    int width, height;
    DesignArea area;
  };
  const Case cases[] = {
      // The four sizes lay out on the whole screen, as they always have.
      {800, 600, {0, 0, 800, 600}},
      {1024, 768, {0, 0, 1024, 768}},
      {1280, 1024, {0, 0, 1280, 1024}},
      {1600, 1200, {0, 0, 1600, 1200}},
      // Wider screens: boxed at the sides.
      {1280, 720, {160, 0, 960, 720}},
      {1366, 768, {171, 0, 1024, 768}},
      {1600, 900, {200, 0, 1200, 900}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1920, 1200, {160, 0, 1600, 1200}},
      {2560, 1440, {320, 0, 1920, 1440}},
      {3840, 2160, {480, 0, 2880, 2160}},
      {801, 600, {0, 0, 800, 600}},
      // Taller than 5:4: boxed above and below.
      {800, 1000, {0, 0, 800, 1000}},
      {800, 1600, {0, 300, 800, 1000}},
      // A window squeezed to nothing still has an area to lay out in.
      {0, 0, {0, 0, 1, 1}},
      {-5, 600, {0, 299, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesignAreaOf(c.width, c.height), c.area) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace kvr
