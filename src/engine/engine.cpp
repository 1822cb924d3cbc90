#include "engine/engine.h"

#include <array>
#include <cmath>

#include "fx/fx_manager.h"
#include "platform/clock.h"
#include "platform/design_area.h"
#include "platform/input.h"
#include "platform/split_screen.h"
#include "platform/warning_sink.h"
#include "scene/sound_manager.h"
#include "track/level.h"
#include "track/race_hud.h"
#include "vehicle/racer.h"

namespace kvr {

TEngine::TEngine(const TEngineEnvironment& env)
    : Random(env.RandomSeed),
      folders_(env.ProgramFolder, env.PlayerFolder.empty() ? env.ProgramFolder : env.PlayerFolder),
      wallClock_(env.WallClock),
      keys_(env.Keys),
      warnings_(env.Warnings) {
  // Settings first: what is built below depends on them.
  Config = env.Config ? *env.Config : ReadConfig(GamePath(kConfigFile));
  // Sound exists only with a volume above 0 at creation.
  hasSound_ = Config.SoundVolume != 0;

  // The scene and its viewer; 16-bit colour only when the settings or the desktop ask for it.
  Scene = std::make_unique<TGLScene>();
  Viewer = std::make_unique<TGLViewer>();
  Viewer->Width = env.ViewerWidth;
  Viewer->Height = env.ViewerHeight;
  const int depth = Config.ColorDepth != 0 ? Config.ColorDepth : env.DesktopBitsPerPixel;
  if (depth == 16) Viewer->ColorDepth = 16;
  Viewer->DoubleBuffer = true;
  Viewer->StencilBuffer = Config.Shadows;

  // The cadencer starts disabled; loading a track switches it on.
  Cadencer = std::make_unique<TGLCadencer>();
  Cadencer->Scene = Scene.get();
  Cadencer->Enabled = false;
  if (Config.SimulateLowFPS != 0) Cadencer->MinDeltaTime = 1.0 / Config.SimulateLowFPS;

  // The camera; the view distance ends both its depth of view and the fog.
  Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
  Camera->Name = "Camera";
  Camera->FocalLength = DesignFocalLength(Viewer->Width, Viewer->Height);
  if (Config.ViewDistance != 0) {
    Camera->DepthOfView = Config.ViewDistance;
    Viewer->FogEnabled = true;
    Viewer->FogStart = 0.75f * Config.ViewDistance;
    Viewer->FogEnd = Config.ViewDistance;
  } else {
    Camera->DepthOfView = 2000;
    Viewer->FogEnabled = false;
  }
  Viewer->FogColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  Viewer->BackgroundColor = glm::vec4(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
  Viewer->Camera = Camera;

  // A parallel sun, until a track places it.
  Light = Scene->Objects()->AddNewChild<TGLLightSource>();
  Light->Name = "Light";
  Light->LightStyle = TLightStyle::Parallel;
  Light->SpotDirection = glm::normalize(glm::vec3(2, 10, 2));

  // The track's parent, the camera target and the listener behind and above it.
  TrackRoot = Scene->Objects()->AddNewChild<TGLDummyCube>();
  TrackRoot->Name = "TrackRoot";
  CameraTarget = Scene->Objects()->AddNewChild<TGLDummyCube>();
  CameraTarget->Name = "CameraTarget";
  Listener = CameraTarget->AddNewChild<TGLDummyCube>();
  Listener->Name = "Listener";
  Listener->SetPosition(0, 3, 4);
  Camera->TargetObject = CameraTarget;
  // The second player's chase camera of a split screen, the same behind and above its own target.
  SecondCamera = Scene->Cameras()->AddNewChild<TGLCamera>();
  SecondCamera->Name = "SecondCamera";
  SecondCamera->DepthOfView = Camera->DepthOfView;
  SecondCameraTarget = Scene->Objects()->AddNewChild<TGLDummyCube>();
  SecondCameraTarget->Name = "SecondCameraTarget";
  SecondCameraSpot = SecondCameraTarget->AddNewChild<TGLDummyCube>();
  SecondCameraSpot->Name = "SecondCameraSpot";
  SecondCameraSpot->SetPosition(0, 3, 4);
  SecondCamera->TargetObject = SecondCameraTarget;

  // The sound manager hears from the listener, which faces the way the camera looks.
  if (hasSound_ && env.Audio != nullptr) {
    SoundManager = std::make_unique<TSoundManager>(*env.Audio);
    Listener->SetTurnAngle(180);
    SoundManager->Listener = Listener;
    LoadSoundCategories();
  }

  // No track yet; the catalogues, cars first.
  Level = nullptr;
  CarCatalogue = LoadCarCatalogue(GamePath("data/CarList.txt"), GamePath("data/cars.ini"));
  DriverCatalogue =
      LoadDriverCatalogue(GamePath("data/DriverList.txt"), GamePath("data/Drivers.ini"));

  // Particle effects only with the PFX switch.
  hasEffects_ = Config.PFX;
  if (hasEffects_) FXManager = std::make_unique<TFXManager>(folders_.Shipped(), Random);
}

TEngine::~TEngine() {
  Cadencer->Enabled = false;
  UnloadTrack();
  TrackRoot->DeleteChildren();
  // Free in this order: track root, listener, camera target, light, camera, cadencer, viewer.
  Scene->Objects()->DeleteChild(TrackRoot);
  TrackRoot = nullptr;
  CameraTarget->DeleteChild(Listener);
  Listener = nullptr;
  Scene->Objects()->DeleteChild(CameraTarget);
  CameraTarget = nullptr;
  Viewer->Panes.clear();
  Scene->Objects()->DeleteChild(SecondCameraTarget);
  SecondCameraTarget = nullptr;
  SecondCameraSpot = nullptr;
  Scene->Cameras()->DeleteChild(SecondCamera);
  SecondCamera = nullptr;
  Scene->Objects()->DeleteChild(Light);
  Light = nullptr;
  Scene->Cameras()->DeleteChild(Camera);
  Camera = nullptr;
  Cadencer.reset();
  Viewer.reset();
  SoundManager.reset();
  FXManager.reset();
  Scene->Objects()->DeleteChildren();
  Scene.reset();
}

std::string TEngine::GamePath(const std::string& relative) const {
  return folders_.Path(relative);
}

std::string TEngine::PlayerTracksFolder() const { return folders_.PlayerTracks(); }

double TEngine::Now() const { return wallClock_ ? wallClock_->Now() : 0.0; }

void TEngine::Warn(const std::string& message) const {
  // A file the game reads at every scene (a track's tune, the opponents' names) is told of once.
  if (!toldWarnings_.insert(message).second) return;
  if (warnings_ != nullptr) warnings_->Warn(message);
}

void TEngine::Step(std::optional<double> dt) {
  const double now = wallClock_ ? wallClock_->Seconds() : 0.0;
  Timers.Deliver(now);
  if (dt) {
    Cadencer->Advance(*dt);
  } else {
    Cadencer->Progress(now);
  }
  if (SoundManager) SoundManager->Update();
  LayOutViews();
}

std::optional<uint8_t> TEngine::FindCar(const std::string& name) const {
  return kvr::FindCar(CarCatalogue, name);
}

void TEngine::LoadTrack(const std::string& trackFile) {
  UnloadTrack();
  Level = TrackRoot->AddChild(std::make_unique<TLevel>(*this));
  Level->InitLevel();
  LayOutViews();
  Level->LoadTrackFile(trackFile);
}

void TEngine::UnloadTrack() {
  if (Level == nullptr) return;
  TLevel* level = Level;
  Level = nullptr;
  TrackRoot->DeleteChild(level);
  LayOutViews();
}

bool TEngine::IsKeyDown(int virtualKey) const {
  return keys_ != nullptr && keys_->IsKeyDown(virtualKey);
}

void TEngine::ResizeViewer(int width, int height) {
  Viewer->Width = width;
  Viewer->Height = height;
  laidOutSplit_.reset();  // lay out again at the new size
  LayOutViews();
}

void TEngine::LayOutViews() {
  const bool split = Level != nullptr && Level->TwoPlayers() && !PlaybackRunning;
  if (laidOutSplit_ == split) return;
  laidOutSplit_ = split;
  const int width = Viewer->Width;
  const int height = Viewer->Height;
  Viewer->Panes.clear();
  Viewer->PrepareView = nullptr;
  if (!split) {
    Camera->FocalLength = DesignFocalLength(width, height);
    if (Level != nullptr) Level->PlaceHud(width, height);
    return;
  }
  const std::array<ScreenRect, 2> views = SplitScreenViews(width, height);
  TGLCamera* cameras[2] = {Camera, SecondCamera};
  for (size_t i = 0; i < views.size(); ++i) {
    const ScreenRect& r = views[i];
    cameras[i]->FocalLength = DesignFocalLength(r.Width, r.Height);
    TViewPane pane;
    pane.Left = r.Left;
    pane.Top = r.Top;
    pane.Width = r.Width;
    pane.Height = r.Height;
    pane.Camera = cameras[i];
    Viewer->Panes.push_back(pane);
  }
  // The race HUD keeps the size it has on the whole screen, in each view's corner.
  Level->PlaceHud(views[0].Width, views[0].Height, DesignAreaOf(width, height).Width / 10);
  Viewer->PrepareView = [this](int view) { PrepareView(view); };
}

void TEngine::PrepareView(int view) {
  if (Level == nullptr) return;
  const bool pane = view >= 0;
  for (TGLHUDSprite* sprite : {Level->HudSprite, Level->ArrowSprite}) {
    if (sprite != nullptr) sprite->Visible = pane || view == kViewsDone;
  }
  // The arrow and the checkpoint marker are the view's player's; the first player's between frames.
  const int seat = pane ? view : 0;
  if (view != kOverlayView) {
    if (TRacer* car = Level->Racer(Level->PlayerSlot(seat))) UpdateRaceHud(*car);
  }
  if (ViewHook) ViewHook(view);
}

}  // namespace kvr
