// The race HUD the player's car drives: the arrow toward the next checkpoint, its colour, and the
// marker standing on that checkpoint.
#pragma once

namespace kvr {

class TRacer;

// The arrow's bearing: 0 .. 360 degrees, 360 (or 0) for a checkpoint straight ahead, 180 behind,
// 90 to the left, 270 to the right.
float ArrowAngle(float directionX, float directionZ);

// Per frame for the player's car, after its race step.
void UpdateRaceHud(TRacer& car);

}  // namespace kvr
