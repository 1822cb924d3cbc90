// TTestDriver: drives the player's car with the keys a player would hold, so everything the
// player's input meets (steering rate, the race end, rubber-banding against a real player's pace)
// runs headless. kvrtool's races with a player and the game tests use it.
//
// It drives as a decent player does: it follows the middle of the road, looking further ahead
// the faster it goes; it lifts and brakes before a bend that its car cannot take at its speed
// without sliding; it runs over the Tarvina bottles close to its line, fires nitro where the road
// ahead is straight, backs out when it is held against scenery, and presses the reset key when
// that does not help or it has lost the road.
#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/config.h"
#include "vehicle/driving_line.h"

namespace kvr {

class Input;
class TLevel;
class TRacer;

class TTestDriver {
 public:
  // Follows the AI paths of level. Keys are pressed and released on input with the codes of keys;
  // level, keys and input must outlive the driver.
  TTestDriver(const TLevel& level, const TConfig& keys, Input& input);
  // The same with one player's key set (SeatKeys: the second player's, or the first player's of
  // a two-player race).
  TTestDriver(const TLevel& level, const TKeySet& keys, Input& input);

  // One frame of dt seconds: the keys for the car now.
  void Drive(const TRacer& car, double dt);
  // Lets go of every key the driver holds.
  void ReleaseAll();

 private:
  // What the road ahead allows: the highest speed at which the car takes the sharpest bend within
  // reach without sliding, and whether it must brake now to get down to it in time.
  struct SpeedPlan {
    float limit = 0;
    bool brake = false;
    bool straight = false;  // no bend ahead for the next seconds, even at nitro speed
  };
  SpeedPlan PlanSpeed(const TRacer& car, float speed) const;
  // The steering angle (degrees, positive left) that brings the car onto target.
  static float SteeringToward(const TRacer& car, glm::vec3 target);
  // The nearest bottle still there, close to the line a little ahead, when the car can swerve to it.
  bool BottleToSeek(const TRacer& car, glm::vec3& bottle) const;
  // Held against something, driving away from the race or lost off the road: backs out or resets.
  // True while it has the keys.
  bool Recover(const TRacer& car, double dt, float wanted);
  void Steer(const TRacer& car, float wanted);
  // Sends a key event only when the key changes: a second press would count as a second key.
  void Hold(int virtualKey, bool down);

  const TLevel& level_;
  const TKeySet keys_;
  Input& input_;
  TDrivingLine line_;
  std::array<bool, 256> held_{};
  // Recovery: where the car was at the last check, how long it has hardly moved or faced the wrong
  // way, the reversing in progress, and the times it backed out lately.
  glm::vec3 checkedAt_{0};
  float checkTimer_ = 0;
  float wrongWayTime_ = 0;
  float lostTime_ = 0;
  float reverseTime_ = 0;
  float reverseSteer_ = 0;
  int backOuts_ = 0;
  float sinceBackOut_ = 0;
  bool resetPressed_ = false;
};

}  // namespace kvr
