// Names that would lead out of the game's folders, as a player and the game's own files hand them
// over: saves and replays that are links to a file beside the game, a last save, a save's race,
// a typed replay name, a flag, a track's picture and a ghost file. Each is refused with the name
// and the reason, the file outside is never read over, written or deleted, and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "scene/material.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "beside the game, not one of its files";
constexpr const char* kLeaves = "is a link that leads outside its folder";

// The line after the first line equal to key.
std::string ValueAfter(const std::vector<std::string>& lines, const std::string& key) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == key) return lines[i + 1];
  }
  ADD_FAILURE() << key << " is not in the save";
  return "";
}

// The lines of a save, with the value after the first line equal to key replaced.
std::vector<std::string> WithValue(std::vector<std::string> lines, const std::string& key, const std::string& value) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == key) {
      lines[i + 1] = value;
      return lines;
    }
  }
  ADD_FAILURE() << key << " is not in the save";
  return lines;
}

// The shipped game in its menu scene, with a file beside its folders and links to it from
// inside them, made before the game starts (the flag list is read at the start).
class NamesOutside : public ::testing::Test {
 protected:
  NamesOutside() {
    secret_.Write("secret", kSecret);
    for (const char* link : {"save/leak.kvr", "replays/leak.rpl", "replays/LASTRACE.rpl", "tracks/Leak.xml",
                             "tracks/Leak.jpg", "flags/zz_leak.bmp", "replays/Green ValleyBestGhost.rpl"}) {
      fs::create_symlink(secret_.File("secret"), game.File(link));
    }
  }
  void SetUp() override {
    game.Start();
    ToMainMenu();
  }
  void ToMainMenu() {
    game.Form().SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
    ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
  }
  void Open(const std::string& page) {
    game.Menus().CloseAllMenus();
    game.Menus().OpenMenu(game.Menus().FindMenu(page));
  }
  void Answer(const std::string& answer) { game.Form().DispatchAnswer(answer); }
  TFormKMain& Form() { return game.Form(); }
  // The errors reported since the last call.
  std::string NewErrors() {
    const std::string all = game.Errors();
    const std::string fresh = all.substr(seenErrors_);
    seenErrors_ = all.size();
    return fresh;
  }
  void ExpectSecretUntouched() {
    EXPECT_EQ(test::TempDir::Read(secret_.File("secret")), kSecret);
    EXPECT_TRUE(fs::is_symlink(game.File("save/leak.kvr")));
  }

  test::TempDir secret_;
  test::PlayedGame game;
  size_t seenErrors_ = 0;
};

TEST_F(NamesOutside, ASaveLinkedOutOfTheSaveFolderIsNeitherWrittenNorDeletedNorLoaded) {
  ASSERT_TRUE(Form().SaveCareer("kept"));
  Form().Career.Credits = 777;
  Open("Save");
  Answer("ADsave");
  ASSERT_EQ(Form().SaveList, (std::vector<std::string>{"kept", "leak"}));
  const std::string why = "\"leak.kvr\" " + std::string(kLeaves);
  const struct {
    const char* answer;
    std::string error;
  } cases[] = {
      {"Anewsaveinput", "save/leak.kvr: the game is not saved: " + why},
      {"Adeletesave", "save/leak.kvr: nothing is deleted: " + why},
  };
  for (const auto& c : cases) {
    Answer("Asaveslot2");  // the listed link becomes the typed name
    ASSERT_EQ(Form().InputText, "leak");
    Answer(c.answer);
    EXPECT_NE(NewErrors().find(c.error), std::string::npos) << c.answer << ": " << game.Errors();
  }
  Open("GameLoaded");
  Answer("Aloadslot2");
  EXPECT_NE(NewErrors().find("save/leak.kvr: the game is not loaded: " + why), std::string::npos) << game.Errors();
  std::string shown;
  ASSERT_TRUE(game.ShownText("Game loaded succesfully", shown));
  EXPECT_EQ(shown, "Failed to load game !!!");
  EXPECT_EQ(Form().Career.Credits, 777) << "the career stays as it was";
  EXPECT_EQ(game.LastSave(), "kept");
  ExpectSecretUntouched();
}

TEST_F(NamesOutside, ALastSaveOutsideTheSaveFolderIsReportedAndTheStartingCareerLoads) {
  const std::vector<std::string> start = TextFile::ReadLines(game.File("save/start.kvr"), TextEncoding::Windows1250);
  const struct {
    const char* lastSave;
    std::string why;
  } cases[] = {
      {"../secret", "\"../secret\" holds a path separator"},
      {"/secret", "\"/secret\" holds a path separator"},
      {"leak", "\"leak.kvr\" " + std::string(kLeaves)},
  };
  for (const auto& c : cases) {
    game.WriteLastSave(c.lastSave);
    test::PlayedGame again({}, game.Folder());
    // The copy of the game took the link's target; the link goes back in its place.
    fs::remove(again.File("save/leak.kvr"));
    fs::create_symlink(secret_.File("secret"), again.File("save/leak.kvr"));
    again.Start();
    EXPECT_NE(again.Errors().find("save/" + std::string(c.lastSave) + ".kvr: the game is not loaded: " + c.why),
              std::string::npos)
        << again.Errors();
    EXPECT_EQ(std::to_string(again.Form().Career.Credits), ValueAfter(start, "CREDITS")) << c.lastSave;
    EXPECT_FALSE(again.Form().Career.Championships.empty()) << "the starting career, not an empty one";
  }
  ExpectSecretUntouched();
}

TEST_F(NamesOutside, ASavesRaceNamingFilesOutsideTheTracksFolderIsRefused) {
  ASSERT_TRUE(Form().SaveCareer("base"));
  const auto base = TextFile::ReadLines(game.File("save/base.kvr"), TextEncoding::Windows1250);
  // A save whose race names a menu set that is a link: the race does not start.
  TextFile::WriteLines(game.File("save/menu.kvr"), WithValue(base, "TRACK_MENU", "Leak"), TextEncoding::Windows1250);
  ASSERT_TRUE(Form().LoadCareer("menu"));
  Form().Career.LastChamp = 0;
  Form().Career.LastTrack = 0;
  Answer("Achampionatecontinue");
  EXPECT_NE(NewErrors().find(game.File("tracks") + ": \"Leak.xml\" " + kLeaves), std::string::npos) << game.Errors();
  EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu") << "the main menu follows";

  // A save whose race names a track above the tracks folder does not load, at the line.
  auto climbing = WithValue(base, "TRACK", "../secret");
  TextFile::WriteLines(game.File("save/track.kvr"), climbing, TextEncoding::Windows1250);
  size_t line = 0;
  while (climbing[line] != "../secret") ++line;
  EXPECT_FALSE(Form().LoadCareer("track"));
  EXPECT_NE(NewErrors().find("save/track.kvr:" + std::to_string(line + 1) +
                             ": RACE: TRACK: \"../secret\" holds a path separator"),
            std::string::npos)
      << game.Errors();
  ExpectSecretUntouched();
}

TEST_F(NamesOutside, ReplaysLinkedOutOfTheReplaysFolderAreNotPlayed) {
  const struct {
    const char* what;
    std::vector<std::string> answers;
    std::string error;
  } cases[] = {
      // Listed as "Green ValleyBestGhost", "LASTRACE", "leak".
      {"a listed replay", {"ADloadreplay", "Aloadslot3"}, "\"leak.rpl\" " + std::string(kLeaves)},
      // The last race is found without regard to case, and the file found is the one checked.
      {"the last race", {"Areplay"}, "\"LASTRACE.rpl\" " + std::string(kLeaves)},
  };
  for (const auto& c : cases) {
    Open("Load");
    for (const std::string& answer : c.answers) Answer(answer);
    EXPECT_NE(NewErrors().find(game.File("replays") + ": " + c.error), std::string::npos) << c.what << ": "
                                                                                         << game.Errors();
    EXPECT_EQ(game.Engine().Level->TrackName, "MainMenu") << c.what;
    EXPECT_FALSE(game.Engine().PlaybackRunning) << c.what;
  }
  ExpectSecretUntouched();
}

TEST_F(NamesOutside, TypedReplayNamesStayInTheReplaysFolder) {
  Form().SwitchGameMode("QuickRace", "Green Valley", kModeQuickRace, "");
  ASSERT_EQ(game.Engine().Level->TrackName, "Green Valley");
  const struct {
    const char* typed;
    std::string error;
  } cases[] = {
      {"../secret", "replays/../secret.rpl: the replay is not saved: \"../secret\" holds a path separator"},
      {"leak", "replays/leak.rpl: the replay is not saved: \"leak.rpl\" " + std::string(kLeaves)},
      {"", "replays/.rpl: the replay is not saved: no name was typed"},
  };
  for (const auto& c : cases) {
    Answer("Asavereplay");
    Form().InputText = c.typed;
    Answer("Asavereplayfile");
    EXPECT_NE(NewErrors().find(c.error), std::string::npos) << c.typed << ": " << game.Errors();
  }
  Answer("Asavereplay");
  Form().InputText = "MINE";
  Answer("Asavereplayfile");
  EXPECT_TRUE(FileSystem::IsFile(game.File("replays/MINE.rpl"))) << "a bare name is written";
  EXPECT_EQ(NewErrors(), "");
  ExpectSecretUntouched();
}

TEST_F(NamesOutside, PicturesAndGhostsLinkedOutOfTheirFoldersAreLeftOutWithAWarning) {
  const std::vector<std::string>& warnings = game.Warnings().Messages();
  // The flag list ends with the link; the garage steps onto it and keeps the flag it showed.
  ASSERT_EQ(Form().FlagNames.back(), "zz_leak.bmp");
  TCarSetup& car = Form().Career.Cars[0];
  car.Flag = Form().FlagNames[Form().FlagNames.size() - 2];
  Open("Upgrade");
  Answer("ADupgrade");
  const TRacer* parked = game.Engine().Level->Racer(0);
  ASSERT_NE(parked, nullptr);
  const std::string flagBefore = parked->FlagMesh->Material.TextureFile();
  Answer("Aflag");
  ASSERT_EQ(car.Flag, "zz_leak.bmp");
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), game.File("flags/zz_leak.bmp") + ": the flag \"zz_leak.bmp\" " + kLeaves);
  EXPECT_EQ(parked->FlagMesh->Material.TextureFile(), flagBefore);

  // A race named after a linked picture: the board keeps the picture it shows.
  Form().Career.Championships.at(0).at(0).Track = "Leak";
  Form().Career.LastChamp = 0;
  Form().Career.LastTrack = 0;
  const TGLMaterial* board = game.Engine().Level->MaterialLibrary->Find("ManiMenuMap.jpg");
  ASSERT_NE(board, nullptr);
  const auto shownBefore = board->TextureImage();
  Form().ShowTrackPicture();
  EXPECT_EQ(warnings.back(), game.File("tracks/Leak.jpg") + ": the track's picture \"Leak.jpg\" " + kLeaves);
  EXPECT_EQ(board->TextureImage(), shownBefore);

  // A ghost race whose best-lap file is a link races against a ghost standing still.
  Form().SwitchGameMode("QuickRace", "Green Valley", kModeGhostRace, "");
  ASSERT_EQ(game.Engine().Level->TrackName, "Green Valley");
  const std::string ghost = game.File("replays/Green ValleyBestGhost.rpl");
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), ghost + ": the ghost file \"Green ValleyBestGhost.rpl\" " + kLeaves),
            warnings.end());
  EXPECT_EQ(game.Engine().Level->BestLapTime, 0);
  ExpectSecretUntouched();
}

}  // namespace
}  // namespace kvr
