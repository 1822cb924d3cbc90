// The page "YourTracks" of the quick and ghost races: the tracks the player made, browsed one at
// a time with their map on the menu scene's board, and raced as a quick or ghost race with no
// career race behind it.
#include <string>

#include "engine/engine.h"
#include "gameflow/career_texts.h"
#include "gameflow/player_tracks.h"
#include "menu/menu_manager.h"
#include "shell/main_form.h"

namespace kvr {

void TFormKMain::ShowPlayerTracks(int) {
  TPlayerTrackList list = ListPlayerTracks(Engine->PlayerTracksFolder());
  // A track that does not read is told of and left out; the others stay offered.
  for (const std::string& error : list.Errors) Engine->Warn(error);
  PlayerTracks = std::move(list.Tracks);
  PlayerTrackIndex = 0;
  ShowPlayerTrackItems();
}

void TFormKMain::StepPlayerTrack(int step) {
  const int n = static_cast<int>(PlayerTracks.size());
  if (step > 0 && PlayerTrackIndex < n - 1) ++PlayerTrackIndex;
  if (step < 0 && PlayerTrackIndex > 0) --PlayerTrackIndex;
  ShowPlayerTrackItems();
}

void TFormKMain::SelectPlayerTrack(int) {
  if (PlayerTrackIndex < 0 || PlayerTrackIndex >= static_cast<int>(PlayerTracks.size())) return;
  if (GameKind != kModeQuickRace && GameKind != kModeGhostRace) return;
  const std::string track = PlayerTracks[static_cast<size_t>(PlayerTrackIndex)].File;
  PlayerTrackRace = true;
  if (GameKind == kModeQuickRace) SwitchGameMode("QuickRace", track, kModeQuickRace, "");
  else SwitchGameMode("GhostRace", track, kModeGhostRace, "");
}

void TFormKMain::ShowPlayerTrackItems() {
  const TCareerTexts& texts = CareerTextsFor(Engine->Config.Language);
  TMenuManager& menus = *MenuManager;
  const int n = static_cast<int>(PlayerTracks.size());
  if (n == 0) {
    menus.SetItemText("Track", texts.NoPlayerTracks, false);
    menus.SetItemText("Description", texts.HowToMakeATrack, false);
    for (const char* key : {"<<< Last", "Next >>>", "Select"}) menus.SetItemText(key, " ", false);
    return;
  }
  const TPlayerTrack& track = PlayerTracks[static_cast<size_t>(PlayerTrackIndex)];
  menus.SetItemText("<<< Last", texts.Last, PlayerTrackIndex != 0);
  menus.SetItemText("Next >>>", texts.Next, PlayerTrackIndex + 1 != n);
  menus.SetItemText("Track", track.Name + " (" + std::to_string(PlayerTrackIndex + 1) + "/" + std::to_string(n) + ")",
                    false);
  menus.SetItemText("Description", texts.PlayerTrackNote + track.File + ".track", false);
  menus.SetItemText("Select", texts.Select, true);
  ShowTrackPictureOf(track.File);
}

}  // namespace kvr
