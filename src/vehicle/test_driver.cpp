#include "vehicle/test_driver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/config.h"
#include "platform/input.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr int kWaypointsAhead = 4;    // aim this far along the path: smooth lines through bends
constexpr float kSteerGain = 1.5f;    // degrees of steering wanted per degree of bearing
constexpr float kSteerSlack = 3;      // degrees: close enough to the wanted steering
constexpr float kSharpBend = 35;      // degrees of bearing beyond which the driver slows down
constexpr float kBendSpeed = 14;      // units a second: the most the driver takes into a sharp bend
constexpr float kCrawlSpeed = 10;     // below this the driver always accelerates

}  // namespace

TTestDriver::TTestDriver(const std::vector<glm::vec4>& path, const TConfig& keys, Input& input)
    : path_(path), keys_(keys), input_(input) {}

void TTestDriver::Drive(const TRacer& car) {
  if (path_.empty()) return;
  const glm::vec3 at = car.Position();
  // The nearest waypoint from the last one on, looking a few ahead.
  for (int look = 0; look < 6; ++look) {
    const size_t next = (waypoint_ + 1) % path_.size();
    if (glm::distance(at, glm::vec3(path_[next])) < glm::distance(at, glm::vec3(path_[waypoint_]))) {
      waypoint_ = next;
    }
  }
  const glm::vec3 target(path_[(waypoint_ + kWaypointsAhead) % path_.size()]);
  const glm::vec3 local = car.AbsoluteToLocal(target);
  // The nose is along local -Z: a target with x < 0 lies to the left, where Steer is positive.
  const float bearing = std::atan2(local.x, -local.z) * 180.0f / std::numbers::pi_v<float>;
  const float wanted = std::clamp(-bearing * kSteerGain, -45.0f, 45.0f);
  const float speed = -car.Speed;
  const bool sharp = std::fabs(bearing) >= kSharpBend;
  Hold(keys_.Acceleration, !sharp || speed < kCrawlSpeed);
  Hold(keys_.Break, sharp && speed >= kBendSpeed);
  Hold(keys_.Left, car.Steer < wanted - kSteerSlack);
  Hold(keys_.Right, car.Steer > wanted + kSteerSlack);
}

void TTestDriver::ReleaseAll() {
  for (int vk = 0; vk < static_cast<int>(held_.size()); ++vk) Hold(vk, false);
}

void TTestDriver::Hold(int virtualKey, bool down) {
  if (virtualKey <= 0 || virtualKey >= static_cast<int>(held_.size())) return;
  bool& held = held_[static_cast<size_t>(virtualKey)];
  if (held == down) return;
  held = down;
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = virtualKey;
  input_.OnEvent(e);
}

}  // namespace kvr
