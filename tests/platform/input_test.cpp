// Input: SDL keys to Windows key codes, held keys and buttons from events, and the controller
// mapping fed with axis and button values, no device needed.
#include "platform/input.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

namespace kvr {
namespace {

// One key as SDL reports it and the code expected for it. Both SDL numbers are given because the
// result depends on the pair: the layout's key code and the scan code of the physical position.
struct KeyRow {
  const char* what;
  int keycode;
  int scancode;
  int vk;
};

// Three rows settle which SDL number wins. AZERTY's A has key code a on scan code Q and gives 'A',
// so a Latin letter goes by key code. Cyrillic 0x444 on scan code A also gives 'A', so another
// script's letter falls back to position. Czech 0x11B on scan code 2 gives '2', a digit by
// position. A key with no Windows code gives 0.
TEST(VirtualKeyFromSdl, GivesTheCodesWindowsGives) {
  const KeyRow rows[] = {
      // The default controls of data/config.ini.
      {"W", SDLK_w, SDL_SCANCODE_W, 87},
      {"S", SDLK_s, SDL_SCANCODE_S, 83},
      {"A", SDLK_a, SDL_SCANCODE_A, 65},
      {"D", SDLK_d, SDL_SCANCODE_D, 68},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
      {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      // Letters follow the layout: AZERTY's A sits where QWERTY has Q.
      {"AZERTY A", SDLK_a, SDL_SCANCODE_Q, 'A'},
      {"Z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
      // A Cyrillic layout gives the letter keys their US codes, as Windows does.
      {"Cyrillic ef", 0x444, SDL_SCANCODE_A, 'A'},
      // Digits by position: the Czech digit row types accented letters.
      {"Czech 2 (e caron)", 0x11B, SDL_SCANCODE_2, '2'},
      {"0", SDLK_0, SDL_SCANCODE_0, '0'},
      {"9", SDLK_9, SDL_SCANCODE_9, '9'},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, 18},
      {"AltGr", SDLK_RALT, SDL_SCANCODE_RALT, 18},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {"End", SDLK_END, SDL_SCANCODE_END, 35},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
      {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {"keypad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {";", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {"-", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {"'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      {"ISO extra key", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 226},
      {"a key Windows has no code for", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists every wrong key, each by its
  // name.
  for (const KeyRow& row : rows) {
    EXPECT_EQ(VirtualKeyFromSdl(row.keycode, row.scancode), row.vk) << row.what;
  }
}

// Builds a key event with sidedKey left at its default, so vk is the one code it carries. The
// tests pass a shared code such as kVkControl or a sided one such as kVkLControl.
Event Key(EventType type, int vk, bool repeat = false) {
  return Event{.type = type, .key = vk, .repeat = repeat};
}

// Three downs meet a single up here. If the two repeats counted as presses, W would still have two
// outstanding after the release and would read as held.
TEST(InputKeys, AKeyIsDownWhileHeldAndRepeatsDoNotCount) {
  Input input;
  EXPECT_FALSE(input.IsKeyDown('W'));
  input.OnEvent(Key(EventType::KeyDown, 'W'));
  input.OnEvent(Key(EventType::KeyDown, 'W', true));
  input.OnEvent(Key(EventType::KeyDown, 'W', true));
  EXPECT_TRUE(input.IsKeyDown('W'));
  EXPECT_FALSE(input.IsKeyDown('S'));
  input.OnEvent(Key(EventType::KeyUp, 'W'));
  EXPECT_FALSE(input.IsKeyDown('W'));
}

// Neither press is marked as a repeat, so they stand for two physical keys under one code. Held
// keys go 1, 2, then 1 after the first release, which still reads as down, and 0 after the second.
// A plain on/off flag would fail at the first release.
TEST(InputKeys, ASharedCodeStaysDownUntilBothKeysAreReleased) {
  Input input;
  input.OnEvent(Key(EventType::KeyDown, kVkControl));  // left Ctrl
  input.OnEvent(Key(EventType::KeyDown, kVkControl));  // right Ctrl
  input.OnEvent(Key(EventType::KeyUp, kVkControl));
  EXPECT_TRUE(input.IsKeyDown(kVkControl));
  input.OnEvent(Key(EventType::KeyUp, kVkControl));
  EXPECT_FALSE(input.IsKeyDown(kVkControl));
}

// Left and right Ctrl arrive in different forms and must still add up on the shared code. Right
// Ctrl brings both codes, left Ctrl only its sided one, yet releasing the right key leaves
// kVkControl down because the left press counts for it too. The last release, again sided only,
// must clear both.
TEST(InputKeys, ASidedKeyHoldsItsSideAndTheSharedCode) {
  Input input;
  // As the window sends right Ctrl: the shared code with its side.
  input.OnEvent(Event{.type = EventType::KeyDown, .key = kVkControl, .sidedKey = kVkRControl});
  EXPECT_TRUE(input.IsKeyDown(kVkControl));
  EXPECT_TRUE(input.IsKeyDown(kVkRControl));
  EXPECT_FALSE(input.IsKeyDown(kVkLControl));
  // As a driver holds it: the sided code alone.
  input.OnEvent(Key(EventType::KeyDown, kVkLControl));
  EXPECT_TRUE(input.IsKeyDown(kVkLControl));
  input.OnEvent(Event{.type = EventType::KeyUp, .key = kVkControl, .sidedKey = kVkRControl});
  EXPECT_TRUE(input.IsKeyDown(kVkControl)) << "left Ctrl is still held";
  EXPECT_FALSE(input.IsKeyDown(kVkRControl));
  input.OnEvent(Key(EventType::KeyUp, kVkLControl));
  EXPECT_FALSE(input.IsKeyDown(kVkControl));
  EXPECT_FALSE(input.IsKeyDown(kVkLControl));
}

// Checks the two lookups as a chain: scan code to sided code, then that sided code to its shared
// one. Keys without a side give 0 in the first step, and 0 passed on gives 0 again.
TEST(InputKeys, SidesOfShiftCtrlAndAltComeFromTheirScanCodes) {
  const struct {
    SDL_Scancode scancode;
    int sided, shared;
  } cases[] = {{SDL_SCANCODE_LSHIFT, kVkLShift, kVkShift}, {SDL_SCANCODE_RSHIFT, kVkRShift, kVkShift},
               {SDL_SCANCODE_LCTRL, kVkLControl, kVkControl}, {SDL_SCANCODE_RCTRL, kVkRControl, kVkControl},
               {SDL_SCANCODE_LALT, kVkLMenu, kVkMenu},     {SDL_SCANCODE_RALT, kVkRMenu, kVkMenu},
               {SDL_SCANCODE_A, 0, 0},                     {SDL_SCANCODE_RETURN, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SidedVirtualKeyFromSdl(c.scancode), c.sided) << c.scancode;
    EXPECT_EQ(SharedVirtualKey(c.sided), c.shared) << c.scancode;
  }
  // A code that is already shared has no further shared code, so an event carrying plain
  // kVkControl isn't counted for Ctrl twice.
  EXPECT_EQ(SharedVirtualKey(kVkControl), 0);
}

// A release can come first, for instance when the key went down before the window had focus. The
// count must stop at 0: if it fell to -1, the next press would only bring it back to 0 and Esc
// would read as up.
TEST(InputKeys, AReleaseWithoutAPressDoesNotSwallowTheNextPress) {
  Input input;
  input.OnEvent(Key(EventType::KeyUp, kVkEscape));
  input.OnEvent(Key(EventType::KeyDown, kVkEscape));
  EXPECT_TRUE(input.IsKeyDown(kVkEscape));
}

// Code 0 is what keys unknown to Windows get, so pressing it must leave no trace, although it fits
// in a byte. 300 is past the range when stored and when asked for; -1 and 256 test the queries
// just outside either end.
TEST(InputKeys, CodesOutsideTheByteRangeAreNeverDown) {
  Input input;
  input.OnEvent(Key(EventType::KeyDown, 0));
  input.OnEvent(Key(EventType::KeyDown, 300));
  for (const int vk : {-1, 0, 256, 300}) EXPECT_FALSE(input.IsKeyDown(vk)) << vk;
}

// Button events carry a position as well. MouseX becomes 130 and MouseY 52 with no MouseMove in
// between, so a click is placed where it happened.
TEST(InputMouse, PositionAndButtonsFollowTheEvents) {
  Input input;
  input.OnEvent(Event{.type = EventType::MouseMove, .x = 120, .y = 45});
  EXPECT_EQ(input.MouseX(), 120);
  EXPECT_EQ(input.MouseY(), 45);

  input.OnEvent(Event{.type = EventType::MouseDown, .x = 130, .y = 50, .button = MouseButton::Left});
  input.OnEvent(Event{.type = EventType::MouseDown, .x = 130, .y = 50, .button = MouseButton::Right});
  EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Right));
  EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Middle));
  EXPECT_EQ(input.MouseX(), 130);

  // Releasing one button must leave the other held, so each button needs its own state.
  input.OnEvent(Event{.type = EventType::MouseUp, .x = 131, .y = 52, .button = MouseButton::Left});
  EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Right));
  EXPECT_EQ(input.MouseY(), 52);
}

// The releases of keys let go while another window has focus may not reach this one, so without
// this clearing a key could stay held for good. Only what is held is reset; the list of
// controllers stays.
TEST(InputFocus, LosingFocusReleasesEverythingHeld) {
  Input input;
  input.OnEvent(Key(EventType::KeyDown, 'A'));
  input.OnEvent(Key(EventType::KeyDown, kVkShift));
  input.OnEvent(Event{.type = EventType::MouseDown, .button = MouseButton::Left});
  // No GamepadAdded came for controller 3, yet the count at the end is 1: a button event from an
  // unknown id enters the controller by itself.
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 3,
                      .padButton = GamepadButton::X});

  input.OnEvent(Event{.type = EventType::FocusLost});

  EXPECT_FALSE(input.IsKeyDown('A'));
  EXPECT_FALSE(input.IsKeyDown(kVkShift));
  EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(input.Gamepad(), GamepadControls{});
  EXPECT_EQ(input.GamepadCount(), 1) << "the controller itself is still connected";
}

// A row sets all its listed axes to the same value, which is enough since no row needs two
// different ones. Controls left out of expected must be false, so a row also fails on an extra
// control.
struct PadRow {
  const char* what;
  std::vector<GamepadAxis> axes;  // set to the value below
  float value;
  std::vector<GamepadButton> buttons;  // held
  GamepadControls expected;
};

// The rows fence in the thresholds without fixing them: a trigger is off at 0.2 and on at 0.5, a
// stick is off at 0.25 either way and on at -0.6. Left is the negative direction of LeftX.
TEST(MapGamepad, DrivingControlsFromAxesAndButtons) {
  using A = GamepadAxis;
  using B = GamepadButton;
  // In the last row left and right are held together and both stay true, so the mapping doesn't
  // cancel opposites. The closing false is reset, since Back isn't pressed.
  const PadRow rows[] = {
      {"nothing touched", {}, 0, {}, {}},
      {"right trigger half way", {A::TriggerRight}, 0.5f, {}, {.accelerate = true}},
      {"right trigger barely touched", {A::TriggerRight}, 0.2f, {}, {}},
      {"A", {}, 0, {B::A}, {.accelerate = true}},
      {"left trigger", {A::TriggerLeft}, 1.0f, {}, {.brake = true}},
      {"B", {}, 0, {B::B}, {.brake = true}},
      {"stick a little left, inside the dead zone", {A::LeftX}, -0.25f, {}, {}},
      {"stick a little right, inside the dead zone", {A::LeftX}, 0.25f, {}, {}},
      {"stick left", {A::LeftX}, -0.6f, {}, {.left = true}},
      {"stick right", {A::LeftX}, 1.0f, {}, {.right = true}},
      {"stick pushed up does not steer", {A::LeftY}, -1.0f, {}, {}},
      {"right stick does not steer", {A::RightX}, -1.0f, {}, {}},
      {"d-pad left", {}, 0, {B::DpadLeft}, {.left = true}},
      {"d-pad right", {}, 0, {B::DpadRight}, {.right = true}},
      {"X", {}, 0, {B::X}, {.handbrake = true}},
      {"right shoulder", {}, 0, {B::RightShoulder}, {.nitro = true}},
      {"Y", {}, 0, {B::Y}, {.nitro = true}},
      {"left shoulder does nothing", {}, 0, {B::LeftShoulder}, {}},
      {"Start drives nothing", {}, 0, {B::Start}, {}},
      {"Back puts the car back on the road", {}, 0, {B::Back}, {.reset = true}},
      {"everything at once",
       {A::TriggerRight, A::TriggerLeft},
       1.0f,
       {B::DpadLeft, B::DpadRight, B::X, B::Y},
       {true, true, true, true, true, true, false}},
  };
  for (const PadRow& row : rows) {
    // A new state for each row, so nothing pressed in one row leaks into the next. Its defaults
    // must mean untouched, as the first row checks.
    GamepadState pad;
    for (const GamepadAxis axis : row.axes) pad.axes[static_cast<int>(axis)] = row.value;
    for (const GamepadButton button : row.buttons) pad.buttons[static_cast<int>(button)] = true;
    EXPECT_EQ(MapGamepad(pad), row.expected) << row.what;
  }
}

// Controller 1 steers left while controller 2 accelerates, and Gamepad() reports both at once.
// Each controller's state is kept apart, so either can change or vanish without disturbing the
// other.
TEST(InputGamepads, ConnectedControllersAreOredTogetherAndForgottenWhenRemoved) {
  Input input;
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 1});
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 2});
  input.OnEvent(Event{.type = EventType::GamepadAxisMotion, .gamepad = 1,
                      .axis = GamepadAxis::LeftX, .value = -1.0f});
  input.OnEvent(Event{.type = EventType::GamepadAxisMotion, .gamepad = 2,
                      .axis = GamepadAxis::TriggerRight, .value = 1.0f});
  EXPECT_EQ(input.GamepadCount(), 2);
  EXPECT_EQ(input.Gamepad(), (GamepadControls{.accelerate = true, .left = true}));

  // An axis event replaces the last value, so going back to 0 ends the steering while the other
  // controller's trigger still holds.
  input.OnEvent(Event{.type = EventType::GamepadAxisMotion, .gamepad = 1,
                      .axis = GamepadAxis::LeftX, .value = 0.0f});
  EXPECT_EQ(input.Gamepad(), (GamepadControls{.accelerate = true}));

  // The trigger was still at 1 and no event released it. Removal has to drop the controller's
  // state, or the car would go on accelerating.
  input.OnEvent(Event{.type = EventType::GamepadRemoved, .gamepad = 2});
  EXPECT_EQ(input.GamepadCount(), 1);
  EXPECT_EQ(input.Gamepad(), GamepadControls{});
}

// GamepadAt takes a place in the list, not the event's id: ids 4 and 9 are read at 0 and 1. Places
// outside the list give a null pointer, on the negative side too.
TEST(InputGamepads, EachControllerCanBeReadAlone) {
  Input input;
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 4});
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 9});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 4, .padButton = GamepadButton::A});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 9, .padButton = GamepadButton::B});
  // ASSERT ends the test here on null, as the lines below dereference the pointer.
  ASSERT_NE(input.GamepadAt(1), nullptr);
  EXPECT_EQ(MapGamepad(*input.GamepadAt(0)), (GamepadControls{.accelerate = true}));
  EXPECT_EQ(MapGamepad(*input.GamepadAt(1)), (GamepadControls{.brake = true}));
  EXPECT_EQ(input.GamepadAt(2), nullptr);
  EXPECT_EQ(input.GamepadAt(-1), nullptr);
  // With id 4 gone, id 9 moves from place 1 to place 0, so a place shouldn't be kept across a
  // removal.
  input.OnEvent(Event{.type = EventType::GamepadRemoved, .gamepad = 4});
  ASSERT_NE(input.GamepadAt(0), nullptr);
  EXPECT_EQ(MapGamepad(*input.GamepadAt(0)), (GamepadControls{.brake = true})) << "the one left is the first";
}

// Menus can ask IsKeyDown alone, since it also looks at the controllers' buttons. No key event is
// sent in this test.
TEST(InputGamepads, StartIsEscAndAIsEnterForTheMenus) {
  Input input;
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 0});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 0,
                      .padButton = GamepadButton::Start});
  EXPECT_TRUE(input.IsKeyDown(kVkEscape));
  EXPECT_FALSE(input.IsKeyDown(kVkReturn));

  input.OnEvent(Event{.type = EventType::GamepadButtonUp, .gamepad = 0,
                      .padButton = GamepadButton::Start});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 0,
                      .padButton = GamepadButton::A});
  EXPECT_FALSE(input.IsKeyDown(kVkEscape));
  EXPECT_TRUE(input.IsKeyDown(kVkReturn));
  // The same press of A counts as Enter and as the throttle; which one applies is up to the
  // caller.
  EXPECT_TRUE(input.Gamepad().accelerate);

  // A is still held when the controller goes, so its Enter must end with it.
  input.OnEvent(Event{.type = EventType::GamepadRemoved, .gamepad = 0});
  EXPECT_FALSE(input.IsKeyDown(kVkReturn));
}

// FirstGamepad is null while nothing is connected, so callers must check it. Unlike Gamepad(), it
// doesn't merge: the A held on the second controller has no effect until the first is removed and
// the second takes its place.
TEST(InputGamepads, TheControllerConnectedFirstIsTheOneThatDrives) {
  Input input;
  EXPECT_EQ(input.FirstGamepad(), nullptr);
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 4});
  input.OnEvent(Event{.type = EventType::GamepadAdded, .gamepad = 9});
  input.OnEvent(Event{.type = EventType::GamepadButtonDown, .gamepad = 9, .padButton = GamepadButton::A});
  ASSERT_NE(input.FirstGamepad(), nullptr);
  EXPECT_FALSE(MapGamepad(*input.FirstGamepad()).accelerate) << "the second one does not drive";
  input.OnEvent(Event{.type = EventType::GamepadRemoved, .gamepad = 4});
  EXPECT_TRUE(MapGamepad(*input.FirstGamepad()).accelerate) << "until the first one goes";
}

// Y works as nitro by a fallback that isn't in the bindings, and it gives way once a control is
// bound to Y. Without that, Y given to the handbrake would fire nitro too.
TEST(InputGamepads, ControlsFollowTheirButtonsAndYIsASecondNitroOnlyWhileNoControlHasIt) {
  struct Case {
    const char* name;
    GamepadBindings bindings;
    GamepadButton pressed;
    GamepadControls expected;
  };
  // Starts from the default bindings and changes one, so the other controls keep their usual
  // buttons.
  GamepadBindings handbrakeOnY;
  handbrakeOnY.handbrake = GamepadButton::Y;
  GamepadBindings accelerateOnRb;
  accelerateOnRb.accelerate = GamepadButton::RightShoulder;  // swapped, as the controls page does
  accelerateOnRb.nitro = GamepadButton::A;
  const Case cases[] = {
      {"the default Y", {}, GamepadButton::Y, {.nitro = true}},
      {"Y given to the handbrake", handbrakeOnY, GamepadButton::Y, {.handbrake = true}},
      {"X no longer the handbrake", handbrakeOnY, GamepadButton::X, {}},
      {"the right shoulder given to the throttle", accelerateOnRb, GamepadButton::RightShoulder, {.accelerate = true}},
      {"A the nitro instead of the throttle", accelerateOnRb, GamepadButton::A, {.nitro = true}},
  };
  // Each case presses a single button and compares all controls, so a button that kept its old job
  // beside the new one would fail, such as A still accelerating after the swap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GamepadState pad;
    pad.buttons[static_cast<int>(c.pressed)] = true;
    EXPECT_EQ(MapGamepad(pad, c.bindings), c.expected);
  }
}

// Every button's name must read back as the same button. A missing or doubled name fails, as an
// empty optional never equals a button. The loop needs the enum to run from 0 to
// kGamepadButtonCount - 1 without gaps.
TEST(InputGamepads, ButtonsAreNamedAsTheSettingsFileWritesThem) {
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    const auto button = static_cast<GamepadButton>(i);
    EXPECT_EQ(GamepadButtonFromName(GamepadButtonName(button)), button);
  }
  // An all lower-case spelling is accepted, while an unknown name gives nullopt instead of some
  // default button, so the caller can tell a bad setting from a real one.
  EXPECT_EQ(GamepadButtonFromName("dpadleft"), GamepadButton::DpadLeft);
  EXPECT_EQ(GamepadButtonFromName("Trigger"), std::nullopt);
  EXPECT_EQ(GamepadButtonFromName(""), std::nullopt);
}

}  // namespace
}  // namespace kvr
