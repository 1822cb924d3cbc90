// The track pipeline: centre line, terrain, ground, race records, scenery, pictures, then the
// files, the track file last so a reader never finds it naming files not yet written.
#include "track_gen/track_builder.h"

#include <algorithm>
#include <filesystem>

#include <glm/geometric.hpp>

#include "track/track_file_writer.h"
#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/ground_painter.h"
#include "track_gen/props.h"
#include "track_gen/race_layout.h"
#include "track_gen/road_surface.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/scenery_models.h"
#include "track_gen/sky_painter.h"
#include "track_gen/terrain.h"
#include "track_gen/track_theme.h"

namespace kvr::content {
namespace {

// Builds one track from its parsed description. BuildTrack first settles two shared inputs, the
// theme with the description's overrides and the set of file names, and later stages draw on both.
// The centre line is shaped, given heights by the terrain and passed on to the ground, the race
// and the scenery, whose results feed the pictures and the records of the track file. The stages
// must keep their order, since the terrain changes the line that the later ones read.
constexpr int kGroundCells = 112;         // ~4.6 units a cell, 25 088 triangles in the square
constexpr int kGroundTextureSize = 2048;  // 4 pixels a unit
constexpr int kSkySize = 512;
constexpr int kReflectionSize = 128;

// The theme with the description's own colours and light laid over it.
Colour RgbOf(const glm::vec3& c) {
  // The casts drop the fraction, so 127.9 becomes 127. The parser holds these colours to 0 .. 255,
  // so the values fit a byte.
  return Rgb(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
}

// An optional that the description left unset keeps the theme's value. Hills, hill scale and water
// level are not merged here: Terrain chooses between the description and the theme for those
// itself.
TrackTheme ThemeOf(const TrackDescription& d) {
  TrackTheme theme = ThemeFor(d.theme);
  // The horizon colour serves twice, as the sky's horizon and as the track file's fog, so one
  // override changes both together.
  if (d.fog) theme.horizon = RgbOf(*d.fog);
  if (d.skyColour) theme.zenith = RgbOf(*d.skyColour);
  if (d.cloudColour) {
    theme.cloud = RgbOf(*d.cloudColour);
    // Derived from the new cloud colour so that the shaded parts keep matching it; without the
    // key, the theme's own pair stays.
    theme.cloudShade = Shade(theme.cloud, 0.75f);
  }
  if (d.sunLight) theme.sunDiffuse = *d.sunLight;
  if (d.ambientLight) theme.sunAmbient = *d.ambientLight;
  if (d.grassLight) theme.grassLight = RgbOf(*d.grassLight);
  if (d.grassDark) theme.grassDark = RgbOf(*d.grassDark);
  if (d.sunPosition) theme.sunPosition = *d.sunPosition;
  if (d.cloudCover) theme.cloudCover = *d.cloudCover;
  if (d.gravity) theme.gravity = *d.gravity;
  if (d.bounceFactor) theme.bounceFactor = *d.bounceFactor;
  if (d.slideFactor) theme.slideFactor = *d.slideFactor;
  return theme;
}

// The files beside the track file, named after the track's id; the track file names them.
struct TrackFileNames {
  std::string map, ground, groundTexture, scenery, cubeMaps;
};

// Bare names, since the records hold them without a folder; BuildTrack puts "tracks/" in front
// when it writes. The last is a stem and not a whole file name: id "GV" gives "GV_sky", and the
// face suffix and ".jpg" are added for each picture.
TrackFileNames FileNamesOf(const std::string& id) {
  return {id + "_map.bmp", id + "_ground.3ds", id + "_ground.jpg", id + "_scenery.jpg", id + "_sky"};
}

SkyStyle SkyOf(const TrackDescription& d, const TrackTheme& theme) {
  SkyStyle sky;
  sky.zenith = theme.zenith;
  sky.horizon = theme.horizon;
  sky.cloud = theme.cloud;
  sky.cloudShade = theme.cloudShade;
  sky.farLand = theme.farLand;
  sky.below = Shade(theme.farLand, 0.8f);
  sky.cloudCover = theme.cloudCover;
  // The direction is taken from the middle of the square at height 0: the world is 512 units wide,
  // hence (256, 0, 256). SkyStyle expects a unit vector.
  sky.toSun = glm::normalize(theme.sunPosition - glm::vec3(256, 0, 256));
  // Uses another multiplier and offset than the terrain, so clouds and hills never share a seed:
  // seed 1 gives 42 here and 7936 there.
  sky.seed = d.seed * 31u + 11u;
  // Toward the open water: between the seas when there are several.
  glm::vec2 seaward(0.0f);
  for (const DescribedSea& sea : d.seas) {
    // Seas on +x and +z add up to (1, 1), which is later normalized to about (0.71, 0.71), the
    // diagonal between them.
    seaward += sea.axis == 'x' ? glm::vec2(sea.direction, 0) : glm::vec2(0, sea.direction);
  }
  // With no sea, or with two opposite ones that cancel, the sum is zero and has no direction;
  // seaward then keeps its zero default.
  if (glm::length(seaward) > 0) sky.seaward = glm::normalize(seaward);
  return sky;
}

// The file's single values first, then the lists in the order the loader needs (objects before
// the proxies that name them).
std::vector<TrackRecord> TrackRecords(const TrackDescription& d, const TrackFileNames& files, const TrackTheme& theme,
                                      const Terrain& terrain, const RaceLayout& race, const SceneryPlan& scenery) {
  std::vector<TrackRecord> records;
  // A single record has places for a text, a real and a whole value, in that order. The lambdas
  // below fill the places before their own with an empty text or zero.
  auto text = [&](TrackKeyword k, const std::string& value) {
    records.push_back({0, k, TrackSingleRecord{k, value}});
  };
  auto real = [&](TrackKeyword k, float value) {
    records.push_back({0, k, TrackSingleRecord{k, "", value}});
  };
  auto whole = [&](TrackKeyword k, int value) {
    records.push_back({0, k, TrackSingleRecord{k, "", 0, value}});
  };
  auto list = [&](TrackKeyword k, const auto& values) {
    for (const auto& value : values) records.push_back({0, k, value});
  };
  text(TrackKeyword::TRACK_NAME, d.name);
  text(TrackKeyword::TRACK_DESCRIPTION, d.music);
  text(TrackKeyword::TRACK_MAP, files.map);
  text(TrackKeyword::GROUND_FILE, files.ground);
  text(TrackKeyword::GROUND_TEXTURE, files.groundTexture);
  real(TrackKeyword::SUN_POS_X, theme.sunPosition.x);
  real(TrackKeyword::SUN_POS_Y, theme.sunPosition.y);
  real(TrackKeyword::SUN_POS_Z, theme.sunPosition.z);
  real(TrackKeyword::SUN_DIFFUSE_RED, theme.sunDiffuse.r);
  real(TrackKeyword::SUN_DIFFUSE_GREEN, theme.sunDiffuse.g);
  real(TrackKeyword::SUN_DIFFUSE_BLUE, theme.sunDiffuse.b);
  real(TrackKeyword::SUN_AMBIENT_RED, theme.sunAmbient.r);
  real(TrackKeyword::SUN_AMBIENT_GREEN, theme.sunAmbient.g);
  real(TrackKeyword::SUN_AMBIENT_BLUE, theme.sunAmbient.b);
  // Fog is stored as whole numbers, so the colour is turned into a pixel first, while the sun and
  // water colours stay real.
  const glm::u8vec4 fog = ToPixel(theme.horizon);
  whole(TrackKeyword::FOG_RED, fog.r);
  whole(TrackKeyword::FOG_GREEN, fog.g);
  whole(TrackKeyword::FOG_BLUE, fog.b);
  text(TrackKeyword::CUBEMAPS, files.cubeMaps);
  // Asked of the terrain and not of the theme, because the terrain settles whether there is water:
  // the description's level, else the theme's if there is a sea or lake, else 0.
  real(TrackKeyword::WATER_LEVEL, terrain.WaterLevel());
  real(TrackKeyword::WATER_RED, theme.water.r);
  real(TrackKeyword::WATER_GREEN, theme.water.g);
  real(TrackKeyword::WATER_BLUE, theme.water.b);
  real(TrackKeyword::GRAVITY, theme.gravity);
  real(TrackKeyword::BOUNCE_FACTOR, theme.bounceFactor);
  real(TrackKeyword::SLIDE_FACTOR, theme.slideFactor);
  list(TrackKeyword::START_POINT, race.startPoints);
  list(TrackKeyword::CHECKPOINT, race.checkpoints);
  list(TrackKeyword::OBJECT, scenery.objects);
  list(TrackKeyword::PROXY, scenery.proxies);
  list(TrackKeyword::COLL_BOX, scenery.collBoxes);
  list(TrackKeyword::NITRO, race.nitros);
  list(TrackKeyword::AIPATH, race.aiPaths);
  list(TrackKeyword::VIEW_POSITION, race.views);
  return records;
}

// madeBy ends just where the file name goes, so no separator is added: the source
// "some/where/valley.txt" under kMadeByThePlayer reads "made by kvrtool make-track from
// valley.txt".
TrackFileLayout LayoutOf(const TrackDescription& d, const char* madeBy) {
  TrackFileLayout layout;
  // The description by its name only, so the file's bytes do not depend on where the tree lies.
  layout.Heading = d.name + ": made by " + madeBy +
                   std::filesystem::path(d.source).filename().string() + "; change that description, not this file.";
  // A millimetre is fine enough for a track, and round values keep the file short and readable.
  layout.Decimals = 3;
  return layout;
}

}  // namespace

TrackBuildSummary BuildTrack(const TrackDescription& d, ContentOutput& out, const char* madeBy) {
  const TrackTheme theme = ThemeOf(d);
  const std::string& id = d.id;
  const TrackFileNames files = FileNamesOf(id);

  CentreLine line(d);
  // Stands before the first write, so a line refused here with an exception leaves no file of this
  // track behind.
  line.Validate(d);
  // The constructor also stores the road's heights in the line, so whatever needs them has to come
  // after this.
  const Terrain terrain(d, theme, line);
  const GroundMesh ground(terrain, kGroundCells);
  const RaceLayout race = PlanRace(d, line, ground, id, terrain.WaterLevel());
  SceneryPlan scenery = PlanScenery(d, theme, line, terrain, ground, race, id, files.scenery);

  const Model groundModel = ground.BuildModel(files.groundTexture);
  out.ModelFile("tracks/" + files.ground, groundModel);
  // Kept after it is written, because the map pictures below are painted from it.
  const Image groundPicture = PaintGroundTexture(d, theme, line, terrain, race, scenery, kGroundTextureSize);
  out.Jpeg("tracks/" + files.groundTexture, groundPicture, 88);
  out.Bmp("tracks/" + files.map, PaintTrackMap(line));
  out.Jpeg("tracks/" + d.file + ".jpg", PaintMapPicture(groundPicture, theme, line, terrain, scenery), 90);
  out.Jpeg("tracks/" + files.scenery, PaintSceneryAtlas(theme, d.seed), 92);
  const RoadsideContext roadside{d, theme, line, ground, race, id, files.scenery};
  out.Jpeg("tracks/" + id + "_road.jpg", PaintRoadSurface(roadside), 90);
  // The map board shows this scene's own map until the game puts a chosen track's there.
  const bool board = std::any_of(d.props.begin(), d.props.end(), [](const DescribedProp& p) { return p.kind == PropKind::Board; });
  if (board) out.Jpeg(std::string("tracks/") + kMapBoardPicture, PaintMapPicture(groundPicture, theme, line, terrain, scenery), 90);
  for (const auto& [file, model] : scenery.models) out.ModelFile("tracks/" + file, model);

  const SkyStyle sky = SkyOf(d, theme);
  const std::array<Image, 6> faces = PaintSkyBox(sky, kSkySize);
  const std::array<Image, 6> reflections = PaintReflections(sky, kReflectionSize);
  // Both sets of pictures come in the order of kSkyFaceSuffixes, so one index serves all three.
  // For id "GV", i = 0 writes GV_sky_RT.jpg and the reflection GV_sky_RTr.jpg.
  for (size_t i = 0; i < faces.size(); ++i) {
    out.Jpeg("tracks/" + files.cubeMaps + kSkyFaceSuffixes[i] + ".jpg", faces[i], 90);
    out.Jpeg("tracks/" + files.cubeMaps + kSkyFaceSuffixes[i] + "r.jpg", reflections[i], 85);
  }

  const std::string trackFile = "tracks/" + d.file + ".trk";
  out.Bytes(trackFile, TrackFileText(TrackRecords(d, files, theme, terrain, race, scenery), LayoutOf(d, madeBy)));

  TrackBuildSummary summary;
  summary.trackFile = trackFile;
  summary.lapLength = line.Length();
  summary.checkpoints = static_cast<int>(race.checkpoints.size());
  for (const ModelMesh& mesh : groundModel.meshes) summary.groundTriangles += static_cast<int>(mesh.indices.size() / 3);
  summary.sceneryObjects = static_cast<int>(scenery.objects.size());
  summary.proxies = static_cast<int>(scenery.proxies.size());
  summary.collisionBlocks = static_cast<int>(scenery.collBoxes.size());
  return summary;
}

}  // namespace kvr::content
