// kvrtool check-track: loads a track headless through the game's own loader and reports what the
// level holds with the warnings of the load, or the first error with its file and line.
#include <cstdio>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "engine/engine.h"
#include "headless_view.h"
#include "json_writer.h"
#include "platform/clock.h"
#include "platform/game_folders.h"
#include "platform/load_error.h"
#include "platform/warning_sink.h"
#include "track/level.h"

namespace kvrtool {
namespace {

using namespace kvr;

// The settings with every switch on: the most the track can build.
TConfig AllSwitchesOn(const std::string& settingsFile) {
  // Starting from the settings file keeps the player's values for everything not switched on
  // below.
  TConfig c = ReadConfig(settingsFile);
  c.DetailObjects = true;
  c.Shadows = true;
  c.AnimatedWater = true;
  c.PFX = true;
  c.SkyBox = true;
  c.AnimatedObjects = true;
  c.Reflections = 1;
  return c;
}

// Describes the level as it stands after LoadTrack and changes nothing in it. Each list is written
// in the order the level holds it, so two reports of the same track can be compared entry by
// entry.
void WriteReport(const TEngine& engine, const TLevel& level, const WarningSink& warnings,
                 JsonWriter& j) {
  j.BeginObject();
  j.Field("track_name", level.TrackName);
  j.Field("track_description", level.TrackDescription);
  j.Field("track_map", level.TrackMapFile);
  j.Field("ground_file", level.GroundFile);
  j.Field("ground_texture", level.GroundTexture);
  j.Field("cubemaps", level.CubeMapBase);
  j.Field("gravity", level.Gravity);
  j.Field("bounce_factor", level.BounceFactor);
  j.Field("slide_factor", level.SlideFactor);
  j.Field("water_level", level.WaterLevel);
  j.Field("water_color", glm::vec3(level.WaterColor));
  j.Field("fog", glm::vec3(engine.Viewer->FogColor));
  j.Field("sun_pos", engine.Light->Position());
  // The switches the level was built with; pfx says whether the engine has particle effects.
  const TConfig& c = engine.Config;
  j.Key("switches").BeginObject();
  j.Field("detail_objects", c.DetailObjects).Field("sky_box", c.SkyBox);
  j.Field("reflections", static_cast<int>(c.Reflections)).Field("animated_water", c.AnimatedWater);
  j.Field("animated_objects", c.AnimatedObjects).Field("pfx", engine.HasEffects());
  j.EndObject();
  // Adding up the cell values counts the road cells as long as a cell holds 0 or 1: a column of 1,
  // 1, 0 adds 2. The sum is an int, so it does not wrap at 255 as the cells' own type would.
  int roadCells = 0;
  for (const auto& column : *level.RoadMap) {
    for (uint8_t cell : column) roadCells += cell;
  }
  j.Field("road_cells", roadCells);

  j.Key("start_points").BeginArray();
  for (int i = 0; i < level.StartPoints->Count(); ++i) {
    const TGLSceneObject* p = level.StartPoints->Child(i);
    j.BeginObject().Field("name", p->Name).Field("pos", p->Position());
    j.Field("turn", p->TurnAngle()).EndObject();
  }
  j.EndArray();

  j.Key("checkpoints").BeginArray();
  for (int i = 0; i < level.Checkpoints->Count(); ++i) {
    const TGLSceneObject* c = level.Checkpoints->Child(i);
    // The first child is the checkpoint's camera point, and the lines below rely on every
    // checkpoint having one.
    const TGLSceneObject* camera = c->Child(0);
    j.BeginObject().Field("name", c->Name).Field("tag", c->Tag).Field("size", c->Scale());
    j.Field("pos", c->Position()).Field("turn", c->TurnAngle());
    // This position is relative to the checkpoint, not to the world; an x of 0 means that the
    // checkpoint has no camera point of its own.
    j.Field("camera_point", camera->Position());
    // The AI nitro mark is carried by the camera point, not by the checkpoint: it is set when the
    // tag refers to the level's CarMarkerTouched object itself, so the test compares identity and
    // not content.
    j.Field("ai_nitro", camera->TagObject.Get() == level.CarMarkerTouched.get()).EndObject();
  }
  j.EndArray();

  j.Key("objects").BeginArray();
  for (int i = 0; i < level.TrackObjects->Count(); ++i) {
    // Children of another type give null and are left out, so the array can be shorter than the
    // child count and its positions need not match the level's indexes.
    const auto* o = dynamic_cast<const TKObject*>(level.TrackObjects->Child(i));
    if (o == nullptr) continue;
    j.BeginObject().Field("name", o->Name).Field("texture", o->LibMaterialName);
    j.Field("is_master", o->IsMaster != 0).Field("high_detail", o->HighDetail != 0);
    j.Field("opaque", o->Opaque != 0).Field("animated", o->Animated != 0);
    // The frame count is the number of the object's children.
    j.Field("looped", o->Looped != 0).Field("frames", o->Count()).EndObject();
  }
  j.EndArray();

  j.Key("proxies").BeginArray();
  for (int i = 0; i < level.Proxies->Count(); ++i) {
    const auto* p = dynamic_cast<const TProxy*>(level.Proxies->Child(i));
    if (p == nullptr) continue;
    j.BeginObject().Field("name", p->Name).Key("master");
    // A proxy without a master is still listed, with null in place of the name, so that the gap
    // shows in the report.
    if (p->MasterObject) {
      j.String(p->MasterObject->Name);
    } else {
      j.Null();
    }
    j.Field("scale", p->Scale()).Field("pos", p->Position()).Field("turn", p->TurnAngle());
    j.Field("animated", p->Animated != 0).EndObject();
  }
  j.EndArray();

  j.Key("coll_boxes").BeginArray();
  for (int i = 0; i < level.CollisionBlocks->Count(); ++i) {
    const TGLSceneObject* b = level.CollisionBlocks->Child(i);
    j.BeginObject().Field("name", b->Name).Field("size", b->Scale()).Field("pos", b->Position());
    j.Field("turn", b->TurnAngle()).EndObject();
  }
  j.EndArray();

  j.Key("nitros").BeginArray();
  for (int i = 0; i < level.Bottles->Count(); ++i) {
    const TGLSceneObject* b = level.Bottles->Child(i);
    j.BeginObject().Field("name", b->Name).Field("size", b->Scale()).Field("pos", b->Position());
    j.Field("turn", b->TurnAngle());
    // The respawn value is kept in the bottle's first child; a bottle without children reports 0.
    j.Field("respawn", b->Count() > 0 ? b->Child(0)->TagFloat : 0.0).EndObject();
  }
  j.EndArray();

  j.Key("ai_paths").BeginArray();
  for (const auto& path : level.AiPaths) {
    j.BeginArray();
    // Path points have four components, and only the first three, the position, are written.
    for (const glm::vec4& p : path) j.Vec(glm::vec3(p));
    j.EndArray();
  }
  j.EndArray();

  j.Key("views").BeginArray();
  for (int i = 0; i < level.ViewCameras->Count(); ++i) {
    const TGLSceneObject* camera = level.ViewCameras->Child(i);
    // Camera i and target i belong together, so both lists must keep the same order. A view
    // without a target stays in the list with an empty name and a position of zeros, which keeps
    // the array in step with the view index.
    const TGLSceneObject* target = level.ViewTargets->Child(i);
    j.BeginObject().Field("camera", camera->Name).Field("camera_pos", camera->Position());
    j.Field("target", target ? target->Name : "").Key("target_pos");
    j.Vec(target ? target->Position() : glm::vec3(0)).EndObject();
  }
  j.EndArray();

  j.Key("master_meshes").BeginArray();
  for (int i = 0; i < level.MasterMeshes->Count(); ++i) j.String(level.MasterMeshes->Child(i)->Name);
  j.EndArray();

  j.Key("materials").BeginArray();
  for (int i = 0; i < level.MaterialLibrary->Count(); ++i) {
    j.String(level.MaterialLibrary->Material(i)->Name());
  }
  j.EndArray();

  j.Key("warnings").BeginArray();
  // These are the warnings gathered up to this moment; one raised later would not be in the JSON.
  for (const std::string& message : warnings.Messages()) j.String(message);
  j.EndArray();
  j.EndObject();
}

}  // namespace

int CheckTrack(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"detail", "game-folder"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one track file");
  const std::string file = TrackFileOf(cl.Positional()[0], cl.Value("game-folder"));
  const std::optional<std::string> detail = cl.Value("detail");
  // A wrong detail name is refused here, before the costly load begins.
  CheckDetailName(detail);
  RequireFile(file, "track");
  // The game reads a track's models and pictures from the tracks folder beside data/, so the
  // track must stand in one, or the game folder be named.
  const auto gameFolder = GameFolderOf(file, cl.Value("game-folder"), "tracks", "track");

  // Locals are destroyed in reverse order, so the engine goes first, then the clock, then the
  // printer, and the sink last. Keep the sink and the clock above the engine, which is given both
  // through its environment.
  WarningSink warnings;
  const WarningsPrintedAtEnd printed(warnings);
  // Nothing in this command moves the clock forward: the track is loaded and reported without a
  // frame being stepped.
  ManualClock clock;
  // The settings are the player's, where the game finds them.
  const GameFolders folders = FoldersOfGame(gameFolder);
  TEngineEnvironment env = EnvironmentOnGameFolder(folders, clock, warnings);
  const std::string settings = folders.FixedFile(kConfigFile);
  // The configuration must be in the environment before the engine is constructed from it. With a
  // detail name the report shows the track at that level; without one it shows the fullest build.
  env.Config = detail ? ConfigAtDetail(settings, *detail) : AllSwitchesOn(settings);
  TEngine engine(env);
  // The load has to come before the report, which dereferences the engine's level.
  engine.LoadTrack(file);
  JsonWriter json;
  WriteReport(engine, *engine.Level, warnings, json);
  std::printf("%s\n", json.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
