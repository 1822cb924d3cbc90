// The results page of a finished race: the ranking, the player's place, the verdict on the race's
// conditions and the prize; accepting it; saving the race's replay under a typed name.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/file_names.h"
#include "gameflow/prize_rules.h"
#include "gameflow/screen_texts.h"
#include "menu/menu_manager.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/numbers.h"
#include "shell/main_form.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr int kResultPlaces = kRacerSlots;  // the results page has a line per slot

}  // namespace

// Fills the results page from the engine's final times, then has JudgeRace decide the verdict and
// leaves the prize in PendingPrize for AcceptRaceResult. ResultsShown is set at the end, so while
// it stays true further calls change neither the page nor the prize.
void TFormKMain::ShowRaceResults() {
  if (ResultsShown || !Engine || Engine->Level == nullptr) return;
  const TLevel& level = *Engine->Level;
  const TScreenTexts& texts = TextsFor(Engine->Config.Language);
  MenuManager->CloseAllMenus();
  MenuManager->OpenMenu(MenuManager->FindMenu("RaceFinished"));

  const int count = Engine->RacerCount();
  const TRacer* player = level.Racer(level.PlayerIndex);
  // The player's time falls back to 0 when the index lies outside the result slots.
  const double playerTime =
      level.PlayerIndex >= 0 && level.PlayerIndex < kResultPlaces ? Engine->FinalTimes[static_cast<size_t>(level.PlayerIndex)] : 0;
  const int pickups = player != nullptr ? player->NitroPickups : 0;
  MenuManager->SetItemText("Time:", texts.ResultTime + FormatRaceTime(playerTime), false);
  MenuManager->SetItemText("Nitro bottles:", texts.Bottles + std::to_string(pickups), false);

  // The ranking goes by racer, not by name: two drivers may share a name.
  std::vector<double> times;
  for (int i = 0; i < count && i < kResultPlaces; ++i) times.push_back(Engine->FinalTimes[static_cast<size_t>(i)]);
  const std::vector<int> places = PlacesByTime(times);
  std::vector<int> byPlace(times.size());
  // Turns "place of each racer" into "racer at each place". Times of 62, 58 and 60 give places 3,
  // 1, 2, and byPlace becomes 1, 2, 0. This relies on PlacesByTime giving each racer a different
  // place from 1 to the number of times.
  for (size_t i = 0; i < places.size(); ++i) byPlace[static_cast<size_t>(places[i] - 1)] = static_cast<int>(i);
  int playerPlace = 0, secondPlace = 0;
  // Runs over every line of the page, not just the racers present, so that lines without a racer
  // are blanked rather than left with older text.
  for (int r = 1; r <= kResultPlaces; ++r) {
    const std::string key = std::to_string(r);
    if (r > static_cast<int>(byPlace.size())) {
      MenuManager->SetItemText(key + ".", " ", false);
      MenuManager->SetItemText(key + "name", " ", false);
      MenuManager->SetItemText(key + "time", " ", false);
      continue;
    }
    const int racer = byPlace[static_cast<size_t>(r - 1)];
    const double time = times[static_cast<size_t>(racer)];
    MenuManager->SetItemText(key + ".", key + ".", false);
    std::string name = level.Racer(racer)->Setup.DriverName;
    // Two players share a name: each is marked.
    if (level.TwoPlayers() && racer == level.PlayerIndex) name += std::string(" (") + texts.FirstPlayer + ")";
    if (level.TwoPlayers() && racer == level.SecondPlayerIndex) name += std::string(" (") + texts.SecondPlayer + ")";
    MenuManager->SetItemText(key + "name", name, false);
    // Times are day fractions, so the margin of 1 is a whole day: anything that close to
    // kNoFinalTime, or above it, reads as not finished.
    MenuManager->SetItemText(key + "time", time >= kNoFinalTime - 1 ? texts.DidNotFinish : FormatRaceTime(time), false);
    if (racer == level.PlayerIndex) {
      MenuManager->SetItemText("You placed:", texts.YouPlaced + key + texts.PlaceEnd, false);
      playerPlace = r;
    }
    if (racer == level.SecondPlayerIndex) secondPlace = r;
  }
  // With two players this replaces the "You placed:" text written in the loop, which names the
  // first player's place alone. It has to come after the loop, when both places are known.
  if (level.TwoPlayers()) {
    const auto placed = [&](const char* who, int place) {
      // The inner parentheses build a std::string first, since two plain character pointers cannot
      // be added.
      return who + (": " + std::to_string(place)) + texts.PlaceEnd;
    };
    MenuManager->SetItemText("You placed:", placed(texts.FirstPlayer, playerPlace) + "  " +
                                                placed(texts.SecondPlayer, secondPlace), false);
  }

  // The verdict and the prize.
  const TRaceConditions* race = CareerRaceBehind();
  // Stands in when there is no career race behind this one, so the reference below is always bound
  // to a live object.
  const TRaceConditions none;
  const TRaceConditions& conditions = race != nullptr ? *race : none;
  // The outcome is filled by position: place, racer count, bottles, time. Only the first player is
  // judged, also in a race for two.
  const TRaceVerdict verdict = JudgeRace(conditions, {playerPlace, count, pickups, playerTime});
  const bool qualified = verdict.Qualified();
  // A race can fail on several conditions at once, so the reasons are appended one after another,
  // in the order place, bottles, time.
  std::string reason;
  if (verdict.FailedPlace) {
    reason = texts.FailedPlace + std::to_string(conditions.PlaceToWin) + texts.FailedPlaceEnd;
  }
  if (verdict.FailedBottles) {
    reason += texts.FailedBottles + std::to_string(conditions.NitrosToCollect) + texts.FailedBottlesEnd;
  }
  if (verdict.FailedTime) reason += texts.FailedTime + FormatRaceTime(conditions.TimeToBeat) + texts.FailedTimeEnd;
  PendingPrize = verdict.Prize;
  if (PlayerTrackRace) {
    // A race on the player's own track is for the fun of it: no verdict, nothing paid.
    PendingPrize = 0;
    for (const char* key : {"Qualified", "Accept", "Prize money:"}) MenuManager->SetItemText(key, " ", false);
  } else if (qualified) {
    MenuManager->SetItemText("Qualified", texts.Qualified, false);
    // The one item of this page written with true as its last argument; the other outcomes blank
    // it and pass false.
    MenuManager->SetItemText("Accept", texts.Accept, true);
    MenuManager->SetItemText("Prize money:", texts.PrizeMoney + std::to_string(PendingPrize), false);
  } else {
    MenuManager->SetItemText("Qualified", texts.NotQualified + reason, false);
    MenuManager->SetItemText("Accept", " ", false);
    MenuManager->SetItemText("Prize money:", " ", false);
  }
  ResultsShown = true;
}

// Pays the prize that ShowRaceResults left pending and opens the career entry at LastChamp and
// LastTrack. The verdict is not checked again here, so the call belongs to a page that offered
// Accept.
void TFormKMain::AcceptRaceResult() {
  if (PlayerTrackRace) return;
  Career.Credits += PendingPrize;
  // The indices are checked against the career's lists before use; when either is out of range no
  // entry is opened, but the credits added above remain.
  if (Career.LastChamp >= 0 && Career.LastChamp < static_cast<int>(Career.Championships.size())) {
    auto& races = Career.Championships[static_cast<size_t>(Career.LastChamp)];
    if (Career.LastTrack >= 0 && Career.LastTrack < static_cast<int>(races.size())) {
      races[static_cast<size_t>(Career.LastTrack)].Open = true;
    }
  }
}

// Saves the current level's replay under the name in InputText, so typing "lap" writes
// replays/lap.rpl. A level must be loaded when this is called.
void TFormKMain::SaveTypedReplay() {
  // The typed name is one file of the replay folder.
  const std::string file = InputText + ".rpl";
  // The check comes before anything is written. A returned value is the reason for refusing the
  // name; it is reported to the player and the method ends without saving.
  if (const auto why = WhyNotATypedFileName(GamePath("replays"), InputText, ".rpl")) {
    errors_.ReportError("KVR", "replays/" + file + ": the replay is not saved: " + *why);
    return;
  }
  Engine->Level->SaveReplay(GamePath("replays/" + InputText + ".rpl"));
}

}  // namespace kvr
