// The controls page's line under the controls, in English and Czech (the keys' and buttons' names
// are platform/key_names.h).
#pragma once

#include "engine/config.h"

namespace kvr {

struct TControlsTexts {
  const char* Hint;     // under the controls while none is chosen
  const char* Waiting;  // while the game waits for the chosen control's key or button
  const char* Asked;    // in place of the chosen control's key and button meanwhile
};
const TControlsTexts& ControlsTextsFor(TLanguage language);

}  // namespace kvr
