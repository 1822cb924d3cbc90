// The seven driving controls as the controls page edits them: which key code and which button of
// the settings each one is, and assigning a new key or button (one already in use swaps).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/config.h"
#include "platform/input.h"

namespace kvr {

// A driving control: its key in TConfig and its button in the gamepad bindings, in the page's
// order (accelerate, brake, left, right, handbrake, nitro, reset).
struct TDrivingControl {
  uint8_t TConfig::*Key;
  GamepadButton GamepadBindings::*Button;
  uint8_t TKeySet::*SecondKey;  // the same control of the second player's keys ([Controls2])
};
inline constexpr int kDrivingControlCount = 7;
std::span<const TDrivingControl> DrivingControls();

// Gives the control (0 .. 6) the key; a control that had the key takes this one's old key, so no
// key drives two controls. Esc, 0 and a code above 255 are refused (false, nothing changes): Esc
// cancels the choice on the page.
bool AssignControlKey(TConfig& c, int control, int virtualKey);
// The same for the second player's key of the control, swapped within the second player's keys;
// a key the first player drives with is refused as well, so the two never share a key.
bool AssignSecondPlayerKey(TConfig& c, int control, int virtualKey);
// The same for a button; Start (the pads' Esc) and Guide (the system's) are refused.
bool AssignControlButton(TConfig& c, int control, GamepadButton button);

}  // namespace kvr
