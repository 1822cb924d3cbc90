#include "game_app.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/audio.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "platform/load_error.h"
#include "platform/screen_modes.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "shell/main_form.h"

namespace kvr {
namespace {

constexpr double kShortestFrame = 1.0 / 120.0;  // frames closer than this wait

}  // namespace

GameApp::GameApp() : warnings_(std::cerr) {}

GameApp::~GameApp() {
  // The form's engine and music go before the device, GL objects before the window.
  form_.reset();
  renderer_.reset();
  audio_.reset();
  window_.reset();
}

FormDisplay& GameApp::Display() { return *window_; }

uint64_t GameApp::RandomSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

const Input& GameApp::Keys() const { return window_->InputState(); }

void GameApp::OpenWindow(const std::string& settingsFile) {
  // The window opens at the configured size; the form sizes it again with each engine.
  TGraphicsSettings screen;
  TConfig menu;
  ReadGraphicsConfig(settingsFile, screen, menu);
  const TConfig config = ReadConfig(settingsFile);
  WindowOptions options;
  options.title = "Tarvina Game 2006";
  // The width as the form reads it, so an odd value never asks for a window of its own size.
  const ScreenMode mode = ScreenModeForWidth(screen.ScreenWidth);
  options.width = mode.Width;
  options.height = mode.Height;
  options.stencil = config.Shadows;
  options.colour16 = config.ColorDepth == 16;
  options.resizable = true;
  window_ = std::make_unique<Window>(options);
  window_->InstallErrorDialog(errors_);
  audio_ = AudioDevice::Open(clock_);
  renderer_ = std::make_unique<TRenderer>(clock_);
}

void GameApp::Draw(TEngine& engine) {
  renderer_->Render(*engine.Scene, *engine.Viewer);
  window_->SwapBuffers();
}

void GameApp::DrawNow(TEngine& engine) {
  // The form draws now only behind its loading curtain.
  std::vector<const TGLMaterialLibrary*> particles;
  if (engine.FXManager) particles.push_back(&engine.FXManager->MaterialLibrary());
  renderer_->PrepareEverythingNextFrame(std::move(particles));
  Draw(engine);
}

void GameApp::ProcessPendingInput() { HandleEvents(); }

void GameApp::EngineDestroying(TEngine&) {
  // The renderer lets each GL object go with its scene object; nothing is kept beyond that.
}

void GameApp::HandleEvents() {
  for (const Event& event : window_->PumpEvents()) {
    switch (event.type) {
      case EventType::Quit: running_ = false; break;
      case EventType::MouseMove: form_->FormMouseMove(event.x, event.y); break;
      case EventType::MouseDown: form_->FormMouseDown(event.button); break;
      case EventType::MouseUp: form_->FormMouseUp(event.button); break;
      case EventType::KeyDown: form_->FormKeyDown(event.key, event.repeat); break;
      case EventType::GamepadButtonDown: form_->FormGamepadButtonDown(event.padButton); break;
      case EventType::GamepadAxisMotion: form_->FormGamepadAxis(event.axis, event.value); break;
      case EventType::Resized: form_->FormResize(event.width, event.height); break;
      default: break;
    }
  }
}

int GameApp::Run() {
  try {
    // An installed game reads its shipped files from share/kvr and keeps the player's settings,
    // saves and replays in the player's data folder.
    const GameFolders folders = GameFolders::Open(FileSystem::ProgramFolder());
    std::filesystem::current_path(folders.Shipped());
    OpenWindow(folders.FixedFile(kConfigFile));
    form_ = std::make_unique<TFormKMain>(*this, folders, clock_, errors_);
    form_->FormCreate();
    while (running_ && window_->IsOpen() && !form_->Closed) {
      HandleEvents();
      const double now = clock_.Seconds();
      form_->Idle(now);
      if (!running_ || form_->Closed || !form_->Engine) break;
      Draw(*form_->Engine);
      const double spare = kShortestFrame - (clock_.Seconds() - now);
      if (spare > 0) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
    }
    form_->FormDestroy();
    return 0;
  } catch (const std::exception& e) {
    errors_.ReportError("KVR", e.what());
    return 1;
  }
}

}  // namespace kvr
