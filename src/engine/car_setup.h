// TCarSetup: one car as the career and the scene know it: who drives it, its colours, upgrades,
// bottles and flag.
#pragma once

#include <cstdint>
#include <string>

namespace kvr {

// Who drives a car put into a scene.
inline constexpr uint8_t kControlPlayer = 0;
inline constexpr uint8_t kControlReplay = 1;  // replayed, or parked in the menu scene
inline constexpr uint8_t kControlComputer = 2;

// A race seats at most six cars, in racer slots 0 .. 5: the start grid, the replay blocks, the
// replay inputs and the final times each have one place per slot.
inline constexpr int kRacerSlots = 6;

struct TCarSetup {
  std::string DriverName;  // the racer's name in the results
  std::string CarName;     // as in data/CarList.txt
  std::string DriverModel;  // carried along, not used to build the car
  uint8_t ControlKind = kControlPlayer;
  float HoodRed = 0, HoodGreen = 0, HoodBlue = 0;  // 0..1
  // Factors, 1 = no upgrade.
  float UpgradeAcceleration = 1;
  float UpgradeTopSpeed = 1;
  float UpgradeBrakes = 1;
  float UpgradeTyres = 1;
  float UpgradeSteering = 1;
  float UpgradeNitro = 1;
  uint8_t NitroBottles = 0;     // held at the start of a race
  uint8_t MaxNitroBottles = 0;  // how many the car can hold
  std::string Flag;             // picture file in flags/, painted on the car
};

}  // namespace kvr
