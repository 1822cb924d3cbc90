// The flag pictures of flags/: invented flags of stripes, crosses and emblems, gently waving,
// on black, which the game shows as transparent.
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "common/content_output.h"
#include "common/picture.h"
#include "data_gen/gen_data.h"

namespace kvr::content {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;
// The cloth's rectangle inside the picture; the black margin shows the wave.
constexpr float kLeft = 3, kRight = 61, kTop = 4, kBottom = 36;

// A flag design: the colour at (u, v) of the cloth, both 0..1 from the top-left. Never pure
// black: that is the transparent margin.
using Design = std::function<Colour(float u, float v)>;

Colour HorizontalStripes(float v, std::initializer_list<Colour> colours) {
  const int n = static_cast<int>(colours.size());
  const int i = std::min(n - 1, static_cast<int>(v * static_cast<float>(n)));
  return *(colours.begin() + i);
}

Colour VerticalStripes(float u, std::initializer_list<Colour> colours) { return HorizontalStripes(u, colours); }

struct Flag {
  const char* file;
  Design design;
};

Image Draw(const Design& design) {
  Image image(kWidth, kHeight, glm::u8vec4(0, 0, 0, 255));
  // Supersampled so the waving edge is smooth: 4 x 4 samples a pixel.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      glm::vec3 sum(0.0f);
      float covered = 0.0f;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
          const float u = (px - kLeft) / (kRight - kLeft);
          // The cloth waves more away from the pole (u = 0).
          const float wave = std::sin(u * 2.0f * std::numbers::pi_v<float> * 1.2f) * 2.2f * u;
          const float v = (py - kTop - wave) / (kBottom - kTop);
          if (u < 0 || u > 1 || v < 0 || v > 1) continue;
          // Light and shade of the folds.
          const float light = 0.85f + 0.2f * std::cos(u * 2.0f * std::numbers::pi_v<float> * 1.2f);
          sum += glm::vec3(design(u, v)) * light;
          covered += 1.0f;
        }
      }
      if (covered <= 0.0f) continue;
      // Edge pixels blend toward black but stay above it so they are not cut out.
      glm::vec3 colour = sum / 16.0f;
      colour = glm::max(colour, glm::vec3(0.04f));
      image.SetPixel(x, y, ToPixel(Colour(colour, 1.0f)));
    }
  }
  return image;
}

}  // namespace

void WriteFlags(ContentOutput& out) {
  const Colour red = Rgb(206, 32, 40), white = Rgb(245, 245, 245), blue = Rgb(30, 60, 160), green = Rgb(20, 140, 70),
               yellow = Rgb(250, 205, 30), orange = Rgb(245, 130, 30), sky = Rgb(90, 170, 230), dark = Rgb(30, 30, 30),
               maroon = Rgb(130, 20, 40), teal = Rgb(20, 130, 140);
  // Invented flags; none copies a real country's.
  const Flag flags[] = {
      {"Alvaria.bmp", [=](float, float v) { return HorizontalStripes(v, {teal, white, orange}); }},
      {"Brenna.bmp", [=](float u, float) { return VerticalStripes(u, {sky, yellow, sky}); }},
      {"Corvinia.bmp", [=](float u, float v) {
         // A yellow cross, off-centre toward the pole, on maroon.
         return (std::abs(u - 0.36f) < 0.08f || std::abs(v - 0.5f) < 0.12f) ? yellow : maroon;
       }},
      {"Dunmark.bmp", [=](float u, float v) {
         // An orange wedge from the pole over sky above green.
         if (u < 0.5f * (1.0f - std::abs(v - 0.5f) * 2.0f)) return orange;
         return v < 0.5f ? sky : green;
       }},
      {"Estavia.bmp", [=](float u, float v) {
         // A yellow sun on sky blue over a green foot.
         const float d = glm::length(glm::vec2((u - 0.5f) * 1.6f, v - 0.45f));
         if (v > 0.8f) return green;
         return d < 0.22f ? yellow : sky;
       }},
      {"Fjarland.bmp", [=](float u, float v) {
         const bool wide = std::abs(u - 0.36f) < 0.1f || std::abs(v - 0.5f) < 0.15f;
         const bool thin = std::abs(u - 0.36f) < 0.05f || std::abs(v - 0.5f) < 0.075f;
         return wide ? (thin ? orange : white) : green;
       }},
      {"Galdor.bmp", [=](float, float v) { return HorizontalStripes(v, {red, dark, red, dark, red}); }},
      {"Hollmark.bmp", [=](float u, float v) {
         // A diagonal band from the lower hoist.
         return std::abs((1.0f - v) - u * 0.8f) < 0.16f ? yellow : blue;
       }},
      {"Istrana.bmp", [=](float u, float v) {
         const bool chequer = (static_cast<int>(u * 6.0f) + static_cast<int>(v * 4.0f)) % 2 == 0;
         return chequer ? maroon : white;
       }},
      {"Jarovia.bmp", [=](float u, float v) {
         // Teal and white stripes with a white diamond in a teal canton.
         if (u < 0.4f && v < 0.5f) {
           const float d = std::abs(u - 0.2f) * 1.6f + std::abs(v - 0.25f);
           return d < 0.16f ? white : teal;
         }
         return HorizontalStripes(v, {teal, white, teal, white, teal});
       }},
  };
  for (const Flag& flag : flags) out.Bmp(std::string("flags/") + flag.file, Draw(flag.design));
}

}  // namespace kvr::content
