// A quick race for two players on the track page: the number of players and the second player's
// car, chosen from the cars the career owns.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "gameflow/career_texts.h"
#include "gameflow/garage_rules.h"
#include "menu/menu_manager.h"
#include "shell/main_form.h"

namespace kvr {
namespace {

bool Owns(const TGameInfo& career, int car) {
  const bool listed = car >= 0 && car < static_cast<int>(career.CarAvailable.size()) &&
                      car < static_cast<int>(career.Cars.size());
  return listed && career.CarAvailable[static_cast<size_t>(car)];
}

}  // namespace

void TFormKMain::ShowPlayerItems() {
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  TMenuManager& menus = *MenuManager;
  const bool quick = GameKind == kModeQuickRace;
  menus.SetItemText("Players:", quick ? texts.Players + std::to_string(QuickRacePlayers) : " ", quick);
  // The second player starts in the first player's car until another is chosen.
  if (!Owns(Career, SecondPlayerCar)) SecondPlayerCar = Career.CurrentCar;
  const bool second = quick && QuickRacePlayers == 2;
  const bool carKnown = SecondPlayerCar >= 0 && SecondPlayerCar < static_cast<int>(CarNames.size());
  const std::string car = carKnown ? CarNames[static_cast<size_t>(SecondPlayerCar)] : "";
  menus.SetItemText("Player 2:", second ? texts.SecondPlayerCar + car : " ", false);
  // A step is offered while there is an owned car that way.
  const auto canStep = [&](int step) {
    return second && StepOwnedCar(Career.CarAvailable, SecondPlayerCar, step) != SecondPlayerCar;
  };
  menus.SetItemText("<<<", second ? texts.CarLast : " ", canStep(-1));
  menus.SetItemText(">>>", second ? texts.CarNext : " ", canStep(+1));
}

void TFormKMain::ToggleQuickRacePlayers(int) {
  if (GameKind != kModeQuickRace) return;
  QuickRacePlayers = QuickRacePlayers == 1 ? 2 : 1;
  ShowPlayerItems();
}

void TFormKMain::StepSecondPlayerCar(int step) {
  if (GameKind != kModeQuickRace || QuickRacePlayers != 2) return;
  SecondPlayerCar = StepOwnedCar(Career.CarAvailable, SecondPlayerCar, step);
  ShowPlayerItems();
}

TCarSetup TFormKMain::SecondPlayerSetup() const {
  const int last = static_cast<int>(Career.Cars.size()) - 1;
  const int car = Owns(Career, SecondPlayerCar) ? SecondPlayerCar : std::clamp(Career.CurrentCar, 0, std::max(last, 0));
  TCarSetup setup = Career.Cars[static_cast<size_t>(car)];
  setup.ControlKind = kControlPlayer;
  return setup;
}

}  // namespace kvr
