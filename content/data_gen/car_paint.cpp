// The painted textures of the cars: the body atlas (panels, stripes, windows, arches, lights and
// the racing number) and the wheel picture (tread, rim and inner face).
#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "common/noise.h"
#include "common/picture.h"
#include "common/random.h"
#include "data_gen/car_atlas.h"
#include "platform/font.h"

namespace kvr::content {
namespace {

const Colour kGlass = Rgb(18, 24, 34);
const Colour kSill = Rgb(38, 38, 42);
const Colour kArch = Rgb(14, 14, 16);
const Colour kInterior = Rgb(34, 32, 30);
const Colour kRubber = Rgb(30, 30, 32);

// The car's outline box: the box projection's extents.
struct Bounds {
  glm::vec3 min, max;
};

// BodyUvMap and the painters both take their extents from here. If they used different boxes,
// painted details would slide away from the parts of the body they belong to. Width and length
// come from the spec, the height from the stations.
Bounds ShapeBounds(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  // The limits start reversed so that the first station replaces both; the shape needs at least
  // one station.
  float bottom = 1e9f, top = -1e9f;
  for (const Station& s : shape.Stations()) {
    bottom = std::min(bottom, s.bottom);
    top = std::max({top, s.roof, s.belt + 0.03f});
  }
  return {{-design.width * 0.5f, bottom, -design.length * 0.5f}, {design.width * 0.5f, top, design.length * 0.5f}};
}

// Pixel of a side view for car point (z, y): on the right side the nose is at the right.
glm::vec2 SidePixel(const PixelBox& box, const Bounds& b, bool right, float z, float y) {
  const float fz = (z - b.min.z) / (b.max.z - b.min.z);
  const float fy = (y - b.min.y) / (b.max.y - b.min.y);
  const float s = right ? 1.0f - fz : fz;
  // Picture y grows downwards and car y upwards, so the height is taken off y1: the lowest point
  // of the car lands on the box's bottom edge and the highest on y0.
  return {box.x0 + s * box.Width(), box.y1 - fy * box.Height()};
}

// Pixels per unit along z and y in a side view.
glm::vec2 SideScale(const PixelBox& box, const Bounds& b) {
  // The two scales generally differ, since the car is stretched to fill the box. A car 4 long and
  // 1.6 high gets 128 pixels a unit along z but 80 along y, so a circle on the car has to be
  // painted as an ellipse.
  return {box.Width() / (b.max.z - b.min.z), box.Height() / (b.max.y - b.min.y)};
}

// The car point (z, y) at a side-view pixel centre.
glm::vec2 SidePoint(const PixelBox& box, const Bounds& b, bool right, float px, float py) {
  // The inverse of SidePixel, including the mirroring of the right side; change the two together.
  float s = (px - box.x0) / box.Width();
  const float t = (box.y1 - py) / box.Height();
  if (right) s = 1.0f - s;
  return {b.min.z + s * (b.max.z - b.min.z), b.min.y + t * (b.max.y - b.min.y)};
}

// Fills every pixel of the box with shader(px, py).
void PaintBox(Image& image, const PixelBox& box, const std::function<Colour(float, float)>& shader) {
  // The far edges are excluded, so neighbouring boxes do not paint over each other. A box from 0
  // to 128 fills pixels 0 to 127, and the shader receives their centres, 0.5 to 127.5.
  for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y) {
    for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
      image.SetPixel(x, y, ToPixel(shader(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    }
  }
}

// Works in two passes: a shader colours each pixel from the car point behind it, then shapes are
// drawn on top at pixels found from car points. The order is the layering, so the arches cut into
// the stripe and the number covers what lies under it.
void PaintSide(Image& image, const CarShape& shape, const Bounds& b, bool right, const FontAtlas& font) {
  const CarSpec& design = shape.Spec();
  const PixelBox& box = right ? kRightSide : kLeftSide;
  const Colour paint = shape.Paint();
  const Colour accent = shape.Accent();
  const bool coupe = shape.Style() == CarStyle::Coupe;
  PaintBox(image, box, [&](float px, float py) {
    // Here p.x is the car's z and p.y its height.
    const glm::vec2 p = SidePoint(box, b, right, px, py);
    const Station s = shape.At(p.x);
    // Runs from 0 at the bottom edge to 1 at the belt, which shades the paint from 0.78 up to
    // 1.08. The 0.05 floor avoids dividing by zero where a section has no height.
    const float side = std::clamp((p.y - s.bottom) / std::max(s.belt - s.bottom, 0.05f), 0.0f, 1.0f);
    Colour c = Shade(paint, 0.78f + 0.3f * side);
    // A stripe along the flank at two thirds of the panel's height.
    const float stripe = s.bottom + (s.belt - s.bottom) * 0.62f;
    if (std::abs(p.y - stripe) < 0.045f) c = accent;
    // The dark edging is the 0.015 left on either side of the stripe. The tests below overrule it,
    // so the sill and the glass hide the stripe where they meet.
    if (std::abs(p.y - stripe) < 0.06f && std::abs(p.y - stripe) >= 0.045f) c = Shade(accent, 0.5f);
    if (p.y < s.bottom + 0.07f) c = kSill;
    if (coupe && p.x > shape.CabinStart() && p.x < shape.CabinEnd() && p.y > s.belt + 0.05f) {
      // Glass stops 0.05 short of the roof, leaving a painted strip along the top.
      c = p.y < s.roof - 0.05f ? kGlass : Shade(paint, 1.05f);
    }
    return c;
  });
  const glm::vec2 scale = SideScale(box, b);
  // Wheel arches: dark half-moons the wheels turn in.
  for (const float z : {-design.frontZ, design.rearZ}) {
    const float r = design.wheelRadius + 0.08f;
    // Separate radii for the two axes make the arch round on the car. A wheel radius of 0.35 gives
    // r = 0.43, which at 128 and 80 pixels a unit is about 55 by 34 pixels.
    FillEllipse(image, SidePixel(box, b, right, z, 0.0f), {r * scale.x, r * scale.y}, kArch);
    DrawRing(image, SidePixel(box, b, right, z, 0.0f), r * scale.x + 1.5f, 3.0f, Shade(paint, 0.55f));
  }
  // Door seams and a handle on the closed car.
  if (coupe) {
    for (const float z : {shape.CabinStart() + 0.05f, shape.CabinStart() + 1.15f}) {
      const Station s = shape.At(z);
      DrawLine(image, SidePixel(box, b, right, z, s.bottom + 0.08f), SidePixel(box, b, right, z, s.belt), 1.5f,
               Shade(paint, 0.45f));
    }
    const Station s = shape.At(shape.CabinStart() + 1.0f);
    // The handle sits 0.15 ahead of the rear seam. Its size is in pixels, so it does not scale
    // with the car.
    const glm::vec2 handle = SidePixel(box, b, right, shape.CabinStart() + 1.0f, s.belt - 0.08f);
    FillRoundedRect(image, handle - glm::vec2(7, 2), handle + glm::vec2(7, 2), 2, Rgb(200, 200, 205));
  }
  // Lamps at both ends.
  {
    // Belt heights are read slightly in from the ends of the body, close to where the lamps are
    // placed.
    const Station nose = shape.At(b.min.z + 0.1f);
    const Station tail = shape.At(b.max.z - 0.08f);
    const glm::vec2 front = SidePixel(box, b, right, b.min.z + 0.1f, nose.belt - 0.06f);
    const glm::vec2 back = SidePixel(box, b, right, b.max.z - 0.06f, tail.belt - 0.08f);
    FillEllipse(image, front, {8, 4}, Rgb(255, 196, 60));
    FillRoundedRect(image, back - glm::vec2(6, 5), back + glm::vec2(6, 5), 2, Rgb(200, 20, 20));
  }
  // The racing number on a white roundel, on the doors.
  {
    // On the coupe 0.6 is midway between the door seams at 0.05 and 1.15. The open cars put the
    // number just ahead of the seat, as smaller z is nearer the nose.
    const float z = shape.Style() == CarStyle::Coupe ? shape.CabinStart() + 0.6f : design.seat.z - 0.1f;
    const Station s = shape.At(z);
    const float y = s.bottom + (s.belt - s.bottom) * 0.42f;
    const glm::vec2 centre = SidePixel(box, b, right, z, y);
    // The roundel follows the panel's height but stops at 30 pixels. A panel 0.5 high at 80 pixels
    // a unit gives 0.5 * 0.34 * 80 = 13.6.
    const float radius = std::min((s.belt - s.bottom) * 0.34f * scale.y, 30.0f);
    FillCircle(image, centre, radius + 2.5f, Rgb(20, 20, 20));
    FillCircle(image, centre, radius, Rgb(248, 248, 240));
    const std::string number = std::to_string(shape.Number());
    // The line height becomes 1.35 radii, so a radius of 20 gives text 27 pixels high. Taking off
    // half the width and half the height below centres it. Each side picture shows the car from
    // outside, so the digits need no mirroring.
    const float textScale = radius * 1.35f / static_cast<float>(font.lineHeight);
    const float width = TextWidth(font, number, textScale);
    StampText(image, font, number,
              {centre.x - width * 0.5f, centre.y - static_cast<float>(font.lineHeight) * textScale * 0.5f}, textScale,
              Rgb(15, 15, 15));
  }
}

void PaintTop(Image& image, const CarShape& shape, const Bounds& b) {
  const PixelBox& box = kTopView;
  const Colour paint = shape.Paint();
  const Colour accent = shape.Accent();
  const bool coupe = shape.Style() == CarStyle::Coupe;
  PaintBox(image, box, [&](float px, float py) {
    const float fx = (px - box.x0) / box.Width();
    // This equals (py - y0) / height, so the nose lies at the top of the box and the tail at the
    // bottom.
    const float fz = 1.0f - (box.y1 - py) / box.Height();
    const float x = b.min.x + fx * (b.max.x - b.min.x);
    const float z = b.min.z + fz * (b.max.z - b.min.z);
    const Station s = shape.At(z);
    Colour c = Shade(paint, 1.05f);
    // Twin racing stripes from nose to tail.
    const float stripeX = std::abs(std::abs(x) - 0.16f);
    // Folding x twice yields both stripes from one test: they cover distances of 0.09 to 0.23 on
    // either side of the middle line.
    if (stripeX < 0.07f) c = accent;
    if (coupe) {
      // The painted bands reach 0.62 in from the cabin's ends, enough to lie under the patches
      // BuildWindow places between 0.05 and 0.6. Being set after the stripes, the glass interrupts
      // them.
      const bool windscreen = z > shape.CabinStart() && z < shape.CabinStart() + 0.62f;
      const bool rearWindow = z > shape.CabinEnd() - 0.62f && z < shape.CabinEnd();
      if ((windscreen || rearWindow) && std::abs(x) < s.roofHalfWidth * 0.9f) c = kGlass;
    } else if (z > shape.CockpitStart() && z < shape.CockpitEnd() && std::abs(x) < s.halfWidth * 0.78f) {
      // The opening takes 78% of the half width and its outer part becomes the rim: with a half
      // width of 0.8 the rim runs from 0.576 to 0.624.
      c = kInterior;
      // Padded rim of the cockpit opening.
      if (std::abs(x) > s.halfWidth * 0.72f || z < shape.CockpitStart() + 0.06f || z > shape.CockpitEnd() - 0.06f) {
        c = Rgb(20, 20, 20);
      }
    }
    return c;
  });
}

void PaintEnd(Image& image, const CarShape& shape, const Bounds& b, bool front) {
  const PixelBox& box = front ? kFrontView : kBackView;
  const Colour paint = shape.Paint();
  const Station s = shape.At(front ? b.min.z + 0.02f : b.max.z - 0.02f);
  // Turns a car point (x, y) into a pixel, reversing x on the back view. What is drawn through it
  // is symmetric about the middle line; a detail set to one side would have to allow for the
  // reversal.
  auto pixel = [&](float x, float y) {
    float fx = (x - b.min.x) / (b.max.x - b.min.x);
    if (!front) fx = 1.0f - fx;
    const float fy = (y - b.min.y) / (b.max.y - b.min.y);
    return glm::vec2(box.x0 + fx * box.Width(), box.y1 - fy * box.Height());
  };
  // The whole box is filled, even outside the section's outline, so the edges of the body do not
  // pick up the background colour.
  PaintBox(image, box, [&](float, float py) {
    const float fy = (box.y1 - py) / box.Height();
    const float y = b.min.y + fy * (b.max.y - b.min.y);
    return y < s.bottom + 0.1f ? kSill : Shade(paint, 0.9f);
  });
  const float lampY = (s.bottom + s.belt) * 0.5f + 0.04f;
  const float lampX = s.halfWidth * 0.68f;
  if (front) {
    // A grille between two round headlamps.
    FillRoundedRect(image, pixel(-s.halfWidth * 0.4f, lampY + 0.08f), pixel(s.halfWidth * 0.4f, s.bottom + 0.1f), 3,
                    Rgb(25, 25, 28));
    // The limit of 0.36 leaves room for rounding in the repeated 0.1 steps, so the bar at 0.35 is
    // still drawn: eight bars, evenly spread.
    for (float gx = -0.35f; gx <= 0.36f; gx += 0.1f) {
      DrawLine(image, pixel(s.halfWidth * gx, lampY + 0.06f), pixel(s.halfWidth * gx, s.bottom + 0.12f), 1.2f,
               Rgb(90, 90, 95));
    }
    for (const float side : {-1.0f, 1.0f}) {
      // The larger dark disc goes first and stays visible as a ring 2 pixels wide around the lens.
      FillCircle(image, pixel(side * lampX, lampY), 9.0f, Rgb(60, 60, 60));
      FillCircle(image, pixel(side * lampX, lampY), 7.0f, Rgb(255, 246, 200));
    }
  } else {
    for (const float side : {-1.0f, 1.0f}) {
      const glm::vec2 c = pixel(side * lampX, lampY);
      FillRoundedRect(image, c - glm::vec2(11, 5), c + glm::vec2(11, 5), 2, Rgb(210, 24, 24));
      // Painted over the middle of the red lamp, so it must come second.
      FillRoundedRect(image, c - glm::vec2(3, 5), c + glm::vec2(3, 5), 1, Rgb(250, 160, 40));
    }
    const glm::vec2 plate = pixel(0.0f, s.bottom + 0.2f);
    FillRect(image, plate - glm::vec2(16, 5), plate + glm::vec2(16, 5), Rgb(236, 236, 228));
  }
}

Colour SwatchColour(const CarShape& shape, Swatch swatch) {
  switch (swatch) {
    case Swatch::DarkMetal:
      return Rgb(52, 54, 58);
    case Swatch::Chrome:
      return Rgb(200, 204, 210);
    case Swatch::Rubber:
      return kRubber;
    case Swatch::Lamp:
      return Rgb(255, 248, 210);
    case Swatch::Accent:
      return shape.Accent();
    case Swatch::Paint:
      return shape.Paint();
    case Swatch::Seat:
      return Rgb(70, 40, 30);
    case Swatch::RedLamp:
      return Rgb(220, 30, 30);
  }
  // Reached only by a value outside the enum.
  return Rgb(128, 128, 128);
}

}  // namespace

PixelBox SwatchBox(Swatch swatch) {
  const auto i = static_cast<float>(static_cast<int>(swatch));
  // The enum's order is the position in a row of cells 24 pixels wide: Chrome, 1, spans x 280 to
  // 304 and RedLamp, 7, ends at 448. The row fits between the end views above and the underside
  // below. A new swatch also needs kSwatchCount raised, or its cell is not painted.
  return PixelBox{256 + 24 * i, 384, 256 + 24 * (i + 1), 408};
}

UvRect SwatchUv(Swatch swatch) {
  const PixelBox box = SwatchBox(swatch);
  // An inset of 8 leaves the middle 8 by 8 pixels of the cell; for Chrome that is x 288 to 296, y
  // 392 to 400.
  return PixelRect(box.x0 + 8, box.y0 + 8, box.x1 - 8, box.y1 - 8, kBodyTextureSize, kBodyTextureSize);
}

UvRect ToUv(const PixelBox& box, int size) { return PixelRect(box.x0, box.y0, box.x1, box.y1, size, size); }

BoxUvMap BodyUvMap(const CarShape& shape) {
  const Bounds b = ShapeBounds(shape);
  BoxUvMap map;
  map.min = b.min;
  map.max = b.max;
  const int n = kBodyTextureSize;
  // The index stands for the direction a face looks, in the pairs right and left, top and
  // underside, back and front. The order has to match the one ProjectUvs uses.
  map.faces[0] = ToUv(kRightSide, n);
  map.faces[1] = ToUv(kLeftSide, n);
  map.faces[2] = ToUv(kTopView, n);
  map.faces[3] = ToUv(kUnderside, n);
  map.faces[4] = ToUv(kBackView, n);
  map.faces[5] = ToUv(kFrontView, n);
  return map;
}

// Paints the areas one by one, then lays noise over the finished picture so that the grain covers
// details and swatches alike. The noise seed comes from the car's name, so a car keeps its grain
// from run to run.
Image PaintBodyTexture(const CarShape& shape) {
  // This grey remains wherever no box is painted, such as the area below the swatches.
  Image image(kBodyTextureSize, kBodyTextureSize, ToPixel(Rgb(90, 90, 96)));
  const Bounds b = ShapeBounds(shape);
  const Font font(FindFontFile("DejaVu Sans", true), 64);
  // Built once and shared by both sides.
  const FontAtlas atlas = font.BuildAtlas();
  PaintSide(image, shape, b, true, atlas);
  PaintSide(image, shape, b, false, atlas);
  PaintTop(image, shape, b);
  PaintEnd(image, shape, b, true);
  PaintEnd(image, shape, b, false);
  PaintBox(image, kUnderside, [](float, float) { return Rgb(28, 28, 30); });
  for (int i = 0; i < kSwatchCount; ++i) {
    const auto swatch = static_cast<Swatch>(i);
    const Colour colour = SwatchColour(shape, swatch);
    PaintBox(image, SwatchBox(swatch), [&](float, float) { return colour; });
  }
  // A faint mottling, as of paint and dust, so the panels are not flat plastic.
  AddNoise(image, 0.12f, 24.0f, static_cast<uint32_t>(SeedFromName(shape.Spec().name + "/paint")), 3);
  return image;
}

Image PaintWheelTexture(const CarShape& shape) {
  Image image(kWheelTextureSize, kWheelTextureSize, ToPixel(kRubber));
  // Tread: chevron blocks across the tyre, s around the wheel and t across its width.
  PaintBox(image, kTread, [&](float px, float py) {
    const float u = (px - kTread.x0) / kTread.Width() * 16.0f;  // 16 blocks around
    const float v = (py - kTread.y0) / kTread.Height();
    // Distance from the centre line delays the pattern, which bends the grooves into a V. At u = 3
    // the middle gives 3.0, a groove, while v = 0.25 gives 3.4, a block. Sixteen whole blocks make
    // the pattern meet itself where the tread closes round the wheel.
    const float chevron = u + std::abs(v - 0.5f) * 1.6f;
    const bool groove = std::fmod(chevron, 1.0f) < 0.28f || std::abs(v - 0.5f) < 0.04f;
    const bool shoulder = v < 0.08f || v > 0.92f;
    // The shoulder is tested first, so grooves stop short of the tyre's edges.
    return shoulder ? Rgb(44, 44, 46) : (groove ? Rgb(16, 16, 17) : Rgb(52, 52, 54));
  });
  // Rim face: tyre wall, rim and spokes, hub.
  const glm::vec2 centre((kRimFace.x0 + kRimFace.x1) * 0.5f, (kRimFace.y0 + kRimFace.y1) * 0.5f);
  const float radius = kRimFace.Width() * 0.5f;
  // These values serve the coupe; the other two styles replace them below.
  Colour rim = Rgb(196, 200, 206);
  int spokes = 5;
  if (shape.Style() == CarStyle::OffRoader) {
    rim = Rgb(230, 190, 60);
    spokes = 8;
  } else if (shape.Style() == CarStyle::Speedster) {
    rim = Rgb(40, 40, 44);
    spokes = 6;
  }
  // The discs go from large to small, each leaving a ring of the one before. With a radius of 64
  // the rim's edge is what shows between about 38 and 42 pixels.
  FillCircle(image, centre, radius, Rgb(36, 36, 38));
  DrawRing(image, centre, radius * 0.86f, 2.0f, Rgb(64, 64, 66));
  FillCircle(image, centre, radius * 0.66f, Shade(rim, 0.6f));
  FillCircle(image, centre, radius * 0.6f, Shade(rim, 0.35f));
  for (int i = 0; i < spokes; ++i) {
    // Spokes are spaced evenly from angle 0: five of them stand 72 degrees apart.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(spokes);
    const glm::vec2 dir(std::cos(angle), std::sin(angle));
    DrawLine(image, centre + dir * radius * 0.16f, centre + dir * radius * 0.6f,
             shape.Style() == CarStyle::OffRoader ? 7.0f : 11.0f, rim);
  }
  // The hub reaches 0.2 of the radius and the spokes begin at 0.16, so painting it afterwards
  // hides their inner ends.
  FillCircle(image, centre, radius * 0.2f, rim);
  FillCircle(image, centre, radius * 0.08f, Shade(rim, 0.5f));
  // Inner face: plain dark rubber and a steel disc.
  const glm::vec2 inner((kInnerFace.x0 + kInnerFace.x1) * 0.5f, (kInnerFace.y0 + kInnerFace.y1) * 0.5f);
  // The rim's radius can be reused because both faces have boxes of the same size.
  FillCircle(image, inner, radius, Rgb(34, 34, 36));
  FillCircle(image, inner, radius * 0.6f, Rgb(60, 60, 64));
  AddNoise(image, 0.1f, 8.0f, static_cast<uint32_t>(SeedFromName(shape.Spec().name + "/wheel")), 2);
  return image;
}

}  // namespace kvr::content
