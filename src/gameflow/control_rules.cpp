// The driving controls' table and their assignment with swapping.
#include "gameflow/control_rules.h"

namespace kvr {
namespace {

constexpr TDrivingControl kControls[kDrivingControlCount] = {
    {&TConfig::Acceleration, &GamepadBindings::accelerate},
    {&TConfig::Break, &GamepadBindings::brake},
    {&TConfig::Left, &GamepadBindings::left},
    {&TConfig::Right, &GamepadBindings::right},
    {&TConfig::Handbrake, &GamepadBindings::handbrake},
    {&TConfig::Nitro, &GamepadBindings::nitro},
    {&TConfig::KeyReset, &GamepadBindings::reset},
};

bool IsControl(int control) { return control >= 0 && control < kDrivingControlCount; }

}  // namespace

std::span<const TDrivingControl> DrivingControls() { return kControls; }

bool AssignControlKey(TConfig& c, int control, int virtualKey) {
  if (!IsControl(control) || virtualKey <= 0 || virtualKey > 255 || virtualKey == kVkEscape) return false;
  const uint8_t key = static_cast<uint8_t>(virtualKey);
  uint8_t& chosen = c.*kControls[control].Key;
  for (const TDrivingControl& other : kControls) {
    if (c.*other.Key == key) c.*other.Key = chosen;  // the control that had the key takes the old one
  }
  chosen = key;
  return true;
}

bool AssignControlButton(TConfig& c, int control, GamepadButton button) {
  if (!IsControl(control) || button == GamepadButton::Start || button == GamepadButton::Guide) return false;
  GamepadBindings& pad = c.PadButtons;
  GamepadButton& chosen = pad.*kControls[control].Button;
  for (const TDrivingControl& other : kControls) {
    if (pad.*other.Button == button) pad.*other.Button = chosen;
  }
  chosen = button;
  return true;
}

}  // namespace kvr
