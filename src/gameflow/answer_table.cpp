// The table of answers: each answer string a menu item can give, the scene that acts on it and the
// form's handler that does. Grouped by the pages that offer them.
#include "gameflow/answer_table.h"

#include "engine/config.h"
#include "platform/screen_modes.h"
#include "shell/main_form.h"

namespace kvr {

// Tells which track has to be loaded for a scene's answers to count. The three named scenes give a
// track name; Any gives nullptr, since its answers are tied to no track. A caller has to test for
// nullptr before comparing the result or building a string from it. The names are string literals,
// so they stay valid for the whole run and nobody frees them.
const char* SceneTrack(TAnswerScene scene) {
  switch (scene) {
    case TAnswerScene::FinalTrack: return "Grand finale";
    case TAnswerScene::Attract: return "intro";
    case TAnswerScene::MenuScene: return "MainMenu";
    // Listed by name instead of under a default, so a compiler that warns about unhandled
    // enumerators points here when a scene is added. Without a case of its own, a new scene would
    // return nullptr and pass for Any.
    case TAnswerScene::Any: break;
  }
  return nullptr;
}

// Binds each answer to a member function of the form and the one int passed to it, so a single
// handler can serve a family of answers. A row is acted on by calling its Handler on a form with
// its Argument: "Aloc3CH" stands for OpenLocationPage(3), "Aloc3" for OpenTrackPage(3) and
// "Acarprevious" for BrowseCars(-1). Reading the table needs no form; only calling a handler does.
std::span<const TAnswerRow> TFormKMain::AnswerTable() {
  using F = TFormKMain;
  // Short names for the two scenes that fill most rows; FinalTrack and Attract have one row each
  // and are spelled out.
  constexpr TAnswerScene kAny = TAnswerScene::Any;
  constexpr TAnswerScene kMenu = TAnswerScene::MenuScene;
  // Static, so that the span and the row pointers handed out stay valid after the return. A row
  // that gives no argument passes 0. Numbering differs by family: slots and locations start at 1,
  // as in "Asaveslot1" with 1, while controls start at 0, as in "Acontrol1" with 0. Upgrade, hood
  // and detail rows pass enumerators whose values follow from their order, so "Aupnitromax" passes
  // kUpgradeBottleRack, which is 5; reordering an enum changes the number its handler receives.
  static constexpr TAnswerRow kRows[] = {
      // The race's pages: pause, results, saving its replay; the replay's page.
      {"Amainmenu", kAny, &F::GoToMainMenu},
      {"Aresume", kAny, &F::ResumeRace},
      {"Areplay", kAny, &F::ReplayLastRace},
      {"Areplaychampionate", kAny, &F::ReplayChampionshipRace},
      {"Asavereplay", kAny, &F::TypeReplayName},
      {"Asavereplayfile", kAny, &F::SaveReplayFile},
      {"Achangecamera", kAny, &F::NextTvRacer},
      {"Arestartrace", kAny, &F::RestartRace},
      {"ADracefinished", kAny, &F::ShowResultsAgain},
      {"Aacceptrace", kAny, &F::AcceptRaceAndLeave},
      {"AacceptGameOver", TAnswerScene::FinalTrack, &F::AcceptFinalRace},
      // The intro.
      {"AintroContinue", TAnswerScene::Attract, &F::GoToMainMenu},
      // The main menu.
      {"Aintro", kMenu, &F::StartAttractMode},
      {"Acredits", kMenu, &F::ShowCredits},
      {"Aquit", kMenu, &F::Quit},
      {"Aenglish", kMenu, &F::SwitchLanguage, static_cast<int>(TLanguage::ENG)},
      {"Aczech", kMenu, &F::SwitchLanguage, static_cast<int>(TLanguage::CZE)},
      // Choosing a race: the location lists, the championship's location page, the track page.
      {"ADchampionate", kMenu, &F::ShowLocationList, kModeChampionship},
      {"Aquickrace", kMenu, &F::ShowLocationList, kModeQuickRace},
      {"Aghostrace", kMenu, &F::ShowLocationList, kModeGhostRace},
      {"Aloc1CH", kMenu, &F::OpenLocationPage, 1},
      {"Aloc2CH", kMenu, &F::OpenLocationPage, 2},
      {"Aloc3CH", kMenu, &F::OpenLocationPage, 3},
      {"Aloc4CH", kMenu, &F::OpenLocationPage, 4},
      {"Aloc5CH", kMenu, &F::OpenLocationPage, 5},
      {"Aloc6CH", kMenu, &F::OpenLocationPage, 6},
      {"Aloc7CH", kMenu, &F::OpenLocationPage, 7},
      {"ADispCH", kMenu, &F::RefreshLocationPage},
      {"Achampionatecontinue", kMenu, &F::ContinueChampionship},
      {"Aloc1", kMenu, &F::OpenTrackPage, 1},
      {"Aloc2", kMenu, &F::OpenTrackPage, 2},
      {"Aloc3", kMenu, &F::OpenTrackPage, 3},
      {"Aloc4", kMenu, &F::OpenTrackPage, 4},
      {"Aloc5", kMenu, &F::OpenTrackPage, 5},
      {"Aloc6", kMenu, &F::OpenTrackPage, 6},
      {"Aloc7", kMenu, &F::OpenTrackPage, 7},
      {"Atracknext", kMenu, &F::StepTrack, +1},
      {"Atracklast", kMenu, &F::StepTrack, -1},
      {"Aselecttrack", kMenu, &F::SelectTrack},
      {"Ayourtracks", kMenu, &F::ShowPlayerTracks},
      {"Ayourtracknext", kMenu, &F::StepPlayerTrack, +1},
      {"Ayourtracklast", kMenu, &F::StepPlayerTrack, -1},
      {"Aselectyourtrack", kMenu, &F::SelectPlayerTrack},
      {"Aquickplayers", kMenu, &F::ToggleQuickRacePlayers},
      {"Asecondcarlast", kMenu, &F::StepSecondPlayerCar, -1},
      {"Asecondcarnext", kMenu, &F::StepSecondPlayerCar, +1},
      // Saves, loads and replays.
      {"ADsave", kMenu, &F::OpenSavePage},
      {"ADloadreplay", kMenu, &F::OpenReplayPage},
      {"Anewsave", kMenu, &F::TypeNewSave},
      {"Anewsaveinput", kMenu, &F::SaveTypedName},
      {"Amoresave", kMenu, &F::ScrollSaves},
      {"Asaveslot1", kMenu, &F::PickSaveSlot, 1},
      {"Asaveslot2", kMenu, &F::PickSaveSlot, 2},
      {"Asaveslot3", kMenu, &F::PickSaveSlot, 3},
      {"Asaveslot4", kMenu, &F::PickSaveSlot, 4},
      {"Asaveslot5", kMenu, &F::PickSaveSlot, 5},
      {"Asaveslot6", kMenu, &F::PickSaveSlot, 6},
      {"Asaveslot7", kMenu, &F::PickSaveSlot, 7},
      {"Adeletesave", kMenu, &F::DeleteTypedSave},
      {"Aloadslot1", kMenu, &F::LoadSlot, 1},
      {"Aloadslot2", kMenu, &F::LoadSlot, 2},
      {"Aloadslot3", kMenu, &F::LoadSlot, 3},
      {"Aloadslot4", kMenu, &F::LoadSlot, 4},
      {"Aloadslot5", kMenu, &F::LoadSlot, 5},
      {"Aloadslot6", kMenu, &F::LoadSlot, 6},
      {"Aloadslot7", kMenu, &F::LoadSlot, 7},
      {"AloadOK", kMenu, &F::LeaveLoadedGame},
      {"Arestartchampionate", kMenu, &F::RestartCareer},
      // The garage.
      {"ADgarage", kMenu, &F::OpenGarage},
      {"Acarnext", kMenu, &F::BrowseCars, +1},
      {"Acarprevious", kMenu, &F::BrowseCars, -1},
      {"Agarageok", kMenu, &F::LeaveGarage},
      {"ADbuycar", kMenu, &F::OpenCarSale},
      {"Apurchase", kMenu, &F::BuyCar},
      {"ADupgrade", kMenu, &F::OpenUpgradePage},
      {"Aupaccel", kMenu, &F::BuyUpgrade, kUpgradeAcceleration},
      {"Auptopspeed", kMenu, &F::BuyUpgrade, kUpgradeTopSpeed},
      {"Aupbreaks", kMenu, &F::BuyUpgrade, kUpgradeBrakes},
      {"Auptyres", kMenu, &F::BuyUpgrade, kUpgradeTyres},
      {"Aupnitro", kMenu, &F::BuyUpgrade, kUpgradeNitro},
      {"Aupnitromax", kMenu, &F::BuyUpgrade, kUpgradeBottleRack},
      {"Aupnitrostart", kMenu, &F::BuyUpgrade, kUpgradeStartBottle},
      {"ADcarcolor", kMenu, &F::OpenHoodColours},
      {"Acarred", kMenu, &F::StepHoodColour, kHoodRed},
      {"Acargreen", kMenu, &F::StepHoodColour, kHoodGreen},
      {"Acarblue", kMenu, &F::StepHoodColour, kHoodBlue},
      {"Aflag", kMenu, &F::NextCarFlag},
      // The graphics page.
      {"ADvideo", kMenu, &F::OpenGraphicsPage},
      {"AvideoMaster", kMenu, &F::NextDetailPreset},
      {"AUseFullScreen", kMenu, &F::ToggleFullScreen},
      {"A800x600", kMenu, &F::ChooseResolution, 800},
      {"A1024x768", kMenu, &F::ChooseResolution, 1024},
      {"A1280x1024", kMenu, &F::ChooseResolution, 1280},
      {"A1600x1200", kMenu, &F::ChooseResolution, 1600},
      {"Adesktop", kMenu, &F::ChooseResolution, kDesktopResolution},
      {"AvideoAccept", kMenu, &F::AcceptGraphics},
      {"Aautoconfig", kMenu, &F::StartAutomaticDetailTest},
      // The custom detail page.
      {"ADCustom", kMenu, &F::OpenCustomDetailPage},
      {"ADO", kMenu, &F::ToggleDetailSwitch, kSwitchDetailObjects},
      {"AAW", kMenu, &F::ToggleDetailSwitch, kSwitchAnimatedWater},
      {"APE", kMenu, &F::ToggleDetailSwitch, kSwitchParticles},
      {"ASB", kMenu, &F::ToggleDetailSwitch, kSwitchSkyBox},
      {"AAO", kMenu, &F::ToggleDetailSwitch, kSwitchAnimatedObjects},
      {"AR", kMenu, &F::ToggleReflections},
      {"AVD", kMenu, &F::NextViewDistanceChoice},
      {"AcustomAccept", kMenu, &F::AcceptCustomDetail},
      // Difficulty and the player's name.
      {"Aoptions", kMenu, &F::OpenOptionsPage},
      {"Adifficulty", kMenu, &F::NextDifficultyChoice},
      {"Aplayernameinput", kMenu, &F::TypePlayerName},
      {"Aplayernameok", kMenu, &F::AcceptPlayerName},
      // Sound and music.
      {"ADsound", kMenu, &F::OpenSoundPage},
      {"Asetsound", kMenu, &F::NextVolumeChoice},
      {"Asetmusic", kMenu, &F::ToggleMusic},
      {"Asoundok", kMenu, &F::AcceptSound},
      // The controls page: a control chosen waits for its key or button.
      {"Acontrols", kMenu, &F::OpenControlsPage},
      {"Acontrol1", kMenu, &F::ChooseControl, 0},
      {"Acontrol2", kMenu, &F::ChooseControl, 1},
      {"Acontrol3", kMenu, &F::ChooseControl, 2},
      {"Acontrol4", kMenu, &F::ChooseControl, 3},
      {"Acontrol5", kMenu, &F::ChooseControl, 4},
      {"Acontrol6", kMenu, &F::ChooseControl, 5},
      {"Acontrol7", kMenu, &F::ChooseControl, 6},
      {"Asecondcontrol1", kMenu, &F::ChooseSecondControl, 0},
      {"Asecondcontrol2", kMenu, &F::ChooseSecondControl, 1},
      {"Asecondcontrol3", kMenu, &F::ChooseSecondControl, 2},
      {"Asecondcontrol4", kMenu, &F::ChooseSecondControl, 3},
      {"Asecondcontrol5", kMenu, &F::ChooseSecondControl, 4},
      {"Asecondcontrol6", kMenu, &F::ChooseSecondControl, 5},
      {"Asecondcontrol7", kMenu, &F::ChooseSecondControl, 6},
  };
  // The array converts to a span over all its rows, so a row added above is found with no count to
  // update.
  return kRows;
}

// Searches the table from the top for a row whose text and scene both match. The scene has to be
// the very one asked for: "Amainmenu" is listed under Any, so looking it up with MenuScene gives
// nullptr, and answers valid everywhere take a separate lookup with Any. The same answer could
// therefore stand under two scenes with different handlers. The row belongs to the table, so the
// caller must not free it.
const TAnswerRow* FindAnswer(const std::string& answer, TAnswerScene scene) {
  for (const TAnswerRow& row : TFormKMain::AnswerTable()) {
    // Because answer is a std::string, == compares characters and not pointers, and upper and
    // lower case count as different. The first match ends the search, so a second row with the
    // same answer and scene would never be reached.
    if (row.Scene == scene && answer == row.Answer) return &row;
  }
  return nullptr;
}

}  // namespace kvr
