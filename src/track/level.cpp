/*
 * Sets up and tears down the level's scene objects, and answers where the ground lies and whether
 * a point is on the road. InitLevel creates the empty groups, the HUD sprites, the collision
 * manager and the replay timer, then hooks their callbacks to the level. The groups are raw
 * pointers to objects held by their parent, so the destructor frees them through that parent and
 * nulls each pointer. PlaceHud may run again whenever the view changes size, while ProbeGround
 * answers only once Loaded is set.
 */
#include "track/level.h"

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/design_area.h"
#include "platform/image.h"
#include "platform/load_error.h"

namespace kvr {
namespace {

// Frees an object through its parent and forgets it.
template <class T>
void DeleteFromParent(T*& object) {
  // An object without a parent is not freed here, only forgotten. Taking the pointer by reference
  // lets the caller's field become null, so a second call does nothing.
  if (object != nullptr && object->Parent() != nullptr) object->Parent()->DeleteChild(object);
  object = nullptr;
}

template <class T>
void DeleteGroup(T*& group) {
  // The children go first, while the group still exists to hold them.
  if (group != nullptr) group->DeleteChildren();
  DeleteFromParent(group);
}

TGLDummyCube* AddGroup(TGLSceneObject& parent, const char* name) {
  auto* group = parent.AddNewChild<TGLDummyCube>();
  group->Name = name;
  return group;
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TLevel::TLevel(TEngine& engine) : OwnerEngine(engine), RoadMap(std::make_unique<TRoadMap>()) {
  // Until a road map is filled in, RoadCell finds 0, off the road, everywhere.
  for (auto& column : *RoadMap) column.fill(0);
}

TLevel::~TLevel() {
  DeleteFromParent(HudSprite);
  DeleteFromParent(ArrowSprite);
  DeleteFromParent(CheckpointMarker);
  DeleteFromParent(Water);
  DeleteFromParent(SkyBox);
  CarMarkerTouched.reset();
  CarMarkerClear.reset();
  DeleteFromParent(DustEmitter);
  DeleteGroup(SortedEffects);
  DeleteGroup(ViewTargets);
  DeleteGroup(ViewCameras);
  DeleteGroup(Bottles);
  DeleteGroup(CollisionBlocks);
  // These are raw pointers to children of Proxies, so the list is emptied before the proxies are
  // freed.
  AnimatedProxies.clear();
  DeleteGroup(Proxies);
  DeleteGroup(TrackObjects);
  DeleteGroup(StartPoints);
  DeleteGroup(Checkpoints);
  if (Racers != nullptr) {
    // Counting down keeps the remaining indexes valid as each deletion shortens the list.
    for (int i = Racers->Count() - 1; i >= 0; --i) Racers->DeleteChild(Racers->Child(i));
  }
  DeleteFromParent(Racers);
  DeleteFromParent(Ground);
  DeleteGroup(MasterMeshes);
  // Whatever else hangs on the level goes before the library its objects draw with.
  DeleteChildren();
  if (MaterialLibrary) MaterialLibrary->Clear();
  MaterialLibrary.reset();
  CollisionManager.reset();
  // The timer's callback captures this level, so it is stopped before the members it records into
  // go away.
  if (ReplayTimer) ReplayTimer->SetEnabled(false);
  ReplayTimer.reset();
}

std::string TLevel::GamePath(const std::string& relative) const {
  return OwnerEngine.GamePath(relative);
}

void TLevel::InitLevel() {
  MaterialLibrary = std::make_unique<TGLMaterialLibrary>();

  MasterMeshes = AddGroup(*this, "MasterMeshes");
  StartPoints = AddGroup(*this, "StartPoints");
  Checkpoints = AddGroup(*this, "Checkpoints");
  CollisionBlocks = AddGroup(*this, "CollisionBlocks");
  Bottles = AddGroup(*this, "Bottles");
  Ground = AddNewChild<TGLFreeForm>();
  Ground->Name = "Ground";
  TrackObjects = AddGroup(*this, "TrackObjects");
  Proxies = AddGroup(*this, "Proxies");
  Proxies->VisibilityCulling = TGLVisibilityCulling::Object;
  Racers = AddGroup(*this, "Racers");
  Racers->VisibilityCulling = TGLVisibilityCulling::Object;
  ViewCameras = AddGroup(*this, "ViewCameras");
  ViewTargets = AddGroup(*this, "ViewTargets");

  // The race HUD: a translucent square in the bottom right corner and the arrow on top of it.
  auto makeHudSprite = [&](const char* name, const char* picture) {
    auto* sprite = AddNewChild<TGLHUDSprite>();
    sprite->Name = name;
    sprite->AlphaChannel = 0.5f;
    TGLMaterial& m = sprite->Material;
    // The file name is set before loading, so the material keeps it even when the picture fails to
    // load.
    m.SetTextureFile(GamePath(picture));
    try {
      m.SetTextureImage(std::make_shared<Image>(LoadImage(GamePath(picture))));
      m.SetTextureEnabled(true);
    } catch (const LoadError& e) {
      // A missing HUD picture leaves the square untextured; the race still runs.
      OwnerEngine.Warn(e.what());
    }
    m.SetBlending(TBlendingMode::Transparency);
    // Transparency comes from the picture's brightness: dark parts fade out, bright parts stay
    // visible.
    m.SetImageAlpha(TGLTextureImageAlpha::Luminance);
    m.SetTextureWrap(false);
    m.SetLit(false);
    m.SetFogged(false);
    return sprite;
  };
  HudSprite = makeHudSprite("HudSprite", "data/HUDhud.bmp");
  HudSprite->Material.SetTextureMode(TGLTextureMode::Replace);
  ArrowSprite = makeHudSprite("ArrowSprite", "data/arrow.bmp");
  ArrowSprite->Material.SetTextureMode(TGLTextureMode::Blend);
  ArrowSprite->Material.SetEnvColor(glm::vec4(0, 1, 0, 1));
  // Both sprites must exist by now, since PlaceHud skips a null one and would leave it without
  // size or position.
  PlaceHud(OwnerEngine.Viewer->Width, OwnerEngine.Viewer->Height);

  CollisionManager = std::make_unique<TCollisionManager>();
  CollisionManager->OnCollision = [this](TGLSceneObject* a, TGLSceneObject* b) {
    HandleCollision(a, b);
  };
  CarMarkerTouched = std::make_unique<TGLSceneObject>();
  CarMarkerTouched->Name = "CarMarkerTouched";
  CarMarkerClear = std::make_unique<TGLSceneObject>();
  CarMarkerClear->Name = "CarMarkerClear";

  ReplayTimer = std::make_unique<TAsyncTimer>(&OwnerEngine.Timers);
  ReplayTimer->SetInterval(OwnerEngine.Config.RecordingInterval);
  FullSampleEvery = OwnerEngine.Config.RecordingPosition;
  ReplayTimer->OnTimer = [this] { RecordTick(); };
  ReplayTimer->SetEnabled(true);

  LapResult = 0;
  OnProgress = [this](double dt) { LevelProgress(dt); };
}

void TLevel::PlaceHud(int screenWidth, int screenHeight) {
  // Integer division: a design area 1024 pixels wide gives a side of 102.
  PlaceHud(screenWidth, screenHeight, DesignAreaOf(screenWidth, screenHeight).Width / 10);
}

void TLevel::PlaceHud(int viewWidth, int viewHeight, int sidePixels) {
  const float side = static_cast<float>(sidePixels);
  for (TGLHUDSprite* sprite : {HudSprite, ArrowSprite}) {
    if (sprite == nullptr) continue;
    sprite->Width = side;
    sprite->Height = side;
    // In an 800 x 600 view with a side of 80, both sprites go to (720, 520).
    sprite->SetPosition(static_cast<float>(viewWidth) - side, static_cast<float>(viewHeight) - side, 0);
  }
}

bool TLevel::ProbeGround(const glm::vec3& point, float height, glm::vec3& hitPoint,
                         glm::vec3& hitNormal) const {
  if (!Loaded || Ground == nullptr) return false;
  // The ray starts above the point so that ground slightly higher than it is still found: with y =
  // 10 and height = 5 it starts at 15 and runs straight down.
  const glm::vec3 start(point.x, point.y + height, point.z);
  glm::vec3 hit, normal;
  if (Ground->OctreeRayCastIntersect(start, glm::vec3(0, -1, 0), &hit, &normal)) {
    hitPoint = hit;
    hitNormal = glm::normalize(normal);
    return true;
  }
  hitPoint = glm::vec3(point.x, kGroundMissHeight, point.z);
  return false;
}

uint8_t TLevel::RoadCell(float x, float z) const {
  // Both axes run backwards: x = 512 is column 0 and x = 0 is column 512. The cast drops the
  // fraction, so x = 100.5 gives 411.5 and thus column 411.
  const int column = static_cast<int>(kWorldSize - x);
  const int row = static_cast<int>(kWorldSize - z);
  // Both edges are checked before indexing, because std::array's operator[] does no bounds check
  // of its own.
  if (column < 0 || column >= kRoadMapSize || row < 0 || row >= kRoadMapSize) return 0;
  return (*RoadMap)[column][row];
}

}  // namespace kvr
