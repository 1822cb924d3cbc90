// Loading and saving the career.
#include "engine/engine.h"
#include "gameflow/career.h"
#include "shell/main_form.h"

namespace kvr {

void TFormKMain::LoadStartCareer() {
  // A new career: the first car of the list, owned, with no upgrades.
  for (size_t i = 0; i < Career.Cars.size(); ++i) {
    TCarSetup& car = Career.Cars[i];
    car = TCarSetup{};
    car.CarName = CarNames[i];
    car.DriverName = "PLAYER";
    car.DriverModel = "bandit";
    car.HoodRed = 0.9f;
    car.HoodGreen = 0.1f;
    car.HoodBlue = 0.1f;
    car.NitroBottles = 3;
    car.MaxNitroBottles = 5;
    if (!FlagNames.empty()) car.Flag = FlagNames.front();
    Career.CarAvailable[i] = i == 0 ? 1 : 0;
  }
  Career.CurrentCar = 0;
  Career.PlayerName = "PLAYER";
}

}  // namespace kvr
