// The names of keys and controller buttons as the game's controls page and KVRSetup show them, in
// English or Czech.
#pragma once

#include <string>

#include "platform/input.h"

namespace kvr {

// A key by its virtual-key code: letters and digits as themselves, "Space", "Ctrl", "Up", "F5",
// "Num 7" ...; a code without a name of its own as "Key 123".
std::string KeyName(int virtualKey, bool czech);
// A button: "A", "Back", "RB", "D-pad left" ...
std::string ButtonName(GamepadButton button, bool czech);

}  // namespace kvr
