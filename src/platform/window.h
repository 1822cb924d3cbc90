// The game's window: an OpenGL 3.3 core context, display modes for full screen, the system cursor
// and the window's events. Nothing SDL-typed leaves this header.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace kvr {

class ErrorReport;

// A display mode. bitsPerPixel counts the bytes a pixel takes, as Windows does: a mode with
// 8 bits each of red, green and blue in 32-bit words is a 32-bit mode.
struct DisplayMode {
  int width = 0;  // pixels
  int height = 0;
  int bitsPerPixel = 0;  // 8, 16, 24 or 32
  int refreshRate = 0;   // Hz; 0 when the system does not say

  bool operator==(const DisplayMode&) const = default;
};

// Position and size of a window on the screen, in screen units (pixels unless the desktop scales).
struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowGeometry&) const = default;
};

enum class WindowState : uint8_t { Normal, Minimised, Maximised };

// What switching the display to full screen needs of a window and of the display under it.
// The Window implements it; tests use a fake with the modes they choose.
class FormDisplay {
 public:
  virtual ~FormDisplay() = default;

  // The mode the desktop runs in now.
  virtual DisplayMode DesktopMode() const = 0;
  // Whether the display can run full screen at this size and depth (the desktop's own mode always
  // can). Changes nothing.
  virtual bool FullScreenModeExists(int width, int height, int bitsPerPixel) const = 0;
  // Makes the window cover the display, switched to this mode; false when the system refuses.
  virtual bool SwitchToFullScreen(int width, int height, int bitsPerPixel) = 0;
  // Makes the window cover the display at the desktop's own mode, with no mode change (borderless
  // full screen); false when the system refuses.
  virtual bool SwitchToDesktopFullScreen() {
    const DisplayMode desktop = DesktopMode();
    return SwitchToFullScreen(desktop.width, desktop.height, desktop.bitsPerPixel);
  }
  // Leaves full screen; the display returns to the desktop's mode.
  virtual void RestoreDesktopMode() = 0;
  // The part of the desktop a window may take (without panels and docks), screen units.
  virtual WindowGeometry UsableArea() const {
    const DisplayMode desktop = DesktopMode();
    return WindowGeometry{0, 0, desktop.width, desktop.height};
  }
  // The size of the window's drawing surface, pixels: more than its size on a HiDPI desktop.
  virtual std::pair<int, int> DrawableSize() const {
    const WindowGeometry geometry = Geometry();
    return {geometry.width, geometry.height};
  }

  virtual WindowGeometry Geometry() const = 0;
  // Sets the size, then the position. A size below 1 becomes 1: a window cannot be empty.
  virtual void SetGeometry(const WindowGeometry& geometry) = 0;
  virtual void CentreOnScreen() = 0;
  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  virtual bool IsBorderless() const = 0;
  virtual void SetBorderless(bool borderless) = 0;

  // The system cursor's display counter, as Windows keeps it: show adds one, hide takes one away,
  // and the cursor shows while the counter is 0 or more. Returns the new counter; it starts at 0.
  virtual int ShowCursor(bool show) = 0;
};

// A window the system could not give us.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "KVR";
  int width = 800;  // screen units
  int height = 600;
  bool stencil = false;   // an 8-bit stencil buffer (car shadows)
  bool colour16 = false;  // ask for a 16-bit R5G6B5 colour buffer; quietly 32-bit when refused
  bool borderless = true;
  bool resizable = false;  // the player may drag its size; the game follows (Event Resized)
  bool centred = true;  // centred on the screen, or where the system places it
  // Draws into memory on SDL's offscreen driver (EGL, no display needed) whatever the environment
  // names, for tools that render pictures. The video system of an already open window cannot
  // change its driver: such a window must be offscreen too, else this one throws WindowError.
  bool offscreen = false;
};

// The buffers the context really got: the system may give more than was asked.
struct FramebufferFormat {
  int redBits = 0;
  int greenBits = 0;
  int blueBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
};

class Window : public FormDisplay {
 public:
  // Opens the window with its context current and the system cursor hidden over it.
  // Throws WindowError.
  explicit Window(const WindowOptions& options);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsOpen() const;
  // Destroys the context and the window, lets the controllers go and takes the error dialog
  // away again; safe to call twice.
  void Close();

  // Shows the report's errors in message boxes over this window until it closes. The report must
  // outlive the window or be handed to it again after the next window opens.
  void InstallErrorDialog(ErrorReport& report);

  void MakeCurrent();
  // Shows the frame drawn; on the offscreen driver it waits for the frame to be done instead.
  void SwapBuffers();
  // The size of the drawing surface, pixels.
  int PixelWidth() const;
  int PixelHeight() const;
  FramebufferFormat Framebuffer() const;

  // Hides or shows the system cursor over the window, apart from the display counter: the game
  // draws its own cursor, so the window starts with it hidden.
  void SetCursorHidden(bool hidden);
  bool IsCursorVisible() const;

  // Takes the system's waiting events, turns them into ours, feeds each to InputState() and returns
  // them in order. Controllers are opened as they are connected and closed as they go.
  std::vector<Event> PumpEvents();
  Input& InputState();
  const Input& InputState() const;

  DisplayMode DesktopMode() const override;
  bool FullScreenModeExists(int width, int height, int bitsPerPixel) const override;
  bool SwitchToFullScreen(int width, int height, int bitsPerPixel) override;
  bool SwitchToDesktopFullScreen() override;
  void RestoreDesktopMode() override;
  WindowGeometry UsableArea() const override;
  std::pair<int, int> DrawableSize() const override;
  WindowGeometry Geometry() const override;
  void SetGeometry(const WindowGeometry& geometry) override;
  void CentreOnScreen() override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  bool IsBorderless() const override;
  void SetBorderless(bool borderless) override;
  int ShowCursor(bool show) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvr
