#include "content/shipped_menus.h"

#include <cctype>

#include "menu/menu_file.h"

namespace kvr::menucheck {

const std::string kGame = KVR_GAME_DIR;
const std::string kMenus = KVR_CONTENT_MENUS_DIR;

const std::vector<std::string> kMenuSets = {"intro",        "AutoConfig", "MainMenu",     "QuickRace",
                                            "GhostRace",    "Replay",     "credits",      "GameOver",
                                            "Championship", "Serpentine", "Coastal",      "Maze",
                                            "Tarvina hunt", "Desert crossing", "Grand finale"};

const std::map<std::string, std::set<std::string>> kBonusAnswers = {
    {"Serpentine", {"AbonusAccel", "AbonusTopSpeed", "AbonusTires", "AbonusBrakes"}},
    {"Coastal", {"AbonusSteering", "Abonus1000credits"}},
    {"Maze", {"AbonusMaxNumTarv"}},
    {"Tarvina hunt", {"AbonusTarvPower", "AbonusTarvMax", "AbonusTarvAtStart"}},
    {"Desert crossing", {"ApenaltyAccel", "ApenaltyTopSpeed", "ApenaltyTires"}},
};

std::string TestName(const std::string& set) {
  std::string name;
  for (const char c : set) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

const Screen kScreens[4] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

namespace {

// The answers the game acts on in every scene, in the attract mode and in the menu scene.
const std::set<std::string> kEverySceneAnswers = {
    "Amainmenu",       "Aresume",       "Areplay",      "Areplaychampionate", "Asavereplay",
    "Asavereplayfile", "Achangecamera", "Arestartrace", "ADracefinished",     "Aacceptrace"};
const std::set<std::string> kIntroAnswers = {"AintroContinue"};
std::set<std::string> MenuSceneAnswers() {
  // clang-format off
  std::set<std::string> answers = {
      "Aintro", "Acredits", "Aquit",
      "ADvideo", "AvideoMaster", "AUseFullScreen", "A800x600", "A1024x768", "A1280x1024", "A1600x1200", "AvideoAccept",
      "ADCustom", "ADO", "AAW", "APE", "ASB", "AR", "AAO", "AVD", "AcustomAccept",
      "Adifficulty", "Aoptions",
      "ADsound", "Asetsound", "Asetmusic", "Asoundok",
      "ADgarage", "Acarnext", "Acarprevious",
      "Aquickrace",
      "ADupgrade", "Aupaccel", "Auptopspeed", "Aupbreaks", "Auptyres", "Aupnitro", "Aupnitromax", "Aupnitrostart",
      "ADcarcolor", "Acarred", "Acargreen", "Acarblue",
      "Agarageok", "Aflag",
      "Aplayernameinput", "Aplayernameok",
      "ADsave", "ADloadreplay", "Anewsave", "Anewsaveinput", "Amoresave", "Adeletesave",
      "Atracknext", "Atracklast", "Aselecttrack",
      "ADchampionate", "ADispCH", "Arestartchampionate", "Achampionatecontinue",
      "Aenglish", "Aczech",
      "Aghostrace",
      "ADbuycar", "Apurchase",
      "Aautoconfig",
      "AloadOK"};
  // clang-format on
  for (int i = 1; i <= 7; ++i) {
    for (const char* prefix : {"Aloc", "Asaveslot", "Aloadslot"}) answers.insert(prefix + std::to_string(i));
    answers.insert("Aloc" + std::to_string(i) + "CH");
  }
  return answers;
}

}  // namespace

std::set<std::string> AnswersOfScene(const std::string& set) {
  std::set<std::string> answers = kEverySceneAnswers;
  if (set == "intro" || set == "AutoConfig") answers.insert(kIntroAnswers.begin(), kIntroAnswers.end());
  if (set == "MainMenu") {
    const std::set<std::string> scene = MenuSceneAnswers();
    answers.insert(scene.begin(), scene.end());
  }
  if (const auto bonus = kBonusAnswers.find(set); bonus != kBonusAnswers.end()) {
    answers.insert(bonus->second.begin(), bonus->second.end());
  }
  if (set == "Grand finale") answers.insert("AacceptGameOver");
  return answers;
}

std::string MenuPath(const std::string& set) { return kMenus + "/" + set + ".xml"; }

std::vector<TMenu> Menus(const std::string& set) { return kvr::ReadMenuFile(MenuPath(set), 800, 600); }

int IndexOf(const std::vector<TMenu>& menus, const std::string& name) {
  for (int i = static_cast<int>(menus.size()) - 1; i >= 0; --i) {
    if (menus[static_cast<size_t>(i)].Name == name) return i;
  }
  return -1;
}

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
  return FindItem(menu, [&](const TItem& i) { return i.Selectable && i.AnswerString == answer; });
}


}  // namespace kvr::menucheck
