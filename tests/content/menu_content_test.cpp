// The menu files the game ships: each loads as the game loads it, every page sits on the screen
// at every resolution with its texts inside the frame in both languages (also the longest texts
// the game writes into them), every answer is one the game acts on in that scene, Esc and the
// self-closing pages lead on, and each set has the pages and items the game flow opens and fills
// by name. A picture of every page goes to the test output folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/menu_check.h"
#include "content/menu_preview.h"
#include "gameflow/career_texts.h"
#include "gameflow/garage_rules.h"
#include "gameflow/page_texts.h"
#include "gameflow/save_file.h"
#include "menu/menu_file.h"
#include "platform/file_system.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/text_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kvr::menucheck {
namespace {

const std::string kGame = KVR_GAME_DIR;
const std::string kMenus = KVR_CONTENT_MENUS_DIR;

// Every menu set the game switches to by name, and the championship races' set.
const std::vector<std::string> kMenuSets = {"intro",        "AutoConfig", "MainMenu",     "QuickRace",
                                            "GhostRace",    "Replay",     "credits",      "GameOver",
                                            "Championship", "Serpentine", "Coastal",      "Maze",
                                            "Tarvina hunt", "Desert crossing", "Grand finale"};

// The championship races whose sets add a page after the results, with the answers that page
// gives (the race is accepted through them).
const std::map<std::string, std::set<std::string>> kBonusAnswers = {
    {"Serpentine", {"AbonusAccel", "AbonusTopSpeed", "AbonusTires", "AbonusBrakes"}},
    {"Coastal", {"AbonusSteering", "Abonus1000credits"}},
    {"Maze", {"AbonusMaxNumTarv"}},
    {"Tarvina hunt", {"AbonusTarvPower", "AbonusTarvMax", "AbonusTarvAtStart"}},
    {"Desert crossing", {"ApenaltyAccel", "ApenaltyTopSpeed", "ApenaltyTires"}},
};

// A set's name as a test name: letters and digits only.
std::string TestName(const std::string& set) {
  std::string name;
  for (const char c : set) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

const Screen kScreens[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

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

std::vector<MenuRecord> Menus(const std::string& set) { return ReadMenuFile(MenuPath(set)); }

int IndexOf(const std::vector<MenuRecord>& menus, const std::string& name) {
  for (int i = static_cast<int>(menus.size()) - 1; i >= 0; --i) {
    if (menus[static_cast<size_t>(i)].Name == name) return i;
  }
  return -1;
}

const ItemRecord* FindItem(const MenuRecord& menu, const std::function<bool(const ItemRecord&)>& match) {
  for (const ItemRecord& item : menu.Items) {
    if (match(item)) return &item;
  }
  return nullptr;
}
const ItemRecord* ItemByKey(const MenuRecord& menu, const std::string& key) {
  return FindItem(menu, [&](const ItemRecord& i) { return i.Text == key; });
}
const ItemRecord* ItemAnswering(const MenuRecord& menu, const std::string& answer) {
  return FindItem(menu, [&](const ItemRecord& i) { return i.Selectable && i.AnswerString == answer; });
}

// What the rules of a well-made page ask beyond what the loader checks: unique names, one of the
// four frame skins placed in both directions, both languages, visible sizes, and items that do
// what they show.
std::vector<std::string> PageProblems(const std::vector<MenuRecord>& menus) {
  std::vector<std::string> problems;
  std::set<std::string> names;
  for (const MenuRecord& m : menus) {
    const std::string where = "menu \"" + m.Name + "\" (line " + std::to_string(m.Line) + ")";
    if (m.Name.empty()) problems.push_back(where + ": no name");
    if (m.Layout < 0 || m.Layout > 3) problems.push_back(where + ": no frame skin of that number");
    if (!names.insert(m.Name).second) problems.push_back(where + ": a second menu of that name");
    if (!(m.Align & (kLeft | kRight | kHorizCenter | kHorizStretch)))
      problems.push_back(where + ": no horizontal placement");
    if (!(m.Align & (kTop | kBottom | kVertCenter | kVertStretch)))
      problems.push_back(where + ": no vertical placement");
    if (m.Items.empty()) problems.push_back(where + ": no items");
    for (const ItemRecord& i : m.Items) {
      const std::string at = where + ", item \"" + i.Text + "\" (line " + std::to_string(i.Line) + ")";
      if (i.Text.empty() || i.TextCZE.empty()) problems.push_back(at + ": a language without text");
      if (i.FontScale <= 0.0f) problems.push_back(at + ": FontScale 0 draws nothing");
      if (!(i.Align & (kLeft | kRight | kHorizCenter))) problems.push_back(at + ": no horizontal alignment");
      if (!(i.Align & (kTop | kBottom | kVertCenter))) problems.push_back(at + ": no vertical alignment");
      const bool acts = !i.AnswerString.empty() || i.OpenMenu != -1 || i.SelfDestroy;
      if (i.Selectable && !acts) problems.push_back(at + ": selectable but does nothing");
      if (!i.Selectable && acts) problems.push_back(at + ": does something but cannot be clicked");
      if (i.AnswerString == "SELECTED") problems.push_back(at + ": answers what the manager says while pointing");
    }
  }
  return problems;
}

// The widest of the texts.
std::string Widest(const Font& font, const std::vector<std::string>& texts) {
  std::string widest;
  for (const std::string& text : texts) {
    if (font.TextWidth(text) > font.TextWidth(widest)) widest = text;
  }
  return widest;
}

// What the career pages write: the names, titles and descriptions of the shipped starting career
// (the widest of each), the page texts of the language, and save names.
void AddCareerTexts(Language language, const Font& font, std::map<std::string, std::vector<std::string>>& texts) {
  const bool cze = language == Language::Czech;
  const TCareerTexts& t = cze ? kCzechCareerTexts : kEnglishCareerTexts;
  TSaveReadRules rules;
  rules.CarNames = TextFile::ReadLines(kGame + "/data/CarList.txt", TextEncoding::Windows1250);
  TCareerRecord start{NewCareer(rules.CarNames), {}, {}};
  const std::string save = kGame + "/save/" + kStartSaveName + kSaveExtension;
  ReadCareerSave(TextFile::ReadLines(save, TextEncoding::Windows1250), save, rules, start);
  std::vector<std::string> titles, descriptions;
  for (const auto& races : start.Career.Championships) {
    for (const TRaceConditions& race : races) {
      titles.push_back(cze ? race.TrackCz : race.Track);
      descriptions.push_back(cze ? race.DescriptionCz : race.Description);
    }
  }
  const std::string location = Widest(font, cze ? start.ChampionshipNamesCze : start.ChampionshipNamesEng);
  const std::string title = Widest(font, titles);
  // The location list; when every race is won, the closing words.
  const std::vector<std::string> closing = {t.GameWonTitle, t.GameWon, " ", " ", " ", t.ThankYou, t.Signature};
  for (int k = 1; k <= 7; ++k) texts["Loc" + std::to_string(k)] = {location, closing[static_cast<size_t>(k - 1)]};
  // The location page.
  texts["Player:"] = {t.Player + std::string("WWWWWWWWWWWW")};
  texts["Credits:"] = {t.Credits + std::string("2147483647")};
  texts["Selected car:"] = {t.SelectedCar + Widest(font, rules.CarNames)};
  texts["Location:"] = {t.Location + location};
  texts["Next race:"] = {t.NextRace + title, t.Completed, t.Sorry};
  texts["Description:"] = {Widest(font, descriptions), t.CompletedDescription, t.FinalLocked};
  texts["Tarvina:"] = {t.TarvinaPrefix + std::string("15"), t.TarvinaNoLimit};
  texts["Laps:"] = {t.Laps + std::string("10")};
  texts["Start"] = {t.Start};
  // The track page.
  texts["Track"] = {title + " (12/12)"};
  texts["Description"] = {Widest(font, descriptions), t.TrackLocked};
  texts["<<< Last"] = {t.Last};
  texts["Next >>>"] = {t.Next};
  texts["Select"] = {t.Select};
  // The save and load pages.
  for (int k = 1; k <= 7; ++k) texts["slot" + std::to_string(k)] = {"2026-12-31_WWWWWWWWWWWW"};
  texts["Load game"] = {t.LoadReplay};
  texts["Game loaded succesfully"] = {t.GameLoaded, t.GameNotLoaded};
}

using WrittenTexts = std::map<std::string, std::vector<std::string>>;

// What the garage and option pages write, from the game's own text tables, with the widest
// figures they can show.
WrittenTexts TextsOfGarageAndOptions(Language language, const Font& font) {
  const std::string code = language == Language::Czech ? "CZE" : "ENG";
  const TPageTexts& t = PageTextsFor(code);
  const std::string car = Widest(font, TextFile::ReadLines(kGame + "/data/CarList.txt", TextEncoding::Windows1250));
  const std::string flag = Widest(font, FileSystem::ListFolder(kGame + "/flags"));
  const std::string bar = SliderText(50);
  const std::string offer = t.UpgradeFor + std::string("223") + t.CreditsEnd;
  WrittenTexts texts = {
      {"Car", {car}},
      {"Acceleration:", {t.Acceleration + std::string("62 + 62 = 124")}},
      {"Top speed:", {t.TopSpeed + std::string("43 + 43 = 86")}},
      {"Weight:", {t.Weight + std::string("1")}},
      {"Description", {t.CarDescriptions[0], t.CarDescriptions[1], t.CarDescriptions[2]}},
      {"Buy new car", {t.BuyNewCar, " "}},
      {"Upgrade", {t.Upgrade, t.NotOwned}},
      {"CarForSale", {car}},
      {"CarPrice", {"35000"}},
      {"Credits", {"999999"}},
      {"credits", {"999999"}},
      {"Purchase", {t.Purchase, t.NotEnoughCredits}},
      {"NITROMAX", {"5"}},
      {"NITROSTART", {"5"}},
      {"UPNITROMAX", {t.UpgradeFor + std::string("500") + t.CreditsEnd, t.NoUpgrade}},
      {"UPNITROSTART", {t.BuyBottleFor + std::string("500") + t.CreditsEnd, t.NoUpgrade}},
      {"Change painting", {t.ChangePainting + flag + ")"}},
      {"Red:", {t.Red + bar}},
      {"Green:", {t.GreenAfterStep + bar}},
      {"Blue:", {t.Blue + bar}},
      {"800x600", {"1600x1200"}},
      {"UseFullScreen", {t.FullScreen, t.Window}},
      {"ROFF", {t.On, t.Off}},
      {"VDOF", {t.Short, t.Long, t.Unlimited}},
      {"normal", {t.Easy, t.Normal, t.Hard}},
      {"Player", {"NOVOTNY2024"}},
      {"Sound volume:", {t.SoundVolume + bar, t.SoundOff}},
      {"Music: ON", {t.MusicOn, t.MusicOff}},
  };
  for (const char* key : {"ACCEL", "TOPSPEED", "BREAKS", "TYRES", "NITRO"}) texts[key] = {bar};
  for (const char* key : {"UPACCEL", "UPTOPSPEED", "UPBREAKS", "UPTYRES", "UPNITRO"}) texts[key] = {offer, t.NoUpgrade};
  for (const char* key : {"DOOF", "AWOF", "PEOF", "SBOF", "AOOF"}) texts[key] = {OnOffText(true, code), OnOffText(false, code)};
  for (const char* level : {"Lowest", "Low", "Medium", "High", "Highest", "Custom"}) {
    texts["medium"].push_back(DetailLevelName(level, t).value_or(level));
  }
  return texts;
}

// The texts the game writes into items, by item key, in English or Czech: for each key the
// longest of each kind (a time to beat exceeded, a place with or without a limit, a failed or a
// passed race...).
WrittenTexts TextsTheGameWrites(Language language, const Font& font) {
  const bool cze = language == Language::Czech;
  std::string widestName;
  for (const std::string& name : TextFile::ReadLines(kGame + "/data/names.txt", TextEncoding::Windows1250)) {
    if (font.TextWidth(name) > font.TextWidth(widestName)) widestName = name;
  }
  WrittenTexts texts = {
      {"Time:", {cze ? "Čas: -0:12:34" : "Time: -0:12:34", cze ? "Čas:bez limitu" : "Time:no limit"}},
      {"Position:", {cze ? "Umístění: 6/6" : "Position: 6/6", cze ? "Umístění:bez limitu" : "Position:no limit"}},
      {"Lap:", {cze ? "Kolo: 10/10" : "Lap: 10/10"}},
      {"Nitros:", {"Tarvina: 5 (12/15)", cze ? "Tarvina: PLNO!!!" : "Tarvina: FULL!!!"}},
      {"Best lap:", {cze ? "Nejrychlejší kolo: 0:12:34" : "Best lap: 0:12:34"}},
      {"Lap result",
       {cze ? "Nový časový rekord !!!" : "New lap record time !!!", cze ? "Příliš pomalu." : "Too slow."}},
      {"FPS", {"FPS: 1000"}},
      {"Replaying", {widestName}},
      {"Nitro bottles:", {cze ? "Tarviny: 12" : "Tarvina bottles: 12"}},
      {"You placed:", {cze ? "Vaše umístění: 6." : "You placed: 6."}},
      {"Qualified",
       {cze ? "Bohužel, nepodařilo se vám kvalifikovat do dalšího závodu. Nedojel jste alespoň na 3. místě. "
              "Nesebral jste alespoň 10 Tarvin. Nedojel jste v čase lepším než 0:02:30."
            : "Sorry, you did not qualify for next race. You failed to place at least 3. You failed to collect "
              "at least 10 Tarvina bottles. You failed to finish in time less than 0:02:30.",
        cze ? "Výborně ! Kvalifikoval jste se do dalšího závodu."
            : "Congratulations ! You qualified for next race in championchip."}},
      {"Prize money:", {cze ? "Výhra: 1000" : "Prize money: 1000"}},
      {"Accept", {cze ? "Pokračuj" : "Accept"}},
      {"input", {"REPLAY_DESERT CROSSING_", "2026-12-31_WWWWWWWWWWWW_"}},
      {"Select language", {cze ? "Výběr jazyka" : "Select language"}},
  };
  for (int r = 1; r <= 6; ++r) {
    texts[std::to_string(r) + "name"] = {widestName};
    texts[std::to_string(r) + "time"] = {"0:12:34", "DNF"};
  }
  AddCareerTexts(language, font, texts);
  // The garage and option pages share some item names with other pages: each such item is
  // checked with the texts of both.
  for (const auto& [key, more] : TextsOfGarageAndOptions(language, font)) {
    texts[key].insert(texts[key].end(), more.begin(), more.end());
  }
  return texts;
}

// Frames on the screen, selectable texts clickable on it, and every visible text inside its
// frame, clear of the frame's rim and of the other texts: first with the file's texts, then with
// each kind of text the game writes into items (wrapped as the game wraps them).
std::vector<std::string> LayoutProblems(const std::vector<MenuRecord>& menus, Screen screen, Language language,
                                        const WrittenTexts& written, const Font& font) {
  std::vector<std::string> problems;
  const float scale = static_cast<float>(screen.Width) / 800.0f;
  const float margin = 6.0f * scale;
  for (const MenuRecord& m : menus) {
    const std::string where = "menu \"" + m.Name + "\" at " + std::to_string(screen.Width) + "x" +
                              std::to_string(screen.Height) + (language == Language::Czech ? " (CZE)" : " (ENG)");
    const Frame f = LayoutFrame(m, screen);
    if (f.DrawWidth < 64 || f.DrawHeight < 0) problems.push_back(where + ": frame smaller than its corners");
    if (f.Left() < 0 || f.Top() < 0 || f.Right() > screen.Width || f.Bottom() > screen.Height) {
      problems.push_back(where + ": frame leaves the screen");
    }
    // The red skin's top edge carries a chequered strip that texts must stay below.
    const float topMargin = m.Layout == 1 ? 28.0f * scale : margin;
    size_t kinds = 0;
    for (const auto& [key, texts] : written) kinds = std::max(kinds, texts.size());
    // Round 0 shows the file's texts; round k the k-th kind of each written text (or its last).
    for (size_t round = 0; round <= kinds; ++round) {
      struct Shown {
        std::string key;
        ItemPlace place;
        bool isWritten;
      };
      std::vector<Shown> shown;
      for (const ItemRecord& item : m.Items) {
        std::string text = language == Language::Czech ? item.TextCZE : item.Text;
        const auto found = written.find(item.Text);
        const bool isWritten = round > 0 && found != written.end();
        if (isWritten) text = found->second[std::min(round, found->second.size()) - 1];
        const ItemPlace p = PlaceItem(item, f, screen, font, text, isWritten ? 0.7f : 0.75f);
        const std::string at = where + ", item \"" + item.Text + "\" showing \"" + text + "\"";
        // The file's texts are checked in the first round; the later ones add what the game writes.
        const bool report = round == 0 || isWritten;
        if (report && item.Selectable &&
            (p.HitLeft < 0 || p.HitTop < 0 || p.HitRight > screen.Width || p.HitBottom > screen.Height)) {
          problems.push_back(at + ": hit rectangle leaves the screen");
        }
        if (!p.Visible()) continue;
        // A wrapped line starts with its blank and all lines start at the left, which looks well
        // only for the long texts the game writes; a page's own texts keep to one line.
        if (!isWritten && report && p.Shown != text) problems.push_back(at + ": wraps");
        if (report &&
            (p.Left < static_cast<float>(f.Left()) + margin || p.Right > static_cast<float>(f.Right()) - margin ||
             p.Top < static_cast<float>(f.Top()) + topMargin || p.Bottom > static_cast<float>(f.Bottom()) - margin)) {
          problems.push_back(at + ": text leaves its frame");
        }
        for (const Shown& q : shown) {
          const bool overlap = p.Left < q.place.Right - 1 && q.place.Left < p.Right - 1 && p.Top < q.place.Bottom - 1 &&
                               q.place.Top < p.Bottom - 1;
          if (overlap && (report || q.isWritten)) problems.push_back(at + ": text runs into \"" + q.key + "\"");
        }
        shown.push_back({item.Text, p, isWritten});
      }
    }
  }
  return problems;
}

// The menus open after Esc is seen once with only `menu` open, by the manager's close rule: a
// menu closed by Esc opens its EscIndex menu, which the same pass reaches when it lies further on.
std::set<int> OpenAfterEsc(const std::vector<MenuRecord>& menus, int menu) {
  std::vector<bool> open(menus.size(), false);
  open[static_cast<size_t>(menu)] = true;
  for (size_t i = 0; i < menus.size(); ++i) {
    if (open[i] && menus[i].EscIndex != -1) {
      open[static_cast<size_t>(menus[i].EscIndex)] = true;
      open[i] = false;
    }
  }
  std::set<int> result;
  for (size_t i = 0; i < menus.size(); ++i) {
    if (open[i]) result.insert(static_cast<int>(i));
  }
  return result;
}

class ShippedMenuFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedMenuFile, LoadsAndEveryPageIsComplete) {
  for (const Screen screen : kScreens) {
    EXPECT_NO_THROW(kvr::ReadMenuFile(MenuPath(GetParam()), screen.Width, screen.Height)) << "the game's loader";
  }
  std::vector<MenuRecord> menus;
  ASSERT_NO_THROW(menus = Menus(GetParam()));
  ASSERT_FALSE(menus.empty());
  for (const std::string& problem : PageProblems(menus)) ADD_FAILURE() << problem;
  EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [](const MenuRecord& m) { return m.FirstDisplay; }))
      << "nothing shows when the set is loaded";
}

TEST_P(ShippedMenuFile, PagesSitOnTheScreenWithTheirTextsInsideAtEveryResolution) {
  const std::vector<MenuRecord> menus = Menus(GetParam());
  const Font font = OpenMenuFont();
  for (const Screen screen : kScreens) {
    for (const Language language : {Language::English, Language::Czech}) {
      for (const std::string& problem :
           LayoutProblems(menus, screen, language, TextsTheGameWrites(language, font), font)) {
        ADD_FAILURE() << problem;
      }
    }
  }
}

TEST_P(ShippedMenuFile, EveryAnswerIsOneTheGameActsOnInItsScene) {
  const std::set<std::string> known = AnswersOfScene(GetParam());
  for (const MenuRecord& m : Menus(GetParam())) {
    for (const ItemRecord& i : m.Items) {
      if (!i.AnswerString.empty()) {
        EXPECT_TRUE(known.count(i.AnswerString)) << m.Name << ": " << i.AnswerString;
      }
    }
  }
}

TEST_P(ShippedMenuFile, EscLeadsOnWithoutBouncingBackAndEveryPageCanBeReached) {
  const std::vector<MenuRecord> menus = Menus(GetParam());
  for (size_t i = 0; i < menus.size(); ++i) {
    if (menus[i].EscIndex == -1) continue;
    const std::set<int> open = OpenAfterEsc(menus, static_cast<int>(i));
    EXPECT_FALSE(open.empty()) << menus[i].Name << ": Esc closes every page";
    EXPECT_FALSE(open.count(static_cast<int>(i))) << menus[i].Name << ": Esc comes back to the same page";
  }
  // Pages are reached from those shown at the start and those the game opens by name, through
  // clicks, Esc and pages that close themselves.
  std::vector<int> todo;
  std::set<int> reached;
  for (size_t i = 0; i < menus.size(); ++i) {
    const std::string& n = menus[i].Name;
    if (menus[i].FirstDisplay || n == "3" || n == "RaceFinished" || n == "LapResult")
      todo.push_back(static_cast<int>(i));
  }
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    if (!reached.insert(i).second) continue;
    const MenuRecord& m = menus[static_cast<size_t>(i)];
    if (m.EscIndex != -1) todo.push_back(m.EscIndex);
    for (const ItemRecord& item : m.Items) {
      if (item.OpenMenu != -1) todo.push_back(item.OpenMenu);
    }
  }
  for (size_t i = 0; i < menus.size(); ++i) {
    EXPECT_TRUE(reached.count(static_cast<int>(i))) << menus[i].Name << " is never opened";
  }
}

TEST_P(ShippedMenuFile, TheGameFolderHoldsTheSameFile) {
  const std::string copy = kGame + "/tracks/" + GetParam() + ".xml";
  ASSERT_TRUE(FileSystem::IsFile(copy)) << copy;
  EXPECT_EQ(FileSystem::ReadFile(copy), FileSystem::ReadFile(MenuPath(GetParam())));
}

TEST_P(ShippedMenuFile, PassesCheckMenuAtEveryScreenSize) {
  const std::string copy = kGame + "/tracks/" + GetParam() + ".xml";
  for (const Screen screen : kScreens) {
    const std::string arguments = "check-menu \"" + copy + "\" --width " + std::to_string(screen.Width) +
                                  " --height " + std::to_string(screen.Height);
    const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
    EXPECT_EQ(run.out.rfind("{\"menus\":", 0), 0u) << arguments;
  }
}

TEST_P(ShippedMenuFile, PicturesOfEveryPageForLookingAt) {
  // Every page at 800 x 600 in both languages with the longest texts the game writes, two pages a
  // row, for a person to look at (nothing is asserted on the pictures themselves).
  const std::vector<MenuRecord> menus = Menus(GetParam());
  const Screen screen{800, 600};
  const Image backdrop = Backdrop(screen);
  MenuPainter painter(kGame);
  const size_t rowBytes = static_cast<size_t>(screen.Width) * 4;
  for (const Language language : {Language::English, Language::Czech}) {
    std::map<std::string, std::string> written;
    for (const auto& [key, texts] : TextsTheGameWrites(language, painter.MenuFont())) written[key] = texts.front();
    Image sheet(2 * screen.Width, static_cast<int>((menus.size() + 1) / 2) * screen.Height);
    for (size_t i = 0; i < menus.size(); ++i) {
      Image page = backdrop;
      painter.Draw(page, menus[i], screen, language, written);
      const int left = static_cast<int>(i % 2) * screen.Width, top = static_cast<int>(i / 2) * screen.Height;
      for (int y = 0; y < screen.Height; ++y) std::copy_n(page.Row(y), rowBytes, sheet.Row(top + y) + left * 4);
    }
    const std::string out =
        (test::TestOutputDir() / ("menus_" + GetParam() + (language == Language::Czech ? "_cze" : "_eng") + ".jpg"))
            .string();
    SaveImageJpeg(out, sheet);
    EXPECT_TRUE(FileSystem::IsFile(out));
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedMenuFile, ::testing::ValuesIn(kMenuSets),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

TEST(ShippedMenus, EveryFileInTheContentFolderIsAShippedSet) {
  std::set<std::string> files;
  for (const std::string& name : FileSystem::ListFolder(kMenus)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".xml") files.insert(name.substr(0, name.size() - 4));
  }
  EXPECT_EQ(files, std::set<std::string>(kMenuSets.begin(), kMenuSets.end()));
}

// A race set by what differs between them: the race screen, and what accepting and watching the
// replay answer.
struct RaceSet {
  std::string file;
  std::string screen;
  std::vector<std::string> screenItems;
  std::string accept;
  std::string replay;
};

void PrintTo(const RaceSet& set, std::ostream* os) { *os << set.file; }

class RaceMenuSet : public ::testing::TestWithParam<RaceSet> {};

TEST_P(RaceMenuSet, CountsDownToTheRaceScreen) {
  const std::vector<MenuRecord> menus = Menus(GetParam().file);
  std::vector<std::string> shownAtStart;
  for (const MenuRecord& m : menus) {
    if (m.FirstDisplay) shownAtStart.push_back(m.Name);
  }
  EXPECT_EQ(shownAtStart, std::vector<std::string>({"3"}));
  // Each number closes itself after about a second and opens the next.
  int at = IndexOf(menus, "3");
  for (const std::string& next : std::vector<std::string>{"2", "1", "go", GetParam().screen}) {
    ASSERT_NE(at, -1);
    const MenuRecord& m = menus[static_cast<size_t>(at)];
    EXPECT_GE(m.SelfDestroy, 0.5f) << m.Name;
    EXPECT_LE(m.SelfDestroy, 1.5f) << m.Name;
    ASSERT_NE(m.EscIndex, -1) << m.Name;
    EXPECT_EQ(menus[static_cast<size_t>(m.EscIndex)].Name, next) << "after " << m.Name;
    at = m.EscIndex;
  }
  const MenuRecord& screen = menus[static_cast<size_t>(at)];
  EXPECT_LE(screen.SelfDestroy, 0.0f) << "the race screen stays";
  for (const std::string& key : GetParam().screenItems) EXPECT_NE(ItemByKey(screen, key), nullptr) << key;
}

TEST_P(RaceMenuSet, EscPausesAndOnlyResumeLeavesThePause) {
  const std::vector<MenuRecord> menus = Menus(GetParam().file);
  const int screen = IndexOf(menus, GetParam().screen), pause = IndexOf(menus, "PauseMenu");
  ASSERT_NE(screen, -1);
  ASSERT_NE(pause, -1);
  EXPECT_EQ(menus[static_cast<size_t>(screen)].EscIndex, pause);
  // The race runs again only through the resume answer, so Esc must not leave the pause alone.
  EXPECT_EQ(menus[static_cast<size_t>(pause)].EscIndex, -1);
  const ItemRecord* resume = ItemAnswering(menus[static_cast<size_t>(pause)], "Aresume");
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->OpenMenu, screen);
  EXPECT_TRUE(resume->SelfDestroy);
  for (const char* answer : {"Arestartrace", "Amainmenu"}) {
    EXPECT_NE(ItemAnswering(menus[static_cast<size_t>(pause)], answer), nullptr) << answer;
  }
}

TEST_P(RaceMenuSet, ResultsPageHoldsEveryResultAndTheWaysOn) {
  const std::vector<MenuRecord> menus = Menus(GetParam().file);
  const int results = IndexOf(menus, "RaceFinished");
  ASSERT_NE(results, -1);
  const MenuRecord& page = menus[static_cast<size_t>(results)];
  std::vector<std::string> keys = {"Time:", "Nitro bottles:", "You placed:", "Qualified", "Accept", "Prize money:"};
  for (int r = 1; r <= 6; ++r) {
    for (const char* suffix : {".", "name", "time"}) keys.push_back(std::to_string(r) + suffix);
  }
  for (const std::string& key : keys) EXPECT_NE(ItemByKey(page, key), nullptr) << key;
  const ItemRecord* accept = ItemByKey(page, "Accept");
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(accept->AnswerString, GetParam().accept);
  for (const std::string& answer : {GetParam().replay, std::string("Arestartrace"), std::string("Amainmenu")}) {
    EXPECT_NE(ItemAnswering(page, answer), nullptr) << answer;
  }
  // Saving the replay asks for a name on a page of its own and comes back to the results.
  const ItemRecord* save = ItemAnswering(page, "Asavereplay");
  ASSERT_NE(save, nullptr);
  ASSERT_NE(save->OpenMenu, -1);
  EXPECT_TRUE(save->SelfDestroy);
  const MenuRecord& naming = menus[static_cast<size_t>(save->OpenMenu)];
  EXPECT_NE(ItemByKey(naming, "input"), nullptr);
  EXPECT_NE(ItemAnswering(naming, "Asavereplayfile"), nullptr);
  EXPECT_NE(ItemAnswering(naming, "ADracefinished"), nullptr);
  EXPECT_EQ(naming.EscIndex, -1) << "Esc would show the results page without its results";
}

INSTANTIATE_TEST_SUITE_P(
    Races, RaceMenuSet,
    ::testing::Values(
        RaceSet{"QuickRace", "RaceMenu", {"Time:", "Position:", "Lap:", "Nitros:"}, "Amainmenu", "Areplay"},
        RaceSet{
            "Championship", "RaceMenu", {"Time:", "Position:", "Lap:", "Nitros:"}, "Aacceptrace", "Areplaychampionate"},
        RaceSet{"GhostRace", "GhostMenu", {"Time:", "Best lap:"}, "Amainmenu", "Areplay"},
        RaceSet{"Grand finale", "RaceMenu", {"Time:", "Position:", "Lap:", "Nitros:"}, "AacceptGameOver",
                "Areplaychampionate"}),
    [](const ::testing::TestParamInfo<RaceSet>& info) { return TestName(info.param.file); });

// The special races are championship races whose Accept asks for the bonus (or penalty) first:
// the same pages as every championship race, then a page offering exactly the track's answers,
// each of which accepts the race, and a way back to the results.
TEST(ShippedMenus, SpecialRacesOfferTheirTracksBonusesBeforeAccepting) {
  const std::vector<MenuRecord> championship = Menus("Championship");
  for (const auto& [set, bonuses] : kBonusAnswers) {
    SCOPED_TRACE(set);
    const std::vector<MenuRecord> menus = Menus(set);
    ASSERT_EQ(menus.size(), championship.size() + 1);
    for (size_t i = 0; i < championship.size(); ++i) {
      const MenuRecord& a = championship[i];
      const MenuRecord& b = menus[i];
      EXPECT_EQ(a.Name, b.Name);
      EXPECT_EQ(a.EscIndex, b.EscIndex) << a.Name;
      ASSERT_EQ(a.Items.size(), b.Items.size()) << a.Name;
      for (size_t k = 0; k < a.Items.size(); ++k) {
        if (a.Name == "RaceFinished" && a.Items[k].Text == "Accept") continue;
        EXPECT_EQ(a.Items[k].Text, b.Items[k].Text);
        EXPECT_EQ(a.Items[k].AnswerString, b.Items[k].AnswerString) << a.Items[k].Text;
        EXPECT_EQ(a.Items[k].OpenMenu, b.Items[k].OpenMenu) << a.Items[k].Text;
      }
    }
    const ItemRecord* accept = ItemByKey(menus[static_cast<size_t>(IndexOf(menus, "RaceFinished"))], "Accept");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->AnswerString, "") << "the race is accepted only with a bonus";
    EXPECT_TRUE(accept->SelfDestroy);
    ASSERT_EQ(accept->OpenMenu, static_cast<int>(championship.size()));
    const MenuRecord& page = menus.back();
    std::set<std::string> offered;
    for (const ItemRecord& i : page.Items) {
      if (i.Selectable && i.AnswerString != "ADracefinished") offered.insert(i.AnswerString);
    }
    EXPECT_EQ(offered, bonuses);
    EXPECT_NE(ItemAnswering(page, "ADracefinished"), nullptr);
    EXPECT_EQ(page.EscIndex, -1) << "Esc would show the results page without its results";
  }
}

TEST(ShippedMenus, GhostRaceShowsEachLapResultForAWhile) {
  const std::vector<MenuRecord> menus = Menus("GhostRace");
  const int lap = IndexOf(menus, "LapResult");
  ASSERT_NE(lap, -1);
  const MenuRecord& m = menus[static_cast<size_t>(lap)];
  EXPECT_NE(ItemByKey(m, "Lap result"), nullptr);
  EXPECT_GT(m.SelfDestroy, 1.0f);
  EXPECT_EQ(m.EscIndex, -1) << "closing it must open nothing over the race";
  EXPECT_FALSE(m.FirstDisplay);
}

// The set's current menu after loading: the last one shown at the start.
std::string CurrentAfterLoading(const std::vector<MenuRecord>& menus) {
  std::string current;
  for (const MenuRecord& m : menus) {
    if (m.FirstDisplay) current = m.Name;
  }
  return current;
}

bool AnyItem(const std::vector<MenuRecord>& menus,
             const std::function<bool(const MenuRecord&, const ItemRecord&)>& match) {
  for (const MenuRecord& m : menus) {
    for (const ItemRecord& i : m.Items) {
      if (match(m, i)) return true;
    }
  }
  return false;
}

TEST(ShippedMenus, IntroStartsTheAttractRaceShowsTheFrameRateAndAClickAnywhereGoesOn) {
  const std::vector<MenuRecord> menus = Menus("intro");
  const Font font = OpenMenuFont();
  EXPECT_EQ(CurrentAfterLoading(menus), "new menu 1");
  EXPECT_TRUE(
      AnyItem(menus, [](const MenuRecord& m, const ItemRecord& i) { return m.FirstDisplay && i.Text == "FPS"; }));
  for (const Screen screen : kScreens) {
    // The middle of the screen, left and right of it, and the bar's own text all go on.
    const std::vector<std::pair<int, int>> points = {{screen.Width / 2, screen.Height / 2},
                                                     {screen.Width / 4, screen.Height * 2 / 5},
                                                     {screen.Width * 3 / 4, screen.Height * 3 / 5}};
    for (const auto& [x, y] : points) {
      const bool goesOn = AnyItem(menus, [&](const MenuRecord& m, const ItemRecord& i) {
        if (!m.FirstDisplay || !i.Selectable || i.AnswerString != "AintroContinue") return false;
        const ItemPlace p = PlaceItem(i, LayoutFrame(m, screen), screen, font, i.Text, 0.75f);
        return p.HitLeft < x && x < p.HitRight && p.HitTop < y && y < p.HitBottom;
      });
      EXPECT_TRUE(goesOn) << "a click at " << x << "," << y << " on " << screen.Width << "x" << screen.Height;
    }
  }
}

TEST(ShippedMenus, AutoConfigRunsTheAttractRaceWithNoWayOutOfTheTest) {
  const std::vector<MenuRecord> menus = Menus("AutoConfig");
  EXPECT_EQ(CurrentAfterLoading(menus), "new menu 1") << "the computer cars race while the frame rate is measured";
  EXPECT_TRUE(AnyItem(menus, [](const MenuRecord&, const ItemRecord& i) { return i.Text == "FPS"; }));
  // Going on to the main menu would only start the test over.
  EXPECT_FALSE(AnyItem(menus, [](const MenuRecord&, const ItemRecord& i) { return !i.AnswerString.empty(); }));
}

TEST(ShippedMenus, CreditsRollThroughTheirFourPagesToTheWayBack) {
  const std::vector<MenuRecord> menus = Menus("credits");
  EXPECT_EQ(CurrentAfterLoading(menus), "C1");
  int at = IndexOf(menus, "C1");
  for (const std::string next : {"C2", "C3", "C4"}) {
    ASSERT_NE(at, -1);
    const MenuRecord& m = menus[static_cast<size_t>(at)];
    EXPECT_GT(m.SelfDestroy, 2.0f) << m.Name << " stays long enough to read";
    ASSERT_NE(m.EscIndex, -1);
    EXPECT_EQ(menus[static_cast<size_t>(m.EscIndex)].Name, next);
    at = m.EscIndex;
  }
  const MenuRecord& last = menus[static_cast<size_t>(at)];
  ASSERT_NE(last.EscIndex, -1);
  const MenuRecord& end = menus[static_cast<size_t>(last.EscIndex)];
  EXPECT_LE(end.SelfDestroy, 0.0f) << end.Name << " waits for the player";
  EXPECT_NE(ItemAnswering(end, "Amainmenu"), nullptr);
  EXPECT_TRUE(AnyItem(menus, [](const MenuRecord&, const ItemRecord& i) { return i.Text == "Vorkanest."; }));
}

TEST(ShippedMenus, GameOverAndReplayOfferTheWayBack) {
  const std::vector<MenuRecord> over = Menus("GameOver");
  EXPECT_TRUE(AnyItem(over, [](const MenuRecord& m, const ItemRecord& i) {
    return m.FirstDisplay && i.Selectable && i.AnswerString == "Amainmenu";
  }));
  const std::vector<MenuRecord> replay = Menus("Replay");
  const int bar = IndexOf(replay, CurrentAfterLoading(replay));
  ASSERT_NE(bar, -1);
  const MenuRecord& m = replay[static_cast<size_t>(bar)];
  EXPECT_NE(ItemByKey(m, "Replaying"), nullptr);
  EXPECT_NE(ItemAnswering(m, "Achangecamera"), nullptr);
  EXPECT_NE(ItemAnswering(m, "Amainmenu"), nullptr);
  ASSERT_NE(m.EscIndex, -1);
  EXPECT_NE(ItemAnswering(replay[static_cast<size_t>(m.EscIndex)], "Amainmenu"), nullptr);
}

TEST(ShippedMenus, MainMenuReachesEveryPageByClicksAndEscAsksBeforeQuitting) {
  const std::vector<MenuRecord> menus = Menus("MainMenu");
  EXPECT_EQ(CurrentAfterLoading(menus), "MainMenu");
  // The pages the camera of the scene follows by name.
  for (const char* page : {"MainMenu", "Play", "Options", "Language", "Quit", "VideoMaster", "Sound", "controls"})
    EXPECT_NE(IndexOf(menus, page), -1) << page;
  std::set<int> reached;
  std::vector<int> todo = {IndexOf(menus, "MainMenu")};
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    if (!reached.insert(i).second) continue;
    for (const ItemRecord& item : menus[static_cast<size_t>(i)].Items) {
      if (item.OpenMenu != -1) todo.push_back(item.OpenMenu);
    }
  }
  EXPECT_EQ(reached.size(), menus.size());
  const MenuRecord& main = menus[static_cast<size_t>(IndexOf(menus, "MainMenu"))];
  ASSERT_NE(main.EscIndex, -1);
  EXPECT_EQ(menus[static_cast<size_t>(main.EscIndex)].Name, "Quit");
  EXPECT_NE(ItemAnswering(menus[static_cast<size_t>(main.EscIndex)], "Aquit"), nullptr);
  for (const char* answer :
       {"Aquickrace", "Aghostrace", "ADloadreplay", "ADchampionate", "Acredits", "Aintro", "Aenglish", "Aczech",
        // the garage
        "ADgarage", "Acarnext", "Acarprevious", "Agarageok", "ADbuycar", "Apurchase", "ADupgrade", "Aupaccel",
        "Auptopspeed", "Aupbreaks", "Auptyres", "Aupnitro", "Aupnitromax", "Aupnitrostart", "ADcarcolor", "Acarred",
        "Acargreen", "Acarblue", "Aflag",
        // the options
        "ADvideo", "AvideoMaster", "AUseFullScreen", "A800x600", "A1024x768", "A1280x1024", "A1600x1200",
        "AvideoAccept", "ADCustom", "ADO", "AAW", "APE", "ASB", "AR", "AAO", "AVD", "AcustomAccept", "Adifficulty",
        "Aoptions", "ADsound", "Asetsound", "Asetmusic", "Asoundok", "Aplayernameinput", "Aplayernameok",
        "Aautoconfig"}) {
    EXPECT_TRUE(AnyItem(menus, [&](const MenuRecord&, const ItemRecord& i) {
      return i.Selectable && i.AnswerString == answer;
    })) << answer;
  }
}

// The career's pages: every answer of the saves, loads, replays, locations and tracks is on a page
// the player can click, and the pages hold the items the game writes into by name.
TEST(ShippedMenus, MainMenuOffersEveryCareerAnswerOnItsPages) {
  const std::vector<MenuRecord> menus = Menus("MainMenu");
  std::vector<std::string> answers = {"ADsave",        "ADloadreplay", "Anewsave",   "Anewsaveinput",
                                      "Amoresave",     "Adeletesave",  "AloadOK",    "Arestartchampionate",
                                      "ADchampionate", "Aquickrace",   "Aghostrace", "ADispCH",
                                      "Atracknext",    "Atracklast",   "Aselecttrack", "Achampionatecontinue"};
  for (int k = 1; k <= 7; ++k) {
    for (const char* prefix : {"Asaveslot", "Aloadslot", "Aloc"}) answers.push_back(prefix + std::to_string(k));
    answers.push_back("Aloc" + std::to_string(k) + "CH");
  }
  for (const std::string& answer : answers) {
    EXPECT_TRUE(AnyItem(menus, [&](const MenuRecord&, const ItemRecord& i) {
      return i.Selectable && i.AnswerString == answer;
    })) << answer;
  }
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"Locations", {"Loc1", "Loc2", "Loc3", "Loc4", "Loc5", "Loc6", "Loc7"}},
      {"RaceLocations", {"Loc1", "Loc2", "Loc3", "Loc4", "Loc5", "Loc6", "Loc7"}},
      {"Location",
       {"Player:", "Credits:", "Selected car:", "Location:", "Next race:", "Description:", "Position:", "Time:",
        "Tarvina:", "Laps:", "Start", "Continue", "Race conditions"}},
      {"Track", {"<<< Last", "Next >>>", "Track", "Description", "Select"}},
      {"Save", {"slot1", "slot7", "input"}},
      {"Load", {"slot1", "slot7"}},
      {"Replays", {"Load game", "slot1", "slot7"}},
      {"GameLoaded", {"Game loaded succesfully"}},
  };
  for (const auto& [page, keys] : pages) {
    const int index = IndexOf(menus, page);
    ASSERT_NE(index, -1) << page;
    for (const std::string& key : keys) {
      EXPECT_NE(ItemByKey(menus[static_cast<size_t>(index)], key), nullptr) << page << ": " << key;
    }
  }
}


// Centred flags of a small menu and item written by the tests below.
const std::string kCentredMenu =
    R"( maLeft="0" maRight="0" maTop="0" maBottom="0" maVertCenter="1" maHorizCenter="1" maVertStretch="0")"
    R"( maHorizStretch="0")";
const std::string kCentredItem = R"( maTop="0" maBottom="0" maVertCenter="1" maLeft="0" maRight="0" maHorizCenter="1")";

// The reader refuses what the game's loader refuses, naming the file, the line and the reason.
TEST(MenuFileReader, RefusesWhatTheGameRefuses) {
  const std::string& menuFlags = kCentredMenu;
  const std::string& itemFlags = kCentredItem;
  auto file = [&](const std::string& menuAttributes, const std::string& itemAttributes) {
    return "<menus>\n<menu Name=\"A\"" + menuAttributes + ">\n<item Text=\"B\"" + itemAttributes +
           "/>\n</menu>\n</menus>\n";
  };
  const std::string goodMenu = R"( Layout="0" Width="200" Height="100" EscIndex="-1" FirstDisplay="True")" + menuFlags;
  const std::string goodItem = R"( Selectable="False" SelfDestroy="False" OpenMenu="-1")" + itemFlags;
  ASSERT_NO_THROW(ParseMenuFile(file(goodMenu, goodItem), "m.xml"));
  struct Case {
    std::string menu, item, error;
  };
  const std::vector<Case> cases = {
      {R"( Layout="0" Width="200" Height="100" FirstDisplay="True")" + menuFlags, goodItem,
       "m.xml:2: menu \"A\": attribute \"EscIndex\" is missing"},
      {R"( Layout="0" Width="2x0" Height="100" EscIndex="-1" FirstDisplay="True")" + menuFlags, goodItem,
       "m.xml:2: menu \"A\": \"Width\" \"2x0\" is not an integer"},
      {R"( Layout="0" Width="200" Height="100" EscIndex="1" FirstDisplay="True")" + menuFlags, goodItem,
       "m.xml:2: menu \"A\": \"EscIndex\" 1 is neither -1 nor a menu index (0..0)"},
      {R"( Layout="0" Width="200" Height="100" EscIndex="-1" FirstDisplay="yes")" + menuFlags, goodItem,
       "m.xml:2: menu \"A\": \"FirstDisplay\" \"yes\" is not True, False or a number"},
      {goodMenu, R"( Selectable="False" SelfDestroy="False" OpenMenu="-2")" + itemFlags,
       "m.xml:3: item \"B\" of menu \"A\": \"OpenMenu\" -2 is neither -1 nor a menu index (0..0)"},
      {goodMenu, R"( Selectable="False" OpenMenu="-1")" + itemFlags,
       "m.xml:3: item \"B\" of menu \"A\": attribute \"SelfDestroy\" is missing"},
  };
  for (const Case& c : cases) {
    try {
      ParseMenuFile(file(c.menu, c.item), "m.xml");
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const LoadError& e) {
      EXPECT_EQ(FormatLoadError(e.File(), e.Line(), e.Reason()), c.error);
    }
  }
}

// The page rules name the menu, the item and the fault.
TEST(MenuFileChecks, NameWhatSpoilsAPage) {
  const std::string& flags = kCentredMenu;
  const std::string& itemFlags = kCentredItem;
  const std::string still = R"( Selectable="0" SelfDestroy="0" OpenMenu="-1")";
  const std::vector<MenuRecord> menus = ParseMenuFile(
      "<m>\n"
      "<menu Name=\"Wide\" Layout=\"0\" Width=\"900\" Height=\"100\" Right=\"1\" Bottom=\"1\" EscIndex=\"-1\" "
      "FirstDisplay=\"1\"" +
          flags +
          ">\n"
          "<item Text=\"Hi\" TextCZE=\"Ahoj\" FontScale=\"1\"" +
          itemFlags + still +
          "/>\n</menu>\n"
          "<menu Name=\"Page\" Layout=\"0\" Width=\"200\" Height=\"100\" Right=\"1\" Bottom=\"1\" EscIndex=\"-1\" "
          "FirstDisplay=\"0\"" +
          flags +
          ">\n"
          "<item Text=\"Far too long a text for this frame\" TextCZE=\"Dlouhé\" FontScale=\"2\"" +
          itemFlags + still +
          "/>\n"
          "<item Text=\"Go\" TextCZE=\"\" PosY=\"0.3\"" +
          itemFlags + R"( Selectable="1" SelfDestroy="0" OpenMenu="-1")" +
          "/>\n"
          "</menu>\n</m>\n",
      "m.xml");
  EXPECT_EQ(PageProblems(menus), std::vector<std::string>({
                                     "menu \"Page\" (line 5), item \"Go\" (line 7): a language without text",
                                     "menu \"Page\" (line 5), item \"Go\" (line 7): FontScale 0 draws nothing",
                                     "menu \"Page\" (line 5), item \"Go\" (line 7): selectable but does nothing",
                                 }));
  const std::vector<std::string> layout = LayoutProblems(menus, {800, 600}, Language::English, {}, OpenMenuFont());
  EXPECT_EQ(layout, std::vector<std::string>({
                        "menu \"Wide\" at 800x600 (ENG): frame leaves the screen",
                        "menu \"Page\" at 800x600 (ENG), item \"Far too long a text for this frame\" showing \"Far "
                        "too long a text for this frame\": wraps",
                        "menu \"Page\" at 800x600 (ENG), item \"Far too long a text for this frame\" showing \"Far "
                        "too long a text for this frame\": text leaves its frame",
                    }));
}

// Names match without regard to case, floats fall back to their defaults, and the frame and text
// places follow the layout rules: a 400 wide frame on a 1024 wide screen is 512 wide.
TEST(MenuFileReader, ReadsAndLaysOutAsTheManagerDoes) {
  const std::vector<MenuRecord> menus = ParseMenuFile(
      R"(<m><menu name="A" LAYOUT="2" Width="400" Height="200" Top="0.1" Bottom="zz" Left="0.25" maleft="True" maRight="0"
          maTop="1" maBottom="0" maVertCenter="0" maHorizCenter="0" maVertStretch="0" maHorizStretch="0" EscIndex="-1"
          FirstDisplay="False"><item Text="Go" TextCZE="Jeď" PosX="0.5" FontScale="2" maTop="0" maBottom="0"
          maVertCenter="1" maLeft="0" maRight="1" maHorizCenter="0" Selectable="1" SelfDestroy="0" OpenMenu="0"
          AnswerString="Ago"/></menu></m>)",
      "m.xml");
  ASSERT_EQ(menus.size(), 1u);
  const MenuRecord& m = menus[0];
  EXPECT_EQ(m.Layout, 2);
  EXPECT_FLOAT_EQ(m.Bottom, 0.0f);
  EXPECT_FLOAT_EQ(m.SelfDestroy, -1.0f);
  EXPECT_EQ(m.Align, kLeft | kTop);
  const Frame f = LayoutFrame(m, {1024, 768});
  EXPECT_EQ(f.DrawWidth, 512);
  EXPECT_EQ(f.CenterX, 512);     // 1024 x 0.25 + 256
  EXPECT_EQ(f.DrawHeight, 192);  // 256 - 64
  EXPECT_EQ(f.CenterY, 204);     // 76.8 + 128, truncated
  const ItemRecord& item = m.Items[0];
  EXPECT_EQ(item.Align, kVertCenter | kRight);
  const Font font = OpenMenuFont();
  const ItemPlace p = PlaceItem(item, f, {1024, 768}, font, "Go", 0.75f);
  const float s = 2.0f * 1024.0f / 800.0f;
  // Right-aligned: the text ends at the position, half a frame right of the centre.
  EXPECT_NEAR(p.Right, 512.0f + 256.0f, 0.01f);
  EXPECT_NEAR(p.Right - p.Left, s * static_cast<float>(font.TextWidth("Go")), 0.01f);
  EXPECT_NEAR(p.Top + p.Bottom, 2.0f * 204.0f, 1.0f);
}

TEST(MenuFileReader, WrapsLongTextsAtWordsWithContinuationLinesStartingWithTheirSpace) {
  const Font font = OpenMenuFont();
  const std::string text = "aa aa aa aa aa aa";
  EXPECT_EQ(WrapText(font, text, 10000.0f, 1.0f), text);
  const float width = static_cast<float>(font.TextWidth("aa aa"));
  // A line breaks once it is wider than the limit, so it overshoots by one word at most.
  EXPECT_EQ(WrapText(font, text, width - 1.0f, 1.0f), "aa aa\r aa aa\r aa aa\r");
  EXPECT_EQ(WrapText(font, text, (width - 1.0f) * 2.0f, 2.0f), "aa aa\r aa aa\r aa aa\r");
}

}  // namespace
}  // namespace kvr::menucheck
