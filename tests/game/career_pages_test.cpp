// The career pages of the menu scene in the shipped game: the location lists, the location page,
// the track page, the save and load pages, the track's map on the board, and the career the game
// starts with. Each page is opened and answered as its items answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameflow/save_file.h"
#include "menu/menu_manager.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "scene/material.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Championships written as strings of won ("x") and not won (".") races: {"xx.", "x"}. Race n of
// a location is titled "Race n" ("Závod n"), except that race 1 runs on the shipped circuit.
void SetCareer(TFormKMain& form, const std::vector<std::string>& championships) {
  form.Career.Championships.clear();
  for (const std::string& races : championships) {
    form.Career.Championships.emplace_back();
    for (size_t i = 0; i < races.size(); ++i) {
      TRaceConditions race;
      race.Open = races[i] == 'x';
      const std::string n = std::to_string(i + 1);
      race.Track = i == 0 ? "Green Valley" : "Race " + n;
      race.TrackCz = "Závod " + n;
      race.TrackMenu = "Championship";
      race.Description = "About race " + n;
      race.DescriptionCz = "O závodě " + n;
      race.NumberOfLaps = static_cast<int32_t>(i + 2);
      form.Career.Championships.back().push_back(race);
    }
  }
  form.ChampionshipNamesEng = {"Hills", "Coast", "Desert"};
  form.ChampionshipNamesCze = {"Kopce", "Pobřeží", "Poušť"};
  form.ChampionshipNamesEng.resize(championships.size());
  form.ChampionshipNamesCze.resize(championships.size());
  form.Career.LastChamp = 0;
  form.Career.LastTrack = 0;
}

// The shipped game in its menu scene.
class CareerPages : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Start();
    game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
  }
  // Only that page open, as after a click on an item that opens it.
  void Open(const std::string& page) {
    TMenuManager& menus = game.Menus();
    menus.CloseAllMenus();
    const int index = menus.FindMenu(page);
    ASSERT_NE(index, -1) << page;
    menus.OpenMenu(index);
  }
  void Answer(const std::string& answer) { game.Form().DispatchAnswer(answer); }
  TFormKMain& Form() { return game.Form(); }

  test::PlayedGame game;
};

TEST_F(CareerPages, TheLocationPageOffersTheFirstRaceNotWonWithItsConditions) {
  SetCareer(Form(), {"xx.", "x"});
  TRaceConditions& third = Form().Career.Championships[0][2];
  third.PlaceToWin = 2;
  third.TimeToBeat = 90 / kSecondsPerDay;
  Form().Career.PlayerName = "JAN";
  Form().Career.Credits = 1060;
  Open("Location");
  Answer("Aloc1CH");
  EXPECT_EQ(Form().Career.LastChamp, 0);
  EXPECT_EQ(Form().Career.LastTrack, 2);
  EXPECT_EQ(game.Shown("Player:"), "Player: JAN");
  EXPECT_EQ(game.Shown("Credits:"), "Credits: 1060");
  EXPECT_EQ(game.Shown("Selected car:"), "Selected car: Mammut");
  EXPECT_EQ(game.Shown("Location:"), "Location: Hills");
  EXPECT_EQ(game.Shown("Next race:"), "Next race: Race 3");
  EXPECT_EQ(game.Shown("Description:"), "About race 3");
  EXPECT_EQ(game.Shown("Position:"), "Position:2.");
  EXPECT_EQ(game.Shown("Time:"), "Time:0:01:30");
  EXPECT_EQ(game.Shown("Tarvina:"), "Tarvina:no limit");
  EXPECT_EQ(game.Shown("Laps:"), "Laps: 4");
  EXPECT_EQ(game.Shown("Start"), "Start");
  EXPECT_TRUE(game.ShownSelectable("Start"));

  // No place or time condition, bottles to collect; in Czech.
  third.PlaceToWin = 0;
  third.TimeToBeat = 0;
  third.NitrosToCollect = 5;
  Answer("Aczech");
  Answer("ADispCH");
  EXPECT_EQ(game.Shown("Next race:"), "Další závod: Závod 3");
  EXPECT_EQ(game.Shown("Description:"), "O závodě 3");
  EXPECT_EQ(game.Shown("Position:"), "Umístění:bez limitu");
  EXPECT_EQ(game.Shown("Time:"), "Čas:bez limitu");
  EXPECT_EQ(game.Shown("Tarvina:"), "Tarvina:5");
  EXPECT_EQ(game.Shown("Location:"), "Lokalita: Kopce");
}

TEST_F(CareerPages, ALocationAllWonOrAFinalNotYetAllowedHidesTheStart) {
  struct Case {
    std::vector<std::string> championships;
    std::string answer, nextRace, description;
  };
  const std::vector<Case> cases = {
      {{"xxx", "x."}, "Aloc1CH", "Completed !", "Congratulations, you finished all races in this location."},
      // The final is next in its location, but a race of another location is not won.
      {{"x.x", "xx."}, "Aloc2CH", "Sorry,",
       "you have to complete all races in all other locations to be allowed to enter this race !!!"},
  };
  for (const Case& c : cases) {
    SetCareer(Form(), c.championships);
    Open("Location");
    Answer(c.answer);
    EXPECT_EQ(game.Shown("Next race:"), c.nextRace);
    EXPECT_EQ(game.Shown("Description:"), c.description);
    for (const char* key : {"Start", "Position:", "Time:", "Tarvina:", "Laps:", "Continue", "Race conditions"}) {
      EXPECT_EQ(game.Shown(key), " ") << key;
    }
    EXPECT_FALSE(game.ShownSelectable("Start"));
  }
  // Once the rest is won, the final is offered.
  SetCareer(Form(), {"xxx", "xx."});
  Answer("Aloc2CH");
  EXPECT_EQ(game.Shown("Next race:"), "Next race: Race 3");
  EXPECT_TRUE(game.ShownSelectable("Start"));
}

TEST_F(CareerPages, LocationListsNameTheLocationsOrCloseTheWonGame) {
  SetCareer(Form(), {"xx.", "x"});
  Open("Locations");
  Answer("ADchampionate");
  EXPECT_EQ(Form().GameKind, kModeChampionship);
  EXPECT_EQ(game.Shown("Loc1"), "Hills");
  EXPECT_EQ(game.Shown("Loc2"), "Coast");
  EXPECT_TRUE(game.ShownSelectable("Loc2"));
  EXPECT_EQ(game.Shown("Loc3"), " ");
  EXPECT_FALSE(game.ShownSelectable("Loc3"));

  // Every race won: only the closing words, and no location to choose.
  SetCareer(Form(), {"xxx", "x"});
  Answer("ADchampionate");
  EXPECT_EQ(game.Shown("Loc1"), "Congratulations !");
  EXPECT_EQ(game.Shown("Loc2"),
            "You completed all races in all locations. Game is finished. You can restart championship and play again.");
  EXPECT_EQ(game.Shown("Loc6"), "Thank you for playing the game.");
  EXPECT_EQ(game.Shown("Loc7"), "Vorkanest.");
  for (int k = 1; k <= 7; ++k) EXPECT_FALSE(game.ShownSelectable("Loc" + std::to_string(k))) << k;

  // Quick and ghost races still offer the locations of a won game.
  Open("RaceLocations");
  Answer("Aghostrace");
  EXPECT_EQ(Form().GameKind, kModeGhostRace);
  EXPECT_EQ(game.Shown("Loc1"), "Hills");
  Form().Engine->Config.Language = TLanguage::CZE;
  Answer("Aquickrace");
  EXPECT_EQ(Form().GameKind, kModeQuickRace);
  EXPECT_EQ(game.Shown("Loc2"), "Pobřeží");
}

TEST_F(CareerPages, TheTrackPageShowsWonRacesAndLetsLockedOnesBeSeenNotChosen) {
  SetCareer(Form(), {"xx.", "x"});
  Open("Track");
  Answer("Aquickrace");
  Form().Career.LastTrack = 2;
  Answer("Aloc1");
  // Race 3 is not won: the page goes back to race 2.
  EXPECT_EQ(Form().Career.LastTrack, 1);
  EXPECT_EQ(game.Shown("Track"), "Race 2 (2/3)");
  EXPECT_EQ(game.Shown("Description"), "About race 2");
  EXPECT_TRUE(game.ShownSelectable("Select"));
  EXPECT_TRUE(game.ShownSelectable("<<< Last"));
  EXPECT_TRUE(game.ShownSelectable("Next >>>"));

  Answer("Atracknext");
  EXPECT_EQ(game.Shown("Track"), "Race 3 (3/3)");
  EXPECT_EQ(game.Shown("Description"), "Locked !!! Win this race in championship mode to gain acces.");
  EXPECT_EQ(game.Shown("Select"), " ");
  EXPECT_FALSE(game.ShownSelectable("Select"));
  EXPECT_FALSE(game.ShownSelectable("Next >>>"));
  // On the last race "next" only fills the page again.
  Answer("Atracknext");
  EXPECT_EQ(Form().Career.LastTrack, 2);
  EXPECT_EQ(game.Shown("Track"), "Race 3 (3/3)");

  Answer("Atracklast");
  Answer("Atracklast");
  Answer("Atracklast");
  EXPECT_EQ(Form().Career.LastTrack, 0);
  EXPECT_EQ(game.Shown("Track"), "Green Valley (1/3)");
  EXPECT_FALSE(game.ShownSelectable("<<< Last"));
  Answer("Aczech");
  Answer("Atracklast");
  EXPECT_EQ(game.Shown("Track"), "Závod 1 (1/3)");
  EXPECT_EQ(game.Shown("Description"), "O závodě 1");

  // The race shown is the one started, as a quick race.
  Answer("Aselecttrack");
  ASSERT_NE(Form().Engine->Level, nullptr);
  EXPECT_EQ(Form().Engine->Level->TrackName, "Green Valley");
  EXPECT_EQ(Form().GameKind, kModeQuickRace);
}

TEST_F(CareerPages, TheBoardShowsTheSelectedRacesMapAndKeepsItWhenARaceHasNone) {
  // The showroom's board; the scene made by the content generator may not have one yet.
  TGLMaterial* board = Form().Engine->Level->MaterialLibrary->Add("ManiMenuMap.jpg");
  SetCareer(Form(), {"xx"});
  Open("Track");
  Answer("Aloc1");
  ASSERT_NE(board->TextureImage(), nullptr);
  const Image map = LoadImage(game.File("tracks/Green Valley.jpg"));
  EXPECT_EQ(board->TextureImage()->rgba, map.rgba);
  const auto shown = board->TextureImage();
  Answer("Atracknext");  // "Race 2" has no picture
  EXPECT_EQ(board->TextureImage(), shown);
}

TEST_F(CareerPages, SaveSlotsListTheSavesButTheStartingCareerAndScrollRound) {
  for (const char* name : {"b.kvr", "a.kvr", "c.kvr", "notes.txt", "d.kvr.bak"}) {
    TextFile::WriteLines(game.File(std::string("save/") + name), {"x"}, TextEncoding::Windows1250);
  }
  Open("Save");
  Answer("ADsave");
  EXPECT_EQ(Form().SaveList, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(game.Shown("slot1"), "a");
  EXPECT_EQ(game.Shown("slot3"), "c");
  EXPECT_TRUE(game.ShownSelectable("slot3"));
  EXPECT_EQ(game.Shown("slot4"), " ");
  EXPECT_FALSE(game.ShownSelectable("slot4"));
  // "More" moves the list on by one and back to the start past the last entry.
  for (const char* first : {"b", "c", "a"}) {
    Answer("Amoresave");
    EXPECT_EQ(game.Shown("slot1"), first);
  }

  // A slot puts its name in the line to save under; an empty slot today's date.
  Answer("Asaveslot2");
  EXPECT_TRUE(Form().TextInputActive);
  EXPECT_EQ(Form().InputText, "b");
  EXPECT_EQ(game.Shown("input"), "b");
  EXPECT_FALSE(game.ShownSelectable("input"));
  Answer("Asaveslot6");
  EXPECT_EQ(Form().InputText, "2026-01-01_");
  Answer("Anewsave");
  EXPECT_EQ(Form().InputText, "2026-01-01_");
  EXPECT_TRUE(game.ShownSelectable("input"));
  game.Tap('R');
  game.Tap('7');
  EXPECT_EQ(Form().InputText, "2026-01-01_R7");

  Answer("Anewsaveinput");
  EXPECT_FALSE(Form().TextInputActive);
  EXPECT_TRUE(FileSystem::IsFile(game.File("save/2026-01-01_R7.kvr")));
  EXPECT_EQ(game.LastSave(), "2026-01-01_R7");
  EXPECT_EQ(game.Shown("slot1"), "2026-01-01_R7");

  // Delete takes the typed name; a name without a file only refreshes the list.
  Form().InputText = "b";
  Answer("Adeletesave");
  EXPECT_FALSE(FileSystem::Exists(game.File("save/b.kvr")));
  EXPECT_EQ(Form().SaveList, (std::vector<std::string>{"2026-01-01_R7", "a", "c"}));
  Form().InputText = "nothing";
  Answer("Adeletesave");
  EXPECT_EQ(Form().SaveList.size(), 3u);

  // The typed name "start" saves over the starting career, which stays unlisted.
  Form().Career.Credits = 4321;
  Form().InputText = "start";
  Answer("Anewsaveinput");
  EXPECT_NE(TextFile::ReadText(game.File("save/start.kvr"), TextEncoding::Windows1250).find("CREDITS\r\n4321"),
            std::string::npos);
  EXPECT_EQ(Form().SaveList.size(), 3u);
}

TEST_F(CareerPages, AFailedSaveIsReportedAndTheLastSaveStaysTheLastGoodOne) {
  ASSERT_TRUE(Form().SaveCareer("first"));
  EXPECT_EQ(game.LastSave(), "first");
  // A folder where the save would go: the file cannot be put in its place.
  fs::create_directories(game.File("save/second.kvr/inside"));
  EXPECT_FALSE(Form().SaveCareer("second"));
  EXPECT_EQ(game.LastSave(), "first");
  EXPECT_NE(game.Errors().find("The game could not be saved: "), std::string::npos) << game.Errors();
  EXPECT_TRUE(fs::is_directory(game.File("save/second.kvr/inside")));
  // Saving again over a save replaces it whole, with nothing left beside it.
  const std::string before = test::TempDir::Read(game.File("save/first.kvr"));
  Form().Career.Credits += 10;
  ASSERT_TRUE(Form().SaveCareer("first"));
  EXPECT_NE(test::TempDir::Read(game.File("save/first.kvr")), before);
  for (const std::string& entry : FileSystem::ListFolder(game.File("save"))) {
    EXPECT_TRUE(entry == "first.kvr" || entry == "second.kvr" || entry == "start.kvr" || entry == "lastsave.ini")
        << entry;
  }
}

TEST_F(CareerPages, TypedNamesThatLeaveTheSaveFolderAreRefused) {
  ASSERT_TRUE(Form().SaveCareer("kept"));
  TextFile::WriteLines(game.File("replays/victim.kvr"), {"x"}, TextEncoding::Windows1250);
  Open("Save");
  Answer("ADsave");
  struct Case {
    std::string typed, answer, error;
  };
  const std::vector<Case> cases = {
      {"../outside", "Anewsaveinput", "save/../outside.kvr: the game is not saved: \"../outside\" holds a path separator"},
      {"..\\outside", "Anewsaveinput", "save/..\\outside.kvr: the game is not saved: \"..\\outside\" holds a path separator"},
      {"", "Anewsaveinput", "save/.kvr: the game is not saved: no name was typed"},
      {"../replays/victim", "Adeletesave",
       "save/../replays/victim.kvr: nothing is deleted: \"../replays/victim\" holds a path separator"},
  };
  for (const Case& c : cases) {
    Form().InputText = c.typed;
    Answer(c.answer);
    EXPECT_NE(game.Errors().find(c.error), std::string::npos) << c.error << "\n" << game.Errors();
  }
  EXPECT_FALSE(FileSystem::Exists(game.File("outside.kvr")));
  EXPECT_FALSE(FileSystem::Exists(game.File("save/.kvr")));
  EXPECT_TRUE(FileSystem::IsFile(game.File("replays/victim.kvr")));
  EXPECT_EQ(game.LastSave(), "kept");
}

TEST_F(CareerPages, LoadingAGameReportsABrokenSaveAndKeepsTheCareerAsItWas) {
  const TGameInfo start = Form().Career;
  ASSERT_FALSE(start.Championships.empty());
  // A good save with other credits, and a broken one.
  Form().Career.Credits = 4321;
  ASSERT_TRUE(Form().SaveCareer("good"));
  Form().Career.Credits = start.Credits;
  std::vector<std::string> lines = TextFile::ReadLines(game.File("save/good.kvr"), TextEncoding::Windows1250);
  ASSERT_EQ(lines[3], "CREDITS");
  lines[4] = "lots";
  TextFile::WriteLines(game.File("save/broken.kvr"), lines, TextEncoding::Windows1250);

  Open("Load");
  Answer("ADsave");
  ASSERT_EQ(Form().SaveList, (std::vector<std::string>{"broken", "good"}));
  Open("GameLoaded");
  Answer("Aloadslot1");
  EXPECT_EQ(game.Shown("Game loaded succesfully"), "Failed to load game !!!");
  EXPECT_NE(game.Errors().find("save/broken.kvr:5: CREDITS: \"lots\" is not a whole number"), std::string::npos)
      << game.Errors();
  EXPECT_EQ(Form().Career.Credits, start.Credits);
  EXPECT_EQ(Form().Career.Championships.size(), start.Championships.size());
  // An empty slot loads nothing.
  Answer("Aloadslot5");
  EXPECT_EQ(game.Shown("Game loaded succesfully"), "Failed to load game !!!");

  Answer("Aloadslot2");
  EXPECT_EQ(game.Shown("Game loaded succesfully"), "Game loaded succesfully");
  EXPECT_EQ(Form().Career.Credits, 4321);
  // Keeping the loaded game saves it as the automatic save and shows the scene again.
  Answer("AloadOK");
  EXPECT_EQ(game.LastSave(), "AutoSave");
  EXPECT_TRUE(FileSystem::IsFile(game.File("save/AutoSave.kvr")));
  EXPECT_EQ(Form().Engine->Level->TrackName, "MainMenu");

  // A new career from the starting save.
  Answer("Arestartchampionate");
  EXPECT_EQ(Form().Career.Credits, start.Credits);
  EXPECT_EQ(Form().Engine->Level->TrackName, "MainMenu");
}

TEST_F(CareerPages, TheReplayListShowsTheReplaysUnderItsOwnTitle) {
  for (const char* name : {"LastRace.rpl", "Replay_Green Valley.rpl", "notes.txt"}) {
    TextFile::WriteLines(game.File(std::string("replays/") + name), {"x"}, TextEncoding::Windows1250);
  }
  Open("Replays");
  Answer("ADloadreplay");
  EXPECT_FALSE(Form().SaveListShowsGames);
  EXPECT_EQ(Form().SaveList, (std::vector<std::string>{"LastRace", "Replay_Green Valley"}));
  EXPECT_EQ(game.Shown("Load game"), "Load replay");
  EXPECT_EQ(game.Shown("slot2"), "Replay_Green Valley");
}

// The career the game starts with, by what the save folder and the settings hold.
TEST(StartingCareer, TheLastSaveOrElseTheStartingCareerWithItsCheats) {
  struct Case {
    std::string name;
    std::vector<std::string> settings;
    std::string lastSave;     // written into save/lastsave.ini unless empty
    std::string saveCredits;  // a save "mine" with these credits ("lots": malformed) unless empty
    int credits;
    bool allOpen;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a new player", {}, "", "", 500, false, ""},
      {"cheat money", {"General/CHEAT_Money=5000"}, "", "", 5000, false, ""},
      {"cheat money, a save of one's own", {"General/CHEAT_Money=5000"}, "mine", "300", 300, false, ""},
      {"every race open", {"General/CHEAT_AllGo=1"}, "", "", 500, true, ""},
      {"the last save is gone", {}, "gone", "", 500, false, ""},
      {"the last save is broken", {}, "mine", "lots", 500, false,
       "save/mine.kvr:5: CREDITS: \"lots\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlayedGame game(c.settings);
    if (!c.saveCredits.empty()) {
      std::vector<std::string> lines = TextFile::ReadLines(game.File("save/start.kvr"), TextEncoding::Windows1250);
      ASSERT_EQ(lines[3], "CREDITS");
      lines[4] = c.saveCredits;
      TextFile::WriteLines(game.File("save/mine.kvr"), lines, TextEncoding::Windows1250);
    }
    if (!c.lastSave.empty()) game.WriteLastSave(c.lastSave);
    game.Start();
    const TGameInfo& career = game.Form().Career;
    EXPECT_EQ(career.Credits, c.credits);
    ASSERT_EQ(career.Championships.size(), 4u);
    bool allOpen = true;
    for (const auto& races : career.Championships) {
      for (const TRaceConditions& race : races) allOpen = allOpen && race.Open;
    }
    EXPECT_EQ(allOpen, c.allOpen);
    EXPECT_EQ(career.CarAvailable[0], 1);
    if (c.error.empty()) {
      EXPECT_EQ(game.Errors(), "");
    } else {
      EXPECT_NE(game.Errors().find(c.error), std::string::npos) << game.Errors();
    }
  }
}

}  // namespace
}  // namespace kvr
