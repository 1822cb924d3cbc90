// The championship's order: the race a location offers next, the races a quick race may take, and
// the final that waits for every other race of the game.
#include "gameflow/championship_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvr {
namespace {

// Championships written as strings of won ("x") and not won (".") races: {"xx.", "x"}.
TGameInfo Career(const std::vector<std::string>& championships, int champ = 0, int track = 0) {
  TGameInfo career;
  for (const std::string& races : championships) {
    career.Championships.emplace_back();
    for (char won : races) {
      TRaceConditions race;
      race.Open = won == 'x';
      career.Championships.back().push_back(race);
    }
  }
  career.LastChamp = champ;
  career.LastTrack = track;
  return career;
}

TEST(ChampionshipRules, AllRacesWonOnlyWhenEveryRaceIsOpen) {
  EXPECT_TRUE(AllRacesWon(Career({})));
  EXPECT_TRUE(AllRacesWon(Career({"xx", "xxx"})));
  EXPECT_FALSE(AllRacesWon(Career({"xx", "x.x"})));
}

TEST(ChampionshipRules, TheFinalIsAllowedOnlyWhenEveryOtherRaceIsWon) {
  struct Case {
    std::vector<std::string> championships;
    int champ, track;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{"xxx", "xx."}, 1, 2, true},   // the final, everything before it won
      {{"x.x", "xx."}, 1, 2, false},  // a race of another location not won
      {{"xxx", ".x."}, 1, 2, false},  // an earlier race of the last location not won
      {{"x.x", "xx."}, 1, 1, true},   // not the final
      {{"x.x", "xx."}, 0, 2, true},   // the last race of another location
      {{"x.x", "xxx"}, 1, 3, true},   // the last location all won: no race selected
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocationAllowed(Career(c.championships, c.champ, c.track)), c.allowed)
        << c.championships[0] << " " << c.championships[1] << " at " << c.champ << "/" << c.track;
  }
}

TEST(ChampionshipRules, TheLocationOffersItsFirstRaceNotWon) {
  struct Case {
    std::string races;
    int from, to;
  };
  for (const Case& c : std::vector<Case>{{"xx.", 0, 2}, {"xx.", 7, 2}, {"...", 2, 0}, {"x.x", 0, 1}, {"xxx", 1, 3}}) {
    TGameInfo career = Career({c.races}, 0, c.from);
    MoveToRaceToPlay(career);
    EXPECT_EQ(career.LastTrack, c.to) << c.races << " from " << c.from;
  }
}

TEST(ChampionshipRules, TheTrackPageStepsBackToAWonRace) {
  struct Case {
    std::string races;
    int from, to;
  };
  for (const Case& c : std::vector<Case>{
           {"xx.", 2, 1},   // race 3 not won yet: back to race 2
           {"xx.", 9, 1},   // beyond the last race: from the last one
           {"x.x", 2, 2},   // a won race stays
           {"...", 2, 0},   // nothing won: the first race, as it is
           {"xx.", -3, 0},  // below the first race
       }) {
    TGameInfo career = Career({c.races}, 0, c.from);
    MoveToSelectableRace(career);
    EXPECT_EQ(career.LastTrack, c.to) << c.races << " from " << c.from;
  }
}

TEST(ChampionshipRules, ALocationTheCareerDoesNotHaveHasNoRaces) {
  TGameInfo career = Career({"xx"}, 4, 1);
  EXPECT_EQ(RaceCount(career), 0);
  MoveToRaceToPlay(career);
  MoveToSelectableRace(career);
  EXPECT_EQ(career.LastTrack, 1);
}

}  // namespace
}  // namespace kvr
