// Races on the shipped circuits through `kvrtool race`, as a track maker runs them: on every circuit
// of the starting career and the attract race's, six computer cars all finish two laps without
// being put back on the road more than once in a while, the test driver brings a player's car
// home, and the TV camera keeps its car in the picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gameflow/save_file.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "support/run_program.h"

namespace kvr {
namespace {

const std::string kGame = KVR_GAME_DIR;

// The circuits a player races on: the attract race's and every one of the career.
std::vector<std::string> RaceTracks() {
  std::vector<std::string> tracks = {"intro"};
  const std::string start = kGame + "/save/start.kvr";
  TSaveReadRules rules;
  rules.CarNames = TextFile::ReadLines(kGame + "/data/CarList.txt", TextEncoding::Windows1250);
  rules.IsStartSave = true;
  TCareerRecord record{NewCareer(rules.CarNames), {}, {}};
  ReadCareerSave(TextFile::ReadLines(start, TextEncoding::Windows1250), start, rules, record);
  for (const auto& races : record.Career.Championships) {
    for (const TRaceConditions& race : races) tracks.push_back(race.Track);
  }
  return tracks;
}

// One car of the race's report.
struct CarResult {
  bool player = false;
  std::optional<double> finishTime;
  long long resets = 0;
};

// The value after "key": in one car's object of the JSON report.
std::string Field(const std::string& car, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = car.find(tag);
  if (at == std::string::npos) return "";
  const size_t from = at + tag.size();
  return car.substr(from, car.find_first_of(",}", from) - from);
}

std::vector<CarResult> Cars(const std::string& report) {
  std::vector<CarResult> cars;
  for (size_t at = report.find("{\"index\":"); at != std::string::npos; at = report.find("{\"index\":", at + 1)) {
    const std::string car = report.substr(at, report.find('}', at) - at + 1);
    CarResult result;
    result.player = Field(car, "player") == "true";
    result.finishTime = ParseReal(Field(car, "finish_time_s"));
    result.resets = ParseInteger(Field(car, "resets")).value_or(-1);
    cars.push_back(result);
  }
  return cars;
}

class ShippedCircuit : public ::testing::TestWithParam<std::string> {
 protected:
  std::vector<CarResult> Race(const std::string& extra) {
    const std::string arguments = "race --track \"" + GetParam() + "\" --cars 6 --laps 2" + extra;
    const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
    EXPECT_EQ(run.err, "") << arguments;
    return Cars(run.out);
  }
};

TEST_P(ShippedCircuit, SixComputerCarsAllFinishTwoLapsOnTheRoad) {
  const std::vector<CarResult> cars = Race("");
  ASSERT_EQ(cars.size(), 6u);
  long long resets = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_TRUE(cars[i].finishTime.has_value()) << "car " << i << " does not finish";
    EXPECT_LE(cars[i].resets, 1) << "car " << i << " is put back on the road again and again";
    resets += cars[i].resets;
  }
  EXPECT_LE(resets, 2) << "the circuit catches cars";
}

TEST_P(ShippedCircuit, TheTestDriverBringsThePlayersCarHome) {
  const std::vector<CarResult> cars = Race(" --player");
  ASSERT_EQ(cars.size(), 6u);
  ASSERT_TRUE(cars[0].player);
  EXPECT_TRUE(cars[0].finishTime.has_value());
  EXPECT_LE(cars[0].resets, 1);
}

// The TV camera of a race of computer cars keeps the car it follows in the picture: on the
// screen, in sight past the ground and the collision blocks, and at least 3 % of its height.
TEST_P(ShippedCircuit, TheTvCameraKeepsItsCarInThePicture) {
  const std::string arguments = "race --track \"" + GetParam() + "\" --cars 6 --laps 1 --spectate";
  const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
  ASSERT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
  const size_t spectate = run.out.find("\"spectate\":");
  ASSERT_NE(spectate, std::string::npos) << run.out.substr(0, 400);
  const std::optional<double> share = ParseReal(Field(run.out.substr(spectate), "visible_share"));
  ASSERT_TRUE(share.has_value()) << run.out.substr(spectate, 400);
  EXPECT_GE(*share, 0.9) << run.out.substr(spectate, 2000);
}

// The title screen's race is filmed from random views that the camera glides between: some car
// stays in the picture a good part of the time (before the views stood together round the line,
// under 2 % of the frames showed one).
TEST(AttractRace, SomeCarIsInThePictureOfTheRandomViews) {
  const std::string arguments = "race --track intro --cars 6 --seconds 180 --attract";
  const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
  ASSERT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
  const size_t attract = run.out.find("\"attract\":");
  ASSERT_NE(attract, std::string::npos) << run.out.substr(0, 400);
  const std::optional<double> share = ParseReal(Field(run.out.substr(attract), "visible_share"));
  ASSERT_TRUE(share.has_value()) << run.out.substr(attract, 400);
  EXPECT_GE(*share, 0.12) << run.out.substr(attract, 2000);
}

INSTANTIATE_TEST_SUITE_P(Tracks, ShippedCircuit, ::testing::ValuesIn(RaceTracks()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace kvr
