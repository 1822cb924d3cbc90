// The shell's and the menus' pictures: the loading screen, the two cursors, the race HUD's gauge
// and arrow, and the four frame skins of the menus.
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "common/noise.h"
#include "common/picture.h"
#include "common/random.h"
#include "data_gen/gen_data.h"
#include "platform/font.h"

namespace kvr::content {
namespace {

// Loading.jpg: a sunny road through green hills under the big title.
Image LoadingScreen() {
  Image image(800, 600);
  Paint(image, [](float, float y, const Colour&) {
    const float t = y / 600.0f;
    return glm::mix(Rgb(70, 130, 215), Rgb(250, 200, 140), std::min(1.0f, t / 0.55f));
  });
  FillCircle(image, {610, 250}, 60, Rgb(255, 236, 170, 200));
  FillCircle(image, {610, 250}, 44, Rgb(255, 248, 220));
  // Clouds.
  ContentRandom random("loading/clouds");
  for (int i = 0; i < 9; ++i) {
    const glm::vec2 c(random.Range(0, 800), random.Range(40, 220));
    for (int k = 0; k < 5; ++k) {
      FillEllipse(image, c + glm::vec2(random.Range(-50, 50), random.Range(-10, 10)),
                  {random.Range(30, 60), random.Range(14, 22)}, Rgb(255, 255, 255, 150));
    }
  }
  // Three rows of hills, far and pale to near and green.
  const Colour hills[3] = {Rgb(120, 160, 150), Rgb(70, 140, 70), Rgb(50, 115, 45)};
  for (int row = 0; row < 3; ++row) {
    std::vector<glm::vec2> outline;
    const float base = 330.0f + 45.0f * static_cast<float>(row);
    for (int x = 0; x <= 800; x += 10) {
      const float n = ValueNoise1D(static_cast<float>(x) / (160.0f - 30.0f * row), static_cast<uint32_t>(row + 5));
      outline.emplace_back(static_cast<float>(x), base - 90.0f * n + 20.0f * row);
    }
    outline.emplace_back(800, 600);
    outline.emplace_back(0, 600);
    FillPolygon(image, outline, hills[row]);
  }
  // The road from the horizon to the viewer, with its centre line.
  FillPolygon(image, {{385, 410}, {415, 410}, {700, 600}, {100, 600}}, Rgb(70, 70, 76));
  FillPolygon(image, {{388, 410}, {392, 410}, {190, 600}, {150, 600}}, Rgb(235, 235, 235));
  FillPolygon(image, {{408, 410}, {412, 410}, {650, 600}, {610, 600}}, Rgb(235, 235, 235));
  for (int i = 0; i < 7; ++i) {
    const float t0 = std::pow(static_cast<float>(i) / 7.0f, 1.8f), t1 = std::pow((i + 0.5f) / 7.0f, 1.8f);
    const float y0 = 410 + 190 * t0, y1 = 410 + 190 * t1;
    const float w0 = 1 + 10 * t0, w1 = 1 + 10 * t1;
    FillPolygon(image, {{400 - w0, y0}, {400 + w0, y0}, {400 + w1, y1}, {400 - w1, y1}}, Rgb(250, 210, 60));
  }
  AddNoise(image, 0.08f, 6.0f, static_cast<uint32_t>(SeedFromName("loading/grain")), 2);
  // Title.
  const Font big(FindFontFile("DejaVu Sans", true), 150);
  const FontAtlas title = big.BuildAtlas();
  const float width = TextWidth(title, "KVR", 1.0f);
  const glm::vec2 at(400 - width * 0.5f, 70);
  for (int dx = -6; dx <= 6; dx += 2) {
    for (int dy = -6; dy <= 6; dy += 2) {
      StampText(image, title, "KVR", at + glm::vec2(dx + 5, dy + 7), 1.0f, Rgb(20, 20, 40, 90));
    }
  }
  StampText(image, title, "KVR", at, 1.0f, Rgb(255, 214, 40));
  StampText(image, title, "KVR", at + glm::vec2(0, -4), 1.0f, Rgb(255, 250, 200, 70));
  const Font small(FindFontFile("DejaVu Sans", true), 30);
  const FontAtlas subtitle = small.BuildAtlas();
  const std::string line = "ARCADE RACING";
  const float lineWidth = TextWidth(subtitle, line, 1.0f);
  StampText(image, subtitle, line, {400 - lineWidth * 0.5f + 2, 262}, 1.0f, Rgb(20, 20, 40, 160));
  StampText(image, subtitle, line, {400 - lineWidth * 0.5f, 260}, 1.0f, Rgb(255, 255, 255));
  return image;
}

// A cursor: an arrow whose tip is the picture's centre (the hot spot) on black, which the
// shell shows as transparent. The outline is dark grey, never pure black.
Image Cursor(bool select) {
  constexpr int kSize = 64;
  Image image(kSize, kSize, glm::u8vec4(0, 0, 0, 255));
  const glm::vec2 tip(32, 32);
  // The arrow fills the quarter below and right of its tip.
  std::vector<glm::vec2> arrow = {{0, 0}, {0, 27}, {6.5f, 20.5f}, {12, 30.5f}, {16.5f, 28.5f}, {11, 18}, {20, 18}};
  for (glm::vec2& p : arrow) p += tip + glm::vec2(1.0f, 0.5f);
  if (select) {
    DrawRing(image, tip, 9, 3, Rgb(255, 180, 30));
    DrawRing(image, tip, 9, 1, Rgb(255, 240, 150));
  }
  DrawPolyline(image, arrow, 3.0f, Rgb(40, 40, 40), true);
  FillPolygon(image, arrow, select ? Rgb(255, 200, 40) : Rgb(250, 250, 250));
  // Nothing but the background may be pure black.
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const glm::u8vec4 p = image.Pixel(x, y);
      if (p.r + p.g + p.b > 0 && p.r < 8 && p.g < 8 && p.b < 8) image.SetPixel(x, y, {8, 8, 8, 255});
    }
  }
  return image;
}

// HUDhud.bmp: a round gauge; brightness is opacity, the corners black.
Image HudGauge() {
  constexpr int kSize = 128;
  Image image(kSize, kSize, glm::u8vec4(0, 0, 0, 255));
  const glm::vec2 c(64, 64);
  FillCircle(image, c, 60, Rgb(60, 70, 80));
  FillCircle(image, c, 54, Rgb(30, 36, 44));
  DrawRing(image, c, 58, 4, Rgb(220, 230, 240));
  DrawRing(image, c, 52, 1.5f, Rgb(120, 140, 160));
  for (int i = 0; i < 36; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 36.0f;
    const glm::vec2 d(std::sin(a), -std::cos(a));
    const bool major = i % 9 == 0;
    DrawLine(image, c + d * (major ? 38.0f : 44.0f), c + d * 50.0f, major ? 3.0f : 1.5f,
             major ? Rgb(240, 240, 240) : Rgb(150, 160, 170));
  }
  FillCircle(image, c, 5, Rgb(150, 160, 170));
  return image;
}

// arrow.bmp: white arrow pointing up (straight ahead) on black; brightness is opacity.
Image HudArrow() {
  constexpr int kSize = 128;
  Image image(kSize, kSize, glm::u8vec4(0, 0, 0, 255));
  const std::vector<glm::vec2> arrow = {{64, 14}, {100, 58}, {78, 58}, {78, 108}, {50, 108}, {50, 58}, {28, 58}};
  FillPolygon(image, arrow, Rgb(255, 255, 255));
  DrawPolyline(image, arrow, 2.0f, Rgb(150, 150, 150), true);
  return image;
}

// The frame skins: pieces of a menu frame where brightness is opacity. The plane (the panel,
// stretched to the frame) carries its own left and right rims; the corners (32 x 32) and the
// top and bottom edges (stretched sideways, 32 high) sit above and below it.
struct SkinStyle {
  Colour panelTop, panelBottom;  // the panel's fill, dimmer is more see-through
  Colour rim;                    // the frame line
  Colour glow;                   // a soft halo inside the rim
  float radius;                  // corner rounding, pixels of the 32-pixel corner
  float rimWidth;                // pixels
  int pattern;                   // 0 plain, 1 chequered strip, 2 rivets, 3 soft glow
};

const SkinStyle kSkins[4] = {
    {Rgb(70, 112, 190), Rgb(38, 62, 120), Rgb(160, 220, 255), Rgb(90, 150, 230, 140), 26, 3.0f, 0},
    {Rgb(170, 50, 45), Rgb(100, 26, 24), Rgb(255, 210, 80), Rgb(230, 110, 60, 140), 10, 3.0f, 1},
    {Rgb(84, 87, 92), Rgb(48, 50, 54), Rgb(225, 228, 232), Rgb(150, 150, 160, 140), 4, 4.0f, 2},
    {Rgb(120, 80, 32), Rgb(64, 42, 16), Rgb(255, 200, 110), Rgb(255, 160, 70, 150), 30, 2.5f, 3},
};

// The panel's colour at a height fraction t (0 top .. 1 bottom) of the whole frame.
Colour PanelColour(const SkinStyle& s, float t) { return glm::mix(s.panelTop, s.panelBottom, std::clamp(t, 0.0f, 1.0f)); }

// Signed distance to the frame line (the middle of the rim) in a top-left corner piece: along
// y = h toward the right, along x = h downward, joined by an arc of radius r.
float CornerDistance(glm::vec2 p, float h, float r) {
  const glm::vec2 a(h + r, h + r);
  if (p.x < a.x && p.y < a.y) return glm::length(p - a) - r;
  return std::max(h - p.x, h - p.y);
}

// A corner piece: the rounded rim from the edge above the panel down into its side. `right`
// and `bottom` mirror it.
Image SkinCorner(const SkinStyle& s, bool right, bool bottom) {
  // Drawn as the top-left corner, mirrored when copied out.
  Image tl(32, 32, glm::u8vec4(0, 0, 0, 255));
  const float h = s.rimWidth * 0.5f;
  const float r = std::clamp(s.radius, 1.0f, 32.0f - h);
  FillDistance(tl, {0, 0}, {32, 32}, [&](glm::vec2 p) { return CornerDistance(p, h, r); },
               PanelColour(s, bottom ? 1.0f : 0.0f));
  // The glow lies inside the rim only, as on the plane and the edges.
  FillDistance(tl, {0, 0}, {32, 32}, [&](glm::vec2 p) {
    const float d = CornerDistance(p, h, r);
    return std::max(d, -(d + s.rimWidth + 3.0f));
  }, s.glow);
  FillDistance(tl, {0, 0}, {32, 32}, [&](glm::vec2 p) { return std::abs(CornerDistance(p, h, r)) - h; }, s.rim);
  if (s.pattern == 2) FillCircle(tl, {16, 16}, 3, s.rim);
  Image image(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) image.SetPixel(right ? 31 - x : x, bottom ? 31 - y : y, tl.Pixel(x, y));
  }
  return image;
}

// The top or bottom edge: the rim line along its outer side over the panel colour.
Image SkinEdge(const SkinStyle& s, bool bottom) {
  Image top(64, 32, glm::u8vec4(0, 0, 0, 255));
  FillRect(top, {0, s.rimWidth * 0.5f}, {64, 32}, PanelColour(s, bottom ? 1.0f : 0.0f));
  FillRect(top, {0, 0}, {64, s.rimWidth + 3.0f}, s.glow);
  FillRect(top, {0, 0}, {64, s.rimWidth}, s.rim);
  if (s.pattern == 1 && !bottom) {
    // A chequered strip under the rim: 8 squares across, two rows.
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 2; ++j) {
        const bool light = (i + j) % 2 == 0;
        FillRect(top, {i * 8.0f, 10.0f + j * 8.0f}, {i * 8.0f + 8, 18.0f + j * 8.0f},
                 light ? Rgb(235, 235, 235) : Rgb(40, 40, 40));
      }
    }
  }
  if (s.pattern == 2) {
    FillCircle(top, {16, 14}, 3, s.rim);
    FillCircle(top, {48, 14}, 3, s.rim);
  }
  if (!bottom) return top;
  Image flipped(64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) flipped.SetPixel(x, 31 - y, top.Pixel(x, y));
  }
  return flipped;
}

// The plane: the panel with thin side rims (it is stretched to the frame's size).
Image SkinPlane(const SkinStyle& s, uint32_t seed) {
  Image image(512, 256);
  Paint(image, [&](float, float y, const Colour&) { return PanelColour(s, y / 256.0f); });
  if (s.pattern == 3) RadialGradient(image, {256, 128}, 300, Rgb(255, 170, 80, 60), Rgb(255, 170, 80, 0));
  AddNoise(image, 0.12f, 20.0f, seed, 3);
  FillRect(image, {0, 0}, {s.rimWidth + 3.0f, 256}, s.glow);
  FillRect(image, {512 - s.rimWidth - 3.0f, 0}, {512, 256}, s.glow);
  FillRect(image, {0, 0}, {s.rimWidth, 256}, s.rim);
  FillRect(image, {512 - s.rimWidth, 0}, {512, 256}, s.rim);
  return image;
}

}  // namespace

void WriteInterfacePictures(ContentOutput& out) {
  out.Jpeg("data/Loading.jpg", LoadingScreen(), 90);
  out.Bmp("data/arrowCUR.bmp", Cursor(false));
  out.Bmp("data/selectCUR.bmp", Cursor(true));
  out.Bmp("data/HUDhud.bmp", HudGauge());
  out.Bmp("data/arrow.bmp", HudArrow());
  for (int n = 0; n < 4; ++n) {
    const SkinStyle& s = kSkins[n];
    const std::string prefix = "data/Layout" + std::to_string(n);
    out.Bmp(prefix + "TL.bmp", SkinCorner(s, false, false));
    out.Bmp(prefix + "TR.bmp", SkinCorner(s, true, false));
    out.Bmp(prefix + "BL.bmp", SkinCorner(s, false, true));
    out.Bmp(prefix + "BR.bmp", SkinCorner(s, true, true));
    out.Bmp(prefix + "T.bmp", SkinEdge(s, false));
    out.Bmp(prefix + "B.bmp", SkinEdge(s, true));
    out.Bmp(prefix + "Plane.bmp", SkinPlane(s, static_cast<uint32_t>(SeedFromName(prefix))));
  }
}

}  // namespace kvr::content
