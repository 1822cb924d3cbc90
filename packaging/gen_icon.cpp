// gen_icon: draws KVR's icon, a red car seen from behind on a road under the finish flag, as
// PNG files of the icon theme's sizes: OUT/<n>x<n>/apps/kvr.png. Each size is drawn from the
// shapes themselves, so small icons stay sharp.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "common/content_output.h"
#include "common/picture.h"

namespace kvr::content {
namespace {

// The icon is designed on a 128-unit square; Icon scales every coordinate to the picture.
class Icon {
 public:
  // A 64-pixel picture gives a scale of 0.5, so the design's centre (64, 64) lands on pixel
  // position (32, 32).
  explicit Icon(int size) : image_(size, size), scale_(static_cast<float>(size) / 128.0f) {}

  glm::vec2 P(float x, float y) const { return {x * scale_, y * scale_}; }
  float L(float length) const { return length * scale_; }
  Image& Picture() { return image_; }

  // Takes the points by value because it scales them in place before filling.
  void Polygon(std::vector<glm::vec2> points, const Colour& colour) {
    for (glm::vec2& p : points) p = P(p.x, p.y);
    FillPolygon(image_, points, colour);
  }
  void Rect(float x, float y, float w, float h, const Colour& colour) {
    FillRect(image_, P(x, y), P(x + w, y + h), colour);
  }
  void Rounded(float x, float y, float w, float h, float r, const Colour& colour) {
    FillRoundedRect(image_, P(x, y), P(x + w, y + h), L(r), colour);
  }

 private:
  Image image_;
  float scale_;
};

// Blends linearly: t = 0 gives a, t = 1 gives b. Nothing clamps t, so callers keep it within 0 to
// 1.
Colour Mix(const Colour& a, const Colour& b, float t) { return a + (b - a) * t; }

constexpr float kHorizon = 58.0f;

void DrawLandscape(Icon& icon) {
  // The shading below works in picture pixels, so the horizon is scaled here, while the polygons
  // take kHorizon in design units and scale it themselves.
  const float horizon = icon.L(kHorizon);
  const float size = static_cast<float>(icon.Picture().width);
  Paint(icon.Picture(), [&](float, float y, const Colour&) {
    if (y < horizon) return Mix(Rgb(47, 127, 208), Rgb(169, 216, 251), y / horizon);
    return Mix(Rgb(74, 165, 68), Rgb(45, 122, 42), (y - horizon) / (size - horizon));
  });
  // The road ends at 132, past the 128-unit square, so its lower edge lies outside the picture.
  icon.Polygon({{56, kHorizon}, {72, kHorizon}, {128, 132}, {0, 132}}, Rgb(93, 96, 102));
  const Colour line = Rgb(242, 242, 242);
  icon.Polygon({{56, kHorizon}, {58, kHorizon}, {10, 132}, {0, 132}}, line);
  icon.Polygon({{70, kHorizon}, {72, kHorizon}, {128, 132}, {118, 132}}, line);
  // The centre dashes grow towards the viewer: the far one is 6 units long and at most 2 wide, the
  // near one 10 long and at most 3.6 wide.
  icon.Polygon({{63.4f, 62}, {64.6f, 62}, {65, 68}, {63, 68}}, line);
  icon.Polygon({{62.8f, 73}, {65.2f, 73}, {65.8f, 83}, {62.2f, 83}}, line);
}

void DrawFlag(Icon& icon) {
  icon.Rect(93, 12, 2.5f, 38, Rgb(59, 59, 59));
  const float cell = 3.6f;
  icon.Rect(95.5f, 12, cell * 6, cell * 4, Rgb(255, 255, 255));
  for (int row = 0; row < 4; ++row) {
    // Starting at row % 2 shifts the dark cells by one in odd rows: row 0 fills columns 0, 2 and
    // 4, row 1 fills 1, 3 and 5.
    for (int column = row % 2; column < 6; column += 2) {
      icon.Rect(95.5f + cell * static_cast<float>(column), 12 + cell * static_cast<float>(row), cell,
                cell, Rgb(30, 30, 30));
    }
  }
}

void DrawCar(Icon& icon) {
  const Colour tyre = Rgb(21, 21, 21);
  // Later shapes cover earlier ones, so the tyres come first: body and bumper hide them down to
  // 107, and the 9 units to 116 stay visible.
  icon.Rounded(26, 94, 16, 22, 3, tyre);
  icon.Rounded(86, 94, 16, 22, 3, tyre);
  // Cabin and rear window.
  icon.Polygon({{40, 60}, {88, 60}, {97, 79}, {31, 79}}, Rgb(170, 26, 26));
  icon.Polygon({{44, 64}, {84, 64}, {90, 77}, {38, 77}}, Rgb(150, 204, 238));
  icon.Polygon({{46, 65}, {58, 65}, {49, 76}, {41, 76}}, Rgb(214, 236, 252));
  // Body, lighter above.
  icon.Rounded(21, 75, 86, 30, 8, Rgb(176, 26, 24));
  icon.Rounded(23, 76, 82, 14, 6, Rgb(232, 66, 52));
  // Lights, plate, bumper.
  icon.Rounded(27, 83, 17, 7, 2, Rgb(255, 207, 58));
  icon.Rounded(84, 83, 17, 7, 2, Rgb(255, 207, 58));
  // The orange covers the outer 8 units of each 17-unit yellow light, so it has to be drawn after
  // it.
  icon.Rounded(27, 83, 8, 7, 2, Rgb(255, 100, 30));
  icon.Rounded(93, 83, 8, 7, 2, Rgb(255, 100, 30));
  // One unit larger than the white plate on each side, which leaves a dark frame around it.
  icon.Rounded(51, 86, 26, 10, 1.5f, Rgb(51, 51, 51));
  icon.Rounded(52, 87, 24, 8, 1, Rgb(247, 247, 247));
  icon.Rounded(23, 100, 82, 7, 3, Rgb(42, 42, 42));
}

// Everything outside the rounded tile becomes transparent.
void CutTile(Icon& icon) {
  const glm::vec2 centre = icon.P(64, 64);
  const glm::vec2 half = icon.P(60, 60);
  const float radius = icon.L(22);
  Paint(icon.Picture(), [&](float x, float y, const Colour& old) {
    // Signed distance to the edge of a rounded square, negative inside. At size 128 the point
    // (124, 64) gives q = (22, -38), so the distance is 22 + 0 - 22 = 0, right on the edge.
    const glm::vec2 q = glm::abs(glm::vec2(x, y) - centre) - half + radius;
    const float distance =
        glm::length(glm::max(q, glm::vec2(0))) + std::fmin(std::fmax(q.x, q.y), 0.0f) - radius;
    Colour cut = old;
    // The distance is in pixels, so the edge fades over one pixel at each icon size: -0.5 keeps
    // the alpha, 0 halves it and 0.5 clears it.
    cut.a *= std::fmin(std::fmax(0.5f - distance, 0.0f), 1.0f);
    return cut;
  });
}

Image DrawIcon(int size) {
  Icon icon(size);
  DrawLandscape(icon);
  // The cut scales the alpha of whatever is already painted, so it comes after the landscape but
  // before the flag and the car, which it must not touch.
  CutTile(icon);
  DrawFlag(icon);
  DrawCar(icon);
  // Picture returns a reference to a member, so without the move the whole image would be copied.
  return std::move(icon.Picture());
}

}  // namespace
}  // namespace kvr::content

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: gen_icon --out FOLDER SIZE...\n");
    return 2;
  }
  try {
    kvr::content::ContentOutput out(argv[2]);
    for (int i = 3; i < argc; ++i) {
      // Text that is no number reads as 0 and fails the range check with the sizes that are too
      // small.
      const int size = std::atoi(argv[i]);
      if (size < 16 || size > 1024) {
        std::fprintf(stderr, "gen_icon: %s is not a size from 16 to 1024\n", argv[i]);
        return 2;
      }
      const std::string side = std::to_string(size);
      out.Png(side + "x" + side + "/apps/kvr.png", kvr::content::DrawIcon(size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
