// The game's window on SDL2: GL context, display modes, cursor, events and controllers.
#include "platform/window.h"

#include <SDL.h>

#include "platform/error_report.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace kvr {

namespace {

// Our controller enums index SDL's directly.
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == kGamepadAxisCount - 1);
// The casts in Translate() turn SDL's numbers into our enums without a table, so these values must
// stay equal. The last axis and the last button are pinned through the counts, which Translate()
// also uses as range limits.
static_assert(SDL_CONTROLLER_BUTTON_START == static_cast<int>(GamepadButton::Start));
static_assert(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER == static_cast<int>(GamepadButton::RightShoulder));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == kGamepadButtonCount - 1);

constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;
constexpr float kAxisFullTravel = 32767.0f;
constexpr const char* kOffscreenDriver = "offscreen";

// Windows counts a pixel's bytes: SDL's RGB888 (24 bits of colour in 32-bit words) is 32.
int BitsPerPixelOf(Uint32 format) { return SDL_BYTESPERPIXEL(format) * 8; }

// Depth goes through BitsPerPixelOf(), the same measure FindMode() compares with, so the mode
// DesktopMode() reports can be passed back to SwitchToFullScreen() and be found.
DisplayMode ToDisplayMode(const SDL_DisplayMode& mode) {
  return DisplayMode{mode.w, mode.h, BitsPerPixelOf(mode.format), mode.refresh_rate};
}

// Must run before SDL_CreateWindow(), which reads these attributes. The reset comes first so that
// the 5-6-5 sizes of a refused 16-bit attempt do not carry over into the second one.
void SetContextAttributes(const WindowOptions& options, bool colour16) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencil ? kStencilBits : 0);
  if (colour16) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  }
}

// SDL's axis runs from -32768 to 32767. 32767 gives exactly 1.0, but -32768 / 32767 is about
// -1.00003, which the clamp brings back to -1.0.
float AxisValue(Sint16 raw) { return std::clamp(raw / kAxisFullTravel, -1.0f, 1.0f); }

// Buttons other than these three, such as the side buttons of a mouse, give nullopt, and
// Translate() then sends no event for them.
std::optional<MouseButton> ToMouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Everything typed by SDL, kept out of the header. A null window means closed; the settings below
// outlive the window, so the getters still answer after Close().
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // These two record which subsystems this window started. SDL counts starts and quits, so Close()
  // must quit each one exactly as often as it was started here.
  bool videoOn = false;
  bool controllersOn = false;
  ErrorReport* errorReport = nullptr;  // whose dialog handler shows boxes over this window
  // Keyed by SDL's instance id, which removal, axis and button events carry and which stays with a
  // controller while it is connected. An entry owns its open handle until CloseController() or
  // Close() releases it.
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  Input input;
  // The form's own settings, kept here: some video drivers cannot change or report them.
  WindowState state = WindowState::Normal;
  bool borderless = true;
  // Set only after SDL has accepted full screen, and cleared by RestoreDesktopMode(); SetState()
  // reads it to leave a full-screen window alone.
  bool fullScreen = false;
  bool cursorHidden = true;
  int cursorCounter = 0;
  // On the offscreen driver: glFinish, which the swap calls (see SwapBuffers).
  void (*finishFrame)() = nullptr;

  // Two independent switches must both allow the cursor: with cursorHidden false and the counter
  // at -1 it stays hidden, and with the counter at 0 and cursorHidden true it does too. Call this
  // after changing either one.
  void ApplyCursor() const {
    SDL_ShowCursor(!cursorHidden && cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  }

  // Without a window, or when SDL answers with a negative error code, the first display stands in,
  // so the result can always be passed on as an index.
  int DisplayIndex() const {
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index < 0 ? 0 : index;
  }

  // The mode to switch to: one the display lists, or the desktop's own.
  std::optional<SDL_DisplayMode> FindMode(int width, int height, int bitsPerPixel) const {
    const int display = DisplayIndex();
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      // A mode SDL cannot describe is skipped, so one bad entry does not end the search.
      if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
      if (mode.w == width && mode.h == height && BitsPerPixelOf(mode.format) == bitsPerPixel) {
        return mode;  // SDL lists the highest refresh rate first
      }
    }
    // The list need not contain the mode the desktop runs in. This second look keeps the promise
    // of FullScreenModeExists() that the desktop's own mode can always be used.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width &&
        desktop.h == height && BitsPerPixelOf(desktop.format) == bitsPerPixel) {
      return desktop;
    }
    return std::nullopt;
  }

  // Window units to drawing-surface pixels; they differ on a scaled desktop.
  void ToPixels(int& x, int& y) const {
    int unitsW = 0, unitsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &unitsW, &unitsH);
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    // A zero size leaves the point as it is and keeps the division defined. Multiplying before
    // dividing keeps the scale: with 800 units over 1200 pixels, x = 401 becomes 401 * 1200 / 800
    // = 601, while 1200 / 800 taken first would round down to 1 and lose it.
    if (unitsW > 0 && unitsH > 0) {
      x = x * pixelsW / unitsW;
      y = y * pixelsH / unitsH;
    }
  }

  // The device index serves only to open the controller; from then on the instance id names it, in
  // the map and in our events. A controller that fails to open gives no event.
  void OpenController(int deviceIndex, std::vector<Event>& events) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers.emplace(id, controller).second) {
      SDL_GameControllerClose(controller);  // already open: SDL counts the second open
      return;
    }
    events.push_back(Event{.type = EventType::GamepadAdded, .gamepad = id});
  }

  // An id that is not in the map is ignored, so GamepadRemoved is sent only for a controller that
  // OpenController() had announced.
  void CloseController(SDL_JoystickID id, std::vector<Event>& events) {
    const auto found = controllers.find(id);
    if (found == controllers.end()) return;
    SDL_GameControllerClose(found->second);
    controllers.erase(found);
    events.push_back(Event{.type = EventType::GamepadRemoved, .gamepad = id});
  }

  void OnWindowEvent(const SDL_WindowEvent& event, std::vector<Event>& events) {
    switch (event.event) {
      // SDL also sends SDL_QUIT when its last window is asked to close, so one click on the close
      // button can give two Quit events; a caller must accept the repeat.
      case SDL_WINDOWEVENT_CLOSE:
        events.push_back(Event{.type = EventType::Quit});
        break;
      // SDL sends this for size changes made by the program as well as by the player. The size is
      // asked for again in pixels, because the event itself carries window units.
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        Event resized{.type = EventType::Resized};
        SDL_GL_GetDrawableSize(window, &resized.width, &resized.height);
        events.push_back(resized);
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        events.push_back(Event{.type = EventType::FocusGained});
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        events.push_back(Event{.type = EventType::FocusLost});
        break;
      // The player or the window manager can change the state too. These three cases keep State()
      // in step with that and send no event of ours.
      case SDL_WINDOWEVENT_MAXIMIZED:
        state = WindowState::Maximised;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        state = WindowState::Minimised;
        break;
      case SDL_WINDOWEVENT_RESTORED:
        state = WindowState::Normal;
        break;
      default:
        break;
    }
  }

  // Turns one SDL event into ours (none, one, or a controller's arrival).
  void Translate(const SDL_Event& sdl, std::vector<Event>& events) {
    switch (sdl.type) {
      case SDL_QUIT:
        events.push_back(Event{.type = EventType::Quit});
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(sdl.window, events);
        break;
      case SDL_MOUSEMOTION: {
        // SDL gives mouse positions in window units; our events carry pixels of the drawing
        // surface, so motion and clicks both pass through ToPixels().
        Event move{.type = EventType::MouseMove, .x = sdl.motion.x, .y = sdl.motion.y};
        ToPixels(move.x, move.y);
        events.push_back(move);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const std::optional<MouseButton> button = ToMouseButton(sdl.button.button);
        if (!button) break;
        Event click{.type = sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown
                                                            : EventType::MouseUp,
                    .x = sdl.button.x,
                    .y = sdl.button.y,
                    .button = *button};
        ToPixels(click.x, click.y);
        events.push_back(click);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int vk = VirtualKeyFromSdl(sdl.key.keysym.sym, sdl.key.keysym.scancode);
        if (vk == 0) break;  // a key Windows has no code for: nothing in the game can ask for it
        events.push_back(Event{.type = sdl.type == SDL_KEYDOWN ? EventType::KeyDown
                                                               : EventType::KeyUp,
                               .key = vk,
                               .repeat = sdl.key.repeat != 0,
                               .sidedKey = SidedVirtualKeyFromSdl(sdl.key.keysym.scancode)});
        break;
      }
      case SDL_TEXTINPUT:
        events.push_back(Event{.type = EventType::TextInput, .text = sdl.text.text});
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here "which" is a device index, but in the removal event below it is an instance id; the
        // two must not be exchanged.
        OpenController(sdl.cdevice.which, events);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(sdl.cdevice.which, events);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // An axis number beyond our enum is dropped before the cast, so a GamepadAxis in an event
        // is always one of ours.
        if (sdl.caxis.axis < kGamepadAxisCount) {
          events.push_back(Event{.type = EventType::GamepadAxisMotion,
                                 .gamepad = sdl.caxis.which,
                                 .axis = static_cast<GamepadAxis>(sdl.caxis.axis),
                                 .value = AxisValue(sdl.caxis.value)});
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // SDL numbers further buttons, such as paddles, after the D-pad. They fail this test and
        // give no event.
        if (sdl.cbutton.button < kGamepadButtonCount) {
          events.push_back(Event{.type = sdl.type == SDL_CONTROLLERBUTTONDOWN
                                             ? EventType::GamepadButtonDown
                                             : EventType::GamepadButtonUp,
                                 .gamepad = sdl.cbutton.which,
                                 .padButton = static_cast<GamepadButton>(sdl.cbutton.button)});
        }
        break;
      default:
        break;
    }
  }
};

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  // The driver is chosen when the video system starts; the hint goes again right after, so a
  // later window picks its driver as usual.
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kOffscreenDriver, SDL_HINT_OVERRIDE);
  // SDL picks a driver only on the first start. If another window already runs the video system,
  // this call just adds to the count and the hint has no effect, which is why the running driver's
  // name is checked below.
  const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!videoStarted) {
    throw WindowError(std::string("cannot start the video system: ") + SDL_GetError());
  }
  impl_->videoOn = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (options.offscreen && (driver == nullptr || std::strcmp(driver, kOffscreenDriver) != 0)) {
    // The name is copied into the message before Close() lets the video system go.
    const std::string running = driver != nullptr ? driver : "another";
    // A constructor that throws never reaches the destructor, so what has been started so far must
    // be released by hand here and at the later throw.
    Close();
    throw WindowError("cannot open an offscreen window: the video system already runs on the " + running +
                      " driver");
  }
  // Without controller support the game still runs on the keyboard.
  impl_->controllersOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  // On a scaled desktop the surface takes the screen's own pixels; the mouse is mapped to them.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  impl_->borderless = options.borderless;
  if (options.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const int position = options.centred ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
  // The buffers' format is chosen with the window, so a refused 16-bit format means a new window.
  for (const bool colour16 : {options.colour16, false}) {
    // With colour16 set, the first pass asks for 5-6-5 and the second for the default format.
    // Without it the first pass is final, whether it succeeds or not, because the break below also
    // fires on !colour16. A window left without a context by the final pass is destroyed by
    // Close().
    SetContextAttributes(options, colour16);
    impl_->window = SDL_CreateWindow(options.title.c_str(), position, position, options.width,
                                     options.height, flags);
    if (impl_->window) impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context || !colour16) break;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  if (!impl_->context) {
    // The reason is read before Close(), whose own SDL calls could replace the stored message.
    const std::string reason = SDL_GetError();
    Close();
    throw WindowError("cannot open an OpenGL 3.3 window: " + reason);
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // This tests the driver that really runs, not options.offscreen: the environment can choose the
  // offscreen driver as well, and its swap needs the same wait.
  if (driver != nullptr && std::strcmp(driver, kOffscreenDriver) == 0) {
    impl_->finishFrame = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  }
  impl_->ApplyCursor();
}

Window::~Window() { Close(); }

bool Window::IsOpen() const { return impl_->window != nullptr; }

// Releases in reverse order of need: the dialog handler, which points at this window, then
// controllers before their subsystem, the context before its window, and video last. Each handle
// or flag is cleared once released, so a second call finds nothing to do.
void Window::Close() {
  if (impl_->errorReport) impl_->errorReport->SetDialogHandler({});
  impl_->errorReport = nullptr;
  for (const auto& [id, controller] : impl_->controllers) SDL_GameControllerClose(controller);
  impl_->controllers.clear();
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  impl_->context = nullptr;
  if (impl_->window) {
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    // SDL's cursor setting belongs to the whole program, not to one window, so the hiding done by
    // ApplyCursor() is undone here.
    SDL_ShowCursor(SDL_ENABLE);
  }
  if (impl_->controllersOn) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  impl_->controllersOn = false;
  if (impl_->videoOn) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  impl_->videoOn = false;
}

void Window::InstallErrorDialog(ErrorReport& report) {
  if (!IsOpen()) return;
  // A report handed over earlier loses its handler first; otherwise it would keep a pointer to
  // this Impl that Close() no longer knows to remove.
  if (impl_->errorReport && impl_->errorReport != &report) {
    impl_->errorReport->SetDialogHandler({});
  }
  impl_->errorReport = &report;
  // The handler holds a plain pointer to Impl, valid because Close() removes the handler before
  // the window goes and the destructor calls Close().
  report.SetDialogHandler([impl = impl_.get()](const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), impl->window);
  });
}

void Window::MakeCurrent() {
  if (IsOpen()) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::SwapBuffers() {
  if (!IsOpen()) return;
  // The offscreen driver draws into a pbuffer, whose swap does nothing: no one ever waits for a
  // frame, and a software renderer keeps the memory of every frame it has not been waited on for
  // (a game left running offscreen grew by gigabytes in half an hour). So the swap waits for the
  // frame there; nobody watches those frames as they come, so nothing is lost by waiting.
  if (impl_->finishFrame != nullptr) impl_->finishFrame();
  SDL_GL_SwapWindow(impl_->window);
}

int Window::PixelWidth() const {
  int width = 0;
  if (IsOpen()) SDL_GL_GetDrawableSize(impl_->window, &width, nullptr);
  return width;
}

int Window::PixelHeight() const {
  int height = 0;
  if (IsOpen()) SDL_GL_GetDrawableSize(impl_->window, nullptr, &height);
  return height;
}

// SDL answers these questions for the current context, so this window's context is made current
// first and stays current afterwards. A closed window reports zeros.
FramebufferFormat Window::Framebuffer() const {
  FramebufferFormat format;
  if (!IsOpen()) return format;
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &format.redBits);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &format.greenBits);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &format.blueBits);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &format.depthBits);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &format.stencilBits);
  return format;
}

void Window::SetCursorHidden(bool hidden) {
  impl_->cursorHidden = hidden;
  if (IsOpen()) impl_->ApplyCursor();
}

// Worked out from the stored settings by the same rule as ApplyCursor(), without asking SDL.
bool Window::IsCursorVisible() const { return !impl_->cursorHidden && impl_->cursorCounter >= 0; }

std::vector<Event> Window::PumpEvents() {
  std::vector<Event> events;
  if (!IsOpen()) return events;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl)) impl_->Translate(sdl, events);
  // Input is fed only after the queue is empty, so when the call returns InputState() reflects the
  // whole batch, not the moment of each event in the list.
  for (const Event& event : events) impl_->input.OnEvent(event);
  return events;
}

Input& Window::InputState() { return impl_->input; }

const Input& Window::InputState() const { return impl_->input; }

DisplayMode Window::DesktopMode() const {
  SDL_DisplayMode mode;
  // When SDL cannot tell, the result is a mode of all zeros, which callers can recognise by its
  // width of 0.
  if (SDL_GetDesktopDisplayMode(impl_->DisplayIndex(), &mode) != 0) return DisplayMode{};
  return ToDisplayMode(mode);
}

bool Window::FullScreenModeExists(int width, int height, int bitsPerPixel) const {
  return impl_->FindMode(width, height, bitsPerPixel).has_value();
}

bool Window::SwitchToFullScreen(int width, int height, int bitsPerPixel) {
  if (!IsOpen()) return false;
  std::optional<SDL_DisplayMode> mode = impl_->FindMode(width, height, bitsPerPixel);
  if (!mode) return false;
  // The mode must be stored on the window first, since SDL_WINDOW_FULLSCREEN switches the display
  // to the stored mode. If either step is refused, fullScreen keeps its old value.
  if (SDL_SetWindowDisplayMode(impl_->window, &*mode) != 0) return false;
  if (SDL_SetWindowFullscreen(impl_->window, SDL_WINDOW_FULLSCREEN) != 0) return false;
  impl_->fullScreen = true;
  return true;
}

bool Window::SwitchToDesktopFullScreen() {
  if (!IsOpen()) return false;
  if (SDL_SetWindowFullscreen(impl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  impl_->fullScreen = true;
  return true;
}

WindowGeometry Window::UsableArea() const {
  SDL_Rect bounds;
  // The qualified call runs the base version, which gives the whole desktop from 0, 0; an
  // unqualified one would call this method again without end.
  if (SDL_GetDisplayUsableBounds(impl_->DisplayIndex(), &bounds) != 0) return FormDisplay::UsableArea();
  return WindowGeometry{bounds.x, bounds.y, bounds.w, bounds.h};
}

// Replaces the base version, which gives the window's size in screen units, with true pixels.
std::pair<int, int> Window::DrawableSize() const { return {PixelWidth(), PixelHeight()}; }

void Window::RestoreDesktopMode() {
  if (!IsOpen()) return;
  SDL_SetWindowFullscreen(impl_->window, 0);
  impl_->fullScreen = false;
}

WindowGeometry Window::Geometry() const {
  WindowGeometry geometry;
  if (!IsOpen()) return geometry;
  SDL_GetWindowPosition(impl_->window, &geometry.left, &geometry.top);
  SDL_GetWindowSize(impl_->window, &geometry.width, &geometry.height);
  return geometry;
}

void Window::SetGeometry(const WindowGeometry& geometry) {
  if (!IsOpen()) return;
  // SDL refuses a width or height of 0 or less and keeps the old size, so both are raised to at
  // least 1: a request for 0 x 600 gives 1 x 600.
  SDL_SetWindowSize(impl_->window, std::max(geometry.width, 1), std::max(geometry.height, 1));
  SDL_SetWindowPosition(impl_->window, geometry.left, geometry.top);
}

void Window::CentreOnScreen() {
  if (IsOpen()) SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

WindowState Window::State() const { return impl_->state; }

void Window::SetState(WindowState state) {
  // Stored before the test below, so State() returns the request even when nothing is done to the
  // window. RestoreDesktopMode() does not apply it later; the caller sets the state again after
  // leaving full screen.
  impl_->state = state;
  // A full-screen window covers the display already; maximising it as well would leave the
  // window manager a maximised window to bring back after full screen.
  if (!IsOpen() || impl_->fullScreen) return;
  switch (state) {
    case WindowState::Normal:
      SDL_RestoreWindow(impl_->window);
      break;
    case WindowState::Minimised:
      SDL_MinimizeWindow(impl_->window);
      break;
    case WindowState::Maximised:
      SDL_MaximizeWindow(impl_->window);
      break;
  }
}

bool Window::IsBorderless() const { return impl_->borderless; }

void Window::SetBorderless(bool borderless) {
  impl_->borderless = borderless;
  // SDL asks the opposite question, whether there is a border, hence the swapped values. On a
  // closed window the wish is only remembered.
  if (IsOpen()) SDL_SetWindowBordered(impl_->window, borderless ? SDL_FALSE : SDL_TRUE);
}

int Window::ShowCursor(bool show) {
  // The counter has no limits, so hides and shows must balance: from 0, two hides give -2, one
  // show gives -1 and the cursor is still hidden, and a second show brings it back to 0. Even then
  // it appears only if SetCursorHidden(false) was called.
  impl_->cursorCounter += show ? 1 : -1;
  if (IsOpen()) impl_->ApplyCursor();
  return impl_->cursorCounter;
}

}  // namespace kvr
