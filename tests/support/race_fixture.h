// A small race world for tests: a game folder with one car, a flat ground, checkpoints in a row
// along the way ahead (-Z), an engine on a manual clock heard through the silent sound device, and
// a keyboard the test holds keys on.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/car_setup.h"
#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/warning_sink.h"
#include "support/game_folder.h"

namespace kvr {
class TLevel;
class TRacer;
}  // namespace kvr

namespace kvr::test {

class RaceFixture {
 public:
  // Writes the car models and a flat 512 x 512 ground at height 0; config as GameFolder takes it.
  explicit RaceFixture(const std::string& config = "[General]\r\nSoundVolume=0\r\n");

  // Checkpoints 14 wide, every 30 units from z = 400 down, on the road x = 256; start points at
  // z = 430 facing -Z; extra track lines appended.
  TLevel& LoadStraight(int checkpoints, int startPoints = 6,
                       std::initializer_list<std::string> extra = {});
  TLevel& LoadLines(const std::vector<std::string>& lines);
  // The straight with an AI path down its middle (x = 256, z = 420 .. 30) and a VIEW_START.
  TLevel& LoadStraightWithPath(int checkpoints);

  static TCarSetup Setup(uint8_t controlKind, const std::string& car = "Tester");
  TRacer& AddCar(uint8_t controlKind, uint8_t slot);

  // Runs frames of dt seconds: the wall clock moves, the replay timer ticks, one cadencer pass,
  // then the sound update.
  void Run(double seconds, double dt = 1.0 / 60.0);
  void Hold(int virtualKey, bool down);

  GameFolder Folder;
  ManualClock Clock;
  Input Keys;
  WarningSink Warnings;  // what the engine survived
  std::unique_ptr<AudioDevice> Audio = AudioDevice::OpenSilent(Clock);
  std::unique_ptr<TEngine> Engine;
};

}  // namespace kvr::test
