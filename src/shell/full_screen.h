// TFullScreen: switches the display to a chosen resolution and depth while the game's window
// covers it, and brings back the desktop mode and the window's former geometry afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "platform/window.h"

namespace kvr {

// The modes the component knows, in their fixed order (values 0..23). There is no 8-bit mode at
// 1600 x 1200. The game itself uses only the 32-bit modes at 800, 1024, 1280 and 1600.
enum class TResMode : uint8_t {
  srDefault,  // the desktop's current size and depth
  sr320x200x8, sr320x200x16, sr320x200x32,
  sr320x240x8, sr320x240x16, sr320x240x32,
  sr400x300x8, sr400x300x16, sr400x300x32,
  sr640x480x8, sr640x480x16, sr640x480x32,
  sr800x600x8, sr800x600x16, sr800x600x32,
  sr1024x768x8, sr1024x768x16, sr1024x768x32,
  sr1280x1024x8, sr1280x1024x16, sr1280x1024x32,
  sr1600x1200x16, sr1600x1200x32,
};
constexpr int kResModeCount = 24;

struct TRes {
  uint16_t Width = 0;         // pixels
  uint16_t Height = 0;        // pixels
  uint16_t BitsPerPixel = 0;  // 8, 16 or 32 in the table; the desktop may report others

  bool operator==(const TRes&) const = default;
};

// The size and depth a mode names. srDefault names none (all zero): its size is the desktop's,
// which only the display knows.
TRes TableRes(TResMode mode);

constexpr const char* kUnsupportedModeMessage =
    "The resolution and/or screen depth are not supported by your hardware.";

// A mode the display cannot run full screen. what() is kUnsupportedModeMessage.
class UnsupportedModeError : public std::runtime_error {
 public:
  UnsupportedModeError() : std::runtime_error(kUnsupportedModeMessage) {}
};

class TFullScreen;
// Told after an activation (OnActive) or a deactivation (OnNotActive).
using TActiveEvent = std::function<void(TFullScreen& sender, const TRes& res, TResMode resMode)>;

class TFullScreen {
 public:
  // Takes the desktop's mode. Throws UnsupportedModeError when the display cannot run even that
  // full screen. The form must outlive the component.
  explicit TFullScreen(FormDisplay& form);
  // Deactivates when active, bringing the desktop back.
  ~TFullScreen();
  TFullScreen(const TFullScreen&) = delete;
  TFullScreen& operator=(const TFullScreen&) = delete;

  TResMode ResolutionMode() const { return resolutionMode_; }
  // Stores the mode, then takes its size and depth. Throws UnsupportedModeError, before any switch,
  // when the display cannot run it; the mode stays stored and Res() keeps the last good size.
  void SetResolutionMode(TResMode mode);
  const TRes& Res() const { return res_; }

  // Activating switches the display (srDefault: covers it at the desktop's mode, no switch) and
  // makes the form borderless and maximised; deactivating
  // brings back the desktop mode and the form as it was. Neither checks the current state:
  // deactivating twice shows the cursor twice and restores the same geometry twice, and
  // deactivating a component never activated restores an empty, borderless form.
  void SetActive(bool active);
  bool Active() const { return active_; }

  bool HideCursor = false;  // hide the system cursor while active
  TActiveEvent OnActive;
  TActiveEvent OnNotActive;

 private:
  // The form as activation found it; all zero (and borderless) until the first activation.
  struct SavedForm {
    WindowGeometry geometry;
    WindowState state = WindowState::Normal;
    bool borderless = true;
  };

  void Activate();
  void Deactivate();
  // Sets res_ to the mode's size and depth, or throws when the display cannot run it.
  void TakeRes(TResMode mode);

  FormDisplay& form_;
  SavedForm saved_;
  bool active_ = false;
  TRes res_;
  TResMode resolutionMode_ = TResMode::srDefault;
};

}  // namespace kvr
