// The particle sprite sheets (tyre smoke and nitro flame: 4 x 4 frames of 64 pixels, additive,
// brightness is opacity) and the tileable water picture.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <glm/geometric.hpp>

#include "common/content_output.h"
#include "common/noise.h"
#include "common/picture.h"
#include "common/random.h"
#include "data_gen/gen_data.h"

namespace kvr::content {
namespace {

constexpr int kFrame = 64;
constexpr int kGrid = 4;  // frames across and down; FX.ini's NumOfFrames is kGrid * kGrid - 1

// A sheet of kGrid x kGrid frames; frame(i, t, x, y) gives the colour at pixel (x, y) of frame
// i, t = i / (frames - 1), x and y in -1..1 from the frame's centre.
Image Sheet(const std::function<Colour(int, float, float, float)>& frame) {
  Image image(kFrame * kGrid, kFrame * kGrid, glm::u8vec4(0, 0, 0, 255));
  const int frames = kGrid * kGrid;
  for (int i = 0; i < frames; ++i) {
    const int ox = (i % kGrid) * kFrame;
    const int oy = (i / kGrid) * kFrame;
    const float t = static_cast<float>(i) / static_cast<float>(frames - 1);
    for (int y = 0; y < kFrame; ++y) {
      for (int x = 0; x < kFrame; ++x) {
        const float fx = (static_cast<float>(x) + 0.5f) / kFrame * 2.0f - 1.0f;
        const float fy = (static_cast<float>(y) + 0.5f) / kFrame * 2.0f - 1.0f;
        image.SetPixel(ox + x, oy + y, ToPixel(frame(i, t, fx, fy)));
      }
    }
  }
  return image;
}

// Tyre dust: a soft puff of dry earth that swells and thins out; fully black at the frame's rim.
// It is added to what lies behind it (its brightness is its opacity), so it stays dim and warm:
// a pale grey puff at full strength would wash the grass out into a light green cloud.
Image SmokeSheet() {
  return Sheet([](int i, float t, float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float size = 0.5f + 0.4f * t;
    const float billow = FractalNoise(x * 3.0f + static_cast<float>(i) * 0.37f, y * 3.0f, 77, 3);
    const float edge = std::clamp((size - r + (billow - 0.5f) * 0.35f) / 0.35f, 0.0f, 1.0f);
    const float density = edge * (0.62f - 0.42f * t) * (0.7f + 0.6f * billow);
    const float fade = std::clamp((0.98f - r) / 0.1f, 0.0f, 1.0f);
    return Colour(glm::vec3(0.66f, 0.58f, 0.46f) * density * fade, 1.0f);
  });
}

// Nitro flame: a bright tongue, white-yellow at the root to deep orange, flickering frame by frame.
Image FlameSheet() {
  return Sheet([](int i, float, float x, float y) {
    const float flicker = ValueNoise1D(static_cast<float>(i) * 0.9f, 91);
    const float length = 0.6f + 0.35f * flicker;
    // The tongue points down the frame (the sprite turns anyway); widest near the top.
    const float along = (y + 0.7f) / (0.7f + length);
    if (along < 0.0f || along > 1.0f) return Colour(0, 0, 0, 1);
    const float width =
        0.5f * std::sin(std::min(along, 1.0f) * std::numbers::pi_v<float>) * (1.0f - 0.5f * along) + 0.05f;
    const float wobble = (FractalNoise(x * 4.0f, y * 4.0f - static_cast<float>(i) * 0.7f, 19, 2) - 0.5f) * 0.25f;
    const float inside = std::clamp((width - std::abs(x + wobble)) / std::max(width, 0.05f), 0.0f, 1.0f);
    const float heat = inside * (1.0f - along * 0.8f);
    const glm::vec3 colour = glm::mix(glm::vec3(0.9f, 0.25f, 0.02f), glm::vec3(1.0f, 0.95f, 0.7f),
                                      std::clamp(heat * 1.3f - 0.2f, 0.0f, 1.0f));
    const float fade = std::clamp((0.98f - std::max(std::abs(x), std::abs(y))) / 0.1f, 0.0f, 1.0f);
    return Colour(colour * std::clamp(heat * 1.6f, 0.0f, 1.0f) * fade, 1.0f);
  });
}

// water.jpg: blue with soft light ripples; every noise layer tiles across the edges.
Image Water() {
  constexpr int kSize = 256;
  Image image(kSize, kSize);
  Paint(image, [](float x, float y, const Colour&) {
    const float u = x / kSize * 4.0f, v = y / kSize * 4.0f;
    const float a = FractalNoise(u, v, 301, 4, 0.55f, 4);
    const float b = FractalNoise(u * 2.0f + 0.5f, v * 2.0f, 302, 3, 0.5f, 8);
    const float ripple = std::pow(1.0f - std::abs(a - b) * 2.0f, 6.0f);
    const glm::vec3 deep(0.08f, 0.28f, 0.45f), light(0.35f, 0.62f, 0.78f);
    return Colour(glm::mix(deep, light, a * 0.7f) + glm::vec3(0.35f, 0.4f, 0.4f) * ripple * 0.6f, 1.0f);
  });
  return image;
}

// GroundDetail.jpg: a fine grain about mid grey, specks and tufts of light and shade, that the
// renderer tiles over the ground near the camera (twice its colour multiplies the ground's, so mid
// grey leaves it as it is). Grey, so it suits grass, sand and rock alike; every layer tiles.
Image GroundDetail() {
  constexpr int kSize = 256;
  Image image(kSize, kSize);
  Paint(image, [](float x, float y, const Colour&) {
    const float u = x / kSize, v = y / kSize;
    const float specks = FractalNoise(u * 64.0f, v * 64.0f, 411, 2, 0.5f, 64);
    const float tufts = FractalNoise(u * 16.0f, v * 16.0f, 412, 3, 0.5f, 16);
    const float grey = 0.5f + (specks - 0.5f) * 0.55f + (tufts - 0.5f) * 0.3f;
    return Colour(glm::vec3(std::clamp(grey, 0.2f, 0.8f)), 1.0f);
  });
  return image;
}

}  // namespace

void WriteEffectPictures(ContentOutput& out) {
  out.Jpeg("data/GroundDetail.jpg", GroundDetail(), 88);
  out.Bmp("data/Smoke.bmp", SmokeSheet());
  out.Bmp("data/Flame.bmp", FlameSheet());
  out.Jpeg("data/water.jpg", Water(), 90);
}

}  // namespace kvr::content
