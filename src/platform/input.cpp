// Keyboard, mouse and game-controller state from our events; SDL keys to Windows key codes.
#include "platform/input.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace kvr {

namespace {

struct ScancodeKey {
  SDL_Scancode scancode;
  int vk;
};

// Every key but the letters, by position. Letters come from the layout-dependent key code.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_7, '7'}, {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_BACKSPACE, kVkBack},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_LSHIFT, kVkShift}, {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LCTRL, kVkControl}, {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LALT, kVkMenu}, {SDL_SCANCODE_RALT, kVkMenu},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_PAGEUP, kVkPrior}, {SDL_SCANCODE_PAGEDOWN, kVkNext},
    {SDL_SCANCODE_END, kVkEnd}, {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_LEFT, kVkLeft}, {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_RIGHT, kVkRight}, {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_INSERT, kVkInsert}, {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_LGUI, kVkLWin}, {SDL_SCANCODE_RGUI, kVkRWin},
    {SDL_SCANCODE_APPLICATION, kVkApps},
    {SDL_SCANCODE_KP_0, kVkNumpad0 + 0}, {SDL_SCANCODE_KP_1, kVkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2}, {SDL_SCANCODE_KP_3, kVkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4}, {SDL_SCANCODE_KP_5, kVkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6}, {SDL_SCANCODE_KP_7, kVkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8}, {SDL_SCANCODE_KP_9, kVkNumpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply}, {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract}, {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_F1, kVkF1 + 0}, {SDL_SCANCODE_F2, kVkF1 + 1}, {SDL_SCANCODE_F3, kVkF1 + 2},
    {SDL_SCANCODE_F4, kVkF1 + 3}, {SDL_SCANCODE_F5, kVkF1 + 4}, {SDL_SCANCODE_F6, kVkF1 + 5},
    {SDL_SCANCODE_F7, kVkF1 + 6}, {SDL_SCANCODE_F8, kVkF1 + 7}, {SDL_SCANCODE_F9, kVkF1 + 8},
    {SDL_SCANCODE_F10, kVkF1 + 9}, {SDL_SCANCODE_F11, kVkF1 + 10}, {SDL_SCANCODE_F12, kVkF1 + 11},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_SEMICOLON, kVkOemSemicolon},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOemSlash},
    {SDL_SCANCODE_GRAVE, kVkOemBacktick},
    {SDL_SCANCODE_LEFTBRACKET, kVkOemOpenBracket},
    {SDL_SCANCODE_BACKSLASH, kVkOemBackslash},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOemCloseBracket},
    {SDL_SCANCODE_APOSTROPHE, kVkOemQuote},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
};

constexpr int kMouseButtonCount = 3;

}  // namespace

// Returns the first match of three: a Latin letter by key code, a letter by position, then the
// table. The key code must come first, so that a letter the layout puts on a punctuation position,
// such as M on the US semicolon key of a French keyboard, gives 'M' and not kVkOemSemicolon.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
  // SDLK_a to SDLK_z are consecutive, so SDLK_c gives 'A' + 2 = 67, the code of 'C'.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  // A layout without Latin letters (Cyrillic, Greek) gives the letter keys other key codes:
  // fall back to their US positions, which is what Windows does for those layouts too.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z &&
      (sdlKeycode & SDLK_SCANCODE_MASK) == 0 && sdlKeycode > 127) {
    return 'A' + (sdlScancode - SDL_SCANCODE_A);
  }
  // Several positions may give one code: both Enter keys return 13, which is why Input counts the
  // keys held per code.
  for (const ScancodeKey& entry : kScancodeKeys) {
    if (entry.scancode == sdlScancode) return entry.vk;
  }
  return 0;
}

// Works from the one state passed in and keeps nothing between calls. Opposite controls are not
// resolved here: a stick pushed left with the right button held sets both left and right.
GamepadControls MapGamepad(const GamepadState& pad, const GamepadBindings& bindings) {
  const float stickX = pad.Axis(GamepadAxis::LeftX);
  const GamepadButton y = GamepadButton::Y;
  // Y counts as free only when none of the seven bindings names it. With reset bound to Y,
  // pressing Y resets the car and does not fire the nitro as well.
  const bool yIsFree = bindings.accelerate != y && bindings.brake != y && bindings.left != y &&
                       bindings.right != y && bindings.handbrake != y && bindings.nitro != y &&
                       bindings.reset != y;
  GamepadControls controls;
  // The comparison is strict, so a trigger resting exactly at the threshold is not pressed.
  // Trigger and button are alternatives, and either is enough.
  controls.accelerate =
      pad.Axis(GamepadAxis::TriggerRight) > kTriggerThreshold || pad.Button(bindings.accelerate);
  controls.brake = pad.Axis(GamepadAxis::TriggerLeft) > kTriggerThreshold || pad.Button(bindings.brake);
  // Left is the negative end of the axis: -0.5 steers left, 0.5 steers right, and anything from
  // -0.3 to 0.3 leaves steering to the buttons.
  controls.left = stickX < -kStickDeadZone || pad.Button(bindings.left);
  controls.right = stickX > kStickDeadZone || pad.Button(bindings.right);
  controls.handbrake = pad.Button(bindings.handbrake);
  controls.nitro = pad.Button(bindings.nitro) || (yIsFree && pad.Button(y));
  controls.reset = pad.Button(bindings.reset);
  return controls;
}

// Goes by scan code alone. For these six keys VirtualKeyFromSdl gives the shared code, so the two
// results together fill an event's key and sidedKey.
int SidedVirtualKeyFromSdl(int sdlScancode) {
  switch (sdlScancode) {
    case SDL_SCANCODE_LSHIFT: return kVkLShift;
    case SDL_SCANCODE_RSHIFT: return kVkRShift;
    case SDL_SCANCODE_LCTRL: return kVkLControl;
    case SDL_SCANCODE_RCTRL: return kVkRControl;
    case SDL_SCANCODE_LALT: return kVkLMenu;
    case SDL_SCANCODE_RALT: return kVkRMenu;
    default: return 0;
  }
}

int SharedVirtualKey(int sidedVk) {
  if (sidedVk < kVkLShift || sidedVk > kVkRMenu) return 0;
  // The sided codes run in left and right pairs in the order Shift, Ctrl, Alt, so integer division
  // by two folds each pair onto one code: 162 and 163 give 16 + 1 = 17, and 165 gives 16 + 5 / 2 =
  // 18.
  return kVkShift + (sidedVk - kVkLShift) / 2;
}

GamepadControls MapGamepad(const GamepadState& pad) { return MapGamepad(pad, GamepadBindings{}); }

namespace {

// In GamepadButton order.
constexpr const char* kGamepadButtonNames[kGamepadButtonCount] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// Lengths are compared first because this form of std::equal takes no end for the second range and
// would read past a shorter b. The casts are needed because std::tolower is undefined for negative
// char values.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Gives the empty string for a value past the last button. The index cannot be negative, as the
// enum is unsigned.
const char* GamepadButtonName(GamepadButton button) {
  const int index = static_cast<int>(button);
  return index < kGamepadButtonCount ? kGamepadButtonNames[index] : "";
}

// The position in the table is the enum value, so the names must stay in GamepadButton order. The
// whole name has to match: "dpadleft" finds DpadLeft, while an empty or padded name finds nothing.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    if (SameLetters(name, kGamepadButtonNames[i])) return static_cast<GamepadButton>(i);
  }
  return std::nullopt;
}

void Input::OnEvent(const Event& event) {
  // A sided key holds its shared code too, whichever of the two an event names.
  const int sided = event.sidedKey != 0 ? event.sidedKey : (SharedVirtualKey(event.key) != 0 ? event.key : 0);
  // The shared code first, then the sided one. Key 17 with sidedKey 163, or key 163 alone, gives
  // {17, 163}; an ordinary key such as 65 gives {65, 0}, and the 0 is skipped below.
  const int codes[] = {sided != 0 ? SharedVirtualKey(sided) : event.key, sided};
  switch (event.type) {
    case EventType::KeyDown:
      // A repeat must not count: the key sends a single key-up, which would leave the code held if
      // repeats had raised its count.
      if (event.repeat) break;
      for (const int code : codes) {
        if (code <= 0 || code >= 256) continue;
        uint8_t& held = keysHeld_[code];
        // Stops at 255, since wrapping round to 0 would read as released.
        if (held < 255) ++held;
      }
      break;
    case EventType::KeyUp:
      for (const int code : codes) {
        // A key-up may come for a key no longer counted, for example one released after FocusLost
        // cleared everything. The test for zero keeps the count from wrapping to 255.
        if (code > 0 && code < 256 && keysHeld_[code] > 0) --keysHeld_[code];
      }
      break;
    case EventType::MouseMove:
      mouseX_ = event.x;
      mouseY_ = event.y;
      break;
    case EventType::MouseDown:
    case EventType::MouseUp:
      // Button events carry a position too, so a click is placed correctly even without a move
      // event before it.
      mouseX_ = event.x;
      mouseY_ = event.y;
      if (static_cast<int>(event.button) < kMouseButtonCount) {
        mouseButtons_[static_cast<int>(event.button)] = event.type == EventType::MouseDown;
      }
      break;
    case EventType::FocusLost:
      ReleaseAll();
      break;
    case EventType::GamepadAdded:
      // An id already known keeps its state, because try_emplace does not replace an existing
      // entry.
      pads_.try_emplace(event.gamepad);
      break;
    case EventType::GamepadRemoved:
      // Whatever the controller held goes with its entry, so nothing stays pressed after it is
      // unplugged. Pointers to it from GamepadAt are invalid from here on.
      pads_.erase(event.gamepad);
      break;
    case EventType::GamepadAxisMotion:
      if (static_cast<int>(event.axis) < kGamepadAxisCount) {
        // Indexing the map creates a neutral entry for an id not seen before, so the state is kept
        // even when no GamepadAdded came first.
        pads_[event.gamepad].axes[static_cast<int>(event.axis)] = event.value;
      }
      break;
    case EventType::GamepadButtonDown:
    case EventType::GamepadButtonUp:
      if (static_cast<int>(event.padButton) < kGamepadButtonCount) {
        pads_[event.gamepad].buttons[static_cast<int>(event.padButton)] =
            event.type == EventType::GamepadButtonDown;
      }
      break;
    case EventType::Quit:
    case EventType::TextInput:
    case EventType::Resized:
    case EventType::FocusGained:
      break;
  }
}

// The keyboard is asked first; only Esc and Enter then fall back to the controllers. Their buttons
// are looked up at each call and never enter keysHeld_, so releasing Start cannot release an Esc
// key that is still held.
bool Input::IsKeyDown(int vk) const {
  if (vk <= 0 || vk >= 256) return false;
  if (keysHeld_[vk] > 0) return true;
  if (vk == kVkEscape) return AnyPadButton(GamepadButton::Start);
  if (vk == kVkReturn) return AnyPadButton(GamepadButton::A);
  return false;
}

bool Input::IsMouseButtonDown(MouseButton button) const {
  const int index = static_cast<int>(button);
  return index < kMouseButtonCount && mouseButtons_[index];
}

// ORs the controls of each controller, mapped with the default bindings. Without controllers all
// are false; with one steering left and another right, both directions are true.
GamepadControls Input::Gamepad() const {
  GamepadControls all;
  for (const auto& [id, pad] : pads_) {
    const GamepadControls one = MapGamepad(pad);
    all.accelerate = all.accelerate || one.accelerate;
    all.brake = all.brake || one.brake;
    all.left = all.left || one.left;
    all.right = all.right || one.right;
    all.handbrake = all.handbrake || one.handbrake;
    all.nitro = all.nitro || one.nitro;
    all.reset = all.reset || one.reset;
  }
  return all;
}

// n is a place in ascending id order, not an id: with ids 0 and 2 connected, n = 1 gives id 2.
// Removing a controller moves the later ones down a place, while the pointer itself stays valid
// until its own controller is removed.
const GamepadState* Input::GamepadAt(int n) const {
  if (n < 0 || n >= static_cast<int>(pads_.size())) return nullptr;
  return &std::next(pads_.begin(), n)->second;
}

// Controllers stay in the map, so their count and order do not change, but their axes read as
// centred until the next motion event. The mouse position is kept.
void Input::ReleaseAll() {
  keysHeld_.fill(0);
  mouseButtons_.fill(false);
  for (auto& [id, pad] : pads_) pad = GamepadState{};
}

bool Input::AnyPadButton(GamepadButton button) const {
  return std::any_of(pads_.begin(), pads_.end(),
                     [button](const auto& entry) { return entry.second.Button(button); });
}

}  // namespace kvr
