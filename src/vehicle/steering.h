// How a car's wheel turns and how the car answers it: the car's frame update works by these, and
// a driver at the keys (the test driver) reckons with them.
#pragma once

namespace kvr {

// The wheel turns at the car's steering speed up to the lock and centres itself, by a share of its
// angle near the middle and at a share of the steering speed further out.
inline constexpr float kSteerLock = 45.0f;          // degrees either way; also the grip at standstill
inline constexpr float kSteerCentringZone = 10.0f;  // degrees either side of the middle
inline constexpr float kSteerCentringRate = 2.0f;   // share of the angle lost per second within the zone
inline constexpr float kSteerReturnShare = 0.5f;    // of the steering speed, beyond the zone

// Yaw in degrees per degree of steering and unit of speed, per second.
inline constexpr float kTurnRate = 0.1f;

}  // namespace kvr
