// The driving controls' table and their assignment with swapping.
#include "gameflow/control_rules.h"

namespace kvr {
namespace {

// Member pointers let one row reach the same control in the settings, the pad bindings and the
// second player's keys. A row's place is the control number the assigning functions take, so
// reordering the rows changes what that number means.
constexpr TDrivingControl kControls[kDrivingControlCount] = {
    {&TConfig::Acceleration, &GamepadBindings::accelerate, &TKeySet::Acceleration},
    {&TConfig::Break, &GamepadBindings::brake, &TKeySet::Break},
    {&TConfig::Left, &GamepadBindings::left, &TKeySet::Left},
    {&TConfig::Right, &GamepadBindings::right, &TKeySet::Right},
    {&TConfig::Handbrake, &GamepadBindings::handbrake, &TKeySet::Handbrake},
    {&TConfig::Nitro, &GamepadBindings::nitro, &TKeySet::Nitro},
    {&TConfig::KeyReset, &GamepadBindings::reset, &TKeySet::KeyReset},
};

bool IsControl(int control) { return control >= 0 && control < kDrivingControlCount; }

bool IsKeyAllowed(int virtualKey) { return virtualKey > 0 && virtualKey <= 255 && virtualKey != kVkEscape; }

}  // namespace

std::span<const TDrivingControl> DrivingControls() { return kControls; }

bool AssignControlKey(TConfig& c, int control, int virtualKey) {
  if (!IsControl(control) || !IsKeyAllowed(virtualKey)) return false;
  // The check above keeps the code within 255, so the cast loses nothing; 256 would become 0.
  const uint8_t key = static_cast<uint8_t>(virtualKey);
  // A reference that still holds the old key during the loop, so it is written last. With Left on
  // 37 and Right on 39, giving Left 39 first puts 37 on Right, then 39 on Left.
  uint8_t& chosen = c.*kControls[control].Key;
  for (const TDrivingControl& other : kControls) {
    if (c.*other.Key == key) c.*other.Key = chosen;  // the control that had the key takes the old one
  }
  chosen = key;
  return true;
}

bool AssignSecondPlayerKey(TConfig& c, int control, int virtualKey) {
  if (!IsControl(control) || !IsKeyAllowed(virtualKey)) return false;
  const uint8_t key = static_cast<uint8_t>(virtualKey);
  // Done before anything is written, so a refusal leaves the keys as they were.
  for (const TDrivingControl& first : kControls) {
    if (c.*first.Key == key) return false;
  }
  TKeySet& keys = c.Controls2;
  uint8_t& chosen = keys.*kControls[control].SecondKey;
  for (const TDrivingControl& other : kControls) {
    if (keys.*other.SecondKey == key) keys.*other.SecondKey = chosen;
  }
  chosen = key;
  return true;
}

bool AssignControlButton(TConfig& c, int control, GamepadButton button) {
  if (!IsControl(control) || button == GamepadButton::Start || button == GamepadButton::Guide) return false;
  GamepadBindings& pad = c.PadButtons;
  // The same swap among the pad's buttons; asking for the button the control already has changes
  // nothing and still returns true.
  GamepadButton& chosen = pad.*kControls[control].Button;
  for (const TDrivingControl& other : kControls) {
    if (pad.*other.Button == button) pad.*other.Button = chosen;
  }
  chosen = button;
  return true;
}

}  // namespace kvr
