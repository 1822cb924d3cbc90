// The controls page's texts in English and Czech: the names of keys and controller buttons, and
// the line under the controls.
#pragma once

#include <string>

#include "engine/config.h"
#include "platform/input.h"

namespace kvr {

// A key as the page names it: letters and digits as themselves, "Space", "Ctrl", "Up", "F5",
// "Num 7" ...; a code without a name of its own as "Key 123".
std::string KeyName(int virtualKey, TLanguage language);
// A button as the page names it: "A", "Back", "RB", "D-pad left" ...
std::string ButtonName(GamepadButton button, TLanguage language);

struct TControlsTexts {
  const char* Hint;     // under the controls while none is chosen
  const char* Waiting;  // while the game waits for the chosen control's key or button
  const char* Asked;    // in place of the chosen control's key and button meanwhile
};
const TControlsTexts& ControlsTextsFor(TLanguage language);

}  // namespace kvr
