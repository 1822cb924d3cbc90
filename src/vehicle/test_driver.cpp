#include "vehicle/test_driver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/catalogue.h"
#include "engine/config.h"
#include "platform/input.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/steering.h"

namespace kvr {
namespace {

// How the car answers the wheel (vehicle/steering.h): it turns by kTurnRate degrees a second per
// degree of steering and unit of speed, so a bend of radius r needs 1 / (r x kTurnRate) radians of
// steering whatever the speed; the tyres hold while the steering stays within the car's grip,
// SLIDE_FACTOR x tyres + kSteerLock - speed.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Looking ahead: the point steered for lies this far on, plus a share of the speed (units per unit
// of speed), so the car neither weaves on the straights nor cuts the bends onto the verge.
constexpr float kLookAhead = 6.0f;
constexpr float kLookAheadPerSpeed = 0.3f;
constexpr float kSteerSlack = 0.75f;  // degrees: close enough to the wanted steering

// Bends: the steering a bend needs, with room for the corrections on the way through it; the
// seconds the driver needs to react; a crawl that always accelerates.
constexpr float kBendSteerMargin = 1.2f;
constexpr float kGripMargin = 3.0f;  // degrees kept from the slide
constexpr float kReaction = 0.15f;
constexpr float kCrawlSpeed = 6.0f;
constexpr float kSlowestBend = 8.0f;  // units a second through a bend tighter than full lock

// Nitro where the road stays straight for this long at the boosted top speed.
constexpr float kNitroSeconds = 2.5f;
constexpr float kNitroFromShareOfTop = 0.6f;

// Bottles: looked for from a little ahead to some way on, within this angle of the nose.
constexpr float kBottleNearest = 4.0f;
constexpr float kBottleFarthest = 35.0f;
constexpr float kBottleAngle = 30.0f;

// Recovery: every check period the car must have moved; a car held twice within the memory is
// put back on the road; facing back or lost off the road for a while, too.
constexpr float kCheckPeriod = 1.0f;
constexpr float kHeldDistance = 2.5f;
constexpr float kBackOutTime = 1.2f;
constexpr float kBackOutMemory = 6.0f;
constexpr float kWrongWayAngle = 110.0f;
constexpr float kWrongWayTime = 1.5f;
constexpr float kLostOffset = 25.0f;
constexpr float kLostTime = 3.0f;

glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

// Degrees from the nose to a point in the car's frame, positive to the right.
float BearingOf(const glm::vec3& local) { return std::atan2(local.x, -local.z) * kDegrees; }

// The most steering the tyres hold at a speed, less the margin the driver keeps.
float GripAt(const TRacer& car, float speed) {
  return car.Car().SlideFactor * car.Setup.UpgradeTyres + kSteerLock - speed - kGripMargin;
}

}  // namespace

TTestDriver::TTestDriver(const TLevel& level, const TConfig& keys, Input& input)
    : TTestDriver(level, FirstPlayerKeys(keys), input) {}

TTestDriver::TTestDriver(const TLevel& level, const TKeySet& keys, Input& input)
    : level_(level), keys_(keys), input_(input), line_(level.AiPaths) {}

float TTestDriver::SteeringToward(const TRacer& car, glm::vec3 target) {
  // Pure pursuit: the arc from the car to the target, tangent to its heading, has curvature
  // 2 sin(bearing) / distance.
  const glm::vec3 local = car.AbsoluteToLocal(target);
  const float distance = std::max(glm::length(glm::vec2(local.x, local.z)), 1.0f);
  const float bearing = std::atan2(local.x, -local.z);
  const float curvature = 2.0f * std::sin(bearing) / distance;
  return std::clamp(-curvature * kDegrees / kTurnRate, -kSteerLock, kSteerLock);
}

TTestDriver::SpeedPlan TTestDriver::PlanSpeed(const TRacer& car, float speed) const {
  const TCarConfig& c = car.Car();
  const float top = c.TopSpeed * car.Setup.UpgradeTopSpeed;
  const float gripAtRest = GripAt(car, 0);
  const float braking = c.Accel * car.Setup.UpgradeBrakes;
  const float nitroTop = top * std::max(car.Setup.UpgradeNitro, 1.0f);
  const auto fastestThrough = [&](float sharpness) {
    const float steer = sharpness * kDegrees / kTurnRate * kBendSteerMargin;
    return steer >= kSteerLock ? kSlowestBend : std::max(gripAtRest - steer, kSlowestBend);
  };
  SpeedPlan plan;
  // The car holds its own top speed; the accelerator stays down for the nitro's push beyond it.
  plan.limit = nitroTop;
  plan.straight = true;
  const float stopping = speed * speed / (2 * braking) + speed * kReaction;
  const float reach = std::max(stopping, nitroTop * kNitroSeconds) + 10.0f;
  for (const TDrivingLine::Bend& bend : line_.BendsAhead(reach)) {
    const float fastest = fastestThrough(bend.sharpness);
    if (fastest < nitroTop && bend.ahead < nitroTop * kNitroSeconds) plan.straight = false;
    if (fastest >= speed) continue;
    // Braking from here, the car reaches the bend at sqrt(v² - 2 a d); the reaction time comes first.
    const float room = std::max(bend.ahead - speed * kReaction, 0.0f);
    const float arriving = std::sqrt(std::max(speed * speed - 2 * braking * room, 0.0f));
    if (arriving > fastest) plan.brake = true;
    plan.limit = std::min(plan.limit, std::sqrt(fastest * fastest + 2 * braking * room));
  }
  return plan;
}

bool TTestDriver::BottleToSeek(const TRacer& car, glm::vec3& bottle) const {
  // A bottle is worth a swerve while the race asks for more, or while the rack has room for it.
  const bool wanted = car.NitroPickups < level_.BottlesToCollect || car.Setup.NitroBottles < car.Setup.MaxNitroBottles;
  if (level_.Bottles == nullptr || !wanted) return false;
  float nearest = kBottleFarthest;
  bool found = false;
  const float grip = GripAt(car, std::fabs(car.Speed));
  for (int i = 0; i < level_.Bottles->Count(); ++i) {
    const TGLSceneObject* box = level_.Bottles->Child(i);
    if (box->Tag != kTagBottleThere) continue;
    const glm::vec3 at = box->AbsolutePosition();
    const glm::vec3 local = car.AbsoluteToLocal(at);
    const float ahead = -local.z;
    if (ahead < kBottleNearest || ahead > nearest || std::fabs(BearingOf(local)) > kBottleAngle) continue;
    // Only a bottle on the road, and one the tyres can swerve to without a slide.
    if (level_.RoadCell(at.x, at.z) == 0 || std::fabs(SteeringToward(car, at)) > grip) continue;
    nearest = ahead;
    bottle = at;
    found = true;
  }
  return found;
}

bool TTestDriver::Recover(const TRacer& car, double dt, float wanted) {
  const float fdt = static_cast<float>(dt);
  if (resetPressed_) {
    // The key goes up the frame after it went down: one press, one reset.
    Hold(keys_.KeyReset, false);
    resetPressed_ = false;
  }
  sinceBackOut_ += fdt;
  if (sinceBackOut_ > kBackOutMemory) backOuts_ = 0;
  // Back on a checkpoint the car blinks and takes no keys: nothing to recover from yet.
  if (car.RecoverBlinks > 0) {
    checkTimer_ = wrongWayTime_ = lostTime_ = reverseTime_ = 0;
    checkedAt_ = car.Position();
    return false;
  }
  const auto reset = [&] {
    ReleaseAll();
    Hold(keys_.KeyReset, true);
    resetPressed_ = true;
    backOuts_ = 0;
    checkTimer_ = wrongWayTime_ = lostTime_ = reverseTime_ = 0;
  };
  const glm::vec3 ahead(line_.Ahead(10.0f).x, car.Position().y, line_.Ahead(10.0f).y);
  wrongWayTime_ = std::fabs(BearingOf(car.AbsoluteToLocal(ahead))) > kWrongWayAngle ? wrongWayTime_ + fdt : 0;
  lostTime_ = car.OffTrack && std::fabs(line_.Offset()) > kLostOffset ? lostTime_ + fdt : 0;
  if (wrongWayTime_ > kWrongWayTime || lostTime_ > kLostTime) {
    reset();
    return true;
  }
  if (reverseTime_ > 0) {
    // Backing out: reverse with the wheel turned the other way, so the nose swings toward the road.
    reverseTime_ -= fdt;
    Hold(keys_.Acceleration, false);
    Hold(keys_.Nitro, false);
    Hold(keys_.Break, true);
    Steer(car, reverseSteer_);
    if (reverseTime_ <= 0) {
      Hold(keys_.Break, false);
      checkedAt_ = car.Position();
      checkTimer_ = 0;
    }
    return true;
  }
  checkTimer_ += fdt;
  if (checkTimer_ < kCheckPeriod) return false;
  checkTimer_ = 0;
  const bool held = glm::distance(car.Position(), checkedAt_) < kHeldDistance;
  checkedAt_ = car.Position();
  if (!held) return false;
  if (backOuts_ > 0) {
    reset();
    return true;
  }
  ++backOuts_;
  sinceBackOut_ = 0;
  reverseTime_ = kBackOutTime;
  reverseSteer_ = wanted > 0 ? -kSteerLock : kSteerLock;
  return true;
}

void TTestDriver::Steer(const TRacer& car, float wanted) {
  Hold(keys_.Left, car.Steer < wanted - kSteerSlack);
  Hold(keys_.Right, car.Steer > wanted + kSteerSlack);
}

void TTestDriver::Drive(const TRacer& car, double dt) {
  if (line_.Empty()) return;
  const glm::vec3 at = car.Position();
  line_.Locate(Ground(at));
  const float speed = -car.Speed;
  const float forward = std::max(speed, 0.0f);
  const glm::vec2 aim = line_.Ahead(kLookAhead + kLookAheadPerSpeed * forward);
  glm::vec3 target(aim.x, at.y, aim.y);
  glm::vec3 bottle;
  if (BottleToSeek(car, bottle)) target = bottle;
  const float wanted = SteeringToward(car, target);
  if (Recover(car, dt, wanted)) return;

  const SpeedPlan plan = PlanSpeed(car, forward);
  const bool crawling = forward < kCrawlSpeed;
  Hold(keys_.Acceleration, crawling || (!plan.brake && forward < plan.limit));
  Hold(keys_.Break, !crawling && plan.brake);
  Steer(car, wanted);
  // Tarvina only pushes a car whose nitro is upgraded; otherwise the bottles are kept.
  const bool nitroUseful = car.Setup.UpgradeNitro > 1.0f && plan.straight && !car.OffTrack &&
                           forward > kNitroFromShareOfTop * plan.limit;
  Hold(keys_.Nitro, nitroUseful && car.Setup.NitroBottles > 0 && car.NitroTimer <= 0);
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
