// Building a level from its track file: the record loop, scenery, checkpoints, bottles and the
// steps that finish a load.
#include <cmath>

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/model_file.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "track/level.h"

namespace kvr {
namespace {

// Reads a model into a mesh object; a failure names the track line that asked for it.
void LoadMesh(TGLFreeForm& mesh, const std::string& path, const std::string& source, int line,
              const char* keyword) {
  if (!FileSystem::IsFile(path)) {
    throw LoadError(source, line, std::string(keyword) + ": model " + path + " is missing");
  }
  try {
    mesh.AssignModel(LoadModel(path));
  } catch (const LoadError& e) {
    throw NestedLoadError(source, line, keyword, e);
  }
}

// The files of the tracks folder a record names: pictures, models, the ground, the surface map,
// the sky. The music is only heard: see TLevel::BuildRecord.
std::vector<std::string> NamedFiles(const TrackRecordValue& value) {
  if (const auto* single = std::get_if<TrackSingleRecord>(&value)) {
    switch (single->Keyword) {
      case TrackKeyword::TRACK_MAP:
      case TrackKeyword::GROUND_FILE:
      case TrackKeyword::GROUND_TEXTURE: return {single->Text};
      case TrackKeyword::CUBEMAPS: return CubeMapPictureNames(single->Text);
      default: return {};
    }
  }
  if (const auto* object = std::get_if<TrackObject>(&value)) {
    return {object->Texture, object->Name + ".3ds", "animations/" + object->Name};
  }
  return {};
}

// A track may only name files inside its tracks folder; checked at every record, whatever the
// detail level builds, so a track fails the same way on every machine.
void CheckNamedFiles(const TrackRecord& record, const std::string& tracksFolder,
                     const std::string& source) {
  for (const std::string& name : NamedFiles(record.Value)) {
    if (const auto why = WhyNameLeavesFolder(tracksFolder, name)) {
      throw LoadError(source, record.Line,
                      std::string(TrackKeywordName(record.Keyword)) + ": " + *why);
    }
  }
}

void Place(TGLSceneObject& object, const std::string& name, const glm::vec3& position,
           float turn) {
  object.Name = name;
  object.SetPosition(position);
  object.SetTurnAngle(turn);
}

}  // namespace

void TLevel::LoadTrackFile(const std::string& path) {
  if (Loaded) return;
  const auto content = ReadTrackFile(path);
  if (!content) return;
  RaceStarted = false;
  // The track file names itself in errors as the game reads it: tracks/<name>.trk.
  for (const TrackRecord& record : content->Records) BuildRecord(record, path);
  if (content->Error) throw *content->Error;
  // Records that name files checked after the loop keep their line for the error.
  int groundTextureLine = 0, groundFileLine = 0, mapLine = 0;
  for (const TrackRecord& r : content->Records) {
    if (r.Keyword == TrackKeyword::GROUND_TEXTURE) groundTextureLine = r.Line;
    if (r.Keyword == TrackKeyword::GROUND_FILE) groundFileLine = r.Line;
    if (r.Keyword == TrackKeyword::TRACK_MAP) mapLine = r.Line;
  }

  // The fog colour fills the sky where no sky box is drawn.
  OwnerEngine.Viewer->BackgroundColor = OwnerEngine.Viewer->FogColor;
  // The ground with its texture and an octree for the cars' ground probes.
  if (!GroundTexture.empty()) {
    try {
      EnsureTrackMaterial(GroundTexture, "tracks/", false);
    } catch (const LoadError& e) {
      throw NestedLoadError(path, groundTextureLine, "GROUND_TEXTURE", e);
    }
  }
  const std::string groundPath = GamePath("tracks/" + GroundFile);
  if (!GroundFile.empty() && FileSystem::IsFile(groundPath)) {
    Ground->MaterialLibrary = MaterialLibrary.get();
    Ground->LibMaterialName = FileNamePart(GroundTexture);
    LoadMesh(*Ground, groundPath, path, groundFileLine, "GROUND_FILE");
    Ground->BuildOctree();
    if (OwnerEngine.Config.DetailObjects) BuildGroundDetail();
  } else if (!GroundFile.empty()) {
    // A misspelt name loads as no ground at all; the track maker hears of it.
    OwnerEngine.Warn(FormatLoadError(
        path, groundFileLine, "GROUND_FILE: model " + groundPath + " is missing; no ground"));
  }
  // The surface map: where the road is; cars off it slow down.
  const std::string mapPath = GamePath("tracks/" + TrackMapFile);
  if (!TrackMapFile.empty() && !FileSystem::IsFile(mapPath)) {
    OwnerEngine.Warn(FormatLoadError(
        path, mapLine, "TRACK_MAP: picture " + mapPath + " is missing; no cell is road"));
  }
  try {
    LoadRoadMap();
  } catch (const LoadError& e) {
    throw NestedLoadError(path, mapLine, "TRACK_MAP", e);
  }
  // The sun shines from its position toward the middle of the track.
  const glm::vec3 toSun = OwnerEngine.Light->Position() - glm::vec3(kWorldSize / 2, 0, kWorldSize / 2);
  if (glm::length(toSun) > 0) OwnerEngine.Light->SpotDirection = glm::normalize(toSun);
  // Sky, reflections and water, as the settings and the track ask.
  if (OwnerEngine.Config.SkyBox) BuildSkyBox();
  if (OwnerEngine.Config.Reflections == 1) BuildCubeMapMaterial();
  if (WaterLevel != 0) BuildWater();
  FinishLoad();
}

void TLevel::BuildRecord(const TrackRecord& record, const std::string& source) {
  CheckNamedFiles(record, GamePath("tracks"), source);
  // A tune that would be read from outside the tracks folder is not played: the track loads and
  // races without music rather than not at all.
  const auto* single = std::get_if<TrackSingleRecord>(&record.Value);
  if (single != nullptr && single->Keyword == TrackKeyword::TRACK_DESCRIPTION) {
    if (const auto why = WhyNameLeavesFolder(GamePath("tracks"), single->Text)) {
      OwnerEngine.Warn(FormatLoadError(source, record.Line,
                                       "TRACK_DESCRIPTION: " + *why + " (the track plays without music)"));
      TrackDescription.clear();
      return;
    }
  }
  const TConfig& config = OwnerEngine.Config;
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, TrackSingleRecord>) {
          ApplySingle(r);
        } else if constexpr (std::is_same_v<T, TrackStartPoint>) {
          auto* point = StartPoints->AddNewChild<TGLDummyCube>();
          Place(*point, r.Name, r.Position, r.Turn);
          point->Tag = 0;
        } else if constexpr (std::is_same_v<T, TrackCheckpoint>) {
          BuildCheckpoint(r);
        } else if constexpr (std::is_same_v<T, TrackObject>) {
          if (!r.HighDetail || config.DetailObjects) BuildObject(r, source, record.Line);
        } else if constexpr (std::is_same_v<T, TrackProxy>) {
          if (!r.HighDetail || config.DetailObjects) BuildProxy(r);
        } else if constexpr (std::is_same_v<T, TrackCollBox>) {
          auto* box = CollisionBlocks->AddNewChild<TGLDummyCube>();
          Place(*box, r.Name, r.Position, r.Turn);
          box->SetScale(r.Size);
          box->Tag = kTagCollisionBlock;
          CollisionManager->Register(box, kBlockCollisionGroup);
        } else if constexpr (std::is_same_v<T, TrackNitro>) {
          try {
            BuildNitro(r);
          } catch (const LoadError& e) {
            throw NestedLoadError(source, record.Line, "NITRO", e);
          }
        } else if constexpr (std::is_same_v<T, TrackAiPath>) {
          AiPaths.push_back(r.Points);
        } else if constexpr (std::is_same_v<T, TrackView>) {
          auto* camera = ViewCameras->AddNewChild<TGLDummyCube>();
          Place(*camera, r.CameraName, r.CameraPosition, 0);
          auto* target = ViewTargets->AddNewChild<TGLDummyCube>();
          Place(*target, r.TargetName, r.TargetPosition, 0);
        }
      },
      record.Value);
}

void TLevel::ApplySingle(const TrackSingleRecord& r) {
  TGLLightSource& sun = *OwnerEngine.Light;
  glm::vec3 sunPosition = sun.Position();
  switch (r.Keyword) {
    case TrackKeyword::TRACK_NAME: TrackName = r.Text; break;
    case TrackKeyword::TRACK_DESCRIPTION: TrackDescription = r.Text; break;
    case TrackKeyword::TRACK_MAP: TrackMapFile = r.Text; break;
    case TrackKeyword::GROUND_FILE: GroundFile = r.Text; break;
    case TrackKeyword::GROUND_TEXTURE: GroundTexture = r.Text; break;
    case TrackKeyword::CUBEMAPS: CubeMapBase = r.Text; break;
    // The sun and the fog belong to the engine and live on from track to track.
    case TrackKeyword::SUN_POS_X: sunPosition.x = r.Real; sun.SetPosition(sunPosition); break;
    case TrackKeyword::SUN_POS_Y: sunPosition.y = r.Real; sun.SetPosition(sunPosition); break;
    case TrackKeyword::SUN_POS_Z: sunPosition.z = r.Real; sun.SetPosition(sunPosition); break;
    case TrackKeyword::SUN_DIFFUSE_RED: sun.Diffuse.r = r.Real; break;
    case TrackKeyword::SUN_DIFFUSE_GREEN: sun.Diffuse.g = r.Real; break;
    case TrackKeyword::SUN_DIFFUSE_BLUE: sun.Diffuse.b = r.Real; break;
    case TrackKeyword::SUN_AMBIENT_RED: sun.Ambient.r = r.Real; break;
    case TrackKeyword::SUN_AMBIENT_GREEN: sun.Ambient.g = r.Real; break;
    case TrackKeyword::SUN_AMBIENT_BLUE: sun.Ambient.b = r.Real; break;
    case TrackKeyword::FOG_RED: OwnerEngine.Viewer->FogColor.r = r.Integer / 255.0f; break;
    case TrackKeyword::FOG_GREEN: OwnerEngine.Viewer->FogColor.g = r.Integer / 255.0f; break;
    case TrackKeyword::FOG_BLUE: OwnerEngine.Viewer->FogColor.b = r.Integer / 255.0f; break;
    case TrackKeyword::WATER_LEVEL: WaterLevel = r.Real; break;
    case TrackKeyword::WATER_RED: WaterColor.r = r.Real; break;
    case TrackKeyword::WATER_GREEN: WaterColor.g = r.Real; break;
    case TrackKeyword::WATER_BLUE: WaterColor.b = r.Real; break;
    case TrackKeyword::GRAVITY: Gravity = r.Real; break;
    case TrackKeyword::BOUNCE_FACTOR: BounceFactor = r.Real; break;
    case TrackKeyword::SLIDE_FACTOR: SlideFactor = r.Real; break;
    default: break;
  }
}

void TLevel::BuildCheckpoint(const TrackCheckpoint& r) {
  auto* box = Checkpoints->AddNewChild<TGLDummyCube>();
  Place(*box, r.Name, r.Position, r.Turn);
  box->SetScale(r.Size);
  box->Tag = Checkpoints->Count();
  CollisionManager->Register(box);
  // The TV camera point, in the checkpoint's frame, scaled and turned with it; its tag object
  // tells computer cars heading here whether they may fire nitro.
  auto* cameraPoint = box->AddNewChild<TGLDummyCube>();
  cameraPoint->SetPosition(r.CameraPoint);
  cameraPoint->TagObject = r.AiCanGoNitro ? CarMarkerTouched.get() : CarMarkerClear.get();
}

void TLevel::BuildObject(const TrackObject& r, const std::string& source, int line) {
  auto* object = TrackObjects->AddNewChild<TKObject>();
  object->Name = r.Name;
  LoadMesh(*object, GamePath("tracks/" + r.Name + ".3ds"), source, line, "OBJECT");
  object->Opaque = r.Opaque;
  try {
    EnsureTrackMaterial(r.Texture, "tracks/", !r.Opaque);
  } catch (const LoadError& e) {
    throw NestedLoadError(source, line, "OBJECT", e);
  }
  object->MaterialLibrary = MaterialLibrary.get();
  object->LibMaterialName = FileNamePart(r.Texture);
  object->IsMaster = r.IsMaster;
  if (r.IsMaster) object->Visible = false;
  object->HighDetail = r.HighDetail;
  if (OwnerEngine.Config.AnimatedObjects && r.Animated) {
    object->Animated = 1;
    object->Looped = r.Looped;
    try {
      LoadAnimationFrames(r.Name, object->LibMaterialName, *object);
    } catch (const LoadError& e) {
      throw NestedLoadError(source, line, "OBJECT: animation frame", e);
    }
  } else {
    object->Animated = 0;
  }
}

void TLevel::BuildProxy(const TrackProxy& r) {
  auto* proxy = Proxies->AddNewChild<TProxy>();
  auto* master = dynamic_cast<TKObject*>(TrackObjects->FindChild(r.MasterName));
  proxy->MasterObject = master;
  proxy->Name = r.Name;
  proxy->SetScale(r.Scale);
  proxy->SetPosition(r.Position);
  proxy->SetTurnAngle(r.Turn);
  proxy->HighDetail = r.HighDetail;
  if (master != nullptr && master->Count() > 0) {
    proxy->Animated = 1;
    proxy->Looped = master->Looped;
    proxy->AnimationMaster = master;
    // Neighbouring instances start on different frames so they do not move in step.
    const int frames = master->Count();
    proxy->Frame = static_cast<int8_t>(frames > 1 ? OwnerEngine.Random.Below(frames - 1) : 0);
    AnimatedProxies.push_back(proxy);
  } else {
    proxy->Animated = 0;
  }
}

void TLevel::BuildNitro(const TrackNitro& r) {
  auto* box = Bottles->AddNewChild<TGLDummyCube>();
  Place(*box, r.Name, r.Position, r.Turn);
  box->SetScale(r.Size);
  box->Tag = kTagBottleTaken;
  CollisionManager->Register(box);
  auto* bottle = box->AddNewChild<TGLProxyObject>();
  bottle->MasterObject = AddMasterObject("Tarvina.3ds", "NOTEXTURE", "data/", 0, 1, 0, false);
  bottle->TagFloat = r.RespawnTime;
  bottle->Tag = TruncToInt(r.RespawnTime);
  // The bottle shows once its respawn time has passed; the level's frame step keeps this up.
  bottle->Visible = r.RespawnTime <= 0;
  auto* label = bottle->AddNewChild<TGLProxyObject>();
  label->MasterObject = AddMasterObject("TarvinaB.3ds", "Tarvina.jpg", "data/", 0, 0, 0, false);
}

TGLFreeForm* TLevel::AddMasterObject(const std::string& modelFile, const std::string& texture,
                                     const std::string& folder, float red, float green,
                                     float blue, bool transparent) {
  const std::string fileName = FileNamePart(modelFile);
  auto channel = [](float v) { return std::to_string(TruncToInt(v * 255)); };
  const std::string key = "M" + channel(red) + channel(green) + channel(blue) +
                          fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
  if (auto* existing = dynamic_cast<TGLFreeForm*>(MasterMeshes->FindChild(key))) return existing;

  const std::string path = GamePath(folder + fileName);
  if (!FileSystem::IsFile(path)) throw LoadError(path, 0, "the model file is missing");
  auto* mesh = MasterMeshes->AddNewChild<TGLFreeForm>();
  try {
    AssignModelOnce(*mesh, path);
  } catch (...) {
    MasterMeshes->DeleteChild(mesh);
    throw;
  }
  mesh->Visible = false;
  mesh->Name = key;
  if (texture == "NOTEXTURE") {
    if (transparent) mesh->Material.SetBlending(TBlendingMode::Additive);
    mesh->Material.SetDiffuseColor(glm::vec4(red, green, blue, 1));
    if (OwnerEngine.Config.Reflections == 1) AddReflectionLayer(mesh->Material);
  } else {
    EnsureTrackMaterial(texture, folder, transparent);
    mesh->MaterialLibrary = MaterialLibrary.get();
    mesh->LibMaterialName = FileNamePart(texture);
  }
  return mesh;
}

void TLevel::AssignModelOnce(TGLFreeForm& mesh, const std::string& path) {
  ModelHolder& holder = modelHolders_[path];
  if (holder.mesh && holder.mesh.Get() != &mesh && holder.mesh->MeshRevision() == holder.revision) {
    mesh.AssignModel(Model{holder.mesh->Meshes()});
    return;
  }
  mesh.AssignModel(LoadModel(path));
  holder.mesh = &mesh;
  holder.revision = mesh.MeshRevision();
}

void TLevel::EnsureTrackMaterial(const std::string& file, const std::string& folder,
                                 bool alphaTested) {
  const std::string name = FileNamePart(file);
  if (MaterialLibrary->Find(name) != nullptr) return;
  const std::string path = GamePath(folder + file);
  if (!FileSystem::IsFile(path)) throw LoadError(path, 0, "the picture file is missing");
  auto image = std::make_shared<Image>(LoadImage(path));
  TGLMaterial* m = MaterialLibrary->Add(name);
  m->SetTextureFile(path);
  m->SetTextureImage(std::move(image));
  m->SetTextureEnabled(true);
  if (alphaTested) {
    // Pure black is see-through: leaves, fences, flags.
    m->SetBlending(TBlendingMode::AlphaTest50);
    m->SetTwoSided(true);
    m->SetImageAlpha(TGLTextureImageAlpha::SuperBlackTransparent);
    m->SetTextureMode(TGLTextureMode::Modulate);
    m->SetTextureWrap(false);
  }
}

void TLevel::LoadRoadMap() {
  const std::string path = GamePath("tracks/" + TrackMapFile);
  if (TrackMapFile.empty() || !FileSystem::IsFile(path)) return;
  const Image map = LoadImage(path);
  TRoadMap& cells = *RoadMap;
  // Cells the picture does not cover (the last row and column, or beyond a smaller picture) are not
  // road.
  for (int x = 0; x < kRoadMapSize; ++x) {
    for (int y = 0; y < kRoadMapSize; ++y) {
      uint8_t road = 0;
      if (x < kRoadMapSize - 1 && y < kRoadMapSize - 1 && x < map.width && y < map.height) {
        const glm::u8vec4 p = map.Pixel(x, y);
        road = (p.r == 255 && p.g == 255 && p.b == 255) ? 1 : 0;
      }
      cells[x][y] = road;
    }
  }
}

void TLevel::FinishLoad() {
  // The marker of the player's next checkpoint waits out of sight.
  SortedEffects = AddNewChild<TGLDummyCube>();
  SortedEffects->Name = "SortedEffects";
  SortedEffects->ObjectsSorting = TGLObjectsSorting::FarthestFirst;
  CheckpointMarker = SortedEffects->AddNewChild<TGLCube>();
  CheckpointMarker->Name = "CheckpointMarker";
  CheckpointMarker->CubeHeight = 2048;
  CheckpointMarker->Material.SetDiffuseColor(glm::vec4(1, 1, 0, 0.3f));
  CheckpointMarker->Material.SetBlending(TBlendingMode::Transparency);
  CheckpointMarker->Material.SetFogged(false);
  CheckpointMarker->Material.SetLit(false);
  CheckpointMarker->SetPosition(5000, 0, 0);
  // Tyre smoke, emitted by the cars at their rear wheels in world coordinates.
  if (OwnerEngine.FXManager) {
    DustEmitter =
        OwnerEngine.FXManager->CreateEmitter("Dust", *SortedEffects, glm::vec3(0), false);
  }
  // The track is ready: the scene runs, and the race HUD waits for a race.
  OwnerEngine.Cadencer->Enabled = true;
  OwnerEngine.PlaybackRunning = false;
  SpectatorRace = false;
  CutToView = true;
  HideRaceHud();
  BottleMessageTime = -1;
  Loaded = true;
}

void TLevel::HideRaceHud() {
  if (HudSprite != nullptr) HudSprite->Visible = false;
  if (ArrowSprite != nullptr) ArrowSprite->Visible = false;
}

}  // namespace kvr
