// The pages where the player chooses what to race: the location lists (championship, quick race,
// ghost race), the championship's location page with the next race and its conditions, and the
// track page that browses a location's races for quick and ghost races; the track's map on the
// menu scene's board.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "gameflow/career_texts.h"
#include "gameflow/championship_rules.h"
#include "menu/menu_manager.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/warning_sink.h"
#include "scene/material.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr {
namespace {

constexpr int kLocationItems = 7;  // "Loc1" ... "Loc7"
// The board of the menu scene that shows the selected race's map.
constexpr const char* kTrackPictureMaterial = "ManiMenuMap.jpg";

bool IsCzech(const TEngine& engine) { return engine.Config.Language == TLanguage::CZE; }

}  // namespace

// An index outside the names gives an empty string. The names are a list apart from
// Career.Championships, so the two lengths need not agree.
std::string TFormKMain::ChampionshipName(int index) const {
  const auto& names = IsCzech(*Engine) ? ChampionshipNamesCze : ChampionshipNamesEng;
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : "";
}

// Turns the menu's number, counted from 1, into LastChamp, counted from 0: location 3 selects
// index 2. LastTrack still holds the race of the former location, so ShowLocationPage or
// ShowTrackPage has to follow and move it to a race that suits the page.
bool TFormKMain::ChooseLocation(int location) {
  // A location the career does not have is never offered; a stray answer changes nothing.
  if (location < 1 || location > static_cast<int>(Career.Championships.size())) return false;
  Career.LastChamp = location - 1;
  return true;
}

// Null tells RestartRace and UpkeepByMenu to go by the loaded track and fixed laps instead of
// career conditions.
const TRaceConditions* TFormKMain::CareerRaceBehind() const {
  return TestTrackRace || PlayerTrackRace ? nullptr : CurrentRace(Career);
}

void TFormKMain::OpenLocationPage(int location) {
  if (ChooseLocation(location)) ShowLocationPage();
}

void TFormKMain::RefreshLocationPage(int) { ShowLocationPage(); }

void TFormKMain::OpenTrackPage(int location) {
  if (ChooseLocation(location)) ShowTrackPage();
}

// Only the sign of step counts, and both ends stop rather than wrap: with 5 races, a step onward
// from LastTrack 4 just fills the page again.
void TFormKMain::StepTrack(int step) {
  const int n = RaceCount(Career);
  if (step > 0 && Career.LastTrack < n - 1) ++Career.LastTrack;
  if (step < 0 && Career.LastTrack > 0) --Career.LastTrack;
  ShowTrackItems();
  ShowTrackPicture();
}

void TFormKMain::SelectTrack(int) {
  const TRaceConditions* race = CurrentRace(Career);
  // Cleared before the switch so that an earlier race on the player's own track no longer makes
  // CareerRaceBehind answer null.
  PlayerTrackRace = false;
  if (race != nullptr && GameKind == kModeQuickRace) SwitchGameMode("QuickRace", race->Track, kModeQuickRace, "");
  if (race != nullptr && GameKind == kModeGhostRace) SwitchGameMode("GhostRace", race->Track, kModeGhostRace, "");
}

void TFormKMain::ContinueChampionship(int) {
  if (const TRaceConditions* race = CurrentRace(Career)) {
    SwitchGameMode(race->TrackMenu, race->Track, kModeChampionship, "");
  }
}

void TFormKMain::ShowLocationList(int gameKind) {
  // Kept for SelectTrack, which starts a quick or a ghost race by it.
  GameKind = static_cast<uint8_t>(gameKind);
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  const auto item = [](int k) { return "Loc" + std::to_string(k); };
  for (int k = 1; k <= kLocationItems; ++k) MenuManager->SetItemText(item(k), " ", false);
  if (gameKind == kModeChampionship && AllRacesWon(Career)) {
    // The game is won: only a new championship is left.
    MenuManager->SetItemText(item(1), texts.GameWonTitle, false);
    MenuManager->SetItemText(item(2), texts.GameWon, false);
    MenuManager->SetItemText(item(6), texts.ThankYou, false);
    MenuManager->SetItemText(item(7), texts.Signature, false);
    return;
  }
  const int shown = std::min(static_cast<int>(Career.Championships.size()), kLocationItems);
  for (int i = 0; i < shown; ++i) MenuManager->SetItemText(item(i + 1), ChampionshipName(i), true);
}

void TFormKMain::ShowLocationPage() {
  const int n = RaceCount(Career);
  if (n == 0) return;
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  const bool czech = IsCzech(*Engine);
  TMenuManager& menus = *MenuManager;
  if (Career.LastTrack > n - 1) Career.LastTrack = n - 1;
  menus.SetItemText("Player:", texts.Player + Career.PlayerName, false);
  menus.SetItemText("Credits:", texts.Credits + std::to_string(Career.Credits), false);
  const bool carKnown = Career.CurrentCar >= 0 && Career.CurrentCar < static_cast<int>(CarNames.size());
  const std::string car = carKnown ? CarNames[static_cast<size_t>(Career.CurrentCar)] : "";
  menus.SetItemText("Selected car:", texts.SelectedCar + car, false);
  menus.SetItemText("Location:", texts.Location + ChampionshipName(Career.LastChamp), false);
  // Has to come before CurrentRace and LocationAllowed, which go by the selected race. With three
  // races of which two are won in order, LastTrack becomes 2; with all three won it becomes 3,
  // past the last race, and the page shows the location as completed.
  MoveToRaceToPlay(Career);

  // Puts a message in the place of the race: the title and description carry it, and the
  // conditions and Start are blanked so that nothing of a race shown earlier remains.
  const auto hideRace = [&](const char* title, const char* description) {
    menus.SetItemText("Next race:", title, false);
    menus.SetItemText("Description:", description, false);
    for (const char* key : {"Continue", "Position:", "Time:", "Tarvina:", "Laps:", "Start", "Race conditions"}) {
      menus.SetItemText(key, " ", false);
    }
  };
  if (const TRaceConditions* race = CurrentRace(Career)) {
    menus.SetItemText("Next race:", texts.NextRace + (czech ? race->TrackCz : race->Track), false);
    menus.SetItemText("Description:", czech ? race->DescriptionCz : race->Description, false);
    // A place of 0 means no demand on the finish: 3 reads "Position:3." and 0 reads "Position:no
    // limit". The time and the bottles below treat 0 the same way.
    menus.SetItemText("Position:",
                      race->PlaceToWin != 0 ? texts.PositionPrefix + std::to_string(race->PlaceToWin) + "."
                                            : std::string(texts.PositionNoLimit),
                      false);
    menus.SetItemText("Time:",
                      race->TimeToBeat > 0 ? texts.TimePrefix + FormatTime(race->TimeToBeat)
                                           : std::string(texts.TimeNoLimit),
                      false);
    menus.SetItemText("Tarvina:",
                      race->NitrosToCollect != 0 ? texts.TarvinaPrefix + std::to_string(race->NitrosToCollect)
                                                 : std::string(texts.TarvinaNoLimit),
                      false);
    menus.SetItemText("Laps:", texts.Laps + std::to_string(race->NumberOfLaps), false);
    menus.SetItemText("Start", texts.Start, true);
  } else {
    hideRace(texts.Completed, texts.CompletedDescription);
  }
  // Comes after the race's lines because it writes over them: the final can be the next race to
  // play and still be closed.
  if (!LocationAllowed(Career)) hideRace(texts.Sorry, texts.FinalLocked);
  ShowTrackPicture();
}

void TFormKMain::ShowTrackPage() {
  if (RaceCount(Career) == 0) return;
  // The page opens on a won race if there is one at or before LastTrack; otherwise it shows the
  // first race as locked.
  MoveToSelectableRace(Career);
  ShowTrackItems();
  ShowTrackPicture();
}

void TFormKMain::ShowTrackItems() {
  ShowPlayerItems();
  const TRaceConditions* race = CurrentRace(Career);
  if (race == nullptr) return;
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  const bool czech = IsCzech(*Engine);
  const int n = RaceCount(Career);
  TMenuManager& menus = *MenuManager;
  // The items that step are switched off at the ends. With LastTrack 1 of 5 races both are on, and
  // the title ends in "(2/5)".
  menus.SetItemText("<<< Last", texts.Last, Career.LastTrack != 0);
  menus.SetItemText("Next >>>", texts.Next, Career.LastTrack + 1 != n);
  menus.SetItemText("Track",
                    (czech ? race->TrackCz : race->Track) + " (" + std::to_string(Career.LastTrack + 1) + "/" +
                        std::to_string(n) + ")",
                    false);
  // Open decides here whether the race can be chosen, as SelectTrack starts the current race
  // without asking again.
  if (race->Open) {
    menus.SetItemText("Description", czech ? race->DescriptionCz : race->Description, false);
    menus.SetItemText("Select", texts.Select, true);
  } else {
    // A race not yet won can be looked at, not chosen.
    menus.SetItemText("Description", texts.TrackLocked, false);
    menus.SetItemText("Select", " ", false);
  }
}

void TFormKMain::ShowTrackPicture() {
  // Track names the picture's file in both languages; TrackCz is only a label.
  if (const TRaceConditions* race = CurrentRace(Career)) ShowTrackPictureOf(race->Track);
}

void TFormKMain::ShowTrackPictureOf(const std::string& track) {
  if (Engine->Level == nullptr) return;
  const std::string file = GamePath("tracks/" + track + ".jpg");
  TGLMaterial* board = Engine->Level->MaterialLibrary->Find(kTrackPictureMaterial);
  // Without a picture the board keeps the one it shows; so it does when the picture's name would
  // lead out of the tracks folder.
  if (board == nullptr) return;
  // The name is checked by itself, then as a path in the folder, before the file is looked for;
  // the first reason found goes into the warning.
  std::optional<std::string> why = WhyNameIsNotBare(track);
  if (!why) why = WhyNameLeavesFolder(GamePath("tracks"), track + ".jpg");
  if (why) {
    host_.Warnings().Warn(FormatLoadError(file, 0, "the track's picture " + *why));
    return;
  }
  // A track without a picture passes silently, while one whose picture fails to load gives a
  // warning.
  if (!FileSystem::IsFile(file)) return;
  try {
    board->SetTextureImage(std::make_shared<const Image>(LoadImage(file)));
  } catch (const LoadError& e) {
    host_.Warnings().Warn(e.what());
  }
}

}  // namespace kvr
