// kvrtool check-track: loads a track headless through the game's own loader and reports what the
// level holds, or the first error with its file and line.
#include <cstdio>
#include <filesystem>

#include "command_line.h"
#include "commands.h"
#include "engine/engine.h"
#include "headless_view.h"
#include "json_writer.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "track/level.h"

namespace kvrtool {
namespace {

using namespace kvr;

// Every switch on: the most the track can build.
void AllSwitchesOn(TConfig& c) {
  c.DetailObjects = true;
  c.Shadows = true;
  c.AnimatedWater = true;
  c.PFX = true;
  c.SkyBox = true;
  c.AnimatedObjects = true;
  c.Reflections = 1;
}

void WriteReport(const TEngine& engine, const TLevel& level, JsonWriter& j) {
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
    const TGLSceneObject* camera = c->Child(0);
    j.BeginObject().Field("name", c->Name).Field("tag", c->Tag).Field("size", c->Scale());
    j.Field("pos", c->Position()).Field("turn", c->TurnAngle());
    j.Field("camera_point", camera->Position());
    j.Field("ai_nitro", camera->TagObject.Get() == level.CarMarkerTouched.get()).EndObject();
  }
  j.EndArray();

  j.Key("objects").BeginArray();
  for (int i = 0; i < level.TrackObjects->Count(); ++i) {
    const auto* o = dynamic_cast<const TKObject*>(level.TrackObjects->Child(i));
    if (o == nullptr) continue;
    j.BeginObject().Field("name", o->Name).Field("texture", o->LibMaterialName);
    j.Field("is_master", o->IsMaster != 0).Field("high_detail", o->HighDetail != 0);
    j.Field("opaque", o->Opaque != 0).Field("animated", o->Animated != 0);
    j.Field("looped", o->Looped != 0).Field("frames", o->Count()).EndObject();
  }
  j.EndArray();

  j.Key("proxies").BeginArray();
  for (int i = 0; i < level.Proxies->Count(); ++i) {
    const auto* p = dynamic_cast<const TProxy*>(level.Proxies->Child(i));
    if (p == nullptr) continue;
    j.BeginObject().Field("name", p->Name).Key("master");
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
    j.Field("respawn", b->Count() > 0 ? b->Child(0)->TagFloat : 0.0).EndObject();
  }
  j.EndArray();

  j.Key("ai_paths").BeginArray();
  for (const auto& path : level.AiPaths) {
    j.BeginArray();
    for (const glm::vec4& p : path) j.Vec(glm::vec3(p));
    j.EndArray();
  }
  j.EndArray();

  j.Key("views").BeginArray();
  for (int i = 0; i < level.ViewCameras->Count(); ++i) {
    const TGLSceneObject* camera = level.ViewCameras->Child(i);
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
  j.EndObject();
}

}  // namespace

int CheckTrack(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"detail", "game-folder"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one track file");
  const std::string file = cl.Positional()[0];
  std::filesystem::path gameFolder =
      std::filesystem::absolute(file).lexically_normal().parent_path().parent_path();
  if (auto folder = cl.Value("game-folder")) gameFolder = *folder;
  const std::optional<std::string> detail = cl.Value("detail");
  CheckDetailName(detail);

  try {
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = gameFolder.string();
    env.WallClock = &clock;
    TEngine engine(env);
    if (detail) {
      ReadPresetSwitches(engine.GamePath(kConfigFile), *detail, engine.Config);
    } else {
      AllSwitchesOn(engine.Config);
    }
    if (!std::filesystem::is_regular_file(file)) {
      std::fprintf(stderr, "%s: the track file does not exist\n", file.c_str());
      return kExitFailed;
    }
    engine.LoadTrack(file);
    JsonWriter json;
    WriteReport(engine, *engine.Level, json);
    std::printf("%s\n", json.Text().c_str());
    return kExitOk;
  } catch (const LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  }
}

}  // namespace kvrtool
