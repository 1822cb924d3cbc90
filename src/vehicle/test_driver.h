// TTestDriver: drives the player's car with the keys a player would hold, so everything the
// player's input meets (steering rate, the race end, rubber-banding against a real player's pace)
// runs headless. kvrtool's races with a player and the game tests use it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace kvr {

class Input;
class TRacer;
struct TConfig;

class TTestDriver {
 public:
  // Follows path (an AI path of the track, in race order). Keys are pressed and released on
  // input with the codes of keys; both must outlive the driver.
  TTestDriver(const std::vector<glm::vec4>& path, const TConfig& keys, Input& input);

  // One frame's keys: steer toward the road a few waypoints ahead, ease off in sharp bends.
  void Drive(const TRacer& car);
  // Lets go of every key the driver holds.
  void ReleaseAll();

 private:
  // Sends a key event only when the key changes: a second press would count as a second key.
  void Hold(int virtualKey, bool down);

  const std::vector<glm::vec4>& path_;
  const TConfig& keys_;
  Input& input_;
  size_t waypoint_ = 0;
  std::array<bool, 256> held_{};
};

}  // namespace kvr
