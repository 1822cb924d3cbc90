// How a two-player race splits screens of every shape.
#include "platform/split_screen.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(SplitScreen, AboveEachOtherUpTo16By10AndSideBySideOnAWiderScreen) {
  struct Case {
    int width, height;
    ScreenRect first, second;
  };
  const Case cases[] = {
      {800, 600, {0, 0, 800, 300}, {0, 300, 800, 300}},
      {1280, 1024, {0, 0, 1280, 512}, {0, 512, 1280, 512}},
      {1680, 1050, {0, 0, 1680, 525}, {0, 525, 1680, 525}},  // 16:10 itself
      {1681, 1050, {0, 0, 840, 1050}, {840, 0, 841, 1050}},  // just wider; the odd pixel to the second
      {1920, 1080, {0, 0, 960, 1080}, {960, 0, 960, 1080}},
      {801, 601, {0, 0, 801, 300}, {0, 300, 801, 301}},
      // A window squeezed to nothing still has two views to draw.
      {0, 0, {0, 0, 2, 1}, {0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    const auto views = SplitScreenViews(c.width, c.height);
    EXPECT_EQ(views[0], c.first) << c.width << "x" << c.height;
    EXPECT_EQ(views[1], c.second) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace kvr
