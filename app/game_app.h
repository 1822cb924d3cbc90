// KVR's main loop: the window, the sound device and the renderer the main form lives in, the
// event pump and the frame pacing. Everything the game decides is the form's.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/warning_sink.h"
#include "shell/form_host.h"

namespace kvr {

class AudioDevice;
class TFormKMain;
class TRenderer;
class Window;

class GameApp : public TFormHost {
 public:
  GameApp();
  ~GameApp() override;

  // Runs until the window closes or the player quits. Returns the process exit code.
  int Run();

  FormDisplay& Display() override;
  AudioDevice* Audio() override { return audio_.get(); }
  const Input& Keys() const override;
  void DrawNow(TEngine& engine) override;
  void ProcessPendingInput() override;
  void EngineDestroying(TEngine& engine) override;
  void CloseWindow() override { running_ = false; }
  WarningSink& Warnings() override { return warnings_; }
  uint64_t RandomSeed() override;

 private:
  void OpenWindow();
  void HandleEvents();
  void Draw(TEngine& engine);

  SystemClock clock_;
  ErrorReport errors_;
  WarningSink warnings_;  // the failures the game survives, written to its error log (stderr)
  std::unique_ptr<Window> window_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TRenderer> renderer_;
  std::unique_ptr<TFormKMain> form_;
  bool running_ = true;
};

}  // namespace kvr
