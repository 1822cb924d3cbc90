// The road's own surface. Its picture holds pieces of road nine units long (a whole period of
// the centre dashes and of the kerb stripes) and the stretch round the start line; the mesh runs
// along the centre line in pieces of three units, each mapped onto the piece of picture that
// shows what the road has there. Across, the picture is drawn for the track's usual width and
// stretched where a stretch of road is wider or narrower.
#include "track_gen/road_surface.h"

#include <algorithm>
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
  MeshBuilder b("Road", c.id + "_road.jpg", c.id + "_road.jpg");
  // One piece from s0 to s1 (s0 < s1, both on the lap or the start stretch's negative side),
  // mapped to band `piece` from arc length t0 to t1 of that band.
  auto addPiece = [&](float s0, float s1, int piece, float t0, float t1) {
    uint32_t rows[2][5];
    for (int end = 0; end < 2; ++end) {
      const float s = end == 0 ? s0 : s1;
      const float t = end == 0 ? t0 : t1;
      const RoadSample r = c.line.At(s < 0 ? s + length : s);
      const float half = r.width * 0.5f;
      // Columns close to the edges, where the ground may begin to bend into its banks.
      const float columns[5] = {-half, -half + 1.5f, 0.0f, half - 1.5f, half};
      for (int k = 0; k < 5; ++k) {
        const glm::vec2 p = r.position + r.right * columns[k];
        rows[end][k] = b.AddVertex({p.x, c.ground.Height(p) + kRoadSurfaceLift, p.y}, {0, 1, 0},
                                   atlas.Uv(piece, t, columns[k], half));
      }
    }
    for (int k = 0; k < 4; ++k) {
      // Seen from above with s running forward and lateral to the right: counter-clockwise.
      b.AddTriangle(rows[0][k], rows[0][k + 1], rows[1][k + 1]);
      b.AddTriangle(rows[0][k], rows[1][k + 1], rows[1][k]);
    }
  };
  // The start stretch, mapped as it is.
  for (float s = kStartFrom; s < kStartTo - 1e-3f; s += kStep) {
    addPiece(s, s + kStep, RoadAtlas::StartPiece(), s, s + kStep);
  }
  // The rest of the lap, piece by piece, each mapped into one period of its band.
  const float end = length + kStartFrom;
  for (float s = kStartTo; s < end - 1e-3f; s += kStep) {
    const float s1 = std::min(s + kStep, end);
    const float middle = 0.5f * (s + s1);
    const bool dashes = std::abs(c.line.Along(0.0f, middle)) > kNoDashesNearLine;
    const float period = kDashPeriod * std::floor((s + 1e-3f) / kDashPeriod);
    addPiece(s, s1, RoadAtlas::Piece(markings.KerbAt(middle), dashes), s - period, s1 - period);
  }
  RoadsideBuild out;
  out.name = c.id + "_Road";
  out.texture = c.id + "_road.jpg";
  b.AppendTo(out.model);
  return out;
}

}  // namespace kvr::content
