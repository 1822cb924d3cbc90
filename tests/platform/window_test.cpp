// Window on SDL's offscreen driver: the GL context, display modes, geometry, the cursor counter,
// and SDL events turned into ours and fed to the input state.
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "support/scoped_environment.h"

namespace kvr {
namespace {

// Only SDL.h is included here, which brings no GL names, so the values passed to glGetIntegerv are
// defined by hand.
constexpr unsigned kGlMajorVersion = 0x821B;  // GL_MAJOR_VERSION
constexpr unsigned kGlMinorVersion = 0x821C;  // GL_MINOR_VERSION
constexpr unsigned kGlContextProfileMask = 0x9126;
constexpr int kGlCoreProfileBit = 0x1;

// The tests below repeat this size as plain numbers, in the centring sums for instance, so a
// change here has to be made there too.
WindowOptions SmallWindow() {
  WindowOptions options;
  options.title = "KVR test";
  options.width = 320;
  options.height = 240;
  return options;
}

// Asks the current GL context, so a Window must be open when this is called. The result is -1 if
// the function cannot be found.
int GlInteger(unsigned name) {
  using GetIntegerv = void (*)(unsigned, int*);
  const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  int value = -1;
  if (getIntegerv) getIntegerv(name, &value);
  return value;
}

TEST(Window, OpensACurrentCoreContextOfTheAskedSize) {
  Window window(SmallWindow());
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(window.PixelWidth(), 320);
  EXPECT_EQ(window.PixelHeight(), 240);
  const int major = GlInteger(kGlMajorVersion);
  const int minor = GlInteger(kGlMinorVersion);
  // Version 3.3 or later: 4.0 passes on its major number although its minor one is below 3.
  EXPECT_TRUE(major > 3 || (major == 3 && minor >= 3)) << major << "." << minor;
  EXPECT_NE(GlInteger(kGlContextProfileMask) & kGlCoreProfileBit, 0);
  window.MakeCurrent();
  window.SwapBuffers();
  // A lower limit and not an exact value, as the driver may give more bits than were asked for.
  EXPECT_GE(window.Framebuffer().depthBits, 16);
}

TEST(Window, CloseEndsTheWindowAndMayBeRepeated) {
  Window window(SmallWindow());
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  window.Close();
  EXPECT_EQ(window.PixelWidth(), 0);
  EXPECT_TRUE(window.PumpEvents().empty());
  // There is nothing to compare here: the call only has to return although the window is closed.
  window.SwapBuffers();
}

TEST(Window, BuffersOnRequest) {
  WindowOptions options = SmallWindow();
  options.stencil = true;
  options.colour16 = true;
  Window window(options);
  const FramebufferFormat format = window.Framebuffer();
  EXPECT_GE(format.stencilBits, 8);
  // Either the 16-bit format or, where it is refused, the usual 8 bits a channel.
  EXPECT_GE(format.redBits, 5);
  // Green has six bits in a 16-bit 5-6-5 format, one more than red.
  EXPECT_GE(format.greenBits, 6);
}

TEST(Window, StartsBorderlessAndCentred) {
  Window window(SmallWindow());
  EXPECT_TRUE(window.IsBorderless());
  const DisplayMode desktop = window.DesktopMode();
  const WindowGeometry geometry = window.Geometry();
  // On a 1024 by 768 desktop, for example, the window would start at left (1024 - 320) / 2 = 352
  // and top (768 - 240) / 2 = 264.
  EXPECT_EQ(geometry.left, (desktop.width - 320) / 2);
  EXPECT_EQ(geometry.top, (desktop.height - 240) / 2);
  EXPECT_EQ(geometry.width, 320);
  EXPECT_EQ(geometry.height, 240);

  window.SetBorderless(false);
  EXPECT_FALSE(window.IsBorderless());
}

TEST(Window, GeometryRoundTripsAndAnEmptySizeBecomesOnePixel) {
  Window window(SmallWindow());
  window.SetGeometry({10, 20, 300, 200});
  EXPECT_EQ(window.Geometry(), (WindowGeometry{10, 20, 300, 200}));

  // A size of zero is raised to one pixel each way instead of being refused, and the position
  // stays as given.
  window.SetGeometry({0, 0, 0, 0});
  EXPECT_EQ(window.Geometry(), (WindowGeometry{0, 0, 1, 1}));

  window.SetGeometry({0, 0, 400, 300});
  window.CentreOnScreen();
  const DisplayMode desktop = window.DesktopMode();
  // Centring goes by the present width of 400, not by the 320 the window was opened with.
  EXPECT_EQ(window.Geometry().left, (desktop.width - 400) / 2);
}

TEST(Window, TheDesktopModeCanAlwaysRunFullScreen) {
  Window window(SmallWindow());
  const DisplayMode desktop = window.DesktopMode();
  ASSERT_GT(desktop.width, 0);
  ASSERT_GT(desktop.height, 0);
  EXPECT_TRUE(desktop.bitsPerPixel == 16 || desktop.bitsPerPixel == 24 ||
              desktop.bitsPerPixel == 32)
      << desktop.bitsPerPixel;
  EXPECT_TRUE(window.FullScreenModeExists(desktop.width, desktop.height, desktop.bitsPerPixel));
  EXPECT_FALSE(window.FullScreenModeExists(123, 45, 32));
  // The colour depth has to match as well: the desktop's own size at 8 bits is not a mode.
  EXPECT_FALSE(window.FullScreenModeExists(desktop.width, desktop.height, 8));
  // A mode that does not exist is reported by the return value, not by an exception.
  EXPECT_FALSE(window.SwitchToFullScreen(123, 45, 32));
}

TEST(Window, FullScreenAndBackRestoresTheSavedGeometry) {
  Window window(SmallWindow());
  window.SetGeometry({40, 30, 320, 240});
  // Read back from the window instead of repeating the numbers, so the last comparison is with
  // what the window really had.
  const WindowGeometry saved = window.Geometry();
  const DisplayMode desktop = window.DesktopMode();

  ASSERT_TRUE(window.SwitchToFullScreen(desktop.width, desktop.height, desktop.bitsPerPixel));
  window.SetState(WindowState::Maximised);
  EXPECT_EQ(window.PixelWidth(), desktop.width);
  EXPECT_EQ(window.PixelHeight(), desktop.height);
  EXPECT_EQ(window.State(), WindowState::Maximised);

  // Leaving full screen takes three steps here: the display mode first, then the geometry the
  // caller saved, then the window state.
  window.RestoreDesktopMode();
  window.SetGeometry(saved);
  window.SetState(WindowState::Normal);
  EXPECT_EQ(window.Geometry(), saved);
  EXPECT_EQ(window.State(), WindowState::Normal);
}

TEST(Window, TheCursorCounterWorksAsWindowsKeepsIt) {
  Window window(SmallWindow());
  EXPECT_FALSE(window.IsCursorVisible()) << "the game draws its own cursor";
  window.SetCursorHidden(false);
  EXPECT_TRUE(window.IsCursorVisible());
  // ShowCursor returns the new count, and the cursor shows while the count is 0 or more. Two calls
  // to hide take it from 0 to -1 and -2, so the first call to show reaches only -1 and the cursor
  // stays hidden; the second reaches 0 and brings it back.
  EXPECT_EQ(window.ShowCursor(false), -1);
  EXPECT_FALSE(window.IsCursorVisible());
  EXPECT_EQ(window.ShowCursor(false), -2);
  EXPECT_EQ(window.ShowCursor(true), -1);
  EXPECT_FALSE(window.IsCursorVisible());
  EXPECT_EQ(window.ShowCursor(true), 0);
  EXPECT_TRUE(window.IsCursorVisible());
}

TEST(Window, TheErrorDialogLastsAsLongAsTheWindow) {
  std::ostringstream stream;
  // Declared outside the block so that it outlives both windows and can still be asked about its
  // handler afterwards.
  ErrorReport report(stream);
  {
    Window window(SmallWindow());
    window.InstallErrorDialog(report);
    EXPECT_TRUE(report.HasDialogHandler());
    window.Close();
    EXPECT_FALSE(report.HasDialogHandler());

    // Nothing closes this window by hand, so the check after the block depends on its destructor
    // taking the handler away.
    Window second(SmallWindow());
    second.InstallErrorDialog(report);
    EXPECT_TRUE(report.HasDialogHandler());
  }
  EXPECT_FALSE(report.HasDialogHandler()) << "a window going out of scope takes its dialog away";
}

using test::ScopedEnvironment;

TEST(Window, AnOffscreenWindowIgnoresTheDriverTheEnvironmentNames) {
  const ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
  EXPECT_THROW(Window{SmallWindow()}, WindowError) << "other windows follow the environment";
  WindowOptions options = SmallWindow();
  options.offscreen = true;
  {
    // The inner block destroys this window before the last check, which needs the environment's
    // driver name to count again.
    Window window(options);
    ASSERT_TRUE(window.IsOpen());
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  }
  EXPECT_THROW(Window{SmallWindow()}, WindowError) << "the offscreen choice ends with its window";
}

// Pumps once to empty SDL's queue of the window's own start-up events.
class WindowEvents : public ::testing::Test {
 protected:
  WindowEvents() : window(SmallWindow()) { window.PumpEvents(); }

  // SDL copies the event into its queue, so passing the address of a parameter is fine and callers
  // may change and push the same event again. A failed ASSERT here leaves Push only; the test goes
  // on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, bool repeat) {
    SDL_Event event{};
    event.type = type;
    // The state field has to agree with the event type, as it does in events that SDL makes
    // itself.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    return event;
  }

  // Our events of the given types only: the driver may add window events of its own.
  std::vector<Event> Pump(std::initializer_list<EventType> types) {
    // Pumping empties the queue, so events of types not asked for are dropped here and a later
    // call cannot return them. A test names all the types it needs in one call; the kept events
    // stay in order of arrival.
    std::vector<Event> kept;
    for (const Event& event : window.PumpEvents()) {
      for (const EventType type : types) {
        if (event.type == type) kept.push_back(event);
      }
    }
    return kept;
  }

  Window window;
};

TEST_F(WindowEvents, KeysArriveAsWindowsCodesAndUpdateTheInput) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, false));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, true));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, false));
  const std::vector<Event> down = Pump({EventType::KeyDown});
  ASSERT_EQ(down.size(), 2u) << "a key without a Windows code gives no event";
  // Windows key codes for letters are the capitals: SDL's W key is 'w' (0x77) and arrives as 'W'
  // (0x57).
  EXPECT_EQ(down[0].key, 'W');
  EXPECT_FALSE(down[0].repeat);
  EXPECT_TRUE(down[1].repeat);
  EXPECT_TRUE(window.InputState().IsKeyDown('W'));

  Push(KeyEvent(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W, false));
  const std::vector<Event> up = Pump({EventType::KeyUp});
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].key, 'W');
  // The input state changes when events are pumped, not when they are pushed, so this must come
  // after the Pump above.
  EXPECT_FALSE(window.InputState().IsKeyDown('W'));
}

TEST_F(WindowEvents, MouseEventsGiveWindowPixels) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 60;
  Push(move);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 101;
  click.button.y = 61;
  Push(click);
  click.button.button = 8;  // a side button: the game has no use for it
  Push(click);

  const std::vector<Event> events = Pump({EventType::MouseMove, EventType::MouseDown});
  // Three events were pushed: the side button gives none.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, EventType::MouseMove);
  EXPECT_EQ(events[0].x, 100);
  EXPECT_EQ(events[0].y, 60);
  EXPECT_EQ(events[1].type, EventType::MouseDown);
  EXPECT_EQ(events[1].button, MouseButton::Right);
  EXPECT_EQ(events[1].x, 101);
  EXPECT_TRUE(window.InputState().IsMouseButtonDown(MouseButton::Right));
  // The click was at 61 and the move before it at 60, so a button event updates the mouse position
  // as well.
  EXPECT_EQ(window.InputState().MouseY(), 61);
}

TEST_F(WindowEvents, TypedTextArrivesAsUtf8) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The literal is split because the letter a is a hex digit and would otherwise be read as part
  // of the escape. Three bytes and the terminator fit easily in SDL's fixed text array.
  std::strcpy(text.text.text, "\xC5\xBD" "a");  // "Ža"
  Push(text);
  const std::vector<Event> events = Pump({EventType::TextInput});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "\xC5\xBD" "a");
}

TEST_F(WindowEvents, ClosingTheWindowAndQuittingBothAskToQuit) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Both SDL events become the same type and are not merged, so two come back.
  EXPECT_EQ(Pump({EventType::Quit}).size(), 2u);
}

// No key-up is pushed, just as none arrives when the player lets go of a key while another window
// has the focus. Losing the focus must clear the key by itself, or it would stay down.
TEST_F(WindowEvents, FocusLossReleasesHeldKeys) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, false));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  const std::vector<Event> events = Pump({EventType::KeyDown, EventType::FocusLost});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, EventType::FocusLost);
  EXPECT_FALSE(window.InputState().IsKeyDown(kVkSpace));
}

TEST_F(WindowEvents, ControllerAxesAndButtonsReachTheMapping) {
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 7;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // SDL's axes run from -32768 to 32767, so this is the stick fully to the left and must come out
  // as exactly -1.
  axis.caxis.value = -32768;
  Push(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 7;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  Push(button);

  const std::vector<Event> events =
      Pump({EventType::GamepadAxisMotion, EventType::GamepadButtonDown});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].gamepad, 7);
  EXPECT_EQ(events[0].axis, GamepadAxis::LeftX);
  EXPECT_FLOAT_EQ(events[0].value, -1.0f);
  EXPECT_EQ(events[1].padButton, GamepadButton::Start);
  // The mapping turns the analogue axis into a plain direction and the Start button into the
  // Escape key, so code that reads only keys sees the button too.
  EXPECT_TRUE(window.InputState().Gamepad().left);
  EXPECT_TRUE(window.InputState().IsKeyDown(kVkEscape));
}

}  // namespace
}  // namespace kvr
