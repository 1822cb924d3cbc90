// The answers of the menu items and what acts on them: one row per answer string, naming the
// form's handler and the scene where the answer means something. The dispatcher finds its rows
// here (src/gameflow/answer_table.cpp), and the content tests hold every shipped menu against them.
// The bonus and penalty answers after the special championship tracks have their own table, with
// the track of each (garage_rules.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kvr {

class TFormKMain;

// Where an answer is acted on, by the track that is loaded.
enum class TAnswerScene : uint8_t {
  Any,         // every scene: the race's pause, results and replay pages; acted on first in a tick
  FinalTrack,  // the last race of the championship: its final result
  Attract,     // the intro track: the attract race, also under the automatic detail test
  MenuScene,   // the main menu's scene: choosing a race, the garage, the options, the saves
};

// The track whose scene acts on a scene's answers; nullptr for every scene.
const char* SceneTrack(TAnswerScene scene);

struct TAnswerRow {
  const char* Answer;  // the item's AnswerString
  TAnswerScene Scene;
  void (TFormKMain::*Handler)(int argument);
  int Argument = 0;  // what the row tells its handler: a location, a slot, a width, a step, a choice
};

// The choices the rows pass to the handlers that serve several answers.
enum TUpgradeChoice : int {
  kUpgradeAcceleration, kUpgradeTopSpeed, kUpgradeBrakes, kUpgradeTyres, kUpgradeNitro,
  kUpgradeBottleRack, kUpgradeStartBottle,
};
enum THoodChoice : int { kHoodRed, kHoodGreen, kHoodBlue };
// In the order of the custom page's switches (option_pages.cpp).
enum TDetailSwitchChoice : int {
  kSwitchDetailObjects, kSwitchAnimatedWater, kSwitchParticles, kSwitchSkyBox, kSwitchAnimatedObjects,
  kDetailSwitchCount,
};

// The rows themselves are TFormKMain::AnswerTable(), where the handlers are in reach.
// The row of an answer acted on in that scene; nullptr when there is none.
const TAnswerRow* FindAnswer(const std::string& answer, TAnswerScene scene);

}  // namespace kvr
