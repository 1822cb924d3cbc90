// Keyboard, mouse and game-controller state kept from the window's events, keys named by their
// Windows virtual-key codes (the codes data/config.ini stores for the player's controls).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// Windows virtual-key codes the game names. Letters and digits are their ASCII capitals
// ('A'..'Z' = 65..90, '0'..'9' = 48..57) and have no constant of their own.
constexpr int kVkBack = 8;
constexpr int kVkTab = 9;
constexpr int kVkReturn = 13;
constexpr int kVkShift = 16;    // either Shift key
constexpr int kVkControl = 17;  // either Ctrl key
constexpr int kVkMenu = 18;     // either Alt key
constexpr int kVkPause = 19;
constexpr int kVkCapital = 20;  // Caps Lock
constexpr int kVkEscape = 27;
constexpr int kVkSpace = 32;
constexpr int kVkPrior = 33;  // Page Up
constexpr int kVkNext = 34;   // Page Down
constexpr int kVkEnd = 35;
constexpr int kVkHome = 36;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;
constexpr int kVkSnapshot = 44;  // Print Screen
constexpr int kVkInsert = 45;
constexpr int kVkDelete = 46;
constexpr int kVkLWin = 91;
constexpr int kVkRWin = 92;
constexpr int kVkApps = 93;
constexpr int kVkNumpad0 = 96;  // keypad digits are 96..105
constexpr int kVkMultiply = 106;
constexpr int kVkAdd = 107;
constexpr int kVkSubtract = 109;
constexpr int kVkDecimal = 110;
constexpr int kVkDivide = 111;
constexpr int kVkF1 = 112;  // F1..F12 are 112..123
constexpr int kVkNumLock = 144;
constexpr int kVkScroll = 145;
// The two sides of Shift, Ctrl and Alt, held besides their shared codes 16, 17 and 18: two
// players on one keyboard can tell right Ctrl from left.
constexpr int kVkLShift = 160;
constexpr int kVkRShift = 161;
constexpr int kVkLControl = 162;
constexpr int kVkRControl = 163;
constexpr int kVkLMenu = 164;
constexpr int kVkRMenu = 165;
// Punctuation, named after the characters of the US layout, where Windows puts them.
constexpr int kVkOemSemicolon = 186;
constexpr int kVkOemPlus = 187;
constexpr int kVkOemComma = 188;
constexpr int kVkOemMinus = 189;
constexpr int kVkOemPeriod = 190;
constexpr int kVkOemSlash = 191;
constexpr int kVkOemBacktick = 192;
constexpr int kVkOemOpenBracket = 219;
constexpr int kVkOemBackslash = 220;
constexpr int kVkOemCloseBracket = 221;
constexpr int kVkOemQuote = 222;
constexpr int kVkOem102 = 226;  // the extra key beside left Shift on ISO keyboards

// The virtual-key code of a key from SDL's key code and scan code (passed as plain integers so
// that this header stays free of SDL), or 0 when Windows has no code for it. Letters follow the
// keyboard layout, as Windows' codes do; every other key is recognised by its position, so the
// digit row of a Czech keyboard still gives '0'..'9'.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode);
// The sided code of a left or right Shift, Ctrl or Alt (kVkLShift .. kVkRMenu) from SDL's scan
// code, 0 for every other key.
int SidedVirtualKeyFromSdl(int sdlScancode);
// The shared code (16, 17, 18) of a sided one, 0 for any other code.
int SharedVirtualKey(int sidedVk);

enum class MouseButton : uint8_t { Left, Right, Middle };

// A game controller's axes and buttons, in the order SDL_GameController numbers them.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
constexpr int kGamepadAxisCount = 6;
enum class GamepadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight
};
constexpr int kGamepadButtonCount = 15;

// One controller's raw state.
struct GamepadState {
  std::array<float, kGamepadAxisCount> axes{};       // sticks -1..1 (left/up negative), triggers 0..1
  std::array<bool, kGamepadButtonCount> buttons{};  // held

  float Axis(GamepadAxis axis) const { return axes[static_cast<int>(axis)]; }
  bool Button(GamepadButton button) const { return buttons[static_cast<int>(button)]; }
};

// The six driving controls as a controller gives them; the game ORs them with its keys.
struct GamepadControls {
  bool accelerate = false;
  bool brake = false;
  bool left = false;
  bool right = false;
  bool handbrake = false;
  bool nitro = false;
  bool reset = false;  // back on the last checkpoint

  bool operator==(const GamepadControls&) const = default;
};

// A stick within this distance of its centre counts as centred (0..1 of full travel): worn sticks
// rest a little off centre and must not steer.
constexpr float kStickDeadZone = 0.3f;
// A trigger pulled further than this counts as pressed (0..1 of full travel).
constexpr float kTriggerThreshold = 0.3f;

// The button of each driving control, as the [Gamepad] section of data/config.ini names them. The
// triggers and the left stick are not buttons: they always accelerate, brake and steer beside these.
struct GamepadBindings {
  GamepadButton accelerate = GamepadButton::A;
  GamepadButton brake = GamepadButton::B;
  GamepadButton left = GamepadButton::DpadLeft;
  GamepadButton right = GamepadButton::DpadRight;
  GamepadButton handbrake = GamepadButton::X;
  GamepadButton nitro = GamepadButton::RightShoulder;
  GamepadButton reset = GamepadButton::Back;

  bool operator==(const GamepadBindings&) const = default;
};

// The driving mapping:
//   accelerate: right trigger or its button      brake: left trigger or its button
//   left/right: left stick X beyond the dead zone, or their buttons
//   handbrake, nitro, reset: their buttons (reset puts a stuck car back on its last checkpoint)
// Y, while no control has it, is a second nitro button, as it has always been.
// With the default bindings: A accelerates, B brakes, the d-pad steers, X is the handbrake, the
// right shoulder (or Y) the nitro and Back the reset.
// For the menus, Start works as Esc and A as Enter (see Input::IsKeyDown).
GamepadControls MapGamepad(const GamepadState& pad, const GamepadBindings& bindings);
GamepadControls MapGamepad(const GamepadState& pad);

// The name of a button in data/config.ini ("A", "DpadLeft", "RightShoulder" ...), and back;
// nullopt for a name no button has (case does not matter).
const char* GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

enum class EventType : uint8_t {
  Quit,         // the window was closed or the program asked to quit
  MouseMove,    // x, y
  MouseDown,    // button, x, y
  MouseUp,      // button, x, y
  KeyDown,      // key, repeat
  KeyUp,        // key
  TextInput,    // text
  Resized,      // width, height
  FocusGained,
  FocusLost,
  GamepadAdded,       // gamepad
  GamepadRemoved,     // gamepad
  GamepadAxisMotion,  // gamepad, axis, value
  GamepadButtonDown,  // gamepad, padButton
  GamepadButtonUp,    // gamepad, padButton
};

// One event of the window, in our own terms. Fields not listed for a type keep their defaults.
struct Event {
  EventType type = EventType::Quit;
  int x = 0;  // mouse position, window pixels from the top left
  int y = 0;
  MouseButton button = MouseButton::Left;
  int key = 0;          // Windows virtual-key code, 1..255
  bool repeat = false;  // a key-down sent again by auto-repeat while the key is held
  int sidedKey = 0;     // with key 16, 17 or 18: which of the two keys (kVkLShift .. kVkRMenu)
  std::string text{};   // UTF-8 text typed
  int width = 0;        // new size of the window, pixels
  int height = 0;
  int gamepad = -1;  // the controller's id, stable while it stays connected
  GamepadAxis axis = GamepadAxis::LeftX;
  float value = 0;  // axis position: sticks -1..1, triggers 0..1
  GamepadButton padButton = GamepadButton::A;
};

// The state of the keys, the mouse and the controllers, as the events left it. The window feeds
// every event it pumps through OnEvent; tests feed their own.
class Input {
 public:
  void OnEvent(const Event& event);

  // True while the key is held, like GetAsyncKeyState. Esc and Enter are also held while a
  // controller's Start or A button is.
  bool IsKeyDown(int vk) const;
  int MouseX() const { return mouseX_; }  // window pixels from the left
  int MouseY() const { return mouseY_; }  // window pixels from the top
  bool IsMouseButtonDown(MouseButton button) const;
  // The driving controls of all connected controllers together.
  GamepadControls Gamepad() const;
  // The n-th connected controller of those still connected (0 the first; ids grow with each
  // connection); null when fewer are connected.
  const GamepadState* GamepadAt(int n) const;
  // The controller connected first (the one that drives a single player's car); null when none is.
  const GamepadState* FirstGamepad() const { return GamepadAt(0); }
  int GamepadCount() const { return static_cast<int>(pads_.size()); }

 private:
  // Releases everything held: keys let go while the window had no focus never report it.
  void ReleaseAll();
  bool AnyPadButton(GamepadButton button) const;

  // Keys held per code: two physical keys share 16, 17 and 18, and the code stays down until
  // both are released.
  std::array<uint8_t, 256> keysHeld_{};
  std::array<bool, 3> mouseButtons_{};
  int mouseX_ = 0;
  int mouseY_ = 0;
  std::map<int, GamepadState> pads_;  // by controller id
};

}  // namespace kvr
