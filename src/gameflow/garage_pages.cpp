// The garage of the menu scene: browsing the cars with the camera on the one looked at, buying a
// car, upgrades of the current car, its hood colour and its flag. Only the career changes; buying
// a car saves it at once, the rest reaches a save with the next one.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/answer_table.h"
#include "gameflow/garage_rules.h"
#include "gameflow/page_texts.h"
#include "menu/menu_manager.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/name_in_folder.h"
#include "shell/main_form.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// Car models and their pictures lie in the game folder's data/.
constexpr const char* kCarFolder = "data/";
constexpr double kHoodBarScale = 100;

// Figures on the pages are cut toward zero, never rounded.
std::string Truncated(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

bool Owns(const TGameInfo& career, int car) {
  return car >= 0 && car < static_cast<int>(career.CarAvailable.size()) && career.CarAvailable[static_cast<size_t>(car)];
}

TCarSetup* LookedAtCar(TGameInfo& career) {
  const int car = career.CurrentCar;
  return car >= 0 && car < static_cast<int>(career.Cars.size()) ? &career.Cars[static_cast<size_t>(car)] : nullptr;
}

const TCarConfig* CatalogueEntry(const TEngine& engine, int car) {
  return car >= 0 && car < static_cast<int>(engine.CarCatalogue.size()) ? &engine.CarCatalogue[static_cast<size_t>(car)]
                                                                         : nullptr;
}

// The car the scene parked for a car of the list. Only owned cars are parked, so the parked cars
// are found by their car, not by their place among the racers.
TRacer* ParkedCar(const TEngine& engine, const TCarSetup& car) {
  if (engine.Level == nullptr) return nullptr;
  for (int i = 0; i < engine.Level->Racers->Count(); ++i) {
    TRacer* racer = engine.Level->Racer(i);
    if (racer != nullptr && NamesEqual(racer->Setup.CarName, car.CarName)) return racer;
  }
  return nullptr;
}

// "Acceleration: 34 + 1 = 35": the catalogue figure, what the upgrades add, and the sum.
std::string UpgradedFigure(const char* label, float base, float factor) {
  const double b = base, f = factor;
  return label + Truncated(b) + " + " + Truncated((f - 1) * b) + " = " + Truncated(b * f);
}

void ShowGaragePage(TEngine& engine, TMenuManager& menus, const TGameInfo& career,
                    const std::vector<std::string>& carNames, const TPageTexts& texts) {
  const int car = career.CurrentCar;
  engine.SetCameraView("VIEW_CAR_" + std::to_string(car + 1), false);
  if (car < 0 || car >= static_cast<int>(carNames.size()) || car >= static_cast<int>(career.Cars.size())) return;
  menus.SetItemText("Car", carNames[static_cast<size_t>(car)], false);
  if (Owns(career, car)) {
    menus.SetItemText("Buy new car", " ", false);
    menus.SetItemText("Upgrade", texts.Upgrade, true);
  } else {
    menus.SetItemText("Buy new car", texts.BuyNewCar, true);
    menus.SetItemText("Upgrade", texts.NotOwned, false);
  }
  const TCarSetup& setup = career.Cars[static_cast<size_t>(car)];
  if (const TCarConfig* entry = CatalogueEntry(engine, car)) {
    menus.SetItemText("Acceleration:", UpgradedFigure(texts.Acceleration, entry->Accel, setup.UpgradeAcceleration),
                      false);
    menus.SetItemText("Top speed:", UpgradedFigure(texts.TopSpeed, entry->TopSpeed, setup.UpgradeTopSpeed), false);
    menus.SetItemText("Weight:", texts.Weight + Truncated(entry->Weight), false);
  }
  if (car < kDescribedCars) menus.SetItemText("Description", texts.CarDescriptions[car], false);
}

void ShowCarSale(const TEngine& engine, TMenuManager& menus, const TGameInfo& career,
                 const std::vector<std::string>& carNames, const TPageTexts& texts) {
  const int car = career.CurrentCar;
  const TCarConfig* entry = CatalogueEntry(engine, car);
  if (entry == nullptr || car >= static_cast<int>(carNames.size())) return;
  menus.SetItemText("CarForSale", carNames[static_cast<size_t>(car)], false);
  menus.SetItemText("CarPrice", std::to_string(entry->Price), false);
  menus.SetItemText("Credits", std::to_string(career.Credits), false);
  if (career.Credits < entry->Price) {
    menus.SetItemText("Purchase", texts.NotEnoughCredits, false);
  } else {
    menus.SetItemText("Purchase", texts.Purchase, true);
  }
}

void ShowFactorOffer(TMenuManager& menus, const char* item, float factor, const TPageTexts& texts) {
  if (!CanUpgradeFactor(factor)) {
    menus.SetItemText(item, texts.NoUpgrade, false);
  } else {
    menus.SetItemText(item, texts.UpgradeFor + Truncated(FactorStepPrice(factor)) + texts.CreditsEnd, true);
  }
}

void ShowFlagItem(TMenuManager& menus, const TCarSetup& car, const TPageTexts& texts) {
  menus.SetItemText("Change painting", texts.ChangePainting + car.Flag + ")", true);
}

// Every figure and offer of the upgrade page; a purchase refreshes them all, which shows the same
// as refreshing only the ones it changed.
void ShowUpgradePage(TMenuManager& menus, const TGameInfo& career, const std::vector<std::string>& carNames,
                     const TPageTexts& texts) {
  const int c = career.CurrentCar;
  if (c < 0 || c >= static_cast<int>(career.Cars.size())) return;
  const TCarSetup& car = career.Cars[static_cast<size_t>(c)];
  if (c < static_cast<int>(carNames.size())) menus.SetItemText("Car", carNames[static_cast<size_t>(c)], false);
  menus.SetItemText("credits", std::to_string(career.Credits), false);
  const struct {
    const char* bar;
    const char* offer;
    float factor;
  } factors[] = {
      {"ACCEL", "UPACCEL", car.UpgradeAcceleration}, {"TOPSPEED", "UPTOPSPEED", car.UpgradeTopSpeed},
      {"BREAKS", "UPBREAKS", car.UpgradeBrakes},     {"TYRES", "UPTYRES", car.UpgradeTyres},
      {"NITRO", "UPNITRO", car.UpgradeNitro},
  };
  for (const auto& f : factors) {
    menus.SetItemText(f.bar, SliderText(FactorBarValue(f.factor)), false);
    ShowFactorOffer(menus, f.offer, f.factor, texts);
  }
  menus.SetItemText("NITROMAX", std::to_string(car.MaxNitroBottles), false);
  menus.SetItemText("NITROSTART", std::to_string(car.NitroBottles), false);
  if (CanUpgradeBottleRack(car)) {
    menus.SetItemText("UPNITROMAX", texts.UpgradeFor + std::to_string(BottlePrice(car.MaxNitroBottles)) + texts.CreditsEnd,
                      true);
  } else {
    menus.SetItemText("UPNITROMAX", texts.NoUpgrade, false);
  }
  if (CanBuyStartBottle(car)) {
    menus.SetItemText("UPNITROSTART", texts.BuyBottleFor + std::to_string(BottlePrice(car.NitroBottles)) + texts.CreditsEnd,
                      true);
  } else {
    menus.SetItemText("UPNITROSTART", texts.NoUpgrade, false);
  }
  ShowFlagItem(menus, car, texts);
}

// The hood colour items; after a step of green the Czech label is one blank longer.
void ShowHoodItem(TMenuManager& menus, const TCarSetup& car, THoodChoice hood, bool afterStep,
                  const TPageTexts& texts) {
  switch (hood) {
    case kHoodRed:
      menus.SetItemText("Red:", texts.Red + SliderText(static_cast<int>(car.HoodRed * kHoodBarScale)), true);
      break;
    case kHoodGreen:
      menus.SetItemText("Green:",
                        (afterStep ? texts.GreenAfterStep : texts.GreenOnOpening) +
                            SliderText(static_cast<int>(car.HoodGreen * kHoodBarScale)),
                        true);
      break;
    case kHoodBlue:
      menus.SetItemText("Blue:", texts.Blue + SliderText(static_cast<int>(car.HoodBlue * kHoodBarScale)), true);
      break;
  }
}

// The parked car takes its new hood colour at once: its hood gets the master of the new colour, as
// a car built in that colour would.
void RepaintParkedHood(TEngine& engine, const TCarSetup& car) {
  TRacer* parked = ParkedCar(engine, car);
  if (parked == nullptr || parked->Car().HoodModel == kNoData) return;
  parked->Setup.HoodRed = car.HoodRed;
  parked->Setup.HoodGreen = car.HoodGreen;
  parked->Setup.HoodBlue = car.HoodBlue;
  try {
    parked->HoodProxy->MasterObject = engine.Level->AddMasterObject(parked->Car().HoodModel, "NOTEXTURE", kCarFolder,
                                                                    car.HoodRed, car.HoodGreen, car.HoodBlue, false);
  } catch (const LoadError& e) {
    engine.Warn(e.what());
  }
}

// The parked car shows its new flag at once.
void RepaintParkedFlag(TEngine& engine, const TCarSetup& car) {
  TRacer* parked = ParkedCar(engine, car);
  if (parked == nullptr) return;
  parked->Setup.Flag = car.Flag;
  const std::string picture = engine.GamePath("flags/" + car.Flag);
  try {
    if (const auto why = WhyNameLeavesFolder(engine.GamePath("flags"), car.Flag)) {
      throw LoadError(picture, 0, "the flag " + *why);
    }
    parked->FlagMesh->Material.SetTextureFile(picture);
    parked->FlagMesh->Material.SetTextureImage(std::make_shared<Image>(LoadImage(picture)));
  } catch (const LoadError& e) {
    engine.Warn(e.what());
  }
}

// The flag after the car's flag in the list of flags; the first when it is the last or not listed.
void NextFlag(TCarSetup& car, const std::vector<std::string>& flagNames) {
  if (flagNames.empty()) return;
  size_t next = 0;
  for (size_t i = 0; i < flagNames.size(); ++i) {
    if (NamesEqual(flagNames[i], car.Flag)) {
      next = i + 1;
      break;
    }
  }
  if (next == flagNames.size()) next = 0;
  car.Flag = flagNames[next];
}

}  // namespace

void TFormKMain::OpenGarage(int) {
  if (Owns(Career, Career.CurrentCar)) garageEntryCar_ = Career.CurrentCar;
  BrowseCars(0);
}

void TFormKMain::BrowseCars(int step) {
  const int carCount = static_cast<int>(CarNames.size());
  if (step > 0 && Career.CurrentCar < carCount - 1) ++Career.CurrentCar;
  if (step < 0 && Career.CurrentCar > 0) --Career.CurrentCar;
  ShowGaragePage(*Engine, *MenuManager, Career, CarNames, PageTexts());
}

void TFormKMain::LeaveGarage(int) {
  // The car looked at last if owned, else the nearest owned car below it. With none below, the
  // car the garage was opened on stays the current car.
  int car = Career.CurrentCar;
  while (car >= 0 && !Owns(Career, car)) --car;
  if (car < 0) car = Owns(Career, garageEntryCar_) ? garageEntryCar_ : Career.CurrentCar;
  Career.CurrentCar = car;
}

void TFormKMain::OpenCarSale(int) {
  ShowCarSale(*Engine, *MenuManager, Career, CarNames, PageTexts());
}

void TFormKMain::BuyCar(int) {
  const TCarConfig* entry = CatalogueEntry(*Engine, Career.CurrentCar);
  const int car = Career.CurrentCar;
  if (entry == nullptr || car >= static_cast<int>(Career.CarAvailable.size()) || Career.Credits < entry->Price) {
    return;
  }
  Career.Credits -= entry->Price;
  Career.CarAvailable[static_cast<size_t>(car)] = 1;
  SaveCareerAs("AutoSave");
  // The new scene parks the new car with the others.
  SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
}

void TFormKMain::OpenUpgradePage(int) {
  if (LookedAtCar(Career) == nullptr) return;
  ShowUpgradePage(*MenuManager, Career, CarNames, PageTexts());
}

void TFormKMain::BuyUpgrade(int upgrade) {
  TCarSetup* car = LookedAtCar(Career);
  if (car == nullptr) return;
  switch (static_cast<TUpgradeChoice>(upgrade)) {
    case kUpgradeAcceleration: BuyFactorStep(car->UpgradeAcceleration, Career.Credits); break;
    case kUpgradeTopSpeed: BuyFactorStep(car->UpgradeTopSpeed, Career.Credits); break;
    case kUpgradeBrakes: BuyFactorStep(car->UpgradeBrakes, Career.Credits); break;
    case kUpgradeTyres: BuyFactorStep(car->UpgradeTyres, Career.Credits); break;
    case kUpgradeNitro: BuyFactorStep(car->UpgradeNitro, Career.Credits); break;
    case kUpgradeBottleRack: BuyBottleRack(*car, Career.Credits); break;
    case kUpgradeStartBottle: BuyStartBottle(*car, Career.Credits); break;
  }
  ShowUpgradePage(*MenuManager, Career, CarNames, PageTexts());
}

void TFormKMain::OpenHoodColours(int) {
  const TCarSetup* car = LookedAtCar(Career);
  if (car == nullptr) return;
  for (const THoodChoice hood : {kHoodRed, kHoodGreen, kHoodBlue}) {
    ShowHoodItem(*MenuManager, *car, hood, false, PageTexts());
  }
}

void TFormKMain::StepHoodColour(int choice) {
  TCarSetup* car = LookedAtCar(Career);
  if (car == nullptr) return;
  const auto hood = static_cast<THoodChoice>(choice);
  const double wrap = Engine->Config.Language == TLanguage::CZE ? kHoodWrapCzech : kHoodWrapEnglish;
  StepHoodComponent(hood == kHoodRed ? car->HoodRed : hood == kHoodGreen ? car->HoodGreen : car->HoodBlue, wrap);
  ShowHoodItem(*MenuManager, *car, hood, true, PageTexts());
  RepaintParkedHood(*Engine, *car);
}

void TFormKMain::NextCarFlag(int) {
  TCarSetup* car = LookedAtCar(Career);
  if (car == nullptr) return;
  NextFlag(*car, FlagNames);
  RepaintParkedFlag(*Engine, *car);
  ShowFlagItem(*MenuManager, *car, PageTexts());
}

}  // namespace kvr
