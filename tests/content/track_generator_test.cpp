// The track generator's own parts: the description format and its errors, the centre line's
// corners, scenery placed off the road, the painted sky, and the track writer speaking the reader's
// format byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <string>

#include "content/generated_tracks.h"
#include "platform/file_system.h"
#include "platform/load_error.h"
#include "track/track_file.h"
#include "track/track_file_writer.h"
#include "track_gen/centre_line.h"
#include "track_gen/race_layout.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/sky_painter.h"
#include "track_gen/terrain.h"
#include "track_gen/track_theme.h"
#include "track_gen/track_description.h"

namespace kvr {
namespace {

using content::CentreLine;
using content::RoadSample;

// The track writer speaks the reader's format exactly: a generated file's records, written again
// under the file's own first line, give back every byte.
TEST(GeneratedTrackFile, RecordsWriteBackToTheSameBytes) {
  for (const TrackCase& track : GeneratedTracks()) {
    const std::string path = GameFile("tracks/" + track.name + ".trk");
    const std::string bytes = FileSystem::ReadFile(path);
    const std::optional<TrackFileContent> read = ReadTrackFile(path);
    ASSERT_TRUE(read) << path;
    ASSERT_FALSE(read->Error) << read->Error->what();
    const std::string heading = bytes.substr(0, bytes.find("\r\n"));
    const std::string written = TrackFileText(read->Records, {heading, std::nullopt});
    const size_t at = static_cast<size_t>(std::mismatch(written.begin(), written.end(), bytes.begin(), bytes.end()).first -
                                          written.begin());
    EXPECT_TRUE(written == bytes) << path << " differs from byte " << at << ": \"" << written.substr(at, 40)
                                  << "\" written for \"" << bytes.substr(at, 40) << "\"";
  }
}

// The description format: a malformed line names its file and line; a centre line that cannot
// be driven names the control point nearest to the fault.
TEST(TrackDescription, ErrorsNameTheLine) {
  const std::string head = "name T\nmusic m.mp3\ntheme meadow\n";
  const std::string square = "point 100 100\npoint 400 100\npoint 400 400\npoint 100 400\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {head + "colour red\n" + square, "t.track:4: unknown key \"colour\""},
      {head + "road_width wide\n" + square, "t.track:4: road_width: \"wide\" is not a number"},
      {head + "road_width 3\n" + square, "t.track:4: road_width: 3 is outside 6 .. 30"},
      {head + "theme swamp\n" + square, "t.track:4: theme: given twice (first on line 3)"},
      {"name T\nmusic m.mp3\ntheme swamp\n" + square,
       "t.track:3: theme: \"swamp\" is not one of meadow, coast, mountain, desert, maze"},
      {head + "scenery dragons 3\n" + square, "t.track:4: scenery: unknown kind \"dragons\" (trees, pines, "
                                               "palms, cacti, rocks, bushes, houses, windmills, turbines, "
                                               "fences, barriers, walls, labyrinth)"},
      {head + "point 100 600\n", "t.track:4: point z: 600 is outside 0 .. 512"},
      {head + "point 100 100 lift\n", "t.track:4: point: takes x z, then optional pairs \"lift <units>\", "
                                      "\"width <units>\" and \"radius <units>\""},
      {head + "point 100 100 bank 3\n", "t.track:4: point: unknown option \"bank\" (lift, width or radius)"},
      {head + "grass 1 2 3\n" + square, "t.track:4: grass: takes 6 values, found 3"},
      {head + "light 1 1 4\n" + square, "t.track:4: light: 4 is outside 0 .. 3"},
      {head + "point 1 1\npoint 2 2\n", "t.track:5: the centre line needs at least 4 \"point\" lines, found 2"},
      {"music m.mp3\ntheme meadow\n" + square, "t.track:6: the key \"name\" is missing"},
      {head + "checkpoints 30\n" + square, "t.track:4: checkpoints: 30 is outside 8 .. 26"},
      {head + "id 9lives\n" + square, "t.track:4: id: \"9lives\" must be an identifier of 1 to 8 letters, "
                                      "digits or _"},
      {head + "prop statue 10 10\n" + square, "t.track:4: prop: unknown kind \"statue\" (showroom, board, cup, "
                                                 "lighthouse, harbour)"},
      {head + "sea +x 400\nsea -z 60\nsea +x 420\n" + square, "t.track:6: sea: +x is given twice (first on line 4)"},
      {head + "prop board 100\n" + square, "t.track:4: prop: takes a kind, x z and an optional turn"},
      {head + "prop cup 100 200\nprop cup 200 200\n" + square,
       "t.track:5: prop: cup is given twice (first on line 4)"},
      {"name Hills/../../x\nmusic m.mp3\ntheme meadow\n" + square,
       "t.track:1: name: \"Hills/../../x\" holds a path separator"},
      {head + "colour" + std::string(300, 'r') + " red\n" + square,
       "t.track:4: unknown key \"colour" + std::string(194, 'r') + "...\""},
  };
  for (const Case& c : cases) {
    try {
      content::ParseTrackDescription(c.text, "t.track");
      ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST(TrackDescription, DefaultsAndOptions) {
  const content::TrackDescription d = content::ParseTrackDescription(
      "# a remark\nname  Green Valley   # the name\nmusic tune.mp3\ntheme coast\n"
      "point 100 100\npoint 400 100 lift -2 width 16\npoint 400 400\npoint 100 400\n"
      "scenery trees 12\nsea -x 60\nview VIEW_CAR_1 1 2 3 4 5 6\n"
      "sky 40 50 120\ncloud_colour 250 180 140\nlight 1.1 0.8 0.6\nambient 0.8 0.7 0.8\ngrass 1 2 3 4 5 6\n"
      "prop showroom 250 300 90\n",
      "t.track");
  EXPECT_EQ(d.name, "Green Valley");
  EXPECT_EQ(d.file, "Green Valley");
  EXPECT_EQ(d.id, "GV");
  EXPECT_EQ(d.theme, content::TrackThemeKind::Coast);
  ASSERT_EQ(d.points.size(), 4u);
  EXPECT_EQ(d.points[1].lift, -2.0f);
  EXPECT_EQ(d.points[1].width, 16.0f);
  EXPECT_EQ(d.points[1].line, 6);
  EXPECT_EQ(d.scenery.at(content::SceneryKind::Trees), 12.0f);
  ASSERT_EQ(d.seas.size(), 1u);
  EXPECT_EQ(d.seas[0].axis, 'x');
  EXPECT_EQ(d.seas[0].direction, -1);
  ASSERT_EQ(d.views.size(), 1u);
  EXPECT_EQ(d.views[0].target, glm::vec3(4, 5, 6));
  ASSERT_EQ(d.props.size(), 1u);
  EXPECT_EQ(d.props[0].kind, content::PropKind::Showroom);
  EXPECT_EQ(d.props[0].position, glm::vec2(250, 300));
  EXPECT_EQ(d.props[0].turn, 90.0f);
  EXPECT_EQ(d.props[0].line, 17);
  EXPECT_EQ(d.skyColour, glm::vec3(40, 50, 120));
  EXPECT_EQ(d.cloudColour, glm::vec3(250, 180, 140));
  EXPECT_EQ(d.sunLight, glm::vec3(1.1f, 0.8f, 0.6f));
  EXPECT_EQ(d.ambientLight, glm::vec3(0.8f, 0.7f, 0.8f));
  EXPECT_EQ(d.grassLight, glm::vec3(1, 2, 3));
  EXPECT_EQ(d.grassDark, glm::vec3(4, 5, 6));
}

// A corner with a radius becomes a circular arc of that radius between straights: a square of
// side 300 with corners of radius 50 is a lap of 4 * 200 + 2 pi 50 units, bending at 1/50 in the
// corners and not at all along the sides, and an arc keeps its corner's lift.
TEST(TrackDescription, RoundedCornersAreArcsOfTheirRadius) {
  const content::TrackDescription d = content::ParseTrackDescription(
      "name T\nmusic m.mp3\ntheme meadow\n"
      "point 250 100\npoint 400 100 radius 50 lift 6\npoint 400 400 radius 50\npoint 100 400 radius 50\n"
      "point 100 100 radius 50\n",
      "t.track");
  const CentreLine line(d);
  line.Validate(d);
  EXPECT_NEAR(line.Length(), 800.0f + 100.0f * std::numbers::pi_v<float>, 4.0f);
  float most = 0.0f;
  for (const RoadSample& r : line.Samples()) {
    most = std::max(most, std::abs(r.curvature));
    const bool side = std::abs(r.position.x - 250.0f) < 90.0f || std::abs(r.position.y - 250.0f) < 90.0f;
    if (side) {
      EXPECT_LT(std::abs(r.curvature), 1.0f / 400.0f) << "a side at " << r.position.x << ", " << r.position.y;
    }
  }
  // Where an arc meets a straight the smooth curve bends a little tighter than the arc.
  EXPECT_GT(1.0f / most, 45.0f);
  EXPECT_LT(1.0f / most, 50.5f);
  // The middle of the first corner's arc: on the bisector, 50 (sqrt 2 - 1) in from the corner.
  const glm::vec2 middle = glm::vec2(400, 100) + glm::vec2(-1, 1) * (50.0f * (1.0f - 1.0f / std::sqrt(2.0f)));
  float nearest = 1e9f, lift = 0.0f;
  for (const RoadSample& r : line.Samples()) {
    if (glm::length(r.position - middle) < nearest) {
      nearest = glm::length(r.position - middle);
      lift = r.lift;
    }
  }
  EXPECT_LT(nearest, 1.0f);
  EXPECT_FLOAT_EQ(lift, 6.0f);
}

TEST(TrackDescription, CentreLinesThatCannotBeDrivenNameTheirPoint) {
  const std::string head = "name T\nmusic m.mp3\ntheme meadow\n";
  struct Case {
    std::string points;
    std::string error;
  };
  const Case cases[] = {
      // The corner at (400, 100) is far too sharp for a car.
      {"point 100 100\npoint 400 100\npoint 410 400\npoint 100 400\npoint 390 110\n",
       "the bend after this point is too tight"},
      // The road runs within a few units of the square's edge.
      {"point 10 100\npoint 400 100\npoint 400 400\npoint 10 400\n",
       "units to the edge of the 0..512 square"},
      // Two corners whose arcs need more straight between them than there is.
      {"point 100 250\npoint 100 100 radius 60\npoint 180 100 radius 60\npoint 400 400\n",
       "the radius does not fit"},
      // The first point stands on the start line; it cannot be rounded away.
      {"point 100 100 radius 40\npoint 400 100\npoint 400 400\npoint 100 400\n",
       "the first point stands on the start line"},
      // A figure of eight: the road crosses itself.
      {"point 456 256\npoint 395 367\npoint 313 335\npoint 199 177\npoint 117 145\npoint 56 256\n"
       "point 117 367\npoint 199 335\npoint 313 177\npoint 395 145\n",
       "units of its part after line"},
  };
  for (const Case& c : cases) {
    const content::TrackDescription d = content::ParseTrackDescription(head + c.points, "t.track");
    try {
      CentreLine(d).Validate(d);
      ADD_FAILURE() << "no error for:\n" << c.points;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "t.track");
      EXPECT_GE(e.Line(), 4);
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// The pieces of the generator a description goes through before its scenery is placed.
struct PlannedTrack {
  explicit PlannedTrack(const std::string& text)
      : description(content::ParseTrackDescription(text, "t.track")),
        theme(content::ThemeFor(description.theme)),
        line(description),
        terrain(description, theme, line),
        ground(terrain, 112) {}

  content::RaceLayout Race() const { return content::PlanRace(description, line, ground, "T", terrain.WaterLevel()); }

  content::TrackDescription description;
  content::TrackTheme theme;
  CentreLine line;
  content::Terrain terrain;
  content::GroundMesh ground;
};

const std::string kOval = "name T\nmusic m.mp3\ntheme meadow\nseed 5\n"
                          "point 100 150\npoint 256 110\npoint 412 150\npoint 440 256\npoint 412 362\n"
                          "point 256 402\npoint 100 362\npoint 72 256\n";

TEST(GeneratedScenery, ShadowsArePaintedOnlyUnderWhatEveryDetailLevelDraws) {
  // The ground's painted shadows show at every detail level, so only what every level draws casts
  // one: bushes (drawn only at high detail) none, trees one each unless they too are high-detail.
  const std::string none = "scenery pines 0\nscenery rocks 0\nscenery houses 0\nscenery windmills 0\n"
                           "scenery fences 0\nscenery barriers 0\n";
  for (const bool trees : {false, true}) {
    const PlannedTrack t(kOval + none + (trees ? "scenery trees 80\nscenery bushes 0\n" : "scenery trees 0\nscenery bushes 80\n"));
    const content::RaceLayout race = t.Race();
    const content::SceneryPlan plan =
        content::PlanScenery(t.description, t.theme, t.line, t.terrain, t.ground, race, "T", "T_scenery.jpg");
    size_t drawnAlways = 0, highDetail = 0;
    for (const TrackProxy& p : plan.proxies) (p.HighDetail ? highDetail : drawnAlways) += 1;
    if (trees) {
      EXPECT_GT(drawnAlways, 20u);
      EXPECT_EQ(plan.shadows.size(), drawnAlways) << "one shadow for each tree drawn at every level";
    } else {
      EXPECT_GT(highDetail, 20u);
      EXPECT_TRUE(plan.shadows.empty()) << "no shadow is left on the grass when the bushes vanish";
    }
  }
}

TEST(GeneratedScenery, APropOnTheRoadNamesItsLine) {
  const PlannedTrack t(kOval + "prop cup 256 120\n");
  try {
    t.Race();
    ADD_FAILURE() << "a cup on the road";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "t.track");
    EXPECT_EQ(e.Line(), 13);
    EXPECT_NE(std::string(e.what()).find("prop cup: stands"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("units from the road's edge; keep it at least 12 away"), std::string::npos)
        << e.what();
  }
}

TEST(GeneratedSky, MeetsTheHorizonWithoutABandOrAnEdgeAndShowsNoHillsOverTheSea) {
  content::SkyStyle sky;
  sky.zenith = content::Rgb(40, 120, 214);
  sky.horizon = content::Rgb(196, 226, 244);
  sky.cloud = content::Rgb(255, 255, 255);
  sky.cloudShade = content::Rgb(200, 210, 220);
  sky.farLand = content::Rgb(120, 150, 140);
  sky.below = content::Shade(sky.farLand, 0.8f);
  sky.seaward = {0.0f, 1.0f};
  auto differ = [](const content::Colour& a, const content::Colour& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) * 255.0f;
  };
  int hills = 0;
  for (int k = 0; k < 360; ++k) {
    const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 180.0f;
    auto along = [&](float e) { return glm::normalize(glm::vec3(std::cos(a), e, std::sin(a))); };
    // Just above and just below the horizon the sky is one colour: no band ends there.
    EXPECT_LT(differ(content::SkyColour(sky, along(0.001f)), content::SkyColour(sky, along(-0.001f))), 10.0f)
        << "at " << k << " degrees";
    // Out over the sea the sky comes down to the water; the hills stand on the land's side.
    // Far hills are a faint shape in the haze, never a band darker than it; over the sea there
    // are none, and the sky comes down to the water.
    const content::Colour low = content::SkyColour(sky, along(0.02f));
    const content::Colour open = content::SkyColour(sky, glm::normalize(glm::vec3(0.0f, 0.02f, 1.0f)));
    EXPECT_LT(differ(low, sky.horizon), 36.0f) << "at " << k << " degrees";
    if (std::sin(a) > 0.8f) {
      EXPECT_LT(differ(low, open), 2.0f) << "at " << k << " degrees";
    } else if (std::sin(a) < -0.8f) {
      hills += differ(low, open) > 4.0f;
    }
  }
  EXPECT_GT(hills, 10) << "far hills on the land's side";
}


}  // namespace
}  // namespace kvr
