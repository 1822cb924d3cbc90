// TEngine: owns the 3D world of the game: the scene, viewer settings, camera, light, cadencer,
// the catalogues, the configuration and the loaded track. It runs headless; the app attaches a
// window and a renderer that draw Scene through Viewer.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/random.h"
#include "scene/async_timer.h"
#include "scene/cadencer.h"
#include "scene/camera.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "shell/config.h"

namespace kvr {

class Clock;
class TLevel;

// What the engine needs of the world outside it.
struct TEngineEnvironment {
  std::string ProgramFolder = ".";  // every path is relative to it
  const Clock* WallClock = nullptr;  // Now() for race times; must outlive the engine
  int DesktopBitsPerPixel = 32;      // the colour depth taken when ColorDepth is 0
  int ViewerWidth = 800;             // pixels
  int ViewerHeight = 600;
  uint64_t RandomSeed = 1;
};

class TEngine {
 public:
  // Reads data/config.ini and the catalogues under env.ProgramFolder and builds the scene.
  // Throws LoadError when a catalogue list is missing or malformed.
  explicit TEngine(const TEngineEnvironment& env);
  ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // program folder + relative path.
  std::string GamePath(const std::string& relative) const;
  const Clock& WallClock() const { return *wallClock_; }
  double Now() const;

  std::unique_ptr<TGLScene> Scene;
  std::unique_ptr<TGLViewer> Viewer;
  std::unique_ptr<TGLCadencer> Cadencer;
  TGLCamera* Camera = nullptr;
  TGLLightSource* Light = nullptr;
  TGLDummyCube* CameraTarget = nullptr;
  TGLDummyCube* Listener = nullptr;  // the sound listener, (0, 3, 4) behind and above the target
  TGLDummyCube* TrackRoot = nullptr;
  TLevel* Level = nullptr;           // the loaded track, the only level child of TrackRoot

  std::vector<TCarConfig> CarCatalogue;
  std::vector<TDriverConfig> DriverCatalogue;

  bool RecordingRace = false;    // this race is recorded (copied from Config.Recording)
  bool PlaybackRunning = false;  // a stored replay is playing
  std::array<double, 6> FinalTimes{};  // race times of the six racer slots when the race ends

  TConfig Config;
  TRandom Random;
  // The replay timers the main loop delivers between frames.
  AsyncTimerGroup Timers;

  // Sound is switched off for the engine's life when Config.SoundVolume was 0 at creation.
  bool HasSound() const { return hasSound_; }
  // Particle effects exist when Config.PFX was on at creation.
  bool HasEffects() const { return hasEffects_; }

  // Index of the named car in CarCatalogue; nullopt when the catalogue has no such car.
  std::optional<uint8_t> FindCar(const std::string& name) const;

  // Frees any level, makes a new one under TrackRoot and reads the track file into it. A missing
  // file leaves an empty level that is not Loaded. A malformed file throws LoadError; the level
  // then keeps what was built before the failing record and is not Loaded.
  void LoadTrack(const std::string& trackFile);
  // Frees the level with everything on it; nothing when no track is loaded.
  void UnloadTrack();
  // Viewer size in pixels; the camera's focal length follows the width (50 at 800 pixels).
  void ResizeViewer(int width, int height);

 private:
  std::string programFolder_;
  const Clock* wallClock_;
  bool hasSound_ = false;
  bool hasEffects_ = false;
};

}  // namespace kvr
