#include "game_app.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "platform/load_error.h"
#include "platform/mp3_player.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "scene/sound_manager.h"
#include "shell/config.h"
#include "shell/game_modes.h"
#include "track/level.h"

namespace kvr {
namespace {

constexpr double kTickSeconds = 0.040;   // the shell's timer
constexpr double kShortestFrame = 1.0 / 120.0;  // frames closer than this wait

int HeightForWidth(int width) {
  switch (width) {
    case 1024: return 768;
    case 1280: return 1024;
    case 1600: return 1200;
    default: return 600;
  }
}

// The player's car until the career arrives: the first car, red, a few bottles.
TCarSetup DefaultPlayerCar(const TEngine& engine, const std::vector<std::string>& flags) {
  TCarSetup s;
  s.CarName = engine.CarCatalogue.front().Name;
  s.DriverName = "PLAYER";
  s.DriverModel = "bandit";
  s.ControlKind = kControlPlayer;
  s.HoodRed = 0.9f;
  s.HoodGreen = 0.1f;
  s.HoodBlue = 0.1f;
  s.NitroBottles = 3;
  s.MaxNitroBottles = 5;
  if (!flags.empty()) s.Flag = flags.front();
  return s;
}

}  // namespace

GameApp::GameApp() : warnings_(std::cerr) {}

GameApp::~GameApp() {
  // The music and the engine's sounds go before the device; GL objects before the window.
  music_.reset();
  engine_.reset();
  renderer_.reset();
  audio_.reset();
  window_.reset();
}

void GameApp::CreateEngine() {
  TGraphicsSettings screen;
  TConfig menu;
  ReadGraphicsConfig(kConfigFile, screen, menu);
  const TConfig config = ReadConfig(kConfigFile);
  WindowOptions options;
  options.title = "Tarvina Game 2006";
  options.width = screen.ScreenWidth;
  options.height = HeightForWidth(screen.ScreenWidth);
  options.stencil = config.Shadows;
  options.colour16 = config.ColorDepth == 16;
  window_ = std::make_unique<Window>(options);
  window_->InstallErrorDialog(errors_);
  audio_ = AudioDevice::Open(clock_);
  renderer_ = std::make_unique<TRenderer>(clock_);

  TEngineEnvironment env;
  env.ProgramFolder = ".";
  env.WallClock = &clock_;
  env.DesktopBitsPerPixel = window_->DesktopMode().bitsPerPixel;
  env.ViewerWidth = window_->PixelWidth();
  env.ViewerHeight = window_->PixelHeight();
  env.RandomSeed = static_cast<uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
  env.Audio = audio_.get();
  env.Keys = &window_->InputState();
  env.Warnings = &warnings_;
  engine_ = std::make_unique<TEngine>(env);
}

void GameApp::StartMusic(const std::string& file) {
  music_.reset();
  if (!engine_->Config.MusicOn || file.empty()) return;
  const std::string path = "tracks/" + file;
  if (!FileSystem::IsFile(path)) return;
  try {
    music_ = std::make_unique<Mp3Player>(*audio_, path);
    // The tune loops: it starts again when it ends.
    music_->SetOnEnd([this] { music_->Play(); });
    music_->Play();
  } catch (const LoadError& e) {
    errors_.ReportError("KVR", e.what());
  }
}

void GameApp::StartFirstScene() {
  TEngine& e = *engine_;
  const TOpponentPool pool = LoadOpponentPool(e);
  const TCarSetup player = DefaultPlayerCar(e, pool.FlagNames);
  const std::string track = FirstSceneTrackFile(e);
  e.LoadTrack(track);
  if (e.Level == nullptr || !e.Level->Loaded) {
    throw LoadError(track, 0, "the track file does not exist");
  }
  if (!e.Config.TestTrack.empty()) {
    PlaceQuickRaceRacers(e, {player}, 0, pool);
    e.SetCameraView("VIEW_START", true);
    e.StartRace(1, 0, 0);
  } else {
    PlaceIntroRacers(e, player, pool);
    e.SetCameraView("VIEW_START", true);
    e.StartRace(999, 0, 0);
    e.Level->HudSprite->Visible = false;
    e.Level->ArrowSprite->Visible = false;
  }
  StartMusic(e.Level->TrackDescription);
}

void GameApp::Tick() {
  // The menus' tick (pause menu, answers) arrives with the menu manager; until then Esc quits
  // from the event loop, so even a short tap is seen.
}

void GameApp::Frame(double now) {
  TEngine& e = *engine_;
  e.Timers.Deliver(now);
  e.Cadencer->Progress(now);
  if (e.SoundManager) e.SoundManager->Update();
  if (music_) music_->Poll();
  renderer_->Render(*e.Scene, *e.Viewer);
  window_->SwapBuffers();
}

int GameApp::Run() {
  try {
    std::filesystem::current_path(FileSystem::ProgramFolder());
    CreateEngine();
    StartFirstScene();
    nextTick_ = clock_.Seconds() + kTickSeconds;
    while (running_ && window_->IsOpen()) {
      for (const Event& event : window_->PumpEvents()) {
        if (event.type == EventType::Quit) running_ = false;
        if (event.type == EventType::KeyDown && event.key == kVkEscape) running_ = false;
        if (event.type == EventType::Resized) engine_->ResizeViewer(event.width, event.height);
      }
      const double now = clock_.Seconds();
      if (now >= nextTick_) {
        Tick();
        nextTick_ = std::max(nextTick_ + kTickSeconds, now);
      }
      Frame(now);
      const double spare = kShortestFrame - (clock_.Seconds() - now);
      if (spare > 0) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
    }
    return 0;
  } catch (const LoadError& e) {
    errors_.ReportError("KVR", e.what());
    return 1;
  } catch (const std::exception& e) {
    errors_.ReportError("KVR", e.what());
    return 1;
  }
}

}  // namespace kvr
