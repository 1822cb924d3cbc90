// After the special tracks of the championship: the bonus or penalty chosen on the results, and
// the final result of the last race with the trophy scene.
#include <string>

#include "engine/engine.h"
#include "gameflow/garage_rules.h"
#include "platform/error_report.h"
#include "platform/load_error.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr {

void TFormKMain::AcceptFinalRace(int) {
  AcceptRaceResult();
  SwitchGameMode("GameOver", "GameOver", kModeMenuScene, "");
  if (!Engine || Engine->Level == nullptr || !Engine->Level->Loaded) return;
  try {
    Engine->Level->AddMasterObject("Cup.3ds", "NOTEXTURE", "tracks/", 0, 0, 1.0f, true)->Visible = true;
  } catch (const LoadError& e) {
    // The scene goes on without its trophy.
    errors_.ReportError("KVR", e.what());
  }
}

void TFormKMain::ApplyChosenTrackBonus(std::string& answer) {
  const int car = Career.CurrentCar;
  if (car < 0 || car >= static_cast<int>(Career.Cars.size())) return;
  // Chosen after its own track the bonus is applied and the race accepted as usual; after any
  // other track the answer means nothing.
  if (ApplyTrackBonus(Engine->Level->TrackName, answer, Career.Cars[static_cast<size_t>(car)], Career.Credits)) {
    answer = "Aacceptrace";
  }
}

}  // namespace kvr
