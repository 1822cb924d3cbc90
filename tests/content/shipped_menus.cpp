/*
 * Ties a menu set's name to the menus in its file and to the answers its scene accepts. The name
 * gives a file path for reading and a track for picking rows from the game's tables. The lookups
 * then search the menus read.
 */
#include "content/shipped_menus.h"

#include <cctype>

#include "gameflow/answer_table.h"
#include "gameflow/garage_rules.h"
#include "menu/menu_file.h"
#include "shell/main_form.h"

namespace kvr::menucheck {

const std::string kGame = KVR_GAME_DIR;
const std::string kMenus = KVR_CONTENT_MENUS_DIR;

const std::vector<std::string> kMenuSets = {"intro",        "AutoConfig", "MainMenu",     "QuickRace",
                                            "GhostRace",    "Replay",     "credits",      "GameOver",
                                            "Championship", "Serpentine", "Coastal",      "Maze",
                                            "Tarvina hunt", "Desert crossing", "Grand finale"};

// Rows that share a track gather into one set, so a repeated answer counts once.
const std::map<std::string, std::set<std::string>> kBonusAnswers = [] {
  std::map<std::string, std::set<std::string>> answers;
  for (const TTrackBonus& bonus : TrackBonuses()) answers[bonus.Track].insert(bonus.Answer);
  return answers;
}();

std::string TestName(const std::string& set) {
  std::string name;
  // The cast is needed because isalnum is undefined for a negative char. "Tarvina hunt" becomes
  // "Tarvina_hunt".
  for (const char c : set) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::string TrackOfSet(const std::string& set) { return set == "AutoConfig" ? "intro" : set; }

std::set<std::string> AnswersOfScene(const std::string& set) {
  const std::string track = TrackOfSet(set);
  std::set<std::string> answers;
  for (const TAnswerRow& row : TFormKMain::AnswerTable()) {
    const char* sceneTrack = SceneTrack(row.Scene);
    // A row whose scene has no track counts for every set. The null test must come first, as a
    // string can't be compared with a null pointer.
    if (sceneTrack == nullptr || track == sceneTrack) answers.insert(row.Answer);
  }
  if (const auto bonus = kBonusAnswers.find(track); bonus != kBonusAnswers.end()) {
    answers.insert(bonus->second.begin(), bonus->second.end());
  }
  return answers;
}

std::string MenuPath(const std::string& set) { return kMenus + "/" + set + ".xml"; }

std::vector<TMenu> Menus(const std::string& set) { return kvr::ReadMenuFile(MenuPath(set), 800, 600); }

int IndexOf(const std::vector<TMenu>& menus, const std::string& name) {
  // The signed index lets an empty list end the loop at once.
  for (int i = static_cast<int>(menus.size()) - 1; i >= 0; --i) {
    if (menus[static_cast<size_t>(i)].Name == name) return i;
  }
  return -1;
}

// The first match wins, or null. The pointer leads into the menu's own items, so the menu must
// outlive it.
const TItem* FindItem(const TMenu& menu, const std::function<bool(const TItem&)>& match) {
  for (const TItem& item : menu.Items) {
    if (match(item)) return &item;
  }
  return nullptr;
}
const TItem* ItemByKey(const TMenu& menu, const std::string& key) {
  return FindItem(menu, [&](const TItem& i) { return i.Text == key; });
}
const TItem* ItemAnswering(const TMenu& menu, const std::string& answer) {
  // An item with the right answer that can't be selected is passed over.
  return FindItem(menu, [&](const TItem& i) { return i.Selectable && i.AnswerString == answer; });
}


}  // namespace kvr::menucheck
