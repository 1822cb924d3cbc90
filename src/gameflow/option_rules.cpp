/*
 * Works out the setting that follows the current one in its cycle, without storing anything: the
 * caller keeps the returned value and shows it.
 */
#include "gameflow/option_rules.h"

#include <algorithm>
#include <iterator>

#include "engine/config.h"

namespace kvr {
namespace {

constexpr float kShortView = 128, kLongView = 256, kUnlimitedView = 0;
constexpr float kEasy = 2.0f, kNormal = 2.5f, kHard = 3.0f;
constexpr double kVolumeStep = 0.05;

}  // namespace

std::string NextDetailLevel(const std::string& level) {
  // Custom is answered before the search, so it steps to the first preset whether or not the table
  // lists it.
  if (level == "Custom") return kDetailLevels[0];
  const auto at = std::find(std::begin(kDetailLevels), std::end(kDetailLevels), level);
  if (at == std::end(kDetailLevels)) return level;
  return std::next(at) == std::end(kDetailLevels) ? kDetailLevels[0] : *std::next(at);
}

float NextViewDistance(float distance) {
  if (distance == kShortView) return kLongView;
  if (distance == kLongView) return kUnlimitedView;
  if (distance == kUnlimitedView) return kShortView;
  return distance;
}

float NextDifficulty(float difficulty) {
  if (difficulty == kEasy) return kNormal;
  if (difficulty == kNormal) return kHard;
  if (difficulty == kHard) return kEasy;
  return difficulty;
}

float NextSoundVolume(float volume) {
  // From 0.5 a step gives about 0.55; from 1.0 the sum of 1.05 wraps to 0.
  const auto next = static_cast<float>(volume + kVolumeStep);
  return next > 1.0f ? 0.0f : next;
}

}  // namespace kvr
