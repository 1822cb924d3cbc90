// The road's own surface. Its picture holds pieces of road nine units long (a whole period of
// the centre dashes and of the kerb stripes) and the stretch round the start line; the mesh runs
// along the centre line in pieces of three units, each mapped onto the piece of picture that
// shows what the road has there. Across, the picture is drawn for the track's usual width and
// stretched where a stretch of road is wider or narrower.
#include "track_gen/road_surface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/mesh_builder.h"
#include "common/noise.h"
#include "track_gen/road_markings.h"

namespace kvr::content {
namespace {

constexpr float kPixelsPerUnit = 32.0f;
constexpr float kStep = 3.0f;           // units along the road per piece of mesh
constexpr float kPad = 1.0f;            // units of picture beyond each end of a piece, for filtering
constexpr float kSideMargin = 0.25f;    // units of picture beyond each edge
constexpr float kStartFrom = -45.0f;    // the start stretch, from the line, units (a multiple of
constexpr float kStartTo = 9.0f;        // the dash period at both ends)
constexpr float kFar = 1000.0f;         // "far from the start line"
constexpr float kNearLine = 20.0f;      // "near the line": no centre dashes, no grid

// One piece of road in the picture: its stretch of arc length and how it is painted.
struct Band {
  float s0, s1;
  float along;     // kFar or kNearLine; NaN: the real distance from the line (the start stretch)
  bool kerb;
  bool realKerbs;  // the start stretch has kerbs wherever the road has them
  float rowStart;  // its first row of pixels
};

class RoadAtlas {
 public:
  explicit RoadAtlas(const RoadsideContext& c) : half_(c.description.roadWidth * 0.5f) {
    auto add = [this](float s0, float s1, float along, bool kerb, bool realKerbs) {
      bands_.push_back({s0, s1, along, kerb, realKerbs, height_});
      height_ += (s1 - s0 + 2.0f * kPad) * kPixelsPerUnit;
    };
    add(0.0f, kDashPeriod, kFar, false, false);
    add(0.0f, kDashPeriod, kNearLine, false, false);
    add(0.0f, kDashPeriod, kFar, true, false);
    add(0.0f, kDashPeriod, kNearLine, true, false);
    add(kStartFrom, kStartTo, std::nanf(""), false, true);
  }

  int Width() const { return static_cast<int>(std::ceil(2.0f * (half_ + kSideMargin) * kPixelsPerUnit)); }
  int Height() const { return static_cast<int>(std::ceil(height_)); }
  const std::vector<Band>& Bands() const { return bands_; }
  float NominalHalf() const { return half_; }
  static int Piece(bool kerb, bool dashes) { return (kerb ? 2 : 0) + (dashes ? 0 : 1); }
  static int StartPiece() { return 4; }

  // Texture coordinates of a point `lateral` units right of the centre where the road is `half`
  // wide on each side, at arc length s within band b.
  glm::vec2 Uv(int b, float s, float lateral, float half) const {
    const float nominal = lateral * half_ / half;
    const Band& band = bands_[static_cast<size_t>(b)];
    const float row = band.rowStart + (s - band.s0 + kPad) * kPixelsPerUnit;
    return {(nominal + half_ + kSideMargin) / (2.0f * (half_ + kSideMargin)), 1.0f - row / static_cast<float>(Height())};
  }

 private:
  float half_;
  float height_ = 0.0f;
  std::vector<Band> bands_;
};

}  // namespace

Image PaintRoadSurface(const RoadsideContext& c) {
  const RoadAtlas atlas(c);
  const RoadMarkings markings(c.theme, c.line, c.race);
  const int width = atlas.Width(), height = atlas.Height();
  const float pixel = 1.0f / kPixelsPerUnit;
  const uint32_t seed = c.description.seed * 613u + 9u;
  Image image(width, height);
  for (const Band& band : atlas.Bands()) {
    const int first = static_cast<int>(band.rowStart);
    const int last = std::min(height, static_cast<int>(band.rowStart + (band.s1 - band.s0 + 2.0f * kPad) * kPixelsPerUnit));
    for (int y = first; y < last; ++y) {
      const float s = band.s0 - kPad + (static_cast<float>(y - first) + 0.5f) * pixel;
      const float along = std::isnan(band.along) ? s : band.along;
      const bool kerb = band.realKerbs ? markings.KerbAt(s < 0 ? s + c.line.Length() : s) : band.kerb;
      for (int x = 0; x < width; ++x) {
        const float lateral = -(atlas.NominalHalf() + kSideMargin) + (static_cast<float>(x) + 0.5f) * pixel;
        // Grain at two sizes: blotches a car long and specks a hand wide.
        const float grit = 0.55f * FractalNoise(lateral * 1.5f, s * 1.5f, seed, 2) +
                           0.45f * FractalNoise(lateral * 9.0f, s * 9.0f, seed + 1, 2);
        const Colour colour =
            markings.Paint(s, along, lateral, 2.0f * atlas.NominalHalf(), grit, kerb, pixel);
        image.SetPixel(x, y, ToPixel(colour));
      }
    }
  }
  return image;
}

RoadsideBuild BuildRoadSurface(const RoadsideContext& c) {
  const RoadAtlas atlas(c);
  const RoadMarkings markings(c.theme, c.line, c.race);
  const float length = c.line.Length();

  // The pieces: the start stretch mapped as it is, then the rest of the lap, each piece mapped
  // into one period of its band. Neighbours share the cross-section between them.
  struct Piece {
    int band;
    float t0, t1;  // arc length within the band at each end
  };
  std::vector<float> cuts;  // arc lengths of the cross-sections, from the start stretch's beginning
  std::vector<Piece> pieces;
  for (float s = kStartFrom; s < kStartTo - 1e-3f; s += kStep) {
    cuts.push_back(s);
    pieces.push_back({RoadAtlas::StartPiece(), s, s + kStep});
  }
  const float end = length + kStartFrom;
  for (float s = kStartTo; s < end - 1e-3f; s += kStep) {
    const float s1 = std::min(s + kStep, end);
    const float middle = 0.5f * (s + s1);
    const bool dashes = std::abs(c.line.Along(0.0f, middle)) > kNoDashesNearLine;
    const float period = kDashPeriod * std::floor((s + 1e-3f) / kDashPeriod);
    cuts.push_back(s);
    pieces.push_back({RoadAtlas::Piece(markings.KerbAt(middle), dashes), s - period, s1 - period});
  }
  cuts.push_back(end);

  // Each cross-section's points: columns close to the edges, where the ground may begin to bend
  // into its banks, a little above the ground.
  constexpr int kColumns = 5;
  struct Section {
    float half;
    std::array<float, kColumns> lateral;
    std::array<glm::vec3, kColumns> point;
  };
  std::vector<Section> sections;
  for (float s : cuts) {
    const RoadSample r = c.line.At(s < 0 ? s + length : s);
    Section section;
    section.half = r.width * 0.5f;
    section.lateral = {-section.half, -section.half + 1.5f, 0.0f, section.half - 1.5f, section.half};
    for (int k = 0; k < kColumns; ++k) {
      const glm::vec2 p = r.position + r.right * section.lateral[static_cast<size_t>(k)];
      section.point[static_cast<size_t>(k)] = {p.x, c.ground.Height(p) + kRoadSurfaceLift, p.y};
    }
    sections.push_back(section);
  }
  // Between its corners the ground may bulge above a flat piece of the surface where the road
  // climbs over a crest or turns tightly: wherever it would show through, the corners round it
  // are raised by as much. A corner is shared by up to four quads and takes the most any needs.
  constexpr float kClearance = 0.02f;  // units the ground stays below the surface at least
  std::vector<std::array<float, kColumns>> raise(sections.size(), std::array<float, kColumns>{});
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (size_t k = 0; k + 1 < kColumns; ++k) {
      const glm::vec3 a = sections[i].point[k], b = sections[i].point[k + 1];
      const glm::vec3 d = sections[i + 1].point[k], e = sections[i + 1].point[k + 1];
      float most = 0.0f;
      // The two triangles a-b-e and a-e-d, sampled on a grid of barycentric points.
      for (const auto& [p, q, r] : {std::array<glm::vec3, 3>{a, b, e}, std::array<glm::vec3, 3>{a, e, d}}) {
        constexpr int kSteps = 5;
        for (int u = 0; u <= kSteps; ++u) {
          for (int v = 0; u + v <= kSteps; ++v) {
            const float fu = static_cast<float>(u) / kSteps, fv = static_cast<float>(v) / kSteps;
            const glm::vec3 at = p + (q - p) * fu + (r - p) * fv;
            most = std::max(most, c.ground.Height({at.x, at.z}) + kClearance - at.y);
          }
        }
      }
      for (size_t j : {i, i + 1}) {
        for (size_t m : {k, k + 1}) raise[j][m] = std::max(raise[j][m], most);
      }
    }
  }
  // The first and the last cross-section are the same place on the lap.
  for (size_t k = 0; k < kColumns; ++k) {
    const float both = std::max(raise.front()[k], raise.back()[k]);
    raise.front()[k] = raise.back()[k] = both;
  }

  MeshBuilder builder("Road", c.id + "_road.jpg", c.id + "_road.jpg");
  for (size_t i = 0; i < pieces.size(); ++i) {
    uint32_t rows[2][kColumns];
    for (size_t end2 = 0; end2 < 2; ++end2) {
      const Section& section = sections[i + end2];
      const float t = end2 == 0 ? pieces[i].t0 : pieces[i].t1;
      for (size_t k = 0; k < kColumns; ++k) {
        rows[end2][k] = builder.AddVertex(section.point[k] + glm::vec3(0, raise[i + end2][k], 0), {0, 1, 0},
                                          atlas.Uv(pieces[i].band, t, section.lateral[k], section.half));
      }
    }
    for (size_t k = 0; k + 1 < kColumns; ++k) {
      // Seen from above with s running forward and lateral to the right: counter-clockwise.
      builder.AddTriangle(rows[0][k], rows[0][k + 1], rows[1][k + 1]);
      builder.AddTriangle(rows[0][k], rows[1][k + 1], rows[1][k]);
    }
  }
  RoadsideBuild out;
  out.name = c.id + "_Road";
  out.texture = c.id + "_road.jpg";
  builder.AppendTo(out.model);
  return out;
}

}  // namespace kvr::content
