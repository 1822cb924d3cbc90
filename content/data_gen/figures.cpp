// The driver figure (Driver.3ds, Driver.jpg) and the Tarvina bottle (Tarvina.3ds untextured,
// TarvinaB.3ds the label band, Tarvina.jpg the label).
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "common/content_output.h"
#include "common/mesh_builder.h"
#include "common/picture.h"
#include "common/random.h"
#include "data_gen/gen_data.h"
#include "platform/font.h"

namespace kvr::content {
namespace {

constexpr int kDriverTexture = 256;

// Driver.jpg: the helmet (top half: s round the head with the face toward s = 0.25, t up) and
// the racing suit (bottom half).
Image PaintDriver() {
  Image image(kDriverTexture, kDriverTexture);
  const Colour helmet = Rgb(245, 245, 240);
  const Colour stripe = Rgb(220, 40, 30);
  const Colour suit = Rgb(30, 70, 160);
  Paint(image, [&](float x, float y, const Colour&) {
    const float s = x / kDriverTexture;
    if (y < kDriverTexture / 2) {
      const float t = 1.0f - y / (kDriverTexture / 2);
      // Visor: a dark band across the face.
      const float fromFace = std::abs(s - 0.25f);
      if (fromFace < 0.16f && t > 0.42f && t < 0.62f) return Rgb(25, 30, 45);
      // A stripe over the crown from front to back.
      if (t > 0.55f && (std::abs(s - 0.25f) < 0.03f || std::abs(s - 0.75f) < 0.03f)) return stripe;
      if (t < 0.3f) return Shade(helmet, 0.8f);
      return helmet;
    }
    const float t = 1.0f - (y - kDriverTexture / 2) / (kDriverTexture / 2);
    if (std::abs(t - 0.55f) < 0.05f) return Rgb(245, 245, 245);
    if (std::abs(s - 0.25f) < 0.04f) return stripe;
    return suit;
  });
  AddNoise(image, 0.08f, 12.0f, static_cast<uint32_t>(SeedFromName("driver")), 2);
  return image;
}

// The driver, origin on the seat: torso and shoulders, neck, helmeted head, arms to the wheel.
Model BuildDriver() {
  MeshBuilder figure("Driver", "Driver", "Driver.jpg");
  const UvRect head = PixelRect(0, 0, kDriverTexture, kDriverTexture / 2.0f, kDriverTexture, kDriverTexture);
  const UvRect suit = PixelRect(0, kDriverTexture / 2.0f, kDriverTexture, kDriverTexture, kDriverTexture,
                                kDriverTexture);
  figure.AddEllipsoid({0, 0.36f, 0.02f}, {0.25f, 0.3f, 0.16f}, 14, 8, suit);
  figure.AddEllipsoid({0, 0.58f, 0.02f}, {0.27f, 0.09f, 0.15f}, 14, 5, suit);
  figure.AddCylinder({0, 0.6f, 0.02f}, {0, 0.74f, 0.01f}, 0.065f, 0.06f, 10, false, false, suit);
  figure.AddEllipsoid({0, 0.85f, 0.0f}, {0.15f, 0.16f, 0.16f}, 16, 10, head);
  for (const float side : {-1.0f, 1.0f}) {
    const glm::vec3 shoulder(side * 0.24f, 0.55f, 0.0f);
    const glm::vec3 elbow(side * 0.26f, 0.38f, -0.2f);
    const glm::vec3 hand(side * 0.16f, 0.46f, -0.4f);
    figure.AddCylinder(shoulder, elbow, 0.06f, 0.055f, 8, true, true, suit, suit);
    figure.AddCylinder(elbow, hand, 0.055f, 0.05f, 8, true, true, suit, suit);
    figure.AddEllipsoid(hand, glm::vec3(0.055f), 8, 5, head);
  }
  return BuildModel({&figure});
}

// The bottle stands 1 unit tall round its origin (y -0.5 .. 0.5), so a pick-up box of size S
// draws it S units tall.
Model BuildBottle() {
  MeshBuilder glass("Bottle", "Tarvina");
  constexpr int kSegments = 16;
  glass.AddDisc({0, -0.5f, 0}, {0, -1, 0}, 0.19f, kSegments);
  glass.AddCylinder({0, -0.5f, 0}, {0, 0.1f, 0}, 0.19f, 0.2f, kSegments, false, false);
  glass.AddCylinder({0, 0.1f, 0}, {0, 0.26f, 0}, 0.2f, 0.075f, kSegments, false, false);
  glass.AddCylinder({0, 0.26f, 0}, {0, 0.41f, 0}, 0.075f, 0.07f, kSegments, false, false);
  glass.AddCylinder({0, 0.41f, 0}, {0, 0.5f, 0}, 0.088f, 0.088f, kSegments, true, true);
  return BuildModel({&glass});
}

// The label band: a little proud of the bottle's body so it never sinks into it.
Model BuildLabel() {
  MeshBuilder band("Label", "TarvinaLabel", "Tarvina.jpg");
  band.AddCylinder({0, -0.3f, 0}, {0, 0.04f, 0}, 0.205f, 0.2065f, 24, false, false);
  return BuildModel({&band});
}

// Tarvina.jpg: cream paper with the name twice round the bottle, so it reads from any side.
Image PaintLabel() {
  Image image(256, 128);
  Fill(image, Rgb(246, 236, 200));
  FillRect(image, {0, 0}, {256, 14}, Rgb(200, 30, 30));
  FillRect(image, {0, 114}, {256, 128}, Rgb(200, 30, 30));
  FillRect(image, {0, 18}, {256, 22}, Rgb(30, 120, 40));
  FillRect(image, {0, 106}, {256, 110}, Rgb(30, 120, 40));
  const Font font(FindFontFile("DejaVu Sans", true), 40);
  const FontAtlas atlas = font.BuildAtlas();
  for (const float centre : {64.0f, 192.0f}) {
    const float scale = 0.62f;
    const float width = TextWidth(atlas, "TARVINA", scale);
    StampText(image, atlas, "TARVINA", {centre - width * 0.5f, 40}, scale, Rgb(30, 110, 40));
    FillCircle(image, {centre, 88}, 9, Rgb(200, 30, 30));
    FillPolygon(image, {{centre - 5, 92}, {centre + 6, 88}, {centre - 5, 83}}, Rgb(250, 240, 200));
  }
  AddNoise(image, 0.06f, 10.0f, static_cast<uint32_t>(SeedFromName("tarvina")), 2, true);
  return image;
}

}  // namespace

void WriteFigures(ContentOutput& out) {
  out.ModelFile("data/Driver.3ds", BuildDriver());
  out.Jpeg("data/Driver.jpg", PaintDriver(), 92);
  out.ModelFile("data/Tarvina.3ds", BuildBottle());
  out.ModelFile("data/TarvinaB.3ds", BuildLabel());
  out.Jpeg("data/Tarvina.jpg", PaintLabel(), 92);
}

}  // namespace kvr::content
