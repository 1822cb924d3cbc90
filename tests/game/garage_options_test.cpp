// The garage and the option pages played through the main form: by clicks as a person plays them,
// and answer by answer for the edges (what the pages show, what the career and the settings file
// get, what the scene does at once); and the bonuses and the final result after the special races.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/garage_rules.h"
#include "menu/menu_manager.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/screen_modes.h"
#include "platform/input.h"
#include "platform/mp3_player.h"
#include "platform/numbers.h"
#include "scene/free_form.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

// The game started and clicked from the intro to the main menu.
void ToMainMenu(test::PlayedGame& game) {
  // Start has to come before the clicks, because the intro's pages exist once the game has loaded.
  // The callers that take references to Form() and Engine() do so after this returns.
  game.Start();
  game.ClickPastIntro();
}

// Looks an item up by its Text, which stays the same key whatever the page displays: "Upgrade"
// still finds the item while it reads "You do not have this car." The first match on an open page
// wins. An unknown key records a failure and returns false, so an EXPECT_FALSE on a misspelt key
// cannot pass the test by accident.
bool Selectable(test::PlayedGame& game, const std::string& key) {
  for (const TMenu& menu : game.Menus().Menus) {
    if (menu.Closed) continue;
    for (const TItem& item : menu.Items) {
      if (item.Text == key) return item.Selectable;
    }
  }
  ADD_FAILURE() << key << " is not on an open page";
  return false;
}

// Opens a page of the loaded set as its link would, then gives the answer that link gives.
void OpenPage(test::PlayedGame& game, const std::string& page, const std::string& answer = "") {
  // Pages left open would still be searched by Selectable, so they are closed before the wanted
  // one is opened.
  game.Menus().CloseAllMenus();
  const int index = game.Menus().FindMenu(page);
  // A fatal assertion in a helper returns from the helper alone; the calling test runs on with no
  // page open, and its later checks fail too.
  ASSERT_NE(index, -1) << page;
  game.Menus().OpenMenu(index);
  // The answer comes after the page is open, since it fills in that page's items. Pages such as
  // Resolution and Language are opened here without one.
  if (!answer.empty()) game.Form().DispatchAnswer(answer);
}

// ViewIndex selects among the level's view cameras, so the name tells which parked car the scene
// is looking at.
std::string ViewName(TEngine& engine) { return engine.Level->ViewCameras->Child(engine.Level->ViewIndex)->Name; }

// Reads the settings file from disk again at each call, so a check through it proves what was
// written and not what the running Config holds. A key that is absent comes back as "<missing>",
// which no expected value here equals.
std::string Setting(test::PlayedGame& game, const char* section, const char* key) {
  return IniFile(game.File("data/config.ini")).ReadString(section, key, "<missing>");
}

// The hood colour of the parked car of a car of the list.
glm::vec4 ParkedHood(TEngine& engine, const std::string& carName) {
  // The parked cars are racers of the menu level. Their order need not be that of the car list, so
  // the match is by CarName.
  for (int i = 0; i < engine.Level->Racers->Count(); ++i) {
    const TRacer* racer = engine.Level->Racer(i);
    if (racer->Setup.CarName != carName) continue;
    // The racer's own hood is a proxy; the colour sits on the material of the mesh it points to. A
    // master of another kind makes the cast null, and the search goes on to the failure below.
    const auto* master = dynamic_cast<const TGLFreeForm*>(racer->HoodProxy->MasterObject.Get());
    if (master != nullptr) return master->Material.DiffuseColor();
  }
  ADD_FAILURE() << carName << " is not parked with a hood";
  return {};
}

// One long visit through linked pages, where later checks rest on earlier steps: the step of
// acceleration bought on the Upgrade page is what changes the sum shown when the garage comes
// back.
TEST(GarageAndOptions, APlayerUpgradesRepaintsAndChangesDifficultyAndLanguageByClicks) {
  test::PlayedGame game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  TEngine& engine = game.Engine();
  // The money is put straight into the career before the garage opens. One step at 100 leaves 400,
  // which the checks below follow.
  form.Career.Credits = 500;

  game.ClickItem("Garage");
  EXPECT_EQ(game.CurrentMenu(), "Garage");
  EXPECT_EQ(game.Shown("Car"), "Mammut");
  EXPECT_EQ(game.Shown("Acceleration:"), "Acceleration: 34 + 0 = 34");
  EXPECT_EQ(game.Shown("Upgrade"), "Upgrade");
  // Camera names count from one and cars from zero, so car 0 is seen through VIEW_CAR_1.
  EXPECT_EQ(ViewName(engine), "VIEW_CAR_1");
  // A car the player does not own can be looked at and bought, not upgraded.
  game.ClickItem("Next");
  EXPECT_EQ(game.Shown("Car"), "Tempo");
  EXPECT_EQ(game.Shown("Buy new car"), "Buy new car");
  EXPECT_EQ(game.Shown("Upgrade"), "You do not have this car.");
  EXPECT_FALSE(Selectable(game, "Upgrade"));
  EXPECT_EQ(ViewName(engine), "VIEW_CAR_2");
  game.ClickItem("Previous");
  // Browsing moves Career.CurrentCar itself, not a separate cursor. That is why leaving the garage
  // has to settle which car is kept.
  EXPECT_EQ(form.Career.CurrentCar, 0);

  game.ClickItem("Upgrade");
  EXPECT_EQ(game.CurrentMenu(), "Upgrade");
  EXPECT_EQ(game.Shown("credits"), "500");
  EXPECT_EQ(game.Shown("ACCEL"), SliderText(0));
  EXPECT_EQ(game.Shown("UPACCEL"), "upgrade (100 credits)");
  game.ClickItem("UPACCEL");
  // Taken by reference, so the checks further down read the car as the pages change it.
  const TCarSetup& car = form.Career.Cars[0];
  EXPECT_EQ(form.Career.Credits, 400);
  EXPECT_FLOAT_EQ(car.UpgradeAcceleration, 1.033f);
  EXPECT_EQ(game.Shown("credits"), "400");
  // The slider shows the gain as a share of the largest one, cut to a whole number: a factor of
  // 1.5 stands for 100 (as the upgrade page test checks), so 0.033 of 0.5 is 6.6 and shows as 6.
  EXPECT_EQ(game.Shown("ACCEL"), SliderText(6));
  EXPECT_EQ(game.Shown("UPACCEL"), "upgrade (106 credits)");

  game.ClickItem("Hood colour");
  EXPECT_EQ(game.CurrentMenu(), "CarColor");
  const float green = car.HoodGreen;
  game.ClickItem("Green:");
  EXPECT_NEAR(car.HoodGreen, green + 0.1f, 1e-6f);
  // The expected text is worked out from the car's stored value, with the fraction cut off by the
  // cast, so that a float a hair under a whole percentage is shown the same way on both sides.
  EXPECT_EQ(game.Shown("Green:"), "Green: " + SliderText(static_cast<int>(car.HoodGreen * 100.0)));
  // Compared without a tolerance: the material must hold the very floats of the setup, with an
  // alpha of 1.
  EXPECT_EQ(ParkedHood(engine, "Mammut"), glm::vec4(car.HoodRed, car.HoodGreen, car.HoodBlue, 1))
      << "the parked car is repainted at once";

  game.ClickItem("Back");
  EXPECT_EQ(game.CurrentMenu(), "Upgrade");
  game.ClickItem("Back");
  EXPECT_EQ(game.CurrentMenu(), "Garage");
  // The gain is shown in whole units: 34 * 0.033 is 1.12, which gives the 1 and the sum 35.
  EXPECT_EQ(game.Shown("Acceleration:"), "Acceleration: 34 + 1 = 35");
  game.ClickItem("OK");
  EXPECT_EQ(game.CurrentMenu(), "MainMenu");

  game.ClickItem("Options");
  // "normal" is the item's key and also its text at the starting difficulty. After the click the
  // same key shows "hard".
  EXPECT_EQ(game.Shown("normal"), "normal");
  EXPECT_EQ(game.Shown("Player"), form.Career.PlayerName);
  game.ClickItem("normal");
  EXPECT_FLOAT_EQ(engine.Config.Difficulty, 3.0f);
  EXPECT_EQ(game.Shown("normal"), "hard");
  // The file holds the difficulty times one hundred, so 3.0 is stored as 300.
  EXPECT_EQ(Setting(game, "General", "Difficulty"), "300");

  game.ClickItem("Language");
  EXPECT_FALSE(Selectable(game, "Select language"));
  game.ClickItem("Česky");
  EXPECT_EQ(engine.Config.Language, TLanguage::CZE);
  EXPECT_EQ(Setting(game, "General", "Language"), "CZE");
  // Keys stay as they were after a change of language; the displayed texts alone turn Czech. The
  // lookups below can therefore go on using the English keys.
  EXPECT_EQ(game.Shown("Select language"), "Výběr jazyka");
  // The language in use cannot be chosen again, and the other one becomes selectable in its place.
  EXPECT_FALSE(Selectable(game, "Česky"));
  EXPECT_TRUE(Selectable(game, "English"));
  game.ClickItem("Back");
  EXPECT_EQ(game.CurrentMenu(), "Options");
  EXPECT_EQ(game.Shown("normal"), "těžká");
}

TEST(GarageAndOptions, APlayerTypesANameOnTheOptionsPage) {
  test::PlayedGame game;
  ToMainMenu(game);
  game.ClickItem("Options");
  game.ClickItem("Player");
  EXPECT_EQ(game.CurrentMenu(), "PlayerName");
  EXPECT_TRUE(game.Form().TextInputActive);
  EXPECT_EQ(game.Form().InputText, game.Form().Career.PlayerName);
  // The length is read once, before the first Backspace. Testing i against InputText.size() as it
  // shrinks would stop halfway and leave part of the old name.
  for (size_t i = game.Form().InputText.size(); i > 0; --i) game.Tap(kVkBack);
  // Capital letters and digits have virtual key codes equal to their character codes, so the
  // characters can be tapped as keys. The Backspace after them takes the 7 off and leaves ANNA.
  for (const char key : std::string("ANNA7")) game.Tap(key);
  game.Tap(kVkBack);
  game.ClickItem("OK");
  EXPECT_FALSE(game.Form().TextInputActive);
  EXPECT_EQ(game.Form().Career.PlayerName, "ANNA");
  EXPECT_EQ(game.CurrentMenu(), "Options");
  EXPECT_EQ(game.Shown("Player"), "ANNA");
}

// The save file takes every line as a possible key, so a name such as "RACE" would be saved and
// then misread on the next start: it is not taken.
TEST(GarageAndOptions, ANameThatSpellsASaveKeyIsNotTaken) {
  test::PlayedGame game;
  ToMainMenu(game);
  // Copied, not referenced, so that it still holds the old name if the career's name is changed.
  const std::string before = game.Form().Career.PlayerName;
  game.ClickItem("Options");
  game.ClickItem("Player");
  for (size_t i = game.Form().InputText.size(); i > 0; --i) game.Tap(kVkBack);
  for (const char key : std::string("RACE")) game.Tap(key);
  game.ClickItem("OK");
  EXPECT_EQ(game.Form().Career.PlayerName, before);
  EXPECT_EQ(game.Shown("Player"), before);
}

// Leaving the garage takes the car looked at when it is owned, else the nearest owned car below
// it; with none below, the car the garage was opened on.
TEST(GarageAndOptions, LeavingTheGarageKeepsACarThePlayerOwns) {
  test::PlayedGame game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  // openedOn is the car driven when the garage opens, lookedAt the one browsed to, and current the
  // one expected after OK.
  struct Case {
    std::vector<uint8_t> owned;
    int openedOn, lookedAt, current;
  };
  // In the second case car 1 is not owned, so the search goes down to car 0 although car 2 is
  // owned. In the fifth, car 1 is owned but lies above the car looked at, so it is passed over and
  // the garage goes back to car 2. The last owns nothing and still ends on a valid index.
  const Case cases[] = {
      {{1, 0, 0}, 0, 2, 0}, {{1, 0, 1}, 0, 1, 0}, {{1, 0, 1}, 0, 2, 2},
      {{0, 0, 1}, 2, 0, 2}, {{0, 1, 1}, 2, 0, 2}, {{0, 0, 0}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    form.Career.CarAvailable = c.owned;
    form.Career.CurrentCar = c.openedOn;
    // The order matters: the game learns the car the garage was opened on from CurrentCar at this
    // point, and the next line overwrites it as browsing would.
    OpenPage(game, "Garage", "ADgarage");
    form.Career.CurrentCar = c.lookedAt;
    form.DispatchAnswer("Agarageok");
    EXPECT_EQ(form.Career.CurrentCar, c.current) << "opened on " << c.openedOn << ", looking at " << c.lookedAt;
  }
}

TEST(GarageAndOptions, TheGarageStaysOnItsFirstAndLastCarsAndShowsTheirDescriptions) {
  test::PlayedGame game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  OpenPage(game, "Garage", "ADgarage");
  form.DispatchAnswer("Acarprevious");
  EXPECT_EQ(form.Career.CurrentCar, 0);
  // rfind with position 0 tests for a prefix, so the rest of the description may change without
  // breaking the test.
  EXPECT_EQ(game.Shown("Description").rfind("Slowest car", 0), 0u);
  const int last = static_cast<int>(form.CarNames.size()) - 1;
  // Starting at car 0, this asks for two steps more than the list has, so an index that ran past
  // the end or wrapped round would show in the checks below.
  for (int i = 0; i < last + 2; ++i) form.DispatchAnswer("Acarnext");
  EXPECT_EQ(form.Career.CurrentCar, last);
  EXPECT_EQ(game.Shown("Car"), form.CarNames.back());
  EXPECT_EQ(game.Shown("Weight:"), "Weight: " + std::to_string(static_cast<int>(game.Engine().CarCatalogue.back().Weight)));
  EXPECT_EQ(ViewName(game.Engine()), "VIEW_CAR_" + std::to_string(last + 1));
}

// The two sides of the price limit: one credit short is refused and the exact price is enough. An
// upgrade step differs, since it needs more credits than it costs.
TEST(GarageAndOptions, ACarIsSoldForExactlyItsPriceAndStandsInTheRebuiltScene) {
  test::PlayedGame game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  const int price = game.Engine().CarCatalogue[1].Price;
  // The purchase page sells the car at CurrentCar, so it is set before the page is opened.
  form.Career.CurrentCar = 1;
  form.Career.Credits = price - 1;
  OpenPage(game, "BuyCar", "ADbuycar");
  EXPECT_EQ(game.Shown("CarForSale"), "Tempo");
  EXPECT_EQ(game.Shown("CarPrice"), std::to_string(price));
  EXPECT_EQ(game.Shown("Purchase"), "You do not have enough credits !");
  EXPECT_FALSE(Selectable(game, "Purchase"));
  // Given directly, although the item cannot be clicked: the purchase has to check the money
  // itself and leave both the credits and the ownership as they were.
  form.DispatchAnswer("Apurchase");
  EXPECT_EQ(form.Career.Credits, price - 1);
  EXPECT_FALSE(form.Career.CarAvailable[1]);

  form.Career.Credits = price;
  // The page works out its text and whether the item can be chosen when this answer comes, so it
  // is given again after the credits change.
  form.DispatchAnswer("ADbuycar");
  EXPECT_EQ(game.Shown("Purchase"), "Purchase");
  EXPECT_TRUE(Selectable(game, "Purchase"));
  form.DispatchAnswer("Apurchase");
  EXPECT_EQ(form.Career.Credits, 0);
  EXPECT_TRUE(form.Career.CarAvailable[1]);
  // Buying loads the menu scene again, which is how the new car comes to be parked. Pointers into
  // the earlier level must not be used from here on.
  EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu");
  EXPECT_EQ(game.CurrentMenu(), "MainMenu");
  EXPECT_EQ(game.Engine().Level->Racers->Count(), 2) << "the bought car is parked beside the first";
}

TEST(GarageAndOptions, TheUpgradePageOffersWhatCanBeBoughtInBothLanguages) {
  struct Case {
    const char* language;
    const char* firstStep;
    const char* noUpgrade;
    const char* bottle;
  };
  const Case cases[] = {{"ENG", "upgrade (100 credits)", "no upgrade", "buy bottle (300 credits)"},
                        {"CZE", "nákup (100 kreditů)", "nelze", "kup lahev (300 kreditů)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Settings are passed as Section/Key=value and take effect from the start of the game, so the
    // whole page is built in that language.
    test::PlayedGame game({std::string("General/Language=") + c.language});
    ToMainMenu(game);
    TFormKMain& form = game.Form();
    TCarSetup& car = form.Career.Cars[0];
    // A factor of 1.5 is the top of the range and five bottles the largest rack, so both of those
    // items must offer nothing more. Two bottles leave room for three purchases.
    car.UpgradeTopSpeed = 1.5f;
    car.NitroBottles = 2;
    car.MaxNitroBottles = 5;
    form.Career.Credits = 100;
    OpenPage(game, "Upgrade", "ADupgrade");
    EXPECT_EQ(game.Shown("UPACCEL"), c.firstStep);
    EXPECT_EQ(game.Shown("UPTOPSPEED"), c.noUpgrade);
    EXPECT_FALSE(Selectable(game, "UPTOPSPEED"));
    EXPECT_EQ(game.Shown("TOPSPEED"), SliderText(100));
    EXPECT_EQ(game.Shown("UPNITROMAX"), c.noUpgrade);
    EXPECT_EQ(game.Shown("UPNITROSTART"), c.bottle);
    EXPECT_EQ(game.Shown("NITROSTART"), "2");

    // 100 credits do not buy a step of 100; 101 do.
    form.DispatchAnswer("Aupaccel");
    EXPECT_EQ(form.Career.Credits, 100);
    EXPECT_FLOAT_EQ(car.UpgradeAcceleration, 1.0f);
    form.Career.Credits = 101;
    form.DispatchAnswer("Aupaccel");
    // The price must be below the credits, not equal to them, so a purchase of a step leaves at
    // least 1 credit.
    EXPECT_EQ(form.Career.Credits, 1);
    EXPECT_EQ(game.Shown("credits"), "1");

    // Bottles up to five, the last for 500.
    form.Career.Credits = 1300;
    // Three bottles fill the rack from two to five at 300, 400 and 500, which leaves 100 of the
    // 1300 credits. The fourth request finds the rack full and must change nothing.
    for (int i = 0; i < 4; ++i) form.DispatchAnswer("Aupnitrostart");
    EXPECT_EQ(car.NitroBottles, 5);
    EXPECT_EQ(form.Career.Credits, 1300 - 300 - 400 - 500);
    EXPECT_EQ(game.Shown("UPNITROSTART"), c.noUpgrade);
  }
}

TEST(GarageAndOptions, HoodStepsWrapByLanguageAndTheFlagGoesRoundTheList) {
  struct Case {
    const char* language;
    const char* greenOnOpening;
    const char* greenAfterStep;
    float blueAfterStep;  // from 0.95
  };
  // From 0.95 a step of 0.1 gives 1.05. The English game goes back to 0 there, while the Czech one
  // keeps 1.05. The Czech label also has one space more after a step than on opening, so the two
  // texts are kept apart.
  const Case cases[] = {{"ENG", "Green: ", "Green: ", 0.0f}, {"CZE", "Zelená:   ", "Zelená:    ", 1.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    test::PlayedGame game({std::string("General/Language=") + c.language});
    ToMainMenu(game);
    TFormKMain& form = game.Form();
    TCarSetup& car = form.Career.Cars[0];
    car.HoodGreen = 0.5f;
    car.HoodBlue = 0.95f;
    OpenPage(game, "CarColor", "ADcarcolor");
    EXPECT_EQ(game.Shown("Green:"), c.greenOnOpening + SliderText(50));
    form.DispatchAnswer("Acargreen");
    EXPECT_EQ(game.Shown("Green:"), c.greenAfterStep + SliderText(60));
    form.DispatchAnswer("Acarblue");
    // The sum of 0.95 and 0.1 is not exact in floats, hence the small tolerance.
    EXPECT_NEAR(car.HoodBlue, c.blueAfterStep, 1e-6f);
    EXPECT_EQ(ParkedHood(game.Engine(), "Mammut"), glm::vec4(car.HoodRed, car.HoodGreen, car.HoodBlue, 1));
  }

  // The flags do not depend on the language, so one game in the default settings is enough.
  test::PlayedGame game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  ASSERT_GE(form.FlagNames.size(), 2u);
  TCarSetup& car = form.Career.Cars[0];
  // Starting on the last flag, the first step must wrap to the front and the second go on to the
  // next in the list.
  car.Flag = form.FlagNames.back();
  OpenPage(game, "Upgrade", "ADupgrade");
  form.DispatchAnswer("Aflag");
  EXPECT_EQ(car.Flag, form.FlagNames.front());
  EXPECT_EQ(game.Shown("Change painting"), "Change painting (" + car.Flag + ")");
  const TRacer* parked = game.Engine().Level->Racer(0);
  // The repaint has to reach the parked car at once, so its flag mesh is checked for the texture
  // file and not just the career's setup.
  EXPECT_EQ(parked->FlagMesh->Material.TextureFile(), game.Engine().GamePath("flags/" + car.Flag));
  form.DispatchAnswer("Aflag");
  EXPECT_EQ(car.Flag, form.FlagNames[1]);
  // A flag that is not in the list, as a save may name one, has no successor; the step then starts
  // the list from its first flag.
  car.Flag = "unlisted.bmp";
  form.DispatchAnswer("Aflag");
  EXPECT_EQ(car.Flag, form.FlagNames.front());
}

// A championship race loaded on the first circuit and finished with a prize, then named as the
// special track under test.
struct FinishedRace {
  test::PlayedGame game{{"General/TestTrack=Green Valley"}};

  // Start comes first because it loads the career and the level that the lines after it replace.
  // The one race made here is the whole championship, and LastChamp and LastTrack point at it as
  // the race just driven.
  void Start(const std::string& trackName, int prize) {
    game.Start();
    TFormKMain& form = game.Form();
    TRaceConditions race;
    race.Track = trackName;
    form.Career.Championships = {{race}};
    form.Career.LastChamp = 0;
    form.Career.LastTrack = 0;
    form.Career.Credits = 0;
    form.PendingPrize = prize;
    // Just the name changes; the loaded track is still the first circuit. The answers given after
    // a race go by this name, so a test can reach any special race without loading it.
    game.Engine().Level->TrackName = trackName;
  }
  // A race counts as won once its Open flag is set; it is unset in the conditions made by Start.
  bool Won() { return game.Form().Career.Championships[0][0].Open; }
};

TEST(SpecialRaces, ABonusCountsOnlyAfterItsOwnTrackAndThenAcceptsTheRace) {
  FinishedRace coastal;
  coastal.Start("Coastal", 250);
  coastal.game.Form().DispatchAnswer("Abonus1000credits");
  EXPECT_EQ(coastal.game.Form().Career.Credits, 1250) << "the bonus and the prize";
  EXPECT_TRUE(coastal.Won());
  EXPECT_EQ(coastal.game.Engine().Level->TrackName, "MainMenu");

  // The same answer on another track must be ignored as a whole: no bonus, no prize, no win, and
  // the race is not left.
  FinishedRace maze;
  maze.Start("Maze", 250);
  maze.game.Form().DispatchAnswer("Abonus1000credits");
  EXPECT_EQ(maze.game.Form().Career.Credits, 0);
  EXPECT_FALSE(maze.Won());
  EXPECT_EQ(maze.game.Engine().Level->TrackName, "Maze") << "nothing happens";

  FinishedRace desert;
  desert.Start("Desert crossing", 250);
  // The penalty takes the tyre factor back to 1.0, the value of a car without upgrades, and the
  // race's prize is still paid.
  desert.game.Form().Career.Cars[0].UpgradeTyres = 1.4f;
  desert.game.Form().DispatchAnswer("ApenaltyTires");
  EXPECT_FLOAT_EQ(desert.game.Form().Career.Cars[0].UpgradeTyres, 1.0f);
  EXPECT_EQ(desert.game.Form().Career.Credits, 250);
  EXPECT_TRUE(desert.Won());
}

TEST(SpecialRaces, TheLastRaceEndsInTheTrophySceneEvenWithoutItsTrophyModel) {
  // The answer that ends the championship is refused after another race, even though a prize is
  // waiting.
  FinishedRace other;
  other.Start("Coastal", 300);
  other.game.Form().DispatchAnswer("AacceptGameOver");
  EXPECT_EQ(other.game.Form().Career.Credits, 0);
  EXPECT_EQ(other.game.Engine().Level->TrackName, "Coastal") << "only the last race ends the championship";

  // The shipped game has the cup: it stands in the trophy scene.
  FinishedRace champion;
  champion.Start("Grand finale", 300);
  champion.game.Form().DispatchAnswer("AacceptGameOver");
  EXPECT_EQ(champion.game.Engine().Level->TrackName, "GameOver");
  EXPECT_EQ(champion.game.Errors(), "");
  const TGLSceneObject* masters = champion.game.Engine().Level->MasterMeshes;
  bool cupShown = false;
  for (int i = 0; i < masters->Count(); ++i) {
    const TGLSceneObject* master = masters->Child(i);
    // A master mesh can be loaded and yet hidden, so the name alone is not enough: the cup must
    // also be visible.
    cupShown = cupShown || (master->Visible && master->Name.find("Cup") != std::string::npos);
  }
  EXPECT_TRUE(cupShown);

  // Without it the scene goes on, and the game says what it missed.
  FinishedRace finale;
  // Removed before Start, so that the model is already gone when the trophy scene looks for it.
  std::filesystem::remove(finale.game.File("tracks/Cup.3ds"));
  finale.Start("Grand finale", 300);
  finale.game.Form().DispatchAnswer("AacceptGameOver");
  EXPECT_EQ(finale.game.Form().Career.Credits, 300);
  EXPECT_TRUE(finale.Won());
  EXPECT_EQ(finale.game.Engine().Level->TrackName, "GameOver");
  EXPECT_EQ(finale.game.Form().GameKind, kModeMenuScene);
  EXPECT_NE(finale.game.Errors().find("Cup.3ds"), std::string::npos) << finale.game.Errors();
  // A second of frames shows that the scene can also be drawn and stepped without the cup, not
  // merely loaded.
  finale.game.Run(1.0);
  EXPECT_FALSE(finale.game.WindowClosed());
}

// The time to beat pays ten credits for each whole second to spare, within the prize's limit.
TEST(SpecialRaces, BeatingTheTimeToBeatPaysForTheSecondsToSpare) {
  // With 60 s to beat, 45 s leaves 15 whole seconds and pays 150; 59.5 s leaves half a second and
  // pays nothing extra. Exactly 60 s still qualifies, while 60.5 s loses the whole prize and not
  // just the bonus.
  const struct {
    double seconds;
    int bonus;
    bool qualified;
  } cases[] = {{59.5, 0, true}, {60.0, 0, true}, {45.0, 150, true}, {30.0, 300, true}, {1.0, 590, true},
               {60.5, 0, false}};
  for (const auto& c : cases) {
    FinishedRace race;
    race.Start("Green Valley", 0);
    TFormKMain& form = race.game.Form();
    TEngine& engine = race.game.Engine();
    // The game was started in a race by the TestTrack setting. The flag is cleared so that the
    // result is reckoned as that of the championship race made by Start.
    form.TestTrackRace = false;
    // Race times are kept as fractions of a day, both here and in FinalTimes, so seconds are
    // divided by kSecondsPerDay.
    form.Career.Championships[0][0].TimeToBeat = 60 / kSecondsPerDay;
    // The player first, every other car without a time: 100 for each car in the race.
    for (size_t slot = 0; slot < engine.FinalTimes.size(); ++slot) engine.FinalTimes[slot] = kNoFinalTime + slot;
    engine.FinalTimes[static_cast<size_t>(engine.Level->PlayerIndex)] = c.seconds / kSecondsPerDay;
    form.ResultsShown = false;
    form.ShowRaceResults();
    // First place pays 100 for each car in the race, and the sum with the bonus stops at 1000.
    // With five cars, 1 s on the clock would give 500 + 590 = 1090 and pays 1000.
    const int expected = c.qualified ? std::min(engine.RacerCount() * 100 + c.bonus, 1000) : 0;
    EXPECT_EQ(form.PendingPrize, expected) << c.seconds << " s";
  }
}

TEST(OptionPages, GraphicsChoicesWaitUntilAcceptedAndAResolutionStoresThem) {
  test::PlayedGame game({"General/LevelOfDetail=Custom"});
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  OpenPage(game, "VideoMaster", "ADvideo");
  // "medium", "800x600" and "UseFullScreen" are the keys of the three items, whatever choice they
  // show at the moment.
  EXPECT_EQ(game.Shown("medium"), "Custom");
  EXPECT_EQ(game.Shown("800x600"), "800x600");
  EXPECT_EQ(game.Shown("UseFullScreen"), "window");
  form.DispatchAnswer("AvideoMaster");
  EXPECT_EQ(game.Shown("medium"), "Lowest") << "Custom goes on to the lowest preset";
  form.DispatchAnswer("AUseFullScreen");
  EXPECT_EQ(game.Shown("UseFullScreen"), "fullscreen");
  // A new visit drops what was not accepted.
  form.DispatchAnswer("ADvideo");
  EXPECT_EQ(form.DetailLevel, "Custom");
  EXPECT_FALSE(form.UseFullScreen);

  // The earlier choices were dropped by the new visit, so they are made again before the
  // resolution is accepted. That one answer then has to store the preset and the window mode along
  // with the size.
  form.DispatchAnswer("AvideoMaster");
  form.DispatchAnswer("AUseFullScreen");
  form.DispatchAnswer("A1024x768");
  // The width alone is stored; the height of 768 follows from it.
  EXPECT_EQ(Setting(game, "General", "Resolution"), "1024");
  EXPECT_EQ(Setting(game, "General", "FullScreen"), "1");
  EXPECT_EQ(Setting(game, "General", "LevelOfDetail"), "Lowest");
  EXPECT_EQ(form.ScreenHeight, 768);
  EXPECT_TRUE(static_cast<test::HeadlessDisplay&>(game.Display()).fullScreen);
  // Accepting replaces the engine, so it is reached through the form again here. A reference taken
  // before the answer would point at the old one.
  ASSERT_TRUE(form.Engine && form.Engine->Level);
  EXPECT_EQ(form.Engine->Level->TrackName, "MainMenu") << "the engine is rebuilt and shows the menu scene";
  EXPECT_EQ(form.Engine->Config.DetailObjects, false) << "the new engine runs the stored preset";
}

// "Desktop" on the resolution page: written as 0, full screen at the desktop's own mode, and the
// graphics page says so in the player's language.
TEST(OptionPages, TheDesktopResolutionIsStoredAsZeroAndRunsAtTheDesktopsSize) {
  for (const char* language : {"ENG", "CZE"}) {
    test::PlayedGame game({"General/Resolution=1024", "General/FullScreen=1",
                           std::string("General/Language=") + language});
    ToMainMenu(game);
    TFormKMain& form = game.Form();
    // The resolution page needs no answer to fill it in, so it is merely opened.
    OpenPage(game, "Resolution");
    EXPECT_TRUE(Selectable(game, "Desktop"));
    form.DispatchAnswer("Adesktop");
    EXPECT_EQ(Setting(game, "General", "Resolution"), "0");
    EXPECT_EQ(Setting(game, "General", "FullScreen"), "1");
    const auto& display = static_cast<test::HeadlessDisplay&>(game.Display());
    EXPECT_TRUE(display.desktopFullScreen) << "no mode change";
    ASSERT_TRUE(form.Engine && form.Engine->Level);
    // The viewer gets the real size of the test display's desktop, while ScreenWidth keeps the
    // special value that stands for the desktop, as the check after the graphics page shows.
    EXPECT_EQ(form.Engine->Viewer->Width, 1920);
    EXPECT_EQ(form.Engine->Viewer->Height, 1080);
    OpenPage(game, "VideoMaster", "ADvideo");
    EXPECT_EQ(game.Shown("800x600"), std::string(language) == "CZE" ? "Plocha" : "Desktop");
    EXPECT_EQ(form.ScreenWidth, kDesktopResolution);
  }
}

TEST(OptionPages, AWidthTheGameDoesNotOfferShowsAndIsAcceptedAsTheSizeItRunsAt) {
  test::PlayedGame game({"General/Resolution=99999"});
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  OpenPage(game, "VideoMaster", "ADvideo");
  EXPECT_EQ(game.Shown("800x600"), "800x600");
  // Accepting without a choice still writes the page's values, so the width of 99999 in the file
  // is replaced by the 800 that the game really runs at.
  form.DispatchAnswer("AvideoAccept");
  EXPECT_EQ(Setting(game, "General", "Resolution"), "800");
  ASSERT_TRUE(form.Engine);
  EXPECT_EQ(form.Engine->Viewer->Width, 800) << "the rebuilt engine keeps a size the game offers";
  EXPECT_EQ(game.Screen().geometry.width, 800);
}

TEST(OptionPages, GraphicsPageNamesThePresetsInCzech) {
  test::PlayedGame game({"General/Language=CZE", "General/LevelOfDetail=Ultra"});
  ToMainMenu(game);
  OpenPage(game, "VideoMaster", "ADvideo");
  EXPECT_EQ(game.Shown("medium"), "střední") << "a preset without a Czech name leaves the item";
  // Ultra is outside the cycle of presets, so there is no next one to go to and the setting is
  // kept.
  game.Form().DispatchAnswer("AvideoMaster");
  EXPECT_EQ(game.Form().DetailLevel, "Ultra");
  // Highest is the end of the cycle, so the next step must come round to the lowest preset.
  game.Form().DetailLevel = "Highest";
  game.Form().DispatchAnswer("AvideoMaster");
  EXPECT_EQ(game.Shown("medium"), "Nejnižší");
  EXPECT_EQ(game.Shown("UseFullScreen"), "okno");
}

TEST(OptionPages, CustomSwitchesAreStoredAsTheCustomPresetAndOddValuesStay) {
  test::PlayedGame game({"General/LevelOfDetail=Custom", "Custom/ViewDistance=500", "Custom/DetailObjects=1",
                         "Custom/Reflections=0"});
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  OpenPage(game, "Custom", "ADCustom");
  EXPECT_EQ(game.Shown("DOOF"), "ON");
  EXPECT_EQ(game.Shown("ROFF"), "OFF");
  EXPECT_EQ(game.Shown("VDOF"), "VDOF") << "a distance the page does not offer has no name";
  // 500 is not one of the page's distances, so the switch has nothing to step from and the
  // player's own value survives, also through the accept below.
  form.DispatchAnswer("AVD");
  EXPECT_FLOAT_EQ(form.MenuConfig.ViewDistance, 500);
  form.DispatchAnswer("ADO");
  form.DispatchAnswer("AR");
  EXPECT_EQ(game.Shown("DOOF"), "OFF");
  EXPECT_EQ(game.Shown("ROFF"), "ON");
  form.DispatchAnswer("AcustomAccept");
  EXPECT_EQ(Setting(game, "General", "LevelOfDetail"), "Custom");
  EXPECT_EQ(Setting(game, "Custom", "DetailObjects"), "0");
  EXPECT_EQ(Setting(game, "Custom", "Reflections"), "1");
  EXPECT_EQ(Setting(game, "Custom", "ViewDistance"), "500");
  // Read through the form, because the accept has put a new engine in place.
  EXPECT_EQ(form.Engine->Config.Reflections, 1) << "the rebuilt engine runs the new switches";

  // Sets a distance that the page does offer, to walk its cycle: from 128 to long, then unlimited,
  // then round to short. The page is opened without its answer, so that the value set here is the
  // one stepped.
  form.MenuConfig.ViewDistance = 128;
  OpenPage(game, "Custom");
  form.DispatchAnswer("AVD");
  EXPECT_EQ(game.Shown("VDOF"), "long");
  form.DispatchAnswer("AVD");
  EXPECT_EQ(game.Shown("VDOF"), "unlimited");
  form.DispatchAnswer("AVD");
  EXPECT_EQ(game.Shown("VDOF"), "short");
}

TEST(OptionPages, ADifficultyOutsideTheCycleStaysAndTheSoundPageWritesOnOk) {
  test::PlayedGame game({"General/Difficulty=275", "General/Language=CZE"});
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  OpenPage(game, "Options", "Aoptions");
  EXPECT_EQ(game.Shown("normal"), "střední") << "the file's text: 2.75 has no name";
  // The cycle of difficulties has no place for 2.75, so the click changes neither the running game
  // nor the file.
  form.DispatchAnswer("Adifficulty");
  EXPECT_FLOAT_EQ(form.Engine->Config.Difficulty, 2.75f);
  EXPECT_EQ(Setting(game, "General", "Difficulty"), "275");

  OpenPage(game, "Sound", "ADsound");
  EXPECT_EQ(game.Shown("Sound volume:"), "Hlasitost:  " + SliderText(80));
  // Each step adds 5, so four of them go from 80 to 100. The fifth passes the top and switches the
  // sound off, which is stored as 0.
  for (int i = 0; i < 4; ++i) form.DispatchAnswer("Asetsound");
  EXPECT_EQ(game.Shown("Sound volume:"), "Hlasitost:  " + SliderText(100));
  form.DispatchAnswer("Asetsound");
  EXPECT_EQ(game.Shown("Sound volume:"), "Hlasitost:  zvuk vypnut");
  EXPECT_EQ(Setting(game, "General", "SoundVolume"), "80") << "written only on OK";
  // Changed behind the page's back: the Options page can show the new difficulty after OK only if
  // that answer fills the page in again.
  form.Engine->Config.Difficulty = 2.0f;
  // Opened on top of the sound page, as a player would have it, so that the page is there to be
  // refreshed.
  game.Menus().OpenMenu(game.Menus().FindMenu("Options"));
  form.DispatchAnswer("Asoundok");
  EXPECT_EQ(Setting(game, "General", "SoundVolume"), "0");
  // The music switch was not touched, and OK must keep it on.
  EXPECT_EQ(Setting(game, "General", "MusicOn"), "1");
  EXPECT_EQ(game.Shown("normal"), "jednoduchá");
}

// A game with a sound device (the silent one), so that the music plays.
class GameWithSound : public test::PlayedGame {
 public:
  // The device runs on the clock passed here, so audioClock_ has to stay declared above device_:
  // members are built in the order of declaration and destroyed in reverse.
  GameWithSound() : device_(AudioDevice::OpenSilent(audioClock_)) {}
  // device_ is destroyed before the base class, which holds the form. The form is therefore shut
  // down here, while the device its music plays on still exists.
  ~GameWithSound() override { Form().FormDestroy(); }
  AudioDevice* Audio() override { return device_.get(); }

 private:
  ManualClock audioClock_;
  std::unique_ptr<AudioDevice> device_;
};

TEST(OptionPages, TheMusicSwitchStopsAndStartsTheTuneAtOnce) {
  GameWithSound game;
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  ASSERT_TRUE(form.MusicPlayer && form.MusicPlayer->IsPlaying()) << "the menu scene has its tune";
  OpenPage(game, "Sound", "ADsound");
  EXPECT_EQ(game.Shown("Music: ON"), "Music: ON");
  form.DispatchAnswer("Asetmusic");
  EXPECT_FALSE(form.Engine->Config.MusicOn);
  // The form may either drop its player or keep it stopped; both count as silence.
  EXPECT_FALSE(form.MusicPlayer && form.MusicPlayer->IsPlaying());
  EXPECT_EQ(game.Shown("Music: ON"), "Music: OFF");
  form.DispatchAnswer("Asetmusic");
  EXPECT_TRUE(form.MusicPlayer && form.MusicPlayer->IsPlaying());
  EXPECT_EQ(game.Shown("Music: ON"), "Music: ON");
}

// The test begins from the lowest preset whatever was chosen before, and its choice is stored
// together with the AutoConfig mark before the intro scene is loaded to measure on.
TEST(OptionPages, TheAutomaticDetailTestStartsFromTheLowestPreset) {
  test::PlayedGame game({"General/LevelOfDetail=High"});
  ToMainMenu(game);
  TFormKMain& form = game.Form();
  form.DispatchAnswer("Aautoconfig");
  EXPECT_EQ(Setting(game, "General", "LevelOfDetail"), "Lowest");
  EXPECT_EQ(Setting(game, "General", "AutoConfig"), "1");
  ASSERT_TRUE(form.Engine && form.Engine->Level);
  EXPECT_TRUE(form.Engine->Config.AutoConfig);
  EXPECT_EQ(form.Engine->Level->TrackName, "intro");
  EXPECT_GT(form.AutoDetectCountdown, 0);
  EXPECT_EQ(game.Menus().FindMenu("MainMenu"), -1) << "the test's own menus";
}

// A change the settings file does not take leaves the game as it was, and the page says so.
TEST(OptionPages, AChangeTheSettingsFileDoesNotTakeIsUndoneAndThePageSaysSo) {
  // A case is played in the order of its fields: open the page, make the changes, click the item
  // that writes, then look for the message under the title's key. unchanged checks the values in
  // memory, which the comparison of the file cannot see.
  struct Case {
    const char* name;
    const char* language;
    const char* page;      // opened with its answer
    const char* opening;
    std::vector<const char*> changes;  // answers given on the page before the one that writes
    const char* item;      // the item clicked to write
    const char* title;     // the item that then says so
    const char* message;
    std::function<void(test::PlayedGame&)> unchanged;
  };
  const Case cases[] = {
      {"a resolution", "ENG", "Resolution", "", {"AvideoMaster"}, "1024 x 768", "Resolution",
       "Settings not saved!",
       [](test::PlayedGame& game) {
         EXPECT_EQ(game.Form().ScreenWidth, 800);
         EXPECT_EQ(game.Form().ScreenHeight, 600);
         EXPECT_EQ(game.Form().DetailLevel, "Medium") << "the preset chosen on the page is dropped too";
         EXPECT_EQ(game.Engine().Viewer->Width, 800);
       }},
      {"the graphics page", "ENG", "VideoMaster", "ADvideo", {"AvideoMaster", "AUseFullScreen"}, "Accept",
       "Graphics", "Settings not saved!",
       [](test::PlayedGame& game) {
         EXPECT_EQ(game.Form().DetailLevel, "Medium");
         EXPECT_FALSE(game.Form().UseFullScreen);
         EXPECT_EQ(game.Shown("medium"), "Medium");
         EXPECT_EQ(game.Shown("UseFullScreen"), "window");
       }},
      {"the custom page", "CZE", "Custom", "ADCustom", {"ADO"}, "Accept", "Custom detail",
       "Nastavení neuloženo!",
       [](test::PlayedGame& game) {
         EXPECT_EQ(game.Form().DetailLevel, "Medium");
         // ADO had turned the switch off on the page, so a true value here shows that the page
         // went back to the preset.
         EXPECT_TRUE(game.Form().MenuConfig.DetailObjects) << "as the Medium preset has it";
         EXPECT_EQ(game.Shown("DOOF"), "ANO");
       }},
      {"the difficulty", "ENG", "Options", "Aoptions", {}, "normal", "Options", "Settings not saved!",
       [](test::PlayedGame& game) {
         EXPECT_FLOAT_EQ(game.Engine().Config.Difficulty, 2.5f);
         EXPECT_EQ(game.Shown("normal"), "normal");
       }},
      {"the sound", "CZE", "Sound", "ADsound", {"Asetsound", "Asetmusic"}, "OK", "Options",
       "Nastavení neuloženo!",
       [](test::PlayedGame& game) {
         EXPECT_FLOAT_EQ(game.Engine().Config.SoundVolume, 0.8f);
         EXPECT_TRUE(game.Engine().Config.MusicOn);
         // OK leaves the sound page even when nothing was saved, which is why this case looks for
         // the message on the Options page.
         EXPECT_EQ(game.CurrentMenu(), "Options");
       }},
      {"the language", "ENG", "Language", "", {}, "Česky", "Select language", "Settings not saved!",
       [](test::PlayedGame& game) {
         EXPECT_EQ(game.Engine().Config.Language, TLanguage::ENG);
         // The engine's settings and the menus hold the language separately, and neither may
         // change without the other.
         EXPECT_EQ(game.Menus().Language, "ENG");
       }},
      {"the automatic detail test", "ENG", "VideoMaster", "ADvideo", {}, "Automatic detail test", "Graphics",
       "Settings not saved!",
       [](test::PlayedGame& game) {
         EXPECT_EQ(game.Form().AutoDetectCountdown, 0) << "the test does not start";
         EXPECT_FALSE(game.Engine().Config.AutoConfig);
         EXPECT_EQ(game.Form().DetailLevel, "Medium");
         EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings that the cases check for are fixed here, so "unchanged" means Medium, 800 wide
    // and windowed, whatever the shipped file says.
    test::PlayedGame game({std::string("General/Language=") + c.language, "General/LevelOfDetail=Medium",
                           "General/Resolution=800", "General/FullScreen=0"});
    ToMainMenu(game);
    const std::string config = game.File("data/config.ini");
    const std::string before = test::TempDir::Read(config);
    // Write permission is taken away after the main menu is reached, so the start itself runs with
    // a normal file and the first refused write is the one under test.
    ASSERT_EQ(chmod(config.c_str(), 0444), 0);
    // The address is kept to be compared after the click; a rebuild would put another engine in
    // the form.
    const TEngine* engine = &game.Engine();

    OpenPage(game, c.page, c.opening);
    for (const char* change : c.changes) game.Form().DispatchAnswer(change);
    game.ClickItem(c.item);
    // A few frames give a rebuild or a page change that waits for the next frame time to happen
    // before the checks.
    game.Run(0.2);

    // Fatal, because the checks after it look at pages and settings that a rebuilt engine would
    // have replaced.
    ASSERT_EQ(&game.Engine(), engine) << "the engine is not rebuilt for settings that were not kept";
    EXPECT_EQ(game.Shown(c.title), c.message);
    // The message stands in the title's place and must stay plain text that cannot be chosen.
    EXPECT_FALSE(Selectable(game, c.title));
    c.unchanged(game);
    EXPECT_EQ(test::TempDir::Read(config), before);
    // back() on an empty list is undefined, so this check has to stop the test before the next
    // line.
    ASSERT_FALSE(game.Warnings().Messages().empty());
    EXPECT_EQ(game.Warnings().Messages().back(), config + ": cannot write the file: the file is read-only");
  }
}

}  // namespace
}  // namespace kvr
