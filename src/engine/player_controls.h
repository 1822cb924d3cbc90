// The keys and the controller each player of a race drives with.
#pragma once

#include "engine/config.h"
#include "platform/input.h"

namespace kvr {

// Player seat 0 (the first player) or 1 (the second, in a two-player quick race).
// With one player: the [Controls] keys. With two: the first player [Controls], the second
// [Controls2]; a key of the first player's that Shift, Ctrl or Alt shares between its two sides
// reads as the left one when the second player's set names the right one (and the other way
// round), so right Ctrl fires only the second player's nitro.
TKeySet SeatKeys(const TConfig& c, int seat, bool twoPlayers);

// With one player the controller connected first drives; with two, the first controller drives
// the first player's car and the second the second's. Both read the player's [Gamepad] buttons.
GamepadControls SeatGamepad(const Input& input, int seat, bool twoPlayers, const GamepadBindings& buttons);

}  // namespace kvr
