// KVR's main loop: the window, sound, renderer and engine, and the order of work in a frame:
// events, the 40 ms tick, the replay timers' ticks, the scene pass, sound, drawing.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/warning_sink.h"

namespace kvr {

class AudioDevice;
class Mp3Player;
class TEngine;
class TRenderer;
class Window;

class GameApp {
 public:
  GameApp();
  ~GameApp();

  // Runs until the window closes or Esc is pressed. Returns the process exit code.
  int Run();

 private:
  void CreateEngine();
  // With TestTrack set, a one-lap quick race on it; otherwise the attract race on "intro".
  void StartFirstScene();
  void StartMusic(const std::string& file);
  void Tick();
  void Frame(double now);

  SystemClock clock_;
  ErrorReport errors_;
  WarningSink warnings_;  // the failures the game survives, written to its error log (stderr)
  std::unique_ptr<Window> window_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TRenderer> renderer_;
  std::unique_ptr<TEngine> engine_;
  std::unique_ptr<Mp3Player> music_;
  bool running_ = true;
  double nextTick_ = 0;
};

}  // namespace kvr
