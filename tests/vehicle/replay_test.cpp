// Recording, replay files, playback and the ghost race, on the fixture straight with a manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

#include "platform/text_file.h"
#include "support/memory_limit.h"
#include "support/race_fixture.h"
#include "support/temp_dir.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/replay_file.h"

namespace kvr {
namespace {

TEST(Replay, EveryFifthSampleCarriesThePosition) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraightWithPath(4);
  f.AddCar(kControlComputer, 0);
  f.Engine->StartRace(3, 0, 0);
  ASSERT_TRUE(f.Engine->RecordingRace);
  // The run is fifteen intervals of 50 ms plus 10 ms to spare, so that the fifteenth sample does
  // not hang on how the frame times round.
  f.Run(0.05 * 15 + 0.01);
  const auto& samples = level.SampleLists[0];
  ASSERT_GE(samples.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    // Counting from 0, the position comes at the end of a group of five: samples 4, 9 and 14 have
    // it, samples 0 to 3 do not.
    EXPECT_EQ(samples[i].HasPosition, i % 5 == 4) << "sample " << i;
  }
  // The flag alone would pass with a position that was never filled in, so the value is looked at
  // too.
  EXPECT_NE(samples[4].Position, glm::vec3(0));
}

// Formats a replay to lines, parses them back, then breaks one line at a time and expects the
// exact message. Everything stays in memory, so the text encoding of a file on disk plays no part
// here.
TEST(Replay, FileRoundTripsAndRejectsWhatDoesNotFit) {
  ReplayFile r;
  r.TrackName = "Green Valley";
  r.PlayerIndex = 0;
  ReplayCar car;
  car.Index = 0;
  car.Setup.CarName = "Rex";
  car.Setup.DriverName = "Jiří";
  car.Setup.UpgradeTyres = 1.033f;
  car.Setup.NitroBottles = 2;
  ReplaySample s;
  s.Accelerate = true;
  car.Samples.push_back(s);
  // The same sample is changed and pushed again, so the second one still accelerates and also has
  // a position and a speed. The two pushes cover both the short and the long form of a sample.
  s.HasPosition = true;
  s.Position = glm::vec3(1.5f, 2, 3);
  s.Speed = -0.1f;
  car.Samples.push_back(s);
  r.Cars.push_back(car);
  // The expected places below follow from the layout: five header lines, then the car's marker,
  // index, three names, nine numbers, two more numbers and the sample count. The count is thus
  // lines[21], and the first sample starts at lines[22].
  const auto lines = FormatReplay(r);
  EXPECT_EQ(lines[0], "REPLAY_FILE");
  EXPECT_EQ(lines[5], "CAR_PRESENT_ID");
  EXPECT_EQ(lines[16], "1.03299999237061") << "a single written with 15 significant digits";
  EXPECT_EQ(lines[22], "S");
  // True is written as -1 and false as 0. This is the accelerate key, the first value after the
  // sample's "S".
  EXPECT_EQ(lines[23], "-1");
  EXPECT_EQ(lines[24], "0");
  const ReplayFile back = ParseReplay(lines, "r.rpl");
  ASSERT_EQ(back.Cars.size(), 1u);
  EXPECT_EQ(back.Cars[0].Setup.DriverName, "Jiří");
  // DeclaredCount was not set on the car above, so the 2 comes from the count written for its two
  // samples.
  EXPECT_EQ(back.Cars[0].DeclaredCount, 2);
  EXPECT_FLOAT_EQ(back.Cars[0].Setup.UpgradeTyres, 1.033f);
  EXPECT_EQ(back.Cars[0].Samples[1].Position, glm::vec3(1.5f, 2, 3));
  EXPECT_FLOAT_EQ(back.Cars[0].Samples[1].Speed, -0.1f);

  struct Case {
    int line;
    std::string value, reason;
  };
  // The limits are tried just past their ends where that is telling. Five samples need at least 5
  // * 7 = 35 lines and 32 are left, so 5 is refused, where four would need 28. The value of 5001
  // characters shows that a message quotes no more than the first 200 of them.
  const Case cases[] = {{3, "70000", "r.rpl:3: the recording interval 70000 is outside 0..65535"},
                        {3, "fifty", "r.rpl:3: the recording interval \"fifty\" is not a whole number"},
                        {3, std::string(5000, '5') + "x",
                         "r.rpl:3: the recording interval \"" + std::string(200, '5') +
                             "...\" is not a whole number"},
                        {5, "6", "r.rpl:5: the player's index 6 is outside -1..5"},
                        {7, "6", "r.rpl:7: the racer index 6 is outside 0..5"},
                        {20, "300", "r.rpl:20: the bottle count 300 is outside 0..255"},
                        // A count the rest of the file cannot hold is refused before a player
                        // makes room for it.
                        {22, "100000000",
                         "r.rpl:22: the sample count 100000000 does not fit in the 32 lines after "
                         "it (a sample takes 7 or more)"},
                        {22, "5",
                         "r.rpl:22: the sample count 5 does not fit in the 32 lines after it (a "
                         "sample takes 7 or more)"}};
  for (const Case& k : cases) {
    // A fresh copy for each case keeps the earlier damage out, so the reported fault is the one
    // just made.
    auto broken = lines;
    broken[static_cast<size_t>(k.line - 1)] = k.value;
    try {
      ParseReplay(broken, "r.rpl");
      // FAIL leaves the whole test, so the cases after one that parses by mistake are not tried.
      FAIL() << k.reason;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), k.reason);
    }
  }
}

TEST(Replay, ARealBeyondAFloatsRangeTakesItsDefault) {
  // The top speed upgrade reads "6.6e91": as a float an infinity, which the written replay could
  // not hold ("INF") and no car could drive with.
  const ReplayFile replay = ReadReplayFile(KVR_FOUND_FIXTURES "/replay_real_beyond_float.rpl");
  ASSERT_EQ(replay.Cars.size(), 1u);
  // The largest float is about 3.4e38, far below 6.6e91. The upgrade falls back to 1 and the rest
  // of the replay is still read.
  EXPECT_EQ(replay.Cars[0].Setup.UpgradeTopSpeed, 1.0f);
  // An odd value that a float can hold is kept as it stands: the default replaces what does not
  // fit, not what looks too large.
  EXPECT_EQ(replay.Cars[0].Setup.UpgradeAcceleration, 2020.0f);
}

// A replay of a million samples (7 million lines, 21 MB) is read within far less memory than a
// string for each of its lines would take (about 220 MB): the lines go into the samples as read.
TEST(Replay, ALongReplayIsReadWithoutKeepingItsLines) {
  constexpr int kSamples = 1000000;
  test::TempDir dir;
  std::string text = "REPLAY_FILE\r\nStraight\r\n50\r\n5\r\n0\r\nCAR_PRESENT_ID\r\n0\r\nBob\r\nTester\r\n"
                     "bandit\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n" +
                     std::to_string(kSamples) + "\r\n";
  text.reserve(text.size() + kSamples * 21);
  for (int i = 0; i < kSamples; ++i) text += "S\r\n-1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const std::string file = dir.Write("long.rpl", text);
  // Assigning a new string gives up the big buffer before the bounded read, where clear() would
  // normally keep it allocated.
  text = std::string();
  ReplayFile replay;
  try {
    // The limit lasts as long as this object, which ends with the try block. The handler and the
    // checks below therefore run without it, and replay is declared outside so that it survives.
    const test::MemoryLimit bounded(192u << 20);
    replay = ReadReplayFile(file);
  } catch (const std::bad_alloc&) {
    FAIL() << "reading the replay took more than 192 MB";
  }
  ASSERT_EQ(replay.Cars.size(), 1u);
  EXPECT_EQ(replay.Cars[0].DeclaredCount, kSamples);
  ASSERT_EQ(replay.Cars[0].Samples.size(), static_cast<size_t>(kSamples));
  // The last sample still has its key in the right place, so the reader has not slipped by a line
  // anywhere in the million.
  EXPECT_TRUE(replay.Cars[0].Samples.back().Accelerate);
}

TEST(Replay, ABlockForIndexFourBuildsOneCarOnStartPointFour) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  std::vector<std::string> lines = {"REPLAY_FILE", "Straight", "50", "5", "-1", "CAR_NOT_PRESENT_ID",
                                    "3", "CAR_PRESENT_ID", "4", "Bob", "Tester", "bandit"};
  // Nine ones fill the number fields after the names. The 2 that ends the next insert is the
  // sample count, matching the two samples added below it.
  for (int i = 0; i < 9; ++i) lines.push_back("1");
  lines.insert(lines.end(), {"0", "3", "2"});
  for (int i = 0; i < 2; ++i) {
    lines.insert(lines.end(), {"S", "-1", "0", "0", "0", "0", "0"});
  }
  const std::string file = f.Folder.File("replays/four.rpl");
  std::filesystem::create_directories(f.Folder.Path() / "replays");
  TextFile::WriteLines(file, lines, TextEncoding::Windows1250);
  f.Engine->PlayReplay(file);
  TLevel& level = *f.Engine->Level;
  ASSERT_EQ(level.Racers->Count(), 1);
  // The block's index picks the start point, but the car itself is racer 0 with sample list 0, as
  // it is the only one built. The two numberings must not be mixed up.
  EXPECT_EQ(level.StartPoints->Child(4)->Tag, 1);
  EXPECT_EQ(level.SampleLists[0].size(), 3u) << "two samples and the all-zero one after them";
  // Playback is already running although the race state says finished, so the state alone does not
  // tell whether samples are being fed.
  EXPECT_EQ(level.RaceState, kRaceFinished);
  EXPECT_TRUE(f.Engine->PlaybackRunning);
  EXPECT_EQ(level.LapsToRace, kEndlessLaps);
  // Playback feeds samples 1 .. k - 1, then the all-zero sample k, and then nothing.
  TRacer& car = *level.Racer(0);
  // Steps frame by frame until playback reaches the index. A sample lasts 50 ms, about three
  // frames, so 60 frames are ample, and the bound keeps a stalled playback from hanging the test.
  auto runUntilIndex = [&](int index) {
    for (int i = 0; i < 60 && level.PlaybackIndex < index; ++i) f.Run(1.0 / 60);
    f.Run(1.0 / 60);  // the car takes its input in its next update
  };
  runUntilIndex(1);
  EXPECT_TRUE(car.KeyAccelerate) << "sample 1 is the first fed";
  runUntilIndex(2);
  EXPECT_FALSE(car.KeyAccelerate) << "then the all-zero sample";
  // Half a second is ten more intervals, well past the three samples in the list. The index goes
  // on counting, and the car must keep its keys released.
  f.Run(0.5);
  EXPECT_GT(level.PlaybackIndex, 2);
  EXPECT_FALSE(car.KeyAccelerate) << "and nothing after it";
}

TEST(Replay, ACarTheCatalogueLacksIsLeftOutAndTheOthersPlay) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  ReplayFile r;
  r.TrackName = "Straight";
  for (const char* name : {"Nobody", "Tester"}) {
    ReplayCar car;
    // The size before the push gives index 0 to the unknown car and 1 to the known one.
    car.Index = static_cast<int>(r.Cars.size());
    car.Setup.CarName = name;
    ReplaySample s;
    // Steering left marks the known car's samples. If the remaining racer were given the first
    // block's list, Left would be false in the last check.
    s.Left = std::string(name) == "Tester";
    car.Samples.assign(3, s);
    r.Cars.push_back(car);
  }
  std::filesystem::create_directories(f.Folder.Path() / "replays");
  const std::string file = f.Folder.File("replays/unknown.rpl");
  WriteReplayFile(file, r);
  f.Engine->PlayReplay(file);
  TLevel& level = *f.Engine->Level;
  ASSERT_EQ(level.Racers->Count(), 1);
  EXPECT_EQ(level.Racer(0)->Setup.CarName, "Tester");
  EXPECT_EQ(level.StartPoints->Child(1)->Tag, 1) << "on the start point of its block";
  // The known car is now racer 0 though its block had index 1, so its samples must have moved to
  // list 0 with it.
  EXPECT_TRUE(level.SampleLists[0][1].Left) << "and driven by its own samples";
}

TEST(Replay, ABrokenReplayIsRefusedBeforeItsTrackIsLoaded) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraightWithPath(4);
  f.AddCar(kControlComputer, 0);
  // The named track has to exist, otherwise the replay could be refused for a missing track and
  // the broken sample would prove nothing.
  f.Folder.WriteTrack("Other", {"TRACK_NAME", "Other"});
  // A good header naming a track that is there, and a sample that breaks further down.
  const std::vector<std::string> lines = {"REPLAY_FILE", "Other", "50", "5", "-1", "CAR_PRESENT_ID", "0",
                                          "Bob", "Tester", "bandit", "1", "1", "1", "1", "1", "1", "1",
                                          "1", "1", "0", "0", "1", "S", "yes"};
  std::filesystem::create_directories(f.Folder.Path() / "replays");
  const std::string file = f.Folder.File("replays/broken.rpl");
  TextFile::WriteLines(file, lines, TextEncoding::Windows1250);
  try {
    f.Engine->PlayReplay(file);
    FAIL() << "the replay loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), file + ":24: \"yes\" is not a yes/no number");
  }
  // This must stop the test on failure: the lines below read through a reference to the old level,
  // which may be gone if the engine has loaded another.
  ASSERT_EQ(f.Engine->Level, &level) << "the race on the straight stays";
  EXPECT_EQ(level.TrackName, "Straight");
  EXPECT_EQ(level.Racers->Count(), 1);
}

TEST(Replay, AReplayNamingATrackOutsideTheTracksFolderIsRefusedAtItsLine) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraightWithPath(4);
  // The track file really is there outside the folder, so the refusal comes from the name and not
  // from a file that cannot be found.
  f.Folder.WriteTrack("../secret", {"TRACK_NAME", "Secret"});
  std::filesystem::create_directories(f.Folder.Path() / "replays");
  const std::string file = f.Folder.File("replays/escape.rpl");
  TextFile::WriteLines(file, {"REPLAY_FILE", "../secret", "50", "5", "-1"},
                       TextEncoding::Windows1250);
  try {
    f.Engine->PlayReplay(file);
    FAIL() << "the replay loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              file + ":2: the track \"../secret.trk\" climbs out of its folder with \"..\"");
  }
  EXPECT_EQ(f.Engine->Level, &level) << "the race on the straight stays";
}

// Races two cars for twelve seconds, saves the race and plays it in a second fixture, comparing
// the second car's place at the same whole seconds. Between the samples with a position the car is
// driven by its recorded keys, so some drift is allowed.
TEST(Replay, ARecordedRacePlaysBackAlongTheRecordedPositions) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraightWithPath(4);
  f.AddCar(kControlComputer, 0);
  f.AddCar(kControlComputer, 4);
  f.Engine->StartRace(1, 0, 0);
  std::vector<glm::vec3> recorded;
  for (int second = 0; second < 12; ++second) {
    f.Run(1.0);
    recorded.push_back(level.Racer(1)->Position());
  }
  const std::string file = f.Folder.File("replays/race.rpl");
  level.SaveReplay(file);

  // The first fixture stays alive beside this one, since the replay file lies in its folder.
  test::RaceFixture g;
  g.LoadStraightWithPath(4);
  g.Engine->PlayReplay(file);
  // As the menu does: the replay race starts at once.
  g.Engine->StartRace(kEndlessLaps, 0, 0);
  // Taken after PlayReplay, which may have put another level in place of the one loaded first.
  TLevel& played = *g.Engine->Level;
  ASSERT_EQ(played.Racers->Count(), 2);
  float worst = 0;
  for (int second = 0; second < 12; ++second) {
    g.Run(1.0);
    worst = std::max(worst, glm::distance(recorded[static_cast<size_t>(second)],
                                          played.Racer(1)->Position()));
  }
  // Goes into the test report, so a growing drift can be seen while the test still passes.
  RecordProperty("worst_drift_units", std::to_string(worst));
  EXPECT_LT(worst, 4.0f) << "a car length at most";
}

TEST(Replay, AGhostRaceWithoutAGhostFileMakesTheFirstLapTheBest) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  const std::string track = f.Folder.File("tracks/test.trk");
  TCarSetup setup = test::RaceFixture::Setup(kControlPlayer);
  // Bottles are given on purpose, to show that the ghost race takes them away.
  setup.NitroBottles = 3;
  f.Engine->StartGhostRace(track, setup);
  TLevel& level = *f.Engine->Level;
  ASSERT_TRUE(level.GhostMode);
  ASSERT_EQ(level.Racers->Count(), 2);
  TRacer& player = *level.Racer(0);
  TRacer& ghost = *level.Racer(1);
  EXPECT_EQ(player.Setup.NitroBottles, 0);
  EXPECT_EQ(ghost.Setup.ControlKind, kControlReplay);
  // With its box unregistered, the ghost is left out of the collision manager's work and cannot
  // block the player.
  EXPECT_FALSE(level.CollisionManager->IsRegistered(ghost.CollisionBoxes[0]));
  // The length of the empty ghost's list. A shorter list later on shows that the player's lap has
  // taken its place.
  EXPECT_EQ(level.SampleLists[1].size(), 10000u);
  f.Hold(f.Engine->Config.Acceleration, true);
  f.Hold(f.Engine->Config.Nitro, true);
  // At most 1800 frames, or 30 seconds, for the first lap. If the car gets stuck, the loop ends
  // and the next check fails.
  for (int i = 0; i < 60 * 30 && player.Lap < 2; ++i) f.Run(1.0 / 60);
  ASSERT_EQ(player.Lap, 2);
  EXPECT_EQ(player.NitroTimer, 0) << "no nitro in a ghost race";
  EXPECT_EQ(level.LapResult, 1);
  EXPECT_GT(level.BestLapTime, 0);
  EXPECT_LT(level.SampleLists[1].size(), 10000u);
  // The test never saves, so finishing the lap wrote the file. Its name starts with the track's
  // name, Straight, and not with that of the file test.trk.
  EXPECT_TRUE(std::filesystem::exists(f.Folder.File("replays/StraightBestGhost.rpl")));
}

// Neither fault throws, unlike a broken replay given to PlayReplay: saving gives up and the ghost
// race starts anyway, each leaving one warning.
TEST(Replay, AReplayThatCannotBeWrittenAndABrokenGhostAreWarnings) {
  test::RaceFixture f;
  TLevel& level = f.LoadStraightWithPath(4);
  f.AddCar(kControlComputer, 0);
  f.Folder.Write("blocker", "a file where a folder should be");
  // A path through an ordinary file can be neither opened nor created, whatever rights the test
  // runs with.
  const std::string unwritable = f.Folder.File("blocker/LastRace.rpl");
  level.SaveReplay(unwritable);
  EXPECT_EQ(f.Warnings.Messages(),
            std::vector<std::string>{unwritable + ": cannot write the file: Not a directory"});

  // A ghost file whose third line is no number: the ghost stands still, and says why.
  const std::string ghost = f.Folder.File("replays/StraightBestGhost.rpl");
  // Saves a good replay first, so that the one line changed below is its only fault.
  level.SaveReplay(ghost);
  auto lines = TextFile::ReadLines(ghost, TextEncoding::Windows1250);
  lines[2] = "fifty";
  TextFile::WriteLines(ghost, lines, TextEncoding::Windows1250);
  f.Engine->StartGhostRace(f.Folder.File("tracks/test.trk"),
                           test::RaceFixture::Setup(kControlPlayer));
  EXPECT_EQ(f.Engine->Level->SampleLists[1].size(), 10000u) << "an empty ghost";
  // The first warning is still in the list, so the ghost's is the second. The size is asserted
  // before that entry is read.
  ASSERT_EQ(f.Warnings.Messages().size(), 2u);
  EXPECT_EQ(f.Warnings.Messages()[1],
            ghost + ":3: the recording interval \"fifty\" is not a whole number");
}

TEST(Replay, AGhostRaceTakesTheBestLapOfTheSameCarFromItsGhostFile) {
  struct Case {
    const char* what;
    const char* carAtIndexZero;
    bool used;
  };
  const Case cases[] = {{"the player's car at index 0", "Tester", true},
                        {"recorded with another car", "Rival", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::RaceFixture f;
    f.LoadStraightWithPath(4);
    // Index 0 holds a lap of 30 samples steering left; index 1, the same car steering right, is
    // some other racer's and never the ghost.
    ReplayFile file;
    file.TrackName = "Straight";
    // 40 and 4 differ from the usual 50 and 5, so the checks on the level can tell the file's
    // timing from the default.
    file.Interval = 40;
    file.PositionEvery = 4;
    file.PlayerIndex = 0;
    ReplaySample left, right;
    left.Accelerate = left.Left = true;
    right.Accelerate = right.Right = true;
    ReplayCar best{0, test::RaceFixture::Setup(kControlReplay, k.carAtIndexZero), 0, {}};
    best.Samples.assign(30, left);
    ReplayCar other{1, test::RaceFixture::Setup(kControlReplay), 0, {}};
    // The ghost is racer 1 in the level, so a lookup by that number would wrongly find this car.
    // Its 50 samples steering right would then show in the list's length and in the keys.
    other.Samples.assign(50, right);
    file.Cars = {best, other};
    std::filesystem::create_directories(f.Folder.Path() / "replays");
    WriteReplayFile(f.Folder.File("replays/StraightBestGhost.rpl"), file);

    f.Engine->StartGhostRace(f.Folder.File("tracks/test.trk"), test::RaceFixture::Setup(kControlPlayer));
    TLevel& level = *f.Engine->Level;
    EXPECT_EQ(level.ReplayTimer->Interval(), 40) << "the file's timing, whichever lap it holds";
    EXPECT_EQ(level.FullSampleEvery, 4);
    const auto& ghostLap = level.SampleLists[1];
    if (k.used) {
      ASSERT_EQ(ghostLap.size(), 31u) << "the 30 samples and an all-zero one after them";
      EXPECT_TRUE(ghostLap[29].Left);
      EXPECT_FALSE(ghostLap[30].Left || ghostLap[30].Accelerate);
      // Times are fractions of a day: 30 samples of 40 ms are 1200 ms, divided by the 86400000 ms
      // of a day. The all-zero sample added at the end does not count.
      EXPECT_DOUBLE_EQ(level.BestLapTime, 30 * 40 / 86400000.0);
    } else {
      EXPECT_EQ(ghostLap.size(), 10000u) << "the empty ghost";
      EXPECT_EQ(level.BestLapTime, 0);
    }
    // The ghost drives the lap in step with the player's, who has not moved.
    f.Run(0.5);
    const TRacer& ghost = *level.Racer(1);
    EXPECT_EQ(ghost.KeyLeft, k.used);
    EXPECT_EQ(ghost.KeyAccelerate, k.used);
    EXPECT_FALSE(ghost.KeyRight);
  }
}

}  // namespace
}  // namespace kvr
