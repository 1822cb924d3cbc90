// The menu files the game ships: each loads as the game loads it, every page sits on the screen
// at every resolution with its texts inside the frame in both languages (also the longest texts
// the game writes into them), every answer is one the game acts on in that scene, and Esc and the
// self-closing pages lead on. A picture of every page goes to the test output folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/menu_pages.h"
#include "content/menu_preview.h"
#include "content/shipped_menus.h"
#include "gameflow/answer_table.h"
#include "gameflow/career_texts.h"
#include "gameflow/garage_rules.h"
#include "gameflow/page_texts.h"
#include "gameflow/save_file.h"
#include "menu/menu_file.h"
#include "platform/file_system.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/text_file.h"
#include "shell/main_form.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kvr::menucheck {
namespace {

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
void AddCareerTexts(TLanguage language, const Font& font, std::map<std::string, std::vector<std::string>>& texts) {
  const bool cze = language == TLanguage::CZE;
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
  texts["Players:"] = {t.Players + std::string("2"), " "};
  texts["Player 2:"] = {t.SecondPlayerCar + Widest(font, rules.CarNames), " "};
  texts["<<<"] = {t.CarLast, " "};
  texts[">>>"] = {t.CarNext, " "};
  // The save and load pages.
  for (int k = 1; k <= 7; ++k) texts["slot" + std::to_string(k)] = {"2026-12-31_WWWWWWWWWWWW"};
  texts["Load game"] = {t.LoadReplay};
  texts["Game loaded succesfully"] = {t.GameLoaded, t.GameNotLoaded};
}


// What the garage and option pages write, from the game's own text tables, with the widest
// figures they can show.
WrittenTexts TextsOfGarageAndOptions(TLanguage language, const Font& font) {
  const TPageTexts& t = PageTextsFor(language);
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
  for (const char* key : {"DOOF", "AWOF", "PEOF", "SBOF", "AOOF"}) texts[key] = {OnOffText(true, language), OnOffText(false, language)};
  for (const char* level : {"Lowest", "Low", "Medium", "High", "Highest", "Custom"}) {
    texts["medium"].push_back(DetailLevelName(level, t).value_or(level));
  }
  // A change the settings file does not take is reported on the title of the page it was made on.
  for (const char* title : {"Resolution", "Graphics", "Custom detail", "Options", "Select language"}) {
    texts[title].push_back(t.NotSaved);
  }
  return texts;
}

// The texts the game writes into items, by item key, in English or Czech: for each key the
// longest of each kind (a time to beat exceeded, a place with or without a limit, a failed or a
// passed race...).
WrittenTexts TextsTheGameWrites(TLanguage language, const Font& font) {
  const bool cze = language == TLanguage::CZE;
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

// The menus open after Esc is seen once with only `menu` open, by the manager's close rule: a
// menu closed by Esc opens its EscIndex menu, which the same pass reaches when it lies further on.
std::set<int> OpenAfterEsc(const std::vector<TMenu>& menus, int menu) {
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
  for (const ScreenMode screen : kCheckedScreens) {
    const ScreenMode area = MenuAreaOf(screen);
    EXPECT_NO_THROW(kvr::ReadMenuFile(MenuPath(GetParam()), area.Width, area.Height)) << "the game's loader";
  }
  const std::vector<TMenu> menus = Menus(GetParam());
  ASSERT_FALSE(menus.empty());
  for (const std::string& problem : PageProblems(menus)) ADD_FAILURE() << problem;
  EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [](const TMenu& m) { return m.FirstDisplay; }))
      << "nothing shows when the set is loaded";
}

TEST_P(ShippedMenuFile, PagesSitOnTheScreenWithTheirTextsInsideAtEveryResolution) {
  const Font font = OpenMenuFont();
  for (const ScreenMode screen : kCheckedScreens) {
    for (const TLanguage language : {TLanguage::ENG, TLanguage::CZE}) {
      MenuPages pages(MenuPath(GetParam()), MenuAreaOf(screen), language);
      for (const std::string& problem : LayoutProblems(pages, TextsTheGameWrites(language, font))) {
        ADD_FAILURE() << "on a " << screen.Width << "x" << screen.Height << " screen: " << problem;
      }
    }
  }
}

TEST_P(ShippedMenuFile, EveryAnswerIsOneTheGameActsOnInItsScene) {
  const std::set<std::string> known = AnswersOfScene(GetParam());
  for (const TMenu& m : Menus(GetParam())) {
    for (const TItem& i : m.Items) {
      if (!i.AnswerString.empty()) {
        EXPECT_TRUE(known.count(i.AnswerString)) << m.Name << ": " << i.AnswerString;
      }
    }
  }
}

TEST_P(ShippedMenuFile, EscLeadsOnWithoutBouncingBackAndEveryPageCanBeReached) {
  const std::vector<TMenu> menus = Menus(GetParam());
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
    const TMenu& m = menus[static_cast<size_t>(i)];
    if (m.EscIndex != -1) todo.push_back(m.EscIndex);
    for (const TItem& item : m.Items) {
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
  for (const ScreenMode screen : kCheckedScreens) {
    const std::string arguments = "check-menu \"" + copy + "\" --width " + std::to_string(screen.Width) +
                                  " --height " + std::to_string(screen.Height);
    const test::ProgramRun run = test::RunProgram(KVRTOOL_PATH, arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err.substr(0, 400);
    EXPECT_EQ(run.out.rfind("{\"menus\":", 0), 0u) << arguments;
  }
}

TEST_P(ShippedMenuFile, PicturesOfEveryPageForLookingAt) {
  // Every page at 800 x 600 in both languages with the longest texts the game writes, laid out by
  // the game's manager, two pages a row, for a person to look at (nothing is asserted on the
  // pictures themselves).
  const ScreenMode screen{800, 600};
  const Image backdrop = Backdrop(screen);
  MenuPainter painter(kGame);
  const size_t rowBytes = static_cast<size_t>(screen.Width) * 4;
  for (const TLanguage language : {TLanguage::ENG, TLanguage::CZE}) {
    MenuPages pages(MenuPath(GetParam()), screen, language);
    const WrittenTexts written = TextsTheGameWrites(language, painter.MenuFont());
    const size_t count = pages.Menus().size();
    Image sheet(2 * screen.Width, static_cast<int>((count + 1) / 2) * screen.Height);
    for (size_t i = 0; i < count; ++i) {
      const TMenu& menu = pages.Show(static_cast<int>(i));
      for (const auto& [key, texts] : written) pages.Write(key, texts.front());
      Image page = backdrop;
      painter.Draw(page, menu);
      const int left = static_cast<int>(i % 2) * screen.Width, top = static_cast<int>(i / 2) * screen.Height;
      for (int y = 0; y < screen.Height; ++y) std::copy_n(page.Row(y), rowBytes, sheet.Row(top + y) + left * 4);
    }
    const std::string out =
        (test::TestOutputDir() / ("menus_" + GetParam() + (language == TLanguage::CZE ? "_cze" : "_eng") + ".jpg"))
            .string();
    SaveImageJpeg(out, sheet);
    EXPECT_TRUE(FileSystem::IsFile(out));
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedMenuFile, ::testing::ValuesIn(kMenuSets),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

// The other way round: an answer the game acts on that no shipped page of its scene offers is a
// handler nobody can reach, or a page that lost its item.
TEST(ShippedMenus, EveryAnswerTheGameActsOnIsOfferedInItsScene) {
  std::map<std::string, std::set<std::string>> offeredByTrack;
  for (const std::string& set : kMenuSets) {
    for (const TMenu& m : Menus(set)) {
      for (const TItem& i : m.Items) {
        if (i.Selectable && !i.AnswerString.empty()) offeredByTrack[TrackOfSet(set)].insert(i.AnswerString);
      }
    }
  }
  const auto offeredOver = [&](const char* track, const std::string& answer) {
    for (const auto& [t, answers] : offeredByTrack) {
      if ((track == nullptr || t == track) && answers.count(answer)) return true;
    }
    return false;
  };
  for (const TAnswerRow& row : TFormKMain::AnswerTable()) {
    EXPECT_TRUE(offeredOver(SceneTrack(row.Scene), row.Answer)) << row.Answer;
  }
  for (const TTrackBonus& bonus : TrackBonuses()) {
    EXPECT_TRUE(offeredOver(bonus.Track, bonus.Answer)) << bonus.Track << ": " << bonus.Answer;
  }
}

// The first row of an answer is the one that acts, and the answers of every scene act before
// those of one scene: a second row of the same answer would never be reached.
TEST(ShippedMenus, EachAnswerHasOneRow) {
  std::map<std::string, int> rows;
  for (const TAnswerRow& row : TFormKMain::AnswerTable()) ++rows[row.Answer];
  for (const TTrackBonus& bonus : TrackBonuses()) ++rows[bonus.Answer];
  for (const auto& [answer, count] : rows) EXPECT_EQ(count, 1) << answer;
}

TEST(ShippedMenus, EveryFileInTheContentFolderIsAShippedSet) {
  std::set<std::string> files;
  for (const std::string& name : FileSystem::ListFolder(kMenus)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".xml") files.insert(name.substr(0, name.size() - 4));
  }
  EXPECT_EQ(files, std::set<std::string>(kMenuSets.begin(), kMenuSets.end()));
}

}  // namespace
}  // namespace kvr::menucheck
