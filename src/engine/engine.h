// TEngine: owns the 3D world of the game: the scene, viewer settings, camera, light, cadencer,
// the catalogues, the configuration and the loaded track. It runs headless; the app attaches a
// window and a renderer that draw Scene through Viewer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/car_setup.h"
#include "engine/config.h"
#include "engine/random.h"
#include "platform/game_folders.h"
#include "scene/async_timer.h"
#include "scene/cadencer.h"
#include "scene/camera.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "vehicle/replay_sample.h"

namespace kvr {

class AudioDevice;
class Clock;
class Input;
class TFXManager;
class TLevel;
class TRacer;
class TSoundManager;
class WarningSink;

// The final time of a racer that had not finished when the player did: this plus its slot, so
// such racers come after every finisher, in slot order.
inline constexpr double kNoFinalTime = 10000001.0;

// The places 1 .. n of racers with these final times: the shortest time first, equal times in
// racer order.
std::vector<int> PlacesByTime(const std::vector<double>& finalTimes);

// What the engine needs of the world outside it.
struct TEngineEnvironment {
  std::string ProgramFolder = ".";  // every path is relative to it
  // The settings, saves and replays (GameFolders::IsPlayerFile); empty: ProgramFolder.
  std::string PlayerFolder;
  const Clock* WallClock = nullptr;  // Now() for race times; must outlive the engine
  int DesktopBitsPerPixel = 32;      // the colour depth taken when ColorDepth is 0
  int ViewerWidth = 800;             // pixels
  int ViewerHeight = 600;
  uint64_t RandomSeed = 1;
  AudioDevice* Audio = nullptr;      // where sounds play; none: the engine is silent
  const Input* Keys = nullptr;       // the player's keyboard and controllers; none: no keys held
  // The settings to build with; none: data/config.ini is read. A tool that loads a track at a
  // chosen detail decides every switch here, before anything is built.
  std::optional<TConfig> Config;
  // Where the failures the game survives are reported; none: they are dropped. Must outlive the
  // engine.
  WarningSink* Warnings = nullptr;
};

class TEngine {
 public:
  // Reads data/config.ini (unless env.Config is given) and the catalogues under env.ProgramFolder
  // and builds the scene. Throws LoadError when a catalogue list is missing or malformed.
  explicit TEngine(const TEngineEnvironment& env);
  ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // The game file's path: in the player folder for the settings, saves and replays, else in the
  // program folder.
  std::string GamePath(const std::string& relative) const;
  // The folder of the tracks the player made (GameFolders::PlayerTracks).
  std::string PlayerTracksFolder() const;
  const Clock& WallClock() const { return *wallClock_; }
  double Now() const;
  // Reports a failure the game goes on after (a picture that does not decode, a replay that
  // cannot be written) to the environment's warning sink; message reads "file:line: reason". A
  // message told before is not told again.
  void Warn(const std::string& message) const;

  std::unique_ptr<TGLScene> Scene;
  std::unique_ptr<TGLViewer> Viewer;
  std::unique_ptr<TGLCadencer> Cadencer;
  TGLCamera* Camera = nullptr;
  TGLLightSource* Light = nullptr;
  TGLDummyCube* CameraTarget = nullptr;
  TGLDummyCube* Listener = nullptr;  // the sound listener, (0, 3, 4) behind and above the target
  // The second player's view of a split screen: its camera, the target on its car, and the spot
  // (0, 3, 4) behind and above the target the camera closes in on.
  TGLCamera* SecondCamera = nullptr;
  TGLDummyCube* SecondCameraTarget = nullptr;
  TGLDummyCube* SecondCameraSpot = nullptr;
  TGLDummyCube* TrackRoot = nullptr;
  TLevel* Level = nullptr;           // the loaded track, the only level child of TrackRoot

  std::vector<TCarConfig> CarCatalogue;
  std::vector<TDriverConfig> DriverCatalogue;

  bool RecordingRace = false;    // this race is recorded (copied from Config.Recording)
  bool PlaybackRunning = false;  // a stored replay is playing
  std::array<double, kRacerSlots> FinalTimes{};  // race times of the racer slots when the race ends
  // Per racer slot: the input a replayed car drives by; HasPosition marks a position not yet used.
  std::array<ReplaySample, kRacerSlots> ReplayInput{};

  TConfig Config;
  TRandom Random;
  // The replay timers the main loop delivers between frames.
  AsyncTimerGroup Timers;

  // One frame between the main loop's events, in the order the game keeps: the replay timers'
  // ticks due by the wall clock, one scene pass (cars, emitters, the level, the collision test
  // last), then the sound (emitters follow their objects; the device mixes the time gone by).
  // The pass lasts dt seconds; with none the cadencer measures the time since its last pass on
  // the wall clock, as the game's own loop does (and gathers it while SimulateLowFPS holds passes
  // back). A run on a manual clock advances the clock by dt before the step.
  void Step(std::optional<double> dt = std::nullopt);

  // Sound is switched off for the engine's life when Config.SoundVolume was 0 at creation.
  bool HasSound() const { return hasSound_; }
  // Null without sound; otherwise holds the samples and one emitter per sounding object.
  std::unique_ptr<TSoundManager> SoundManager;
  // Sample names of the sound categories (data/Sounds.txt).
  std::vector<std::string> CrashSounds, SlideSounds;
  std::string PickUpSound, NoPickUpSound, FireSound;

  // Sound operations; each does nothing without a sound manager.
  // Reads data/Sounds.txt and loads its samples. Throws LoadError for a missing WAV file.
  void LoadSoundCategories();
  // Loads data/<name>.wav once under its name. A file that does not read is warned of once and
  // the sample stays silent: playing it plays nothing.
  void LoadSample(const std::string& name);
  // Plays the sample (a random crash or slide sample for "CATEGORY_CRASH" / "CATEGORY_SLIDE") on the
  // object's emitter, replacing what it plays; volume is scaled by the configured sound volume.
  void PlaySound(const std::string& name, TGLSceneObject* object, float volume, int loops);
  // The looping slide sound of an object: started when missing, freed at volume exactly 0.
  void SetSlideSound(TGLSceneObject* object, float volume);
  // The engine sound's playback frequency, samples per second.
  void SetEngineFrequency(TRacer& racer, int frequency);

  // The player's controls: true while the key with that virtual-key code is held.
  bool IsKeyDown(int virtualKey) const;
  // The controllers' driving controls (none without input).
  const Input* Keys() const { return keys_; }
  // Particle effects exist when Config.PFX was on at creation.
  bool HasEffects() const { return hasEffects_; }
  std::unique_ptr<TFXManager> FXManager;  // the effect catalogue; null without effects

  // Index of the named car in CarCatalogue; nullopt when the catalogue has no such car.
  std::optional<uint8_t> FindCar(const std::string& name) const;

  // Frees any level, makes a new one under TrackRoot and reads the track file into it. A missing
  // file leaves an empty level that is not Loaded. A malformed file throws LoadError; the level
  // then keeps what was built before the failing record and is not Loaded.
  void LoadTrack(const std::string& trackFile);
  // Frees the level with everything on it; nothing when no track is loaded.
  void UnloadTrack();
  // Race control on the loaded level; each is neutral (false, 0) without a loaded level.
  // A car from setup on start point slot (or a random free one); false when the level is not
  // loaded, a second player car is asked for, the slot is out of range or taken, the car is not
  // in the catalogue, or six cars race already.
  bool AddRacer(const TCarSetup& setup, uint8_t slot, bool randomSlot);
  // The second player's car from setup on start point slot, beside the first player's; false
  // when there is no first player's car, a second one is there already, or as AddRacer.
  bool AddSecondPlayer(const TCarSetup& setup, uint8_t slot);
  // Starts the race; the number of racers, 0 when it did not start.
  int StartRace(int laps, uint8_t bottles, double timeLimit);
  // 1 = leading: 1 + the cars strictly ahead of the player of seat 0 (the first player) or 1
  // (the second, TLevel::PlayerSlot); 0 without that player's car.
  uint8_t PlayerPosition(int seat = 0) const;
  double RaceTime() const;  // day fraction since the start while racing, else 0
  uint8_t PlayerLap(int seat = 0) const;
  uint8_t LapCount() const;
  uint8_t RacerCount() const;
  // The view whose camera point has that name (any case), or view 0; cut jumps, else glides.
  void SetCameraView(const std::string& name, bool cut);
  // Plays a replay file; loads its track unless it is the one loaded. Throws LoadError.
  void PlayReplay(const std::string& replayFile);
  // A ghost race on the track against the best lap of the same car.
  void StartGhostRace(const std::string& trackFile, const TCarSetup& setup);
  // Feeds a replayed racer; false unless racer index is a replayed car.
  bool SetRacerInput(int index, const ReplaySample& sample);

  // Viewer size in pixels: the camera keeps the design's vertical view angle (DesignFocalLength)
  // and the race HUD moves to the new bottom right corner.
  void ResizeViewer(int width, int height);
  // A two-player race not played back splits the screen between the players (SplitScreenViews:
  // a view, camera and race HUD each); anything else has the one view. Done on every step and
  // after a resize; nothing changes while the answer stays the same.
  void LayOutViews();
  // Called by the game before each split view is drawn (TGLViewer::PrepareView), after the engine
  // has turned the level's race HUD to that view's player: the game's own HUD follows.
  std::function<void(int view)> ViewHook;

 private:
  void PrepareView(int view);
  std::optional<bool> laidOutSplit_;  // what LayOutViews last laid out
  // AddRacer for the player of seat (0 the first, 1 the second; computer and replayed cars 0).
  bool SeatRacer(const TCarSetup& setup, uint8_t slot, bool randomSlot, uint8_t seat);
  GameFolders folders_;
  const Clock* wallClock_;
  const Input* keys_;
  WarningSink* warnings_;
  std::set<std::string> silentSamples_;  // samples LoadSample could not read, not tried again
  mutable std::set<std::string> toldWarnings_;  // every message Warn has told
  bool hasSound_ = false;
  bool hasEffects_ = false;
};

}  // namespace kvr
