// TLevel: the loaded track. One scene object that owns everything the track puts into the scene
// (ground, sky, water, scenery, checkpoints, collision blocks, bottles, start grid, camera views,
// the cars and the race HUD) and the state of the race run on it.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/image.h"
#include "engine/car_setup.h"
#include "scene/async_timer.h"
#include "scene/collision_manager.h"
#include "scene/free_form.h"
#include "scene/material.h"
#include "scene/objects.h"
#include "scene/sprites.h"
#include "track/k_object.h"
#include "track/track_file.h"
#include "vehicle/replay_sample.h"

namespace kvr {

class TEngine;
class TFXEmmiter;
class TRacer;
struct ReplayFile;

// The surface map: one cell per unit with both edges included, 513 x 513 cells, indexes 0 .. 512;
// 1 on the road. Its picture covers cells 0 .. 511.
inline constexpr int kRoadMapSize = static_cast<int>(kWorldSize) + 1;
using TRoadMap = std::array<std::array<uint8_t, kRoadMapSize>, kRoadMapSize>;

// Scene-object tags the cars, checkpoints, blocks and bottles recognise each other by.
inline constexpr int kTagCollisionBlock = 200;
inline constexpr int kTagBottleThere = -1;
inline constexpr int kTagBottleTaken = -2;
inline constexpr int kTagCarBase = 100;  // a car's boxes carry 100 + its racer index

// Car boxes carry the tags from kTagCarBase up to the collision blocks' tag.
inline bool IsCarTag(int tag) { return tag >= kTagCarBase && tag < kTagCollisionBlock; }
// A car or a collision block: touching it is a crash.
inline bool IsSolidTag(int tag) { return tag >= kTagCarBase; }

// The collision manager never pairs boxes of one group. A car's boxes always carry one tag
// (changed together), as all the blocks do, and the level's handler passes over two boxes of one
// tag: such pairs are not worth testing.
inline uint32_t CarCollisionGroup(int racerIndex) { return static_cast<uint32_t>(kTagCarBase + racerIndex); }
inline constexpr uint32_t kBlockCollisionGroup = kTagCollisionBlock;

// The states of a race (TLevel::RaceState).
inline constexpr uint8_t kRaceIdle = 0;      // before the start, and in the menus: the cars wait
inline constexpr uint8_t kRaceRunning = 1;
inline constexpr uint8_t kRaceFinished = 2;  // the player's car has finished; replays play so too
inline constexpr uint8_t kRacePaused = 4;    // the cars stand still

// TLevel::LapsToRace of a race that never finishes: the attract race, a ghost race, a replay.
inline constexpr int kEndlessLaps = 999;

// How long (day fraction: 60 s) a two-player race waits for the second player after the first
// has finished; who is still racing then has no time.
inline constexpr double kSecondPlayerWait = 60.0 / 86400.0;

// The height ProbeGround reports when no ground lies below the point.
inline constexpr float kGroundMissHeight = -11000.0f;

class TLevel : public TGLDummyCube {
 public:
  explicit TLevel(TEngine& engine);
  ~TLevel() override;

  // Builds the groups, the HUD sprites, the collision manager and the replay timer.
  void InitLevel();
  // Stands the race HUD in the bottom right corner of a screen that size, at the size it has in
  // the design area (a tenth of its width).
  void PlaceHud(int screenWidth, int screenHeight);
  // The same in a view of a split screen, at a side of sidePixels.
  void PlaceHud(int viewWidth, int viewHeight, int sidePixels);
  // Reads the track file and builds what it describes. Nothing when the level is already Loaded
  // or the file does not exist. A malformed file throws LoadError after building the records
  // before the failing one; the level is then not Loaded.
  void LoadTrackFile(const std::string& path);

  // A hidden master mesh for proxies, shared by every caller asking for the same model, colour
  // and texture. texture is a picture file or "NOTEXTURE"; folder is relative to the program
  // folder ("data/", "tracks/"). Throws LoadError when the model or picture is missing.
  TGLFreeForm* AddMasterObject(const std::string& modelFile, const std::string& texture,
                               const std::string& folder, float red, float green, float blue,
                               bool transparent);
  // Gives mesh the model of a file, read once per level: a model asked for again (a hood in another
  // colour, each car's flag) is copied from the first mesh that has it, not read again. Throws
  // LoadError as LoadModel does.
  void AssignModelOnce(TGLFreeForm& mesh, const std::string& path);
  // Puts a picture into MaterialLibrary once under its file name; the first caller's settings stay.
  void EnsureTrackMaterial(const std::string& file, const std::string& folder, bool alphaTested);
  // Loads tracks/animations/<name>/<name><n>.3DS, n = 0 .. 99, as children of target.
  void LoadAnimationFrames(const std::string& objectName, const std::string& materialName,
                           TKObject& target);

  // A vertical ray cast from height units above point down onto the ground. On a hit, hitPoint
  // and unit hitNormal are written; on a miss hitPoint is (x, kGroundMissHeight, z), the normal left
  // alone. Without a loaded level nothing is written and the result is false.
  bool ProbeGround(const glm::vec3& point, float height, glm::vec3& hitPoint,
                   glm::vec3& hitNormal) const;

  // The per-frame progress handler: cameras, race end, bottles, animations, water, collisions.
  void LevelProgress(double dt);
  // The camera of an idle level: at the view ViewIndex, or gliding there. SetCameraView takes a
  // cut at once with it.
  void IdleCamera(double dt);
  // The race HUD's two sprites hidden, as races without a player car (the attract race) show them.
  void HideRaceHud();
  // The collision manager's event for two touching boxes.
  void HandleCollision(TGLSceneObject* a, TGLSceneObject* b);
  // Before a replay on the loaded track: no cars, idle, every start point free.
  void ResetForReplay();
  // Replays: the timer's tick, the file, and the ghost race's lap.
  void RecordTick();
  // Writes the race so far as a replay file, creating its folder; throws std::runtime_error with
  // the reason when it cannot.
  void WriteReplay(const std::string& path) const;
  // The same for the game, which races on without a replay it cannot write: the failure is a
  // warning.
  void SaveReplay(const std::string& path) const;
  // Puts the replay's cars on the level and makes it play.
  void LoadReplay(const ReplayFile& replay);
  void CloseGhostLap();
  // The controls (and, with position, where the car is) of the racer in slot index.
  bool GetRacerState(int index, bool withPosition, ReplaySample& sample) const;

  // One frame of an animated proxy.
  void StepAnimation(TProxy& proxy);
  // The racer in slot i, or null.
  TRacer* Racer(int index) const;
  // The racer slot of the player of seat 0 (PlayerIndex) or 1 (SecondPlayerIndex); -1 for none.
  int PlayerSlot(int seat) const;
  bool TwoPlayers() const { return SecondPlayerIndex != -1; }

  // The cell of the surface map under a world point (0 off the track, outside the map too).
  uint8_t RoadCell(float x, float z) const;

  TEngine& OwnerEngine;

  std::unique_ptr<TGLMaterialLibrary> MaterialLibrary;
  TGLDummyCube* MasterMeshes = nullptr;
  TGLDummyCube* StartPoints = nullptr;     // Tag 0 free, 1 taken
  TGLDummyCube* Checkpoints = nullptr;     // Tag = number 1 .. N
  TGLDummyCube* CollisionBlocks = nullptr; // Tag kTagCollisionBlock
  TGLDummyCube* Bottles = nullptr;         // Tag kTagBottleThere or kTagBottleTaken
  TGLFreeForm* Ground = nullptr;
  TGLDummyCube* TrackObjects = nullptr;    // TKObject children
  TGLDummyCube* Proxies = nullptr;         // TProxy children
  std::vector<TProxy*> AnimatedProxies;    // those of them that show animation frames, in order
  TGLDummyCube* Racers = nullptr;          // the cars
  TGLDummyCube* ViewCameras = nullptr;
  TGLDummyCube* ViewTargets = nullptr;
  TGLDummyCube* SortedEffects = nullptr;   // drawn farthest first
  TGLCube* CheckpointMarker = nullptr;
  TFXEmmiter* DustEmitter = nullptr;       // tyre smoke the cars emit into; only with effects
  TGLSkyBox* SkyBox = nullptr;
  TGLCustomSceneObject* Water = nullptr;   // a TGLWaterPlane or a flat TGLPlane
  TGLHUDSprite* HudSprite = nullptr;
  TGLHUDSprite* ArrowSprite = nullptr;
  std::unique_ptr<TCollisionManager> CollisionManager;
  // Two plain objects whose identity the collision boxes' tag objects carry.
  std::unique_ptr<TGLSceneObject> CarMarkerTouched;
  std::unique_ptr<TGLSceneObject> CarMarkerClear;
  std::unique_ptr<TAsyncTimer> ReplayTimer;

  bool Loaded = false;
  bool GhostMode = false;
  bool SpectatorRace = false;
  bool CutToView = true;
  uint8_t RaceState = kRaceIdle;
  double RaceStartTime = 0;  // of the race; of the current lap in a ghost race
  bool RaceStarted = false;
  float WaterPhase = 0, TvSwitchTimer = 0, AnimationTimer = 0;
  float OpponentSpeedCap = 0;
  std::array<std::vector<ReplaySample>, kRacerSlots> SampleLists;  // one recording per racer slot
  int PlaybackIndex = 0;
  int RecordTickCounter = 0;  // replay-timer ticks since the last position sample
  int PlayerIndex = -1;        // the first player's car: the HUD, the camera, rubber-banding
  int SecondPlayerIndex = -1;  // the second player's car in a two-player quick race, or -1
  double FirstFinishTime = 0;  // of a two-player race: when the first of the two finished
  int TvRacerIndex = 0;
  int FullSampleEvery = 0;
  int ViewIndex = 0;
  uint8_t LapResult = 0;
  std::unique_ptr<TRoadMap> RoadMap;
  std::vector<std::vector<glm::vec4>> AiPaths;
  std::string TrackName, TrackDescription, TrackMapFile, GroundFile, GroundTexture, CubeMapBase;
  float WaterLevel = 0, Gravity = 0, BounceFactor = 0, SlideFactor = 1;
  float BottleMessageTime = 0;
  double TimeLimit = 0;
  double BestLapTime = 0;
  int LapsToRace = 0, BottlesToCollect = 0;  // 0: no such goal
  glm::vec4 WaterColor{0, 0, 0, 0};

 private:
  void BuildRecord(const TrackRecord& record, const std::string& source);
  void ApplySingle(const TrackSingleRecord& r);
  void BuildCheckpoint(const TrackCheckpoint& r);
  void BuildObject(const TrackObject& r, const std::string& source, int line);
  void BuildProxy(const TrackProxy& r);
  void BuildNitro(const TrackNitro& r);
  void LoadGround();
  void LoadRoadMap();
  void BuildSkyBox();
  void BuildCubeMapMaterial();
  void AddReflectionLayer(TGLMaterial& material);
  void BuildWater();
  // The grass detail of the ground close to the camera, from data/GroundDetail.jpg when it is there.
  void BuildGroundDetail();
  void FinishLoad();
  // The parts of LevelProgress.
  // The player cameras close in on their cars; cut puts them behind the cars at once.
  void ChaseCamera(double dt, bool cut = false);
  void TvCamera(double dt);
  // True when the race has just ended: the player is done, or in a two-player race both are,
  // or the other has not been done kSecondPlayerWait after the first.
  bool CheckRaceEnd();
  // The player's car has met the race's goals (laps, bottles within the time).
  bool PlayerDone(TRacer& p, double now) const;
  bool BothPlayersDone(double now);
  void StepBottles(double dt);
  // program folder + relative path.
  std::string GamePath(const std::string& relative) const;

  // The six reflection pictures, loaded once when first needed (a missing one stays empty).
  void LoadReflectionPictures();
  bool reflectionsLoaded_ = false;
  std::array<std::shared_ptr<const Image>, 6> reflectionPictures_;
  // The first mesh given each model file (null once that mesh is freed), and its meshes'
  // revision then: a mesh changed since holds the model no more.
  struct ModelHolder {
    ObjectRef<TGLFreeForm> mesh;
    uint64_t revision = 0;
  };
  std::map<std::string, ModelHolder> modelHolders_;
};

// The name part of a path (after the last "/" or "\").
std::string FileNamePart(const std::string& path);

// The sky and reflection pictures under tracks/ that a CUBEMAPS base names.
std::vector<std::string> CubeMapPictureNames(const std::string& base);

}  // namespace kvr
