// What each shipped menu set offers the game flow: the race screens count down and pause, the
// results pages hold every result and the ways on, the special races offer their bonuses, and the
// intro, credits, game over and main menu lead where the player expects.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "content/menu_pages.h"
#include "content/shipped_menus.h"

namespace kvr::menucheck {
namespace {

// A race set by what differs between them: the race screen, and what accepting and watching the
// replay answer.
struct RaceSet {
  // Names the menu set that Menus() loads. It also labels the test, through TestName, and is what
  // PrintTo shows.
  std::string file;
  // The page the countdown must end on and the one Esc pauses from: "GhostMenu" in GhostRace,
  // "RaceMenu" in the other three sets.
  std::string screen;
  // Keys that ItemByKey must find on the race screen. Further items on the page do not fail the
  // test.
  std::vector<std::string> screenItems;
  // Compared for equality with the answer of the results page's "Accept" item, so the item is
  // found by its key and then its answer is checked.
  std::string accept;
  // Looked up the other way round from accept: some item of the results page must give this
  // answer, whatever its key.
  std::string replay;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of RaceSet. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RaceSet& set, std::ostream* os) { *os << set.file; }

// Adds nothing to the GoogleTest base: each TEST_P below runs once for each RaceSet of the
// instantiation, so three tests over four sets make twelve runs.
class RaceMenuSet : public ::testing::TestWithParam<RaceSet> {};

// Follows the EscIndex links from page "3", checking at each page how long it stays and where it
// leads, until the race screen is reached.
TEST_P(RaceMenuSet, CountsDownToTheRaceScreen) {
  const std::vector<TMenu> menus = Menus(GetParam().file);
  std::vector<std::string> shownAtStart;
  for (const TMenu& m : menus) {
    if (m.FirstDisplay) shownAtStart.push_back(m.Name);
  }
  // Comparing the whole list also catches a second page marked FirstDisplay, which would lie over
  // the countdown.
  EXPECT_EQ(shownAtStart, std::vector<std::string>({"3"}));
  // Each number closes itself after about a second and opens the next.
  int at = IndexOf(menus, "3");
  // Here next is the page that the current one must lead to: at "3" it is "2", at "1" it is "go",
  // and at "go" it is the set's race screen. After the fourth turn, at stands on the race screen.
  for (const std::string& next : std::vector<std::string>{"2", "1", "go", GetParam().screen}) {
    // Must be an ASSERT: at becomes a vector index in the next statement, and -1 cast to size_t
    // would read far outside the list.
    ASSERT_NE(at, -1);
    const TMenu& m = menus[static_cast<size_t>(at)];
    EXPECT_GE(m.SelfDestroy, 0.5f) << m.Name;
    EXPECT_LE(m.SelfDestroy, 1.5f) << m.Name;
    ASSERT_NE(m.EscIndex, -1) << m.Name;
    EXPECT_EQ(menus[static_cast<size_t>(m.EscIndex)].Name, next) << "after " << m.Name;
    at = m.EscIndex;
  }
  const TMenu& screen = menus[static_cast<size_t>(at)];
  // Zero and negative times both count as a page that does not close by itself.
  EXPECT_LE(screen.SelfDestroy, 0.0f) << "the race screen stays";
  for (const std::string& key : GetParam().screenItems) EXPECT_NE(ItemByKey(screen, key), nullptr) << key;
}

// Checks the pause as a round trip: Esc on the race screen leads to PauseMenu, and the item
// answering "Aresume" leads back to the same race screen.
TEST_P(RaceMenuSet, EscPausesAndOnlyResumeLeavesThePause) {
  const std::vector<TMenu> menus = Menus(GetParam().file);
  const int screen = IndexOf(menus, GetParam().screen), pause = IndexOf(menus, "PauseMenu");
  ASSERT_NE(screen, -1);
  ASSERT_NE(pause, -1);
  EXPECT_EQ(menus[static_cast<size_t>(screen)].EscIndex, pause);
  // The race runs again only through the resume answer, so Esc must not leave the pause alone.
  EXPECT_EQ(menus[static_cast<size_t>(pause)].EscIndex, -1);
  // The item is found by its answer and not by its text, so rewording the label does not break the
  // test.
  const TItem* resume = ItemAnswering(menus[static_cast<size_t>(pause)], "Aresume");
  ASSERT_NE(resume, nullptr);
  // Resuming takes both the answer and this link: the item has to name the race screen itself,
  // because the pause page has no Esc link to fall back on.
  EXPECT_EQ(resume->OpenMenu, screen);
  EXPECT_TRUE(resume->SelfDestroy);
  for (const char* answer : {"Arestartrace", "Amainmenu"}) {
    EXPECT_NE(ItemAnswering(menus[static_cast<size_t>(pause)], answer), nullptr) << answer;
  }
}

TEST_P(RaceMenuSet, ResultsPageHoldsEveryResultAndTheWaysOn) {
  const std::vector<TMenu> menus = Menus(GetParam().file);
  const int results = IndexOf(menus, "RaceFinished");
  ASSERT_NE(results, -1);
  const TMenu& page = menus[static_cast<size_t>(results)];
  std::vector<std::string> keys = {"Time:", "Nitro bottles:", "You placed:", "Qualified", "Accept", "Prize money:"};
  // Each of the six places has three items, so r = 1 adds "1.", "1name" and "1time". With the six
  // keys above that makes 24 to find.
  for (int r = 1; r <= 6; ++r) {
    for (const char* suffix : {".", "name", "time"}) keys.push_back(std::to_string(r) + suffix);
  }
  for (const std::string& key : keys) EXPECT_NE(ItemByKey(page, key), nullptr) << key;
  const TItem* accept = ItemByKey(page, "Accept");
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(accept->AnswerString, GetParam().accept);
  // The literals are wrapped in std::string because a braced list in a range-for needs one element
  // type, and the replay answer is already a std::string.
  for (const std::string& answer : {GetParam().replay, std::string("Arestartrace"), std::string("Amainmenu")}) {
    EXPECT_NE(ItemAnswering(page, answer), nullptr) << answer;
  }
  // Saving the replay asks for a name on a page of its own and comes back to the results.
  const TItem* save = ItemAnswering(page, "Asavereplay");
  ASSERT_NE(save, nullptr);
  // Guards the index below: -1 means that the item opens no page.
  ASSERT_NE(save->OpenMenu, -1);
  EXPECT_TRUE(save->SelfDestroy);
  const TMenu& naming = menus[static_cast<size_t>(save->OpenMenu)];
  EXPECT_NE(ItemByKey(naming, "input"), nullptr);
  EXPECT_NE(ItemAnswering(naming, "Asavereplayfile"), nullptr);
  // With no Esc link on this page, the item answering "ADracefinished" is what takes the player
  // back to the results.
  EXPECT_NE(ItemAnswering(naming, "ADracefinished"), nullptr);
  EXPECT_EQ(naming.EscIndex, -1) << "Esc would show the results page without its results";
}

// The last argument builds the test names. GoogleTest accepts only letters, digits and underscores
// there and needs the names to be unique, so a set such as "Grand finale" cannot be used as it
// stands.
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
  // The plain championship set is the yardstick: each special set is compared with it page by page
  // and item by item.
  const std::vector<TMenu> championship = Menus("Championship");
  for (const auto& [set, bonuses] : kBonusAnswers) {
    SCOPED_TRACE(set);
    const std::vector<TMenu> menus = Menus(set);
    // One page more than the championship, and the added one comes last. The check also keeps
    // menus[i] in range in the loop below.
    ASSERT_EQ(menus.size(), championship.size() + 1);
    for (size_t i = 0; i < championship.size(); ++i) {
      const TMenu& a = championship[i];
      const TMenu& b = menus[i];
      EXPECT_EQ(a.Name, b.Name);
      // Links are page indexes, so comparing the bare numbers makes sense only because both sets
      // hold the same pages in the same order.
      EXPECT_EQ(a.EscIndex, b.EscIndex) << a.Name;
      ASSERT_EQ(a.Items.size(), b.Items.size()) << a.Name;
      for (size_t k = 0; k < a.Items.size(); ++k) {
        // Accept on the results page is the one item allowed to differ, and it is checked by
        // itself after the loop. An "Accept" on another page is still compared.
        if (a.Name == "RaceFinished" && a.Items[k].Text == "Accept") continue;
        EXPECT_EQ(a.Items[k].Text, b.Items[k].Text);
        EXPECT_EQ(a.Items[k].AnswerString, b.Items[k].AnswerString) << a.Items[k].Text;
        EXPECT_EQ(a.Items[k].OpenMenu, b.Items[k].OpenMenu) << a.Items[k].Text;
      }
    }
    const TItem* accept = ItemByKey(menus[static_cast<size_t>(IndexOf(menus, "RaceFinished"))], "Accept");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->AnswerString, "") << "the race is accepted only with a bonus";
    EXPECT_TRUE(accept->SelfDestroy);
    // The shared pages take indexes 0 to size - 1, so the added bonus page has index
    // championship.size(), which makes it menus.back() below.
    ASSERT_EQ(accept->OpenMenu, static_cast<int>(championship.size()));
    const TMenu& page = menus.back();
    // A set, so the order of the items does not matter and an answer given by two items counts
    // once.
    std::set<std::string> offered;
    for (const TItem& i : page.Items) {
      // The way back to the results is left out because it is no bonus. Any other selectable item
      // counts, so a stray one makes the comparison below fail.
      if (i.Selectable && i.AnswerString != "ADracefinished") offered.insert(i.AnswerString);
    }
    // Equality works in both directions: a bonus missing from the page fails, and so does one the
    // track should not offer.
    EXPECT_EQ(offered, bonuses);
    EXPECT_NE(ItemAnswering(page, "ADracefinished"), nullptr);
    EXPECT_EQ(page.EscIndex, -1) << "Esc would show the results page without its results";
  }
}

// The lap page is not part of the countdown chain, so it is checked alone: it closes by itself
// after more than a second and is not among the pages shown at the start.
TEST(ShippedMenus, GhostRaceShowsEachLapResultForAWhile) {
  const std::vector<TMenu> menus = Menus("GhostRace");
  const int lap = IndexOf(menus, "LapResult");
  ASSERT_NE(lap, -1);
  const TMenu& m = menus[static_cast<size_t>(lap)];
  EXPECT_NE(ItemByKey(m, "Lap result"), nullptr);
  EXPECT_GT(m.SelfDestroy, 1.0f);
  EXPECT_EQ(m.EscIndex, -1) << "closing it must open nothing over the race";
  EXPECT_FALSE(m.FirstDisplay);
}

// The set's current menu after loading: the last one shown at the start.
std::string CurrentAfterLoading(const std::vector<TMenu>& menus) {
  // Each later FirstDisplay page overwrites the earlier one, so list order decides. The result
  // stays empty if no page is shown at the start.
  std::string current;
  for (const TMenu& m : menus) {
    if (m.FirstDisplay) current = m.Name;
  }
  return current;
}

// Hands the page along with the item, so a caller can also ask about the page, such as whether it
// is open. It filters nothing itself: closed pages and unselectable items count unless match
// refuses them.
bool AnyItem(const std::vector<TMenu>& menus,
             const std::function<bool(const TMenu&, const TItem&)>& match) {
  for (const TMenu& m : menus) {
    for (const TItem& i : m.Items) {
      if (match(m, i)) return true;
    }
  }
  return false;
}

TEST(ShippedMenus, IntroStartsTheAttractRaceShowsTheFrameRateAndAClickAnywhereGoesOn) {
  const std::vector<TMenu> menus = Menus("intro");
  EXPECT_EQ(CurrentAfterLoading(menus), "new menu 1");
  // The frame rate item must be on a page shown at the start; on any other page it would not be
  // seen while the attract race runs.
  EXPECT_TRUE(
      AnyItem(menus, [](const TMenu& m, const TItem& i) { return m.FirstDisplay && i.Text == "FPS"; }));
  for (const ScreenMode screen : kCheckedScreens) {
    // The pages shown at the start, laid out by the game's manager in the screen's design area.
    const ScreenMode area = MenuAreaOf(screen);
    // Unlike the list above, these pages have been laid out, so their items carry the hit
    // rectangles that the clicks are tested against.
    MenuPages pages(MenuPath("intro"), area, TLanguage::ENG);
    // The middle of the screen, left and right of it, and the bar's own text all go on.
    const std::vector<std::pair<int, int>> points = {{area.Width / 2, area.Height / 2},
                                                     {area.Width / 4, area.Height * 2 / 5},
                                                     {area.Width * 3 / 4, area.Height * 3 / 5}};
    // The points are in the design area's coordinates, not the screen's. In an area of 800 by 600
    // they would be 400,300, then 200,240 and 600,360.
    for (const auto& [x, y] : points) {
      const bool goesOn = AnyItem(pages.Menus(), [&](const TMenu& m, const TItem& i) {
        // Only a selectable item on an open page can take the click, and it must give the answer
        // that leads on from the intro.
        if (m.Closed || !i.Selectable || i.AnswerString != "AintroContinue") return false;
        const TMenuRect& r = i.HitRect;
        // The comparisons are strict, so a point exactly on an item's edge does not count as a
        // hit.
        return r.left < x && x < r.right && r.top < y && y < r.bottom;
      });
      EXPECT_TRUE(goesOn) << "a click at " << x << "," << y << " on " << screen.Width << "x" << screen.Height;
    }
  }
}

TEST(ShippedMenus, AutoConfigRunsTheAttractRaceWithNoWayOutOfTheTest) {
  const std::vector<TMenu> menus = Menus("AutoConfig");
  EXPECT_EQ(CurrentAfterLoading(menus), "new menu 1") << "the computer cars race while the frame rate is measured";
  // Any page of the set will do here, while the intro test asks for the item on a page shown at
  // the start.
  EXPECT_TRUE(AnyItem(menus, [](const TMenu&, const TItem& i) { return i.Text == "FPS"; }));
  // Going on to the main menu would only start the test over.
  EXPECT_FALSE(AnyItem(menus, [](const TMenu&, const TItem& i) { return !i.AnswerString.empty(); }));
}

TEST(ShippedMenus, CreditsRollThroughTheirFourPagesToTheWayBack) {
  const std::vector<TMenu> menus = Menus("credits");
  EXPECT_EQ(CurrentAfterLoading(menus), "C1");
  int at = IndexOf(menus, "C1");
  // Each turn checks the page before next: C1 leads to C2, then C2 to C3 and C3 to C4. The loop
  // leaves at on C4, whose own link is followed below.
  for (const std::string next : {"C2", "C3", "C4"}) {
    ASSERT_NE(at, -1);
    const TMenu& m = menus[static_cast<size_t>(at)];
    EXPECT_GT(m.SelfDestroy, 2.0f) << m.Name << " stays long enough to read";
    ASSERT_NE(m.EscIndex, -1);
    EXPECT_EQ(menus[static_cast<size_t>(m.EscIndex)].Name, next);
    at = m.EscIndex;
  }
  const TMenu& last = menus[static_cast<size_t>(at)];
  ASSERT_NE(last.EscIndex, -1);
  // The page after C4 is reached by its link and not by its name, so it may be renamed freely.
  const TMenu& end = menus[static_cast<size_t>(last.EscIndex)];
  EXPECT_LE(end.SelfDestroy, 0.0f) << end.Name << " waits for the player";
  EXPECT_NE(ItemAnswering(end, "Amainmenu"), nullptr);
  EXPECT_TRUE(AnyItem(menus, [](const TMenu&, const TItem& i) { return i.Text == "Vorkanest."; }));
}

TEST(ShippedMenus, GameOverAndReplayOfferTheWayBack) {
  const std::vector<TMenu> over = Menus("GameOver");
  EXPECT_TRUE(AnyItem(over, [](const TMenu& m, const TItem& i) {
    return m.FirstDisplay && i.Selectable && i.AnswerString == "Amainmenu";
  }));
  const std::vector<TMenu> replay = Menus("Replay");
  // The start page is found by its FirstDisplay mark and then turned back into an index, so the
  // test does not depend on what the page is called.
  const int bar = IndexOf(replay, CurrentAfterLoading(replay));
  ASSERT_NE(bar, -1);
  const TMenu& m = replay[static_cast<size_t>(bar)];
  EXPECT_NE(ItemByKey(m, "Replaying"), nullptr);
  EXPECT_NE(ItemAnswering(m, "Achangecamera"), nullptr);
  EXPECT_NE(ItemAnswering(m, "Amainmenu"), nullptr);
  // The main menu can be reached in two ways: from an item on the replay bar itself, and from the
  // page that Esc opens.
  ASSERT_NE(m.EscIndex, -1);
  EXPECT_NE(ItemAnswering(replay[static_cast<size_t>(m.EscIndex)], "Amainmenu"), nullptr);
}

TEST(ShippedMenus, MainMenuReachesEveryPageByClicksAndEscAsksBeforeQuitting) {
  const std::vector<TMenu> menus = Menus("MainMenu");
  EXPECT_EQ(CurrentAfterLoading(menus), "MainMenu");
  // The pages the camera of the scene follows by name.
  for (const char* page : {"MainMenu", "Play", "Options", "Language", "Quit", "VideoMaster", "Sound", "controls"})
    EXPECT_NE(IndexOf(menus, page), -1) << page;
  std::set<int> reached;
  std::vector<int> todo = {IndexOf(menus, "MainMenu")};
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    // insert reports false for a page already seen. Pages link back to each other, so without this
    // the walk would not end.
    if (!reached.insert(i).second) continue;
    for (const TItem& item : menus[static_cast<size_t>(i)].Items) {
      // Only links on items are followed. A page that can be opened by Esc alone is not reached
      // and fails the count below.
      if (item.OpenMenu != -1) todo.push_back(item.OpenMenu);
    }
  }
  // The indexes in the set are distinct, so equal sizes mean that no page was left out.
  EXPECT_EQ(reached.size(), menus.size());
  const TMenu& main = menus[static_cast<size_t>(IndexOf(menus, "MainMenu"))];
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
        "ADvideo", "AvideoMaster", "AUseFullScreen", "A800x600", "A1024x768", "A1280x1024", "A1600x1200", "Adesktop",
        "AvideoAccept", "ADCustom", "ADO", "AAW", "APE", "ASB", "AR", "AAO", "AVD", "AcustomAccept", "Adifficulty",
        "Aoptions", "ADsound", "Asetsound", "Asetmusic", "Asoundok", "Aplayernameinput", "Aplayernameok",
        "Aautoconfig"}) {
    // The answer may sit on any page, but the item must be selectable: the same answer on a plain
    // label would be out of the player's reach.
    EXPECT_TRUE(AnyItem(menus, [&](const TMenu&, const TItem& i) {
      return i.Selectable && i.AnswerString == answer;
    })) << answer;
  }
}

// The career's pages: every answer of the saves, loads, replays, locations and tracks is on a page
// the player can click, and the pages hold the items the game writes into by name.
TEST(ShippedMenus, MainMenuOffersEveryCareerAnswerOnItsPages) {
  const std::vector<TMenu> menus = Menus("MainMenu");
  std::vector<std::string> answers = {"ADsave",        "ADloadreplay", "Anewsave",   "Anewsaveinput",
                                      "Amoresave",     "Adeletesave",  "AloadOK",    "Arestartchampionate",
                                      "ADchampionate", "Aquickrace",   "Aghostrace", "ADispCH",
                                      "Atracknext",    "Atracklast",   "Aselecttrack", "Achampionatecontinue",
                                      "Aquickplayers", "Asecondcarlast", "Asecondcarnext"};
  // For k = 3 this adds "Asaveslot3", "Aloadslot3", "Aloc3" and "Aloc3CH". Seven rounds of four
  // join the 19 answers above, 47 in all.
  for (int k = 1; k <= 7; ++k) {
    for (const char* prefix : {"Asaveslot", "Aloadslot", "Aloc"}) answers.push_back(prefix + std::to_string(k));
    answers.push_back("Aloc" + std::to_string(k) + "CH");
  }
  for (const std::string& answer : answers) {
    EXPECT_TRUE(AnyItem(menus, [&](const TMenu&, const TItem& i) {
      return i.Selectable && i.AnswerString == answer;
    })) << answer;
  }
  // Here it matters which page holds an item, so each key is looked up on its own page. The slot
  // pages are probed at their first and last slot.
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"Locations", {"Loc1", "Loc2", "Loc3", "Loc4", "Loc5", "Loc6", "Loc7"}},
      {"RaceLocations", {"Loc1", "Loc2", "Loc3", "Loc4", "Loc5", "Loc6", "Loc7"}},
      {"Location",
       {"Player:", "Credits:", "Selected car:", "Location:", "Next race:", "Description:", "Position:", "Time:",
        "Tarvina:", "Laps:", "Start", "Continue", "Race conditions"}},
      {"Track", {"<<< Last", "Next >>>", "Track", "Description", "Select", "Players:", "Player 2:", "<<<", ">>>"}},
      {"Save", {"slot1", "slot7", "input"}},
      {"Load", {"slot1", "slot7"}},
      {"Replays", {"Load game", "slot1", "slot7"}},
      {"GameLoaded", {"Game loaded succesfully"}},
  };
  for (const auto& [page, keys] : pages) {
    const int index = IndexOf(menus, page);
    // A missing page ends the test, as there is nothing to index, while a missing key is only
    // recorded and the remaining keys are still checked.
    ASSERT_NE(index, -1) << page;
    for (const std::string& key : keys) {
      EXPECT_NE(ItemByKey(menus[static_cast<size_t>(index)], key), nullptr) << page << ": " << key;
    }
  }
}


}  // namespace
}  // namespace kvr::menucheck
