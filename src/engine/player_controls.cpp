/*
 * Works out which keys and which controller drive a given seat's car. With two players, the second
 * set is taken as it stands and the first is adjusted around it, so the result for seat 0 depends
 * on both sets. Controller input is looked up separately and is neutral when no pad is connected.
 */
#include "engine/player_controls.h"

#include <algorithm>
#include <array>

namespace kvr {
namespace {

// key, or its other side when key is a shared code and the other set takes one side of it.
uint8_t ApartFrom(uint8_t key, const std::array<uint8_t, 7>& other) {
  if (key < kVkShift || key > kVkMenu) return key;
  // Left and right codes lie in pairs, in the order of the shared codes: Ctrl (17) gives 160 + 2 *
  // 1 = 162 for left and 163 for right.
  const int left = kVkLShift + 2 * (key - kVkShift);
  const auto takes = [&](int code) { return std::find(other.begin(), other.end(), code) != other.end(); };
  if (takes(left + 1)) return static_cast<uint8_t>(left);
  if (takes(left)) return static_cast<uint8_t>(left + 1);
  return key;
}

std::array<uint8_t, 7> Keys(const TKeySet& k) {
  return {k.Acceleration, k.Break, k.Left, k.Right, k.Handbrake, k.Nitro, k.KeyReset};
}

}  // namespace

TKeySet SeatKeys(const TConfig& c, int seat, bool twoPlayers) {
  if (seat == 1) return c.Controls2;
  TKeySet keys = FirstPlayerKeys(c);
  if (!twoPlayers) return keys;
  const std::array<uint8_t, 7> other = Keys(c.Controls2);
  for (uint8_t* key : {&keys.Acceleration, &keys.Break, &keys.Left, &keys.Right, &keys.Handbrake,
                       &keys.Nitro, &keys.KeyReset}) {
    *key = ApartFrom(*key, other);
  }
  return keys;
}

GamepadControls SeatGamepad(const Input& input, int seat, bool twoPlayers, const GamepadBindings& buttons) {
  const GamepadState* pad = input.GamepadAt(twoPlayers ? seat : 0);
  return pad != nullptr ? MapGamepad(*pad, buttons) : GamepadControls{};
}

}  // namespace kvr
