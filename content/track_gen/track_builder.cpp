// The track pipeline: centre line, terrain, ground, race records, scenery, pictures, then the
// files, the track file last so a reader never finds it naming files not yet written.
#include "track_gen/track_builder.h"

#include <filesystem>

#include <glm/geometric.hpp>

#include "track_gen/centre_line.h"
#include "track_gen/ground_mesh.h"
#include "track_gen/ground_painter.h"
#include "track_gen/race_layout.h"
#include "track_gen/scenery_layout.h"
#include "track_gen/scenery_models.h"
#include "track_gen/sky_painter.h"
#include "track_gen/terrain.h"
#include "track_gen/track_file_writer.h"
#include "track_gen/track_theme.h"

namespace kvr::content {
namespace {

constexpr int kGroundCells = 112;         // ~4.6 units a cell, 25 088 triangles in the square
constexpr int kGroundTextureSize = 2048;  // 4 pixels a unit
constexpr int kSkySize = 512;
constexpr int kReflectionSize = 128;

// The theme with the description's own colours and light laid over it.
TrackTheme ThemeOf(const TrackDescription& d) {
  TrackTheme theme = ThemeFor(d.theme);
  if (d.fog) theme.horizon = Rgb(static_cast<int>(d.fog->r), static_cast<int>(d.fog->g), static_cast<int>(d.fog->b));
  if (d.sunPosition) theme.sunPosition = *d.sunPosition;
  if (d.cloudCover) theme.cloudCover = *d.cloudCover;
  if (d.gravity) theme.gravity = *d.gravity;
  if (d.bounceFactor) theme.bounceFactor = *d.bounceFactor;
  if (d.slideFactor) theme.slideFactor = *d.slideFactor;
  return theme;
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
  sky.toSun = glm::normalize(theme.sunPosition - glm::vec3(256, 0, 256));
  sky.seed = d.seed * 31u + 11u;
  return sky;
}

}  // namespace

TrackBuildSummary BuildTrack(const TrackDescription& d, ContentOutput& out) {
  const TrackTheme theme = ThemeOf(d);
  const std::string& id = d.id;
  const std::string groundTexture = id + "_ground.jpg";
  const std::string sceneryTexture = id + "_scenery.jpg";
  const std::string cubeMaps = id + "_sky";

  CentreLine line(d);
  line.Validate(d);
  const Terrain terrain(d, theme, line);
  const GroundMesh ground(terrain, kGroundCells);
  const RaceLayout race = PlanRace(d, line, ground, id, terrain.WaterLevel());
  SceneryPlan scenery = PlanScenery(d, theme, line, terrain, ground, race, id, sceneryTexture);

  const Model groundModel = ground.BuildModel(groundTexture);
  out.ModelFile("tracks/" + id + "_ground.3ds", groundModel);
  const Image groundPicture = PaintGroundTexture(d, theme, line, terrain, race, scenery, kGroundTextureSize);
  out.Jpeg("tracks/" + groundTexture, groundPicture, 88);
  out.Bmp("tracks/" + id + "_map.bmp", PaintTrackMap(line));
  out.Jpeg("tracks/" + d.file + ".jpg", PaintMapPicture(groundPicture, theme, line, terrain, scenery), 90);
  out.Jpeg("tracks/" + sceneryTexture, PaintSceneryAtlas(theme, d.seed), 92);
  for (const auto& [file, model] : scenery.models) out.ModelFile("tracks/" + file, model);

  const SkyStyle sky = SkyOf(d, theme);
  const std::array<Image, 6> faces = PaintSkyBox(sky, kSkySize);
  const std::array<Image, 6> reflections = PaintReflections(sky, kReflectionSize);
  for (size_t i = 0; i < faces.size(); ++i) {
    out.Jpeg("tracks/" + cubeMaps + kSkyFaceSuffixes[i] + ".jpg", faces[i], 90);
    out.Jpeg("tracks/" + cubeMaps + kSkyFaceSuffixes[i] + "r.jpg", reflections[i], 85);
  }

  TrackFileData file;
  // The description by its name only, so the file's bytes do not depend on where the tree lies.
  file.remark = d.name + ": made by gen_tracks from content/tracks/" +
                std::filesystem::path(d.source).filename().string() + "; change that description, not this file.";
  file.trackName = d.name;
  file.music = d.music;
  file.trackMap = id + "_map.bmp";
  file.groundFile = id + "_ground.3ds";
  file.groundTexture = groundTexture;
  file.cubeMaps = cubeMaps;
  file.sunPosition = theme.sunPosition;
  file.sunDiffuse = theme.sunDiffuse;
  file.sunAmbient = theme.sunAmbient;
  const glm::u8vec4 fog = ToPixel(theme.horizon);
  file.fog = {fog.r, fog.g, fog.b};
  file.waterLevel = terrain.WaterLevel();
  file.waterColour = theme.water;
  file.gravity = theme.gravity;
  file.bounceFactor = theme.bounceFactor;
  file.slideFactor = theme.slideFactor;
  file.startPoints = race.startPoints;
  file.checkpoints = race.checkpoints;
  file.objects = scenery.objects;
  file.proxies = scenery.proxies;
  file.collBoxes = scenery.collBoxes;
  file.nitros = race.nitros;
  file.aiPaths = race.aiPaths;
  file.views = race.views;
  const std::string trackFile = "tracks/" + d.file + ".trk";
  out.Bytes(trackFile, TrackFileText(file));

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
