// What the main form needs of the window it lives in. app/ gives it the real window, renderer and
// sound device; tests and headless tools give it one without a screen.
#pragma once

#include <cstdint>

namespace kvr {

class AudioDevice;
class FormDisplay;
class Input;
class TEngine;
class WarningSink;

class TFormHost {
 public:
  virtual ~TFormHost() = default;

  // The window and the display under it: its size and place, full screen, the system cursor.
  virtual FormDisplay& Display() = 0;
  // Where sounds and music play; null runs the game silent.
  virtual AudioDevice* Audio() = 0;
  // The keyboard, mouse and controllers as the window's events left them.
  virtual const Input& Keys() const = 0;
  // Draws the engine's scene now and shows it: the loading curtain goes up before a long load.
  virtual void DrawNow(TEngine& engine) = 0;
  // Hands the waiting window events to the form's mouse and key handlers (no tick runs).
  virtual void ProcessPendingInput() = 0;
  // The engine is about to go: whatever the host keeps of its scene must go first.
  virtual void EngineDestroying(TEngine& engine) = 0;
  // Closes the main window: the program ends after this tick.
  virtual void CloseWindow() = 0;
  // Where the failures the game survives are told (a broken ghost file, a replay not written).
  virtual WarningSink& Warnings() = 0;
  // Seeds the game's random numbers for each engine: the clock in the game, a fixed number in a
  // test so that a race repeats itself.
  virtual uint64_t RandomSeed() = 0;
};

}  // namespace kvr
