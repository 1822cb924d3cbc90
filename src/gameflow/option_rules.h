// The cycles of the option pages. A value outside a cycle (one the settings file holds but the
// pages do not offer) stays as it is.
#pragma once

#include <string>

namespace kvr {

// Lowest -> Low -> Medium -> High -> Highest -> Lowest; Custom -> Lowest.
std::string NextDetailLevel(const std::string& level);
// View distance 128 -> 256 -> 0 (unlimited) -> 128.
float NextViewDistance(float distance);
// Difficulty 2.0 -> 2.5 -> 3.0 -> 2.0.
float NextDifficulty(float difficulty);
// The sound volume a step of 0.05 up, added in single precision; above 1.0 it is 0 (sound off).
float NextSoundVolume(float volume);

}  // namespace kvr
