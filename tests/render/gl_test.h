// A fixture with a GL context (an SDL window on the offscreen driver) and a renderer, and the
// pictures and colour checks the render tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/clock.h"
#include "platform/image.h"
#include "platform/window.h"
#include "render/renderer.h"

namespace kvr::test {

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headless: SDL's offscreen driver gives an EGL context with no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.title = "KVR render test";
    options.width = 64;
    options.height = 64;
    try {
      window_ = std::make_unique<Window>(options);
    } catch (const WindowError& error) {
      GTEST_SKIP() << "no OpenGL context here: " << error.what();
    }
    renderer_ = std::make_unique<TRenderer>(clock_);
  }

  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  ManualClock clock_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<TRenderer> renderer_;
};

// Whether two colours are within tolerance on each of red, green and blue.
inline ::testing::AssertionResult ColourNear(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(static_cast<int>(actual[c]) - static_cast<int>(expected[c])) > tolerance) {
      return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                           << int(actual.b) << ") is not within " << tolerance << " of ("
                                           << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
                                           << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline glm::u8vec4 Bytes(const glm::vec4& colour) {
  return glm::u8vec4(glm::clamp(glm::round(colour * 255.0f), glm::vec4(0.0f), glm::vec4(255.0f)));
}

inline int Brightness(glm::u8vec4 colour) { return colour.r + colour.g + colour.b; }

// A checkerboard of cells x cells squares, a in the top-left one.
inline std::shared_ptr<const Image> Checkerboard(int size, int cells, glm::u8vec4 a, glm::u8vec4 b) {
  auto image = std::make_shared<Image>(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) image->SetPixel(x, y, ((x * cells / size + y * cells / size) % 2 == 0) ? a : b);
  }
  return image;
}

// One colour all over.
inline std::shared_ptr<const Image> Solid(int size, glm::u8vec4 colour) {
  return std::make_shared<Image>(size, size, colour);
}

}  // namespace kvr::test
