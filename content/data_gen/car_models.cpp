// The cars' 3DS models: body shell lofted through the design's cross-sections with each style's
// extra parts, hood panel, window glass, flag quad and wheel; written with the painted textures.
#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "common/mesh_builder.h"
#include "data_gen/car_atlas.h"
#include "data_gen/car_shape.h"
#include "data_gen/gen_data.h"

namespace kvr::content {
namespace {

// Material names hold at most 16 characters in a 3DS file.
std::string MaterialName(const CarSpec& design, const std::string& part) {
  return (design.name + part).substr(0, kMaxModelMaterialName);
}

void Bar(MeshBuilder& mesh, glm::vec3 a, glm::vec3 b, float radius, Swatch swatch) {
  mesh.AddCylinder(a, b, radius, radius, 8, true, true, SwatchUv(swatch), SwatchUv(swatch));
}

void Block(MeshBuilder& mesh, glm::vec3 lo, glm::vec3 hi, Swatch swatch) { mesh.AddBox(lo, hi, SwatchUv(swatch)); }

// A quad turned to face the given way (its corners' order reversed when they face away).
void QuadFacing(MeshBuilder& mesh, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 facing,
                const UvRect& uv = {}) {
  if (glm::dot(glm::cross(p2 - p0, p3 - p1), facing) < 0.0f) {
    mesh.AddQuad(p1, p0, p3, p2, UvRect{{uv.max.x, uv.min.y}, {uv.min.x, uv.max.y}});
  } else {
    mesh.AddQuad(p0, p1, p2, p3, uv);
  }
}

// A patch lying on the body's skin between z0 and z1: `points` picks, from each cross-section,
// the polyline it covers (in the ring's counter-clockwise order); the patch is lifted `lift`
// units off the skin so it draws over it.
void SkinPatch(MeshBuilder& mesh, const CarShape& shape, float z0, float z1,
               const std::function<std::vector<glm::vec3>(const std::vector<glm::vec3>&)>& points, float lift) {
  std::vector<float> zs{z0};
  for (const Station& s : shape.Stations()) {
    if (s.z > z0 && s.z < z1) zs.push_back(s.z);
  }
  zs.push_back(z1);
  std::vector<std::vector<glm::vec3>> rings;
  for (const float z : zs) {
    std::vector<glm::vec3> line = points(shape.Ring(shape.At(z)));
    // Lift each point along the outward normal of the line around it (square to the line, in
    // the cross-section's plane); the body is convex enough that "outward" is away from the
    // middle of the section.
    std::vector<glm::vec3> lifted = line;
    for (size_t i = 0; i < line.size(); ++i) {
      const glm::vec3 a = line[i > 0 ? i - 1 : i];
      const glm::vec3 b = line[i + 1 < line.size() ? i + 1 : i];
      glm::vec3 along = b - a;
      glm::vec3 normal(along.y, -along.x, 0.0f);
      if (glm::length(normal) < 1e-6f) normal = glm::vec3(0, 1, 0);
      lifted[i] = line[i] + glm::normalize(normal) * lift;
    }
    rings.push_back(lifted);
  }
  mesh.AddLoft(rings, false, false);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

void OffRoaderParts(MeshBuilder& body, const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  const float deck = shape.At(0.0f).belt;
  const float top = design.height - 0.06f;
  // Fenders over the big wheels.
  for (const float side : {-1.0f, 1.0f}) {
    for (const auto& [z, x] : {std::pair{-design.frontZ, design.frontX}, std::pair{design.rearZ, design.rearX}}) {
      const float inner = x - design.wheelWidth * 0.5f - 0.08f;
      const float outer = x + design.wheelWidth * 0.5f + 0.06f;
      const float y = design.wheelRadius + 0.04f;
      const float reach = design.wheelRadius + 0.16f;
      glm::vec3 lo(std::min(side * inner, side * outer), y, z - reach);
      glm::vec3 hi(std::max(side * inner, side * outer), y + 0.08f, z + reach);
      Block(body, lo, hi, Swatch::Paint);
    }
  }
  // Roll cage: a hoop behind the seats, a windscreen frame, bars between them and to the tail.
  const float hoopZ = design.seat.z + 0.45f;
  const float frameZ = shape.HoodEnd() - 0.04f;
  const float cageX = design.width * 0.5f * 0.6f;
  for (const float side : {-1.0f, 1.0f}) {
    Bar(body, {side * cageX, deck, hoopZ}, {side * cageX * 0.92f, top, hoopZ}, 0.04f, Swatch::DarkMetal);
    Bar(body, {side * cageX, deck, frameZ}, {side * cageX * 0.95f, 1.08f, frameZ + 0.08f}, 0.035f, Swatch::DarkMetal);
    Bar(body, {side * cageX * 0.95f, 1.08f, frameZ + 0.08f}, {side * cageX * 0.92f, top, hoopZ}, 0.035f,
        Swatch::DarkMetal);
    Bar(body, {side * cageX * 0.92f, top, hoopZ}, {side * cageX * 0.8f, deck, design.length * 0.5f - 0.35f}, 0.035f,
        Swatch::DarkMetal);
  }
  Bar(body, {-cageX * 0.92f, top, hoopZ}, {cageX * 0.92f, top, hoopZ}, 0.04f, Swatch::DarkMetal);
  Bar(body, {-cageX * 0.95f, 1.08f, frameZ + 0.08f}, {cageX * 0.95f, 1.08f, frameZ + 0.08f}, 0.035f,
      Swatch::DarkMetal);
  // Light bar on the hoop.
  Block(body, {-0.5f, top + 0.03f, hoopZ - 0.06f}, {0.5f, top + 0.06f + 0.03f, hoopZ + 0.06f}, Swatch::DarkMetal);
  for (const float x : {-0.36f, -0.12f, 0.12f, 0.36f}) {
    body.AddDisc({x, top + 0.06f, hoopZ - 0.065f}, {0, 0, -1}, 0.045f, 10, SwatchUv(Swatch::Lamp));
  }
  // Bull bar at the nose.
  const float nose = -design.length * 0.5f;
  Bar(body, {-0.62f, 0.42f, nose - 0.06f}, {0.62f, 0.42f, nose - 0.06f}, 0.04f, Swatch::Chrome);
  for (const float side : {-0.45f, 0.45f}) {
    Bar(body, {side, 0.16f, nose + 0.06f}, {side, 0.46f, nose - 0.06f}, 0.035f, Swatch::Chrome);
  }
  // Spare wheel lying on the rear deck.
  body.AddCylinder({0, deck, 1.45f}, {0, deck + 0.2f, 1.45f}, 0.36f, 0.36f, 16, false, true, SwatchUv(Swatch::Rubber),
                   SwatchUv(Swatch::Rubber));
  body.AddDisc({0, deck + 0.205f, 1.45f}, {0, 1, 0}, 0.16f, 12, SwatchUv(Swatch::Chrome));
  // Two seat backs and the flag pole at the rear left.
  for (const float x : {design.seat.x, -design.seat.x}) {
    Block(body, {x - 0.22f, deck - 0.1f, design.seat.z + 0.2f}, {x + 0.22f, deck + 0.36f, design.seat.z + 0.3f},
          Swatch::Seat);
  }
  Bar(body, {-cageX, deck, design.length * 0.5f - 0.15f}, {-cageX, 1.78f, design.length * 0.5f - 0.15f}, 0.02f,
      Swatch::DarkMetal);
}

void CoupeParts(MeshBuilder& body, const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  for (const float side : {-1.0f, 1.0f}) {
    const Station s = shape.At(shape.CabinStart() + 0.12f);
    const float x = side * (s.halfWidth + 0.06f);
    Block(body, {std::min(x, x - side * 0.12f), s.belt + 0.05f, s.z - 0.06f},
          {std::max(x, x - side * 0.12f), s.belt + 0.14f, s.z + 0.04f}, Swatch::Paint);
  }
  const Station tail = shape.At(design.length * 0.5f - 0.2f);
  Block(body, {-tail.halfWidth * 0.85f, tail.belt + 0.02f, tail.z - 0.18f},
        {tail.halfWidth * 0.85f, tail.belt + 0.08f, tail.z + 0.02f}, Swatch::Accent);
  Bar(body, {0.5f, 0.12f, design.length * 0.5f - 0.12f}, {0.5f, 0.12f, design.length * 0.5f + 0.06f}, 0.045f,
      Swatch::Chrome);
}

void SpeedsterParts(MeshBuilder& body, const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  const float tail = design.length * 0.5f;
  const float wingTop = design.height - 0.03f;
  // Rear wing on two end plates.
  for (const float side : {-1.0f, 1.0f}) {
    const float x = side * 0.81f;
    Block(body, {x - 0.03f, 0.55f, tail - 0.42f}, {x + 0.03f, wingTop + 0.02f, tail - 0.02f}, Swatch::DarkMetal);
  }
  Block(body, {-0.84f, wingTop - 0.06f, tail - 0.4f}, {0.84f, wingTop, tail - 0.04f}, Swatch::Accent);
  // Roll hoop behind the driver and the seat back.
  const float hoopZ = design.seat.z + 0.36f;
  const float deck = shape.At(hoopZ).belt;
  for (const float side : {-1.0f, 1.0f}) {
    Bar(body, {side * 0.22f, deck, hoopZ}, {side * 0.18f, design.height - 0.08f, hoopZ}, 0.03f, Swatch::DarkMetal);
  }
  Bar(body, {-0.18f, design.height - 0.08f, hoopZ}, {0.18f, design.height - 0.08f, hoopZ}, 0.03f, Swatch::DarkMetal);
  Block(body, {-0.22f, deck - 0.15f, design.seat.z + 0.22f}, {0.22f, deck + 0.2f, design.seat.z + 0.3f}, Swatch::Seat);
  // Twin exhausts and a front splitter.
  for (const float x : {-0.25f, 0.25f}) {
    Bar(body, {x, 0.04f, tail - 0.1f}, {x, 0.04f, tail + 0.08f}, 0.05f, Swatch::Chrome);
  }
  Block(body, {-0.78f, -0.16f, -tail - 0.04f}, {0.78f, -0.11f, -tail + 0.4f}, Swatch::DarkMetal);
}

Model BuildBody(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  MeshBuilder body("Body", MaterialName(design, "Body"), design.bodyTexture);
  std::vector<std::vector<glm::vec3>> rings;
  for (const Station& s : shape.Stations()) rings.push_back(shape.Ring(s));
  body.AddLoft(rings, true, true);
  body.ProjectUvs(BodyUvMap(shape));
  switch (shape.Style()) {
    case CarStyle::OffRoader:
      OffRoaderParts(body, shape);
      break;
    case CarStyle::Coupe:
      CoupeParts(body, shape);
      break;
    case CarStyle::Speedster:
      SpeedsterParts(body, shape);
      break;
  }
  return BuildModel({&body});
}

Model BuildHood(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  MeshBuilder hood("Hood", MaterialName(design, "Hood"));
  const float nose = -design.length * 0.5f + 0.08f;
  SkinPatch(hood, shape, nose, shape.HoodEnd(), [](const std::vector<glm::vec3>& r) {
    return std::vector<glm::vec3>{Lerp(r[3], r[4], 0.6f), r[4], r[5], r[6], r[7], Lerp(r[8], r[7], 0.6f)};
  }, 0.012f);
  return BuildModel({&hood});
}

Model BuildWindow(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  MeshBuilder glass("Window", MaterialName(design, "Window"), "", glm::vec4(0.3f, 0.5f, 1.0f, 1.0f));
  switch (shape.Style()) {
    case CarStyle::Coupe: {
      const float lift = 0.012f;
      auto top = [](const std::vector<glm::vec3>& r) {
        return std::vector<glm::vec3>{Lerp(r[5], r[6], 0.04f), Lerp(r[5], r[6], 0.96f)};
      };
      SkinPatch(glass, shape, shape.CabinStart() + 0.05f, shape.CabinStart() + 0.6f, top, lift);
      SkinPatch(glass, shape, shape.CabinEnd() - 0.6f, shape.CabinEnd() - 0.05f, top, lift);
      SkinPatch(glass, shape, shape.CabinStart() + 0.3f, shape.CabinEnd() - 0.3f, [](const std::vector<glm::vec3>& r) {
        return std::vector<glm::vec3>{Lerp(r[4], r[5], 0.15f), Lerp(r[4], r[5], 0.88f)};
      }, lift);
      SkinPatch(glass, shape, shape.CabinStart() + 0.3f, shape.CabinEnd() - 0.3f, [](const std::vector<glm::vec3>& r) {
        return std::vector<glm::vec3>{Lerp(r[6], r[7], 0.12f), Lerp(r[6], r[7], 0.85f)};
      }, lift);
      break;
    }
    case CarStyle::OffRoader: {
      const float z = shape.HoodEnd() - 0.04f;
      const float x = design.width * 0.5f * 0.56f;
      const float deck = shape.At(z).belt;
      QuadFacing(glass, {x, deck + 0.04f, z}, {-x, deck + 0.04f, z}, {-x, 1.04f, z + 0.07f}, {x, 1.04f, z + 0.07f},
                 {0, 0.2f, -1});
      break;
    }
    case CarStyle::Speedster: {
      const float z = design.seat.z - 0.85f;
      const float deck = shape.At(z).belt;
      const float low = deck + 0.01f, high = deck + 0.26f;
      QuadFacing(glass, {0.3f, low, z}, {-0.3f, low, z}, {-0.28f, high, z + 0.12f}, {0.28f, high, z + 0.12f},
                 {0, 0.4f, -1});
      for (const float side : {-1.0f, 1.0f}) {
        QuadFacing(glass, {side * 0.3f, low, z}, {side * 0.44f, low, z + 0.16f}, {side * 0.4f, high, z + 0.26f},
                   {side * 0.28f, high, z + 0.12f}, {side, 0.3f, -0.6f});
      }
      break;
    }
  }
  return BuildModel({&glass});
}

// The flag quad: the whole flag picture, upright where it hangs on a pole, lying flat where it
// is a decal (its top toward the nose, read from behind the car).
Model BuildFlag(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  MeshBuilder flag("Flag", MaterialName(design, "Flag"));
  switch (shape.Style()) {
    case CarStyle::OffRoader: {
      const float x = -design.width * 0.5f * 0.6f;
      const float z = design.length * 0.5f - 0.15f;
      flag.AddQuad({x, 1.4f, z}, {x, 1.4f, z + 0.56f}, {x, 1.75f, z + 0.56f}, {x, 1.75f, z});
      break;
    }
    case CarStyle::Coupe: {
      const float y = shape.At(0.6f).roof + 0.012f;
      flag.AddQuad({-0.26f, y, 0.78f}, {0.26f, y, 0.78f}, {0.26f, y, 0.45f}, {-0.26f, y, 0.45f});
      break;
    }
    case CarStyle::Speedster: {
      const float tail = design.length * 0.5f;
      const float y = design.height - 0.03f + 0.006f;
      flag.AddQuad({-0.24f, y, tail - 0.07f}, {0.24f, y, tail - 0.07f}, {0.24f, y, tail - 0.37f},
                   {-0.24f, y, tail - 0.37f});
      break;
    }
  }
  return BuildModel({&flag});
}

// The wheel: a tyre round the local Y axis (the axle), centred, with the rim face on its -Y side.
Model BuildWheel(const CarShape& shape) {
  const CarSpec& design = shape.Spec();
  MeshBuilder wheel("Wheel", MaterialName(design, "Wheel"), design.wheelTexture);
  const float r = design.wheelRadius;
  const float h = design.wheelWidth * 0.5f;
  const float bevel = std::min(0.05f, h * 0.3f);
  const UvRect tread = ToUv(kTread, kWheelTextureSize);
  constexpr int kSegments = 24;
  wheel.AddCylinder({0, -h + bevel, 0}, {0, h - bevel, 0}, r, r, kSegments, false, false, tread);
  wheel.AddCylinder({0, -h, 0}, {0, -h + bevel, 0}, r - bevel, r, kSegments, false, false, tread);
  wheel.AddCylinder({0, h - bevel, 0}, {0, h, 0}, r, r - bevel, kSegments, false, false, tread);
  wheel.AddDisc({0, -h, 0}, {0, -1, 0}, r - bevel, kSegments, ToUv(kRimFace, kWheelTextureSize));
  wheel.AddDisc({0, h, 0}, {0, 1, 0}, r - bevel, kSegments, ToUv(kInnerFace, kWheelTextureSize));
  return BuildModel({&wheel});
}

}  // namespace

void WriteCars(ContentOutput& out, const std::string& inputFolder) {
  for (const CarSpec& design : ReadCarSpecs(inputFolder)) {
    const CarShape shape(design);
    out.ModelFile("data/" + design.bodyModel, BuildBody(shape));
    out.ModelFile("data/" + design.hoodModel, BuildHood(shape));
    out.ModelFile("data/" + design.windowModel, BuildWindow(shape));
    out.ModelFile("data/" + design.flagModel, BuildFlag(shape));
    out.ModelFile("data/" + design.wheelModel, BuildWheel(shape));
    out.Jpeg("data/" + design.bodyTexture, PaintBodyTexture(shape), 92);
    out.Jpeg("data/" + design.wheelTexture, PaintWheelTexture(shape), 92);
  }
}

}  // namespace kvr::content
