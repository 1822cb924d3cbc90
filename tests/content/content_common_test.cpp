// The content generators' building blocks: meshes that face outward and fit the 3DS limits,
// polygon triangulation, seeded randomness, tileable noise, seamless loops, whole-bar songs and
// the writer that leaves unchanged files alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/content_output.h"
#include "common/mesh_builder.h"
#include "common/noise.h"
#include "common/random.h"
#include "common/sequencer.h"
#include "common/synth.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace kvr::content {
namespace {

// Every triangle's winding agrees with the normals stored on its corners (so it faces the way
// lighting thinks it does) and faces away from `inside`.
void ExpectFacesOutward(const MeshBuilder& builder, const glm::vec3& inside) {
  const ModelMesh& m = builder.Mesh();
  // A fatal failure here leaves just this helper, so a caller looping over shapes goes on to its
  // next one. Without the check, an empty mesh would pass with no triangle tested.
  ASSERT_GT(m.indices.size(), 0u);
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    // The length is twice the triangle's area; corners that coincide or line up give about zero
    // and no direction to compare.
    if (glm::length(n) < 1e-9f) continue;
    EXPECT_GT(glm::dot(n, m.normals[m.indices[t]]), 0.0f) << "triangle " << t / 3;
    // Positive when `inside` lies behind the triangle's plane. The point must therefore be behind
    // all the faces, so a correct but strongly concave shape could still fail.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << t / 3;
  }
}

TEST(MeshBuilder, PrimitivesFaceOutwardAlsoThroughAMirror) {
  const std::vector<std::pair<const char*, std::function<void(MeshBuilder&)>>> cases = {
      {"box", [](MeshBuilder& m) { m.AddBox({-1, -2, -3}, {1, 2, 3}); }},
      {"cylinder", [](MeshBuilder& m) { m.AddCylinder({0, -1, 0}, {0, 1, 0}, 1, 1, 12, true, true); }},
      {"frustum on a slant", [](MeshBuilder& m) { m.AddCylinder({-1, -1, 0}, {1, 1, 0.5f}, 1, 0.4f, 10, true, true); }},
      {"cone", [](MeshBuilder& m) { m.AddCone({0, -1, 0}, {0, 1, 0}, 1, 9, true); }},
      {"ellipsoid", [](MeshBuilder& m) { m.AddEllipsoid({0, 0, 0}, {2, 1, 0.5f}, 12, 8); }},
      {"extrusion", [](MeshBuilder& m) { m.AddExtrusion({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, -2, 2); }},
      {"clockwise extrusion", [](MeshBuilder& m) { m.AddExtrusion({{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, -2, 2); }},
      {"loft", [](MeshBuilder& m) {
         // Square rings of half-width 1, 1.5 and 1 along z: the sides bulge outward, which keeps
         // the origin behind each of them.
         std::vector<std::vector<glm::vec3>> rings;
         for (const float z : {-2.0f, 0.0f, 2.0f}) {
           const float r = z == 0 ? 1.5f : 1.0f;
           rings.push_back({{-r, -r, z}, {r, -r, z}, {r, r, z}, {-r, r, z}});
         }
         m.AddLoft(rings, true, true);
       }},
  };
  for (const auto& [name, add] : cases) {
    for (const bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(name) + (mirrored ? " mirrored" : ""));
      MeshBuilder m("Part", "Mat");
      // The scale applies first, then the move, so the mirrored shape also ends up round (5, 0,
      // 0), the inside point used below. A scale of -1 on one axis reverses the winding, which the
      // builder has to undo.
      m.SetTransform(glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {mirrored ? -1.0f : 1.0f, 1, 1}));
      add(m);
      ExpectFacesOutward(m, {5, 0, 0});
    }
  }
  MeshBuilder disc("Disc", "Mat");
  // A disc has no interior, so the check takes a point behind it: the disc at y = 1 faces down and
  // the point lies above, at y = 2.
  disc.AddDisc({0, 1, 0}, {0, -1, 0}, 1, 8);
  ExpectFacesOutward(disc, {0, 2, 0});
}

TEST(MeshBuilder, LargeMeshesSplitIntoPiecesThe3dsFormatHolds) {
  MeshBuilder sphere("LongNameOfABall", "Ball");
  sphere.AddEllipsoid({0, 0, 0}, glm::vec3(1), 300, 300);  // 90 601 vertices, 179 400 triangles
  ASSERT_GT(sphere.VertexCount(), kMaxModelMeshVertices);
  const auto pieces = sphere.ToMeshes();
  // The triangles decide the count: 3DS stores its counts in 16 bits, and 179 400 / 65 535 is
  // about 2.7, so three pieces are the fewest possible. The vertices alone could fit in two.
  ASSERT_EQ(pieces.size(), 3u);
  size_t triangles = 0;
  for (const ModelMesh& piece : pieces) {
    EXPECT_LE(piece.positions.size(), kMaxModelMeshVertices);
    EXPECT_LE(piece.indices.size() / 3, kMaxModelMeshVertices);
    EXPECT_LE(piece.name.size(), kMaxModelObjectName);
    EXPECT_EQ(piece.uvs.size(), piece.positions.size());
    triangles += piece.indices.size() / 3;
  }
  EXPECT_EQ(triangles, sphere.TriangleCount());
  EXPECT_EQ(pieces[0].name, "LongNameOf");
  // The number replaces the end of the cut name instead of lengthening it, so the pieces stay
  // distinct within ten characters.
  EXPECT_EQ(pieces[1].name, "LongNameO2");
  EXPECT_EQ(pieces[2].name, "LongNameO3");

  const test::TempDir dir;
  Model model;
  sphere.AppendTo(model);
  SaveModel(dir.File("ball.3ds"), model);
  size_t loaded = 0;
  for (const ModelMesh& mesh : LoadModel(dir.File("ball.3ds")).meshes) loaded += mesh.indices.size() / 3;
  EXPECT_EQ(loaded, sphere.TriangleCount());

  // A small limit splits the same way.
  MeshBuilder boxes("Boxes", "Mat");
  for (int i = 0; i < 10; ++i) boxes.AddBox(glm::vec3(i), glm::vec3(i + 1));
  // With four corners of its own per face a box has 24 vertices, so a limit of 48 holds two boxes
  // and ten boxes need five pieces.
  EXPECT_EQ(boxes.ToMeshes(48).size(), 5u);
}

TEST(MeshBuilder, TriangulationCoversConcaveOutlinesEitherWay) {
  // An L: area 3.
  std::vector<glm::vec2> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (const bool reversed : {false, true}) {
    if (reversed) std::reverse(outline.begin(), outline.end());
    const auto triangles = TriangulatePolygon(outline);
    // A simple polygon of n corners splits into n - 2 triangles: 6 corners give 4 triangles, or 12
    // indices.
    ASSERT_EQ(triangles.size(), 12u);
    float area = 0;
    for (size_t t = 0; t < triangles.size(); t += 3) {
      const glm::vec2 a = outline[triangles[t]], b = outline[triangles[t + 1]], c = outline[triangles[t + 2]];
      const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      // The indices refer to the outline as passed in, yet the triangles must come out
      // counterclockwise even when the outline runs clockwise.
      EXPECT_GT(twice, 0.0f);
      area += twice / 2;
    }
    EXPECT_FLOAT_EQ(area, 3.0f);
  }
}

TEST(ContentRandom, SameSeedSameStreamAndNamesPartTheStreams) {
  ContentRandom a("car0/body"), b("car0/body"), c("car1/body");
  std::vector<uint32_t> first, second, third;
  // The draws are interleaved, so generators that shared state would not give a and b equal
  // streams.
  for (int i = 0; i < 8; ++i) {
    first.push_back(a.NextU32());
    second.push_back(b.NextU32());
    third.push_back(c.NextU32());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  // Fixed numbers: a change of the generator would change every generated file.
  ContentRandom fixed(42);
  EXPECT_EQ(fixed.NextU32(), ContentRandom(42).NextU32());
  for (int i = 0; i < 1000; ++i) {
    const int v = fixed.Below(7);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
    const float u = fixed.Uniform();
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
  }
}

TEST(Noise, PeriodicNoiseRepeatsAcrossItsPeriod) {
  for (const float x : {0.3f, 2.7f, 5.5f}) {
    for (const float y : {0.1f, 3.9f}) {
      EXPECT_NEAR(ValueNoise(x, y, 9, 4), ValueNoise(x + 4, y, 9, 4), 1e-6f);
      EXPECT_NEAR(ValueNoise(x, y, 9, 4), ValueNoise(x, y + 4, 9, 4), 1e-6f);
      // Subtracting 4 makes y negative (0.1 becomes -3.9), where a plain C++ remainder is negative
      // too, so the wrap must handle both signs.
      EXPECT_NEAR(FractalNoise(x, y, 9, 4, 0.5f, 4), FractalNoise(x + 4, y - 4, 9, 4, 0.5f, 4), 1e-6f);
      const float n = FractalNoise(x, y, 9, 4);
      EXPECT_GE(n, 0.0f);
      EXPECT_LT(n, 1.0f);
    }
  }
}

TEST(Synth, SeamlessLoopKeepsPeriodicSoundAndBlendsTheRest) {
  // A 100 Hz sine over 1 s plus the crossfade: the loop is exactly the first second.
  const int rate = 8000;
  // 1.1 s at 8000 Hz is 8800 samples; the 800 of the crossfade are used up and 8000 remain.
  const Samples tone = Tone(Wave::Sine, 100, 100, 1.1, rate);
  Samples loop = tone;
  MakeSeamlessLoop(loop, 800);
  ASSERT_EQ(loop.size(), 8000u);
  // A cycle is 80 samples, so the blended stretches are in phase and mixing them changes nothing.
  // The step of 97 shares no factor with 80 and so visits the different phases of the wave.
  for (size_t i = 0; i < loop.size(); i += 97) EXPECT_NEAR(loop[i], tone[i], 1e-3f);
  // Noise: the end runs into the start without a jump bigger than any inside.
  ContentRandom random(3);
  Samples noise = WhiteNoise(1.0, rate, random);
  // Raw white noise has large steps between neighbours, which would hide a bad seam; filtering
  // makes the inner steps small enough for the comparison to mean something.
  LowPass(noise, 500, rate);
  MakeSeamlessLoop(noise, 400);
  float largest = 0;
  for (size_t i = 1; i < noise.size(); ++i) largest = std::max(largest, std::abs(noise[i] - noise[i - 1]));
  EXPECT_LE(std::abs(noise.front() - noise.back()), largest);
}

TEST(Sequencer, SongsAreWholeBarsAndNotesPastTheEndWrapToTheStart) {
  Song song;
  song.bpm = 120;
  song.bars = 2;
  SongPart bell;
  bell.instrument = Instrument::Bell;
  bell.notes.push_back({7.5, 0.5, 72, 1.0f});  // the last half beat; it rings on past the end
  song.parts.push_back(bell);
  const StereoSamples mix = RenderSong(song, 8000);
  // Two bars of four beats at 120 bpm last 4 s, or 32 000 frames. The note starts at frame 7.5 x
  // 4000 = 30 000 and its ringing continues from frame 0.
  ASSERT_EQ(mix.left.size(), 2u * 16000u);
  EXPECT_EQ(song.FramesPerBar(8000), 16000u);
  float start = 0, middle = 0;
  for (size_t i = 0; i < 800; ++i) start = std::max(start, std::abs(mix.left[i]));
  for (size_t i = 16000; i < 16800; ++i) middle = std::max(middle, std::abs(mix.left[i]));
  EXPECT_GT(start, 0.05f);
  // Exactly zero: the wrapped tail must have ended within the first bar, and nothing else may
  // sound before the note.
  EXPECT_EQ(middle, 0.0f);
}

TEST(ContentOutput, UnchangedFilesKeepTheirTimeAndChangedOnesAreReplaced) {
  const test::TempDir dir;
  ContentOutput out(dir.Path().string());
  out.TextLines("data/list.txt", {"Žluťoučký kůň"}, TextEncoding::Windows1250);
  out.Wav("data/beep.wav", ToPcm(Tone(Wave::Sine, 440, 440, 0.1, 8000), 8000));
  EXPECT_EQ(out.Written(), 2);
  EXPECT_EQ(FileSystem::ReadFile(dir.File("data/list.txt")), EncodeText("Žluťoučký kůň\r\n", TextEncoding::Windows1250));
  const auto textTime = std::filesystem::last_write_time(dir.File("data/list.txt"));
  const auto wavTime = std::filesystem::last_write_time(dir.File("data/beep.wav"));
  // Lets the file clock move on, so that a rewrite would show as a different time in the checks
  // below.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  out.TextLines("data/list.txt", {"Žluťoučký kůň"}, TextEncoding::Windows1250);
  out.Wav("data/beep.wav", ToPcm(Tone(Wave::Sine, 440, 440, 0.1, 8000), 8000));
  EXPECT_EQ(out.Unchanged(), 2);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("data/list.txt")), textTime);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("data/beep.wav")), wavTime);
  // The same length at another pitch gives a file of equal size, so the change shows in the
  // content, not the size.
  out.Wav("data/beep.wav", ToPcm(Tone(Wave::Sine, 880, 880, 0.1, 8000), 8000));
  EXPECT_EQ(out.Written(), 3);
  EXPECT_NE(std::filesystem::last_write_time(dir.File("data/beep.wav")), wavTime);
  // No staging file is left behind.
  EXPECT_EQ(FileSystem::ListFolder(dir.File("data")), (std::vector<std::string>{"beep.wav", "list.txt"}));
}

}  // namespace
}  // namespace kvr::content
