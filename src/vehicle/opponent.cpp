// The computer driver: follows an AI path of the track, fires nitro where the track allows it,
// resets itself when stuck, and pulls its power toward the player's pace.
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/engine.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {

std::optional<float> DrawAIMood(TRandom& random, float dt, float difficulty) {
  if (static_cast<float>(random.Uniform()) >= 0.15f * dt) return std::nullopt;
  // A second number for the push itself: the one that decided to draw is always below 0.15 x dt,
  // and would hold every opponent back at the bottom of the range.
  const float r = static_cast<float>(random.Uniform());
  return r * 20 - 20 + difficulty * 4;
}

void TRacer::ChooseAIPath() {
  const auto& paths = level_.AiPaths;
  if (paths.empty()) return;
  if (engine_.Random.Uniform() < 0.5) {
    PathIndex = RacerIndex;
  } else {
    PathIndex = static_cast<uint8_t>(engine_.Random.Below(static_cast<int>(paths.size())));
  }
  // A track with fewer paths than cars shares them out.
  if (PathIndex >= paths.size()) PathIndex = static_cast<uint8_t>(PathIndex % paths.size());
  const auto& path = paths[PathIndex];
  float best = 1000;
  int nearest = -1;
  for (int j = 0; j + 1 < static_cast<int>(path.size()); ++j) {
    const float d = glm::distance(Position(), glm::vec3(path[static_cast<size_t>(j)]));
    if (d < best) {
      best = d;
      nearest = j;
    }
  }
  if (nearest >= 0) Waypoint = static_cast<uint16_t>(nearest + 1);
}

void TRacer::ComputerInput(double dt, bool& resetRequested) {
  const float fdt = static_cast<float>(dt);
  KeyAccelerate = KeyBrake = KeyLeft = KeyRight = KeyHandbrake = KeyNitro = false;
  const auto& paths = level_.AiPaths;
  // A path needs two waypoints to be driven; without one the car only does its stuck check.
  const std::vector<glm::vec4>* path =
      PathIndex < paths.size() && paths[PathIndex].size() >= 2 ? &paths[PathIndex] : nullptr;
  if (path != nullptr && PointerDummy != nullptr) {
    const int count = static_cast<int>(path->size());
    if (Waypoint >= count) Waypoint = 0;
    const glm::vec3 here = Position();
    const float d1 = glm::distance(here, glm::vec3((*path)[Waypoint]));
    const int previous = Waypoint == 0 ? count - 1 : Waypoint - 1;
    const float d0 = glm::distance(here, glm::vec3((*path)[static_cast<size_t>(previous)]));
    if (d0 > d1) {
      ++Waypoint;
      if (Waypoint >= count) Waypoint = 0;
    }
    PointerDummy->PointTo(glm::vec3((*path)[Waypoint]), glm::vec3(0, 1, 0));
    const glm::vec3 d = PointerDummy->Direction();
    const float b = std::atan2(d.x, d.z) * 180.0f / std::numbers::pi_v<float>;
    if (std::fabs(b) < 90) {
      // The waypoint is behind: reverse and turn at random.
      KeyBrake = true;
      if (engine_.Random.Uniform() < 0.5) {
        KeyLeft = true;
      } else {
        KeyRight = true;
      }
    } else {
      KeyAccelerate = d1 > -0.5f * Speed;
      KeyLeft = b < -0.1f * d1;
      KeyRight = b > 0.1f * d1;
    }
  }
  // Nitro where the track marks the next checkpoint, about once a second.
  if (NextCheckpoint > 0) {
    TGLSceneObject* next = level_.Checkpoints->Child(NextCheckpoint - 1);
    TGLSceneObject* marker = next != nullptr ? next->Child(0) : nullptr;
    if (marker != nullptr && marker->TagObject.Get() == level_.CarMarkerTouched.get() &&
        engine_.Random.Uniform() < dt) {
      KeyNitro = true;
      FireNitro(false);
    }
  }
  // Stuck: less than 10 units in 5 seconds.
  if (RecoverBlinks == 0) StuckTimer += fdt;
  if (StuckTimer > 5.0f) {
    StuckTimer = 0;
    if (glm::distance(Position(), glm::vec3(StuckCheckPos)) < 10.0f) resetRequested = true;
    StuckCheckPos = glm::vec4(Position(), 0);
  }
  // Rubber-banding toward the player.
  const TRacer* player = level_.Racer(level_.PlayerIndex);
  if (!engine_.Config.AIadapt || player == nullptr) return;
  const float difficulty = engine_.Config.Difficulty;
  AIMood += AIMood > 0 ? -fdt : fdt;
  if (AIMood <= -0.2f || AIMood >= 0.2f) {
    AIPower += static_cast<float>(engine_.Random.Uniform()) * fdt * AIMood * 0.1f;
  } else {
    if (const std::optional<float> mood = DrawAIMood(engine_.Random, fdt, difficulty)) AIMood = *mood;
    const glm::vec3 gap = Position() - player->Position();
    const float q = glm::dot(gap, gap);
    const float k = 0.01f * difficulty + 0.05f;
    const bool playerAhead = player->Progress > Progress;
    const float r = static_cast<float>(engine_.Random.Uniform());
    if (q > 40) {
      AIPower += playerAhead ? r * fdt : -r * fdt;
    } else if (player->Speed > Speed) {
      AIPower -= r * fdt * (50 - q) * k;
    } else {
      AIPower += r * fdt * (50 - q) * 0.1f;
    }
  }
  if (difficulty < 2.75f && AIPower > level_.OpponentSpeedCap) AIPower = level_.OpponentSpeedCap;
  const float floor = 0.5f - 0.1f * difficulty;
  if (AIPower < floor) AIPower = floor;
}

void TRacer::ReplayedInput(double dt) {
  const float fdt = static_cast<float>(dt);
  if (RacerIndex >= engine_.ReplayInput.size()) return;
  ReplaySample& slot = engine_.ReplayInput[RacerIndex];
  // A new position pulls the car toward where it was recorded.
  if (slot.HasPosition) {
    ReplayDrift = glm::vec4(slot.Position - Position(), 0);
    if (glm::length(slot.Direction) > 0) SetDirection(glm::normalize(slot.Direction));
    Speed = slot.Speed;
    Steer = slot.Steer;
    slot.HasPosition = false;
  }
  KeyAccelerate = slot.Accelerate;
  KeyBrake = slot.Brake;
  KeyLeft = slot.Left;
  KeyRight = slot.Right;
  KeyHandbrake = slot.Handbrake;
  KeyNitro = slot.Nitro;
  FireNitro(false);
  if (glm::length(ReplayDrift) > 0.01f) {
    ReplayDrift *= 1 - fdt;
    SetPosition(Position() + glm::vec3(ReplayDrift) * fdt);
  }
}

}  // namespace kvr
