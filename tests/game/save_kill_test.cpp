// Saving survives a kill. A child process of the game saves a large career again and again under
// two names, and is killed at a random moment; then every save in the folder is one whole save
// that some write completed, save/lastsave.ini names one that loads, and a half-written file is
// never listed or loaded as a save. The temporaries the kills left go at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gameflow/save_file.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "shell/main_form.h"
#include "support/played_game.h"

namespace kvr {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 100;
constexpr uint32_t kSeed = 2006;  // the kill moments repeat from run to run
// The shipped championships repeated this often: a save of a few hundred kilobytes, so that a
// kill lands inside a write often.
constexpr int kCopies = 60;
// Each child writes credits child * kChildCredits + n for its n-th save, odd n as "First" and
// even n as "Second": the credits in a file tell which write made it.
constexpr int32_t kChildCredits = 1'000'000;
const std::vector<std::string> kSaveNames = {"First", "Second"};

size_t RaceCount(const TGameInfo& career) {
  size_t races = 0;
  for (const auto& championship : career.Championships) races += championship.size();
  return races;
}

// The entries of the save folder that are not saves the game lists: temporaries of writes.
std::vector<std::string> Leftovers(const test::PlayedGame& game) {
  std::vector<std::string> left;
  for (const std::string& entry : FileSystem::ListFolder(game.File("save"))) {
    if (entry.front() == '.') left.push_back(entry);
  }
  return left;
}

// Saves the career under the two names in turn until killed; never returns.
[[noreturn]] void SaveUntilKilled(TFormKMain& form, int child) {
  for (int32_t n = 1;; ++n) {
    form.Career.Credits = child * kChildCredits + n;
    if (!form.SaveCareer(kSaveNames[static_cast<size_t>(1 - n % 2)])) _exit(1);
  }
}

TEST(SaveKill, AKillAtAnyMomentOfASaveLeavesWholeSavesAndALastSaveThatLoads) {
  test::PlayedGame game;
  game.Start();
  TFormKMain& form = game.Form();
  TCareerRecord big{form.Career, {}, {}};
  big.Career.Championships.clear();
  for (int copy = 0; copy < kCopies; ++copy) {
    for (size_t c = 0; c < form.Career.Championships.size(); ++c) {
      big.Career.Championships.push_back(form.Career.Championships[c]);
      big.ChampionshipNamesEng.push_back(form.ChampionshipNamesEng[c] + " " + std::to_string(copy));
      big.ChampionshipNamesCze.push_back(form.ChampionshipNamesCze[c] + " " + std::to_string(copy));
    }
  }
  const auto useBigCareer = [&](int32_t credits) {
    form.Career = big.Career;
    form.Career.Credits = credits;
    form.ChampionshipNamesEng = big.ChampionshipNamesEng;
    form.ChampionshipNamesCze = big.ChampionshipNamesCze;
  };
  // The lines of the whole save a write with these credits makes.
  const auto wholeSave = [&](int32_t credits) {
    TCareerRecord record = big;
    record.Career.Credits = credits;
    return CareerSaveLines(record, form.CarNames);
  };

  useBigCareer(0);
  ASSERT_TRUE(form.SaveCareer("Second"));
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(form.SaveCareer("First"));
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const size_t bytes = FileSystem::ReadFile(game.File("save/First.kvr")).size();

  std::mt19937 random(kSeed);
  // Anywhere from before the first write to the middle of the fourth.
  std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(1, 3 * saveTime.count() + saveTime.count() / 2));
  int killsInsideAWrite = 0;
  int killsBeforeAnyWrite = 0;
  int32_t lastCredits = 0;
  for (int child = 1; child <= kKills; ++child) {
    SCOPED_TRACE("kill " + std::to_string(child));
    const std::string lastSaveBefore = game.LastSave();
    const size_t leftBefore = Leftovers(game).size();
    useBigCareer(0);
    const pid_t pid = fork();
    if (pid == 0) SaveUntilKilled(form, child);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped saving on its own";

    // The game lists exactly the two saves; whatever a kill left beside them is not one.
    form.ListSaves();
    ASSERT_EQ(form.SaveList, kSaveNames);
    if (Leftovers(game).size() > leftBefore) ++killsInsideAWrite;
    // Each save is a whole one: the lines of a write that was completed, by this child or before.
    bool touched = false;
    for (size_t s = 0; s < kSaveNames.size(); ++s) {
      const std::vector<std::string> lines =
          TextFile::ReadLines(game.File("save/" + kSaveNames[s] + ".kvr"), TextEncoding::Windows1250);
      ASSERT_GE(lines.size(), 5u);
      ASSERT_EQ(lines[3], "CREDITS");
      const int32_t credits = std::stoi(lines[4]);
      if (credits / kChildCredits == child) {
        touched = true;
        EXPECT_EQ(credits % 2, s == 0 ? 1 : 0) << kSaveNames[s] << " holds the other name's write";
      } else {
        EXPECT_LT(credits / kChildCredits, child);
      }
      EXPECT_TRUE(lines == wholeSave(credits)) << kSaveNames[s] << ": not the whole save of credits " << credits;
    }
    if (!touched) ++killsBeforeAnyWrite;
    // The last save is one of the two and loads as the game loads it at its start.
    const std::string lastSave = game.LastSave();
    ASSERT_TRUE(lastSave == "First" || lastSave == "Second") << lastSave;
    if (!touched) {
      EXPECT_EQ(lastSave, lastSaveBefore);
    }
    form.Career = NewCareer(form.CarNames);
    ASSERT_TRUE(form.LoadCareer(""));
    EXPECT_EQ(RaceCount(form.Career), RaceCount(big.Career));
    lastCredits = form.Career.Credits;
  }
  EXPECT_EQ(game.Errors(), "");
  std::cout << kKills << " kills of a save of " << bytes << " bytes taking " << saveTime.count() << " us: "
            << killsInsideAWrite << " inside a write (a temporary left), " << killsBeforeAnyWrite
            << " before the child's first save was complete\n";

  // The next start takes the last save and clears what the kills left.
  test::PlayedGame again({}, game.Folder());
  again.Start();
  EXPECT_EQ(again.Form().Career.Credits, lastCredits);
  EXPECT_EQ(Leftovers(again), std::vector<std::string>{});
  EXPECT_EQ(again.Errors(), "");
}

}  // namespace
}  // namespace kvr
