// The menu manager's rules: opening and closing, the click timer, clicks that open and close
// menus, Esc chains, self-destroy time, finding menus, and loading over loaded menus.
#include "menu/menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_frame.h"
#include "menu_fixture.h"
#include "platform/load_error.h"

namespace kvr {
namespace {

using test::ItemAttributes;
using test::MenuAttributes;
using test::MenuXml;
using test::With;

// Drives a menu manager through whole ticks and checks what it leaves behind: the objects under
// its root, the open and current menus, the timers and the answer string of each update. A test
// first makes a manager, then loads menus from the sample file or from attributes built by Button
// and MenuNamed, and then sends mouse positions, clicks or Esc. Menus are addressed by their place
// in the list, which is also the order in which an update examines them, so the order of the
// loaded menus is part of many cases. A click answers only once the click timer has filled, which
// is why several tests call LetClicksThrough first.
class MenuManager : public test::MenuTest {};

// A selectable item answering with answer, opening openMenu and closing its menu if asked.
test::XmlAttributes Button(const std::string& text, const std::string& answer, int openMenu = -1,
                           bool selfDestroy = false) {
  // The item keeps the centred position of ItemAttributes, so buttons with the same text in two
  // menus of the same frame get the same hit rectangle.
  auto item = With(ItemAttributes(text), "Selectable", "True");
  item = With(item, "AnswerString", answer);
  item = With(item, "OpenMenu", std::to_string(openMenu));
  return With(item, "SelfDestroy", selfDestroy ? "True" : "False");
}

// With the defaults the menu stays closed after loading and Esc leaves it open, because an
// EscIndex of -1 means no target.
test::XmlAttributes MenuNamed(const std::string& name, int escIndex = -1, bool firstDisplay = false) {
  return With(With(MenuAttributes(name), "EscIndex", std::to_string(escIndex)), "FirstDisplay",
              firstDisplay ? "True" : "False");
}

TEST_F(MenuManager, OpeningMakesTheFrameAndTextsAndClosingFreesThem) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  ASSERT_EQ(m.Menus.size(), 3u);
  EXPECT_FALSE(Menu(0).Closed) << "FirstDisplay opens the menu on loading";
  EXPECT_TRUE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "Main");

  // Each open menu without a backdrop adds two children to this root, so the child count tells how
  // many menus are open: 2 for one menu, 4 for two, 0 for none.
  TGLDummyCube* root = m.Root();
  ASSERT_EQ(root->Parent(), &menuRoot_);
  ASSERT_EQ(root->Count(), 2) << "the plane, then the texts' root";
  auto* plane = dynamic_cast<TGLHUDSprite*>(root->Child(0));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane, Menu(0).Plane.Get());
  EXPECT_EQ(plane->LibMaterialName, "Layout0Plane");
  const char* pieces[] = {"Layout0TL", "Layout0TR", "Layout0BL", "Layout0BR", "Layout0T", "Layout0B"};
  ASSERT_EQ(plane->Count(), 6);
  // The pieces hang under the plane, not under the root, and their child order is the index order
  // of FramePieces, so the names, the tree and the array have to change together.
  for (int p = 0; p < 6; ++p) {
    auto* piece = dynamic_cast<TGLHUDSprite*>(plane->Child(p));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->LibMaterialName, pieces[p]);
    EXPECT_EQ(piece->MaterialLibrary, &m.Layouts());
    EXPECT_EQ(piece, Menu(0).FramePieces[static_cast<size_t>(p)].Get());
  }

  TGLSceneObject* texts = root->Child(1);
  EXPECT_EQ(texts, Menu(0).TextRoot.Get());
  ASSERT_EQ(texts->Count(), 4);
  auto* title = dynamic_cast<TGLHUDText*>(texts->Child(0));
  auto* quickRace = dynamic_cast<TGLHUDText*>(texts->Child(1));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(quickRace, nullptr);
  EXPECT_EQ(title->Text, "KVR");
  EXPECT_EQ(title->ModulateColor, kPlainTextColour);
  EXPECT_EQ(quickRace->Text, "Quick race");
  EXPECT_EQ(quickRace->ModulateColor, kSelectableTextColour);
  EXPECT_EQ(quickRace->FontName, "Comic Sans MS");
  EXPECT_EQ(quickRace->FontSize, 16);
  EXPECT_TRUE(quickRace->Bold);

  // Later menus lie on top: their objects come after.
  m.OpenMenu(1);
  EXPECT_EQ(m.CurrentMenu, "Options");
  ASSERT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Child(2), Menu(1).Plane.Get());
  EXPECT_EQ(Menu(1).Plane->LibMaterialName, "Layout1Plane");
  // The count would grow to 6 if a second opening built the objects again.
  m.OpenMenu(1);
  EXPECT_EQ(root->Count(), 4) << "an open menu stays as it is";

  m.CloseMenu(0);
  EXPECT_TRUE(Menu(0).Closed);
  EXPECT_EQ(root->Count(), 2);
  // The menu's handles are empty after closing, so code that runs while a menu is closed has to
  // test them before use.
  EXPECT_FALSE(Menu(0).Plane);
  EXPECT_FALSE(Item(0, 1).HudText);
  m.CloseAllMenus();
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(m.CurrentMenu, "Options") << "closing does not change the current menu";
}

// The dialog skins are drawn over a dark plane: before the frame in the tree (so under it), inside
// the frame's rounded rim, laid out again with the frame and freed with it. The other skins have
// none.
TEST_F(MenuManager, TheDialogSkinsFramesLieOverABackdropInsideTheirRim) {
  struct Case {
    int layout;
    bool backdrop;
    int inset;  // pixels inside the frame's outer edge
  };
  // The inset is taken from both sides. At 1024 pixels the 400 wide menu is drawn 512 wide, so the
  // backdrop of skin 2 is 512 - 2 * 4 = 504 wide and that of skin 3 is 512 - 2 * 11 = 490.
  const Case cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 4}, {3, true, 11}};
  for (const Case& c : cases) {
    TMenuManager& m = Make(1024, 768);
    Load({{With(MenuNamed("Dialog"), "Layout", std::to_string(c.layout)), {ItemAttributes("Paused")}}});
    m.OpenMenu(0);
    TGLDummyCube* root = m.Root();
    const TMenu& menu = Menu(0);
    if (!c.backdrop) {
      EXPECT_FALSE(menu.Backdrop) << c.layout;
      EXPECT_EQ(root->Count(), 2) << c.layout;
      continue;
    }
    ASSERT_TRUE(menu.Backdrop) << c.layout;
    ASSERT_EQ(root->Count(), 3) << c.layout;
    EXPECT_EQ(root->Child(0), menu.Backdrop.Get()) << "drawn first, under the frame";
    EXPECT_EQ(root->Child(1), menu.Plane.Get());
    const TGLHUDSprite& backdrop = *menu.Backdrop;
    EXPECT_FLOAT_EQ(backdrop.AlphaChannel, kMenuBackdropOpacity[c.layout]);
    EXPECT_GE(backdrop.AlphaChannel, 0.5f) << "hides most of the scene";
    EXPECT_EQ(backdrop.Material.DiffuseColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(backdrop.Position(), menu.Plane->Position());
    EXPECT_EQ(backdrop.Width, static_cast<float>(menu.DrawWidth - 2 * c.inset)) << c.layout;
    // DrawHeight is the plane alone, without the rims above and below it, so the rim height is
    // added back before the inset comes off.
    EXPECT_EQ(backdrop.Height, static_cast<float>(menu.DrawHeight + kMenuRimHeight - 2 * c.inset)) << c.layout;

    // The screen size and the menu's width change directly, and LayoutMenu alone has to bring the
    // frame up to date. The reference taken above is read again afterwards, so the layout must
    // resize the existing backdrop and not replace it.
    m.ScreenWidth = 800;
    m.ScreenHeight = 600;
    Menu(0).Width = 300;
    m.LayoutMenu(0);
    EXPECT_EQ(backdrop.Width, static_cast<float>(Menu(0).DrawWidth - 2 * c.inset)) << "laid out with the frame";

    // Closing frees the sprite that the reference above names, so the checks after it use only the
    // menu's handle and the root.
    m.CloseMenu(0);
    EXPECT_FALSE(Menu(0).Backdrop);
    EXPECT_EQ(root->Count(), 0);
  }
}

TEST_F(MenuManager, IndexesOutsideTheListDoNothing) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  // The sample file has three menus, so 3 is the first index past the end.
  for (int index : {-1, 3, 1000}) {
    m.OpenMenu(index);
    m.LayoutMenu(index);
    m.CloseMenu(index);
  }
  EXPECT_EQ(m.Root()->Count(), 2);
  EXPECT_EQ(m.CurrentMenu, "Main");
}

TEST_F(MenuManager, TheFrameMaterialsShowBrightnessAsOpacityFromTheProgramFolder) {
  TMenuManager& m = Make();
  // Four skins of seven pieces each: six for the rim and one plane.
  ASSERT_EQ(m.Layouts().Count(), 28);
  for (int n = 0; n < 4; ++n) {
    for (const char* piece : {"TL", "TR", "BL", "BR", "T", "B", "Plane"}) {
      const std::string name = "Layout" + std::to_string(n) + piece;
      const TGLMaterial* material = m.Layouts().Find(name);
      ASSERT_NE(material, nullptr) << name;
      EXPECT_EQ(material->TextureFile(), folder_.File("data/" + name + ".bmp"));
      EXPECT_TRUE(material->TextureEnabled());
      EXPECT_EQ(material->ImageAlpha(), TGLTextureImageAlpha::Luminance);
      EXPECT_EQ(material->Blending(), TBlendingMode::Transparency);
      EXPECT_EQ(material->TextureMode(), TGLTextureMode::Replace);
      EXPECT_FALSE(material->TextureWrap());
      EXPECT_FALSE(material->Lit());
    }
  }
}

// Hovering over a selectable item answers SELECTED, and the item's own answer comes only on a tick
// where the click counts. Each such click starts the timer again, so a button held for 24 ticks
// answers on ticks 8, 16 and 24.
TEST_F(MenuManager, AHeldButtonClicksOnTheEighthTickAndEveryEighthAfter) {
  Make();
  Load({{MenuNamed("Main", -1, true), {Button("Go", "Ago")}}});
  const TMenuRect& r = Item(0, 0).HitRect;
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  // The timer starts at 0 with the manager, so even the first click waits for the 8th tick.
  std::vector<std::string> answers;
  for (int tick = 1; tick <= 24; ++tick) answers.push_back(Tick(x, y, true));
  for (int tick = 1; tick <= 24; ++tick) {
    EXPECT_EQ(answers[static_cast<size_t>(tick - 1)], tick % 8 == 0 ? "Ago" : "SELECTED") << "tick " << tick;
  }
}

TEST_F(MenuManager, TheClickTimerCountsInSinglesAndStopsJustAboveTwoTenths) {
  TMenuManager& m = Make();
  for (int tick = 0; tick < 7; ++tick) Tick(-1, -1);
  EXPECT_LT(m.ClickTimer, 0.2f);
  Tick(-1, -1);
  // The comparison is exact on purpose. Eight float steps add up to the next float above 0.2f,
  // which is what lets the eighth tick click; adding in another type or order could move the click
  // to another tick.
  EXPECT_EQ(m.ClickTimer, 0.20000002f);
  for (int tick = 0; tick < 20; ++tick) Tick(-1, -1);
  EXPECT_EQ(m.ClickTimer, 0.20000002f);
}

TEST_F(MenuManager, OnlyTheInsideOfASelectableItemsRectangleIsAHit) {
  Make();
  // Both items would lie at the frame's centre; the PosY of -0.3 moves the title up, away from the
  // button.
  Load({{MenuNamed("Main", -1, true),
         {Button("Go", "Ago"), With(With(ItemAttributes("Title"), "PosY", "-0.3"), "Selectable", "False")}}});
  const TMenuRect r = Item(0, 0).HitRect;
  // With at least three pixels each way, left + 1 and right - 1 are different points inside the
  // rectangle, and so are their vertical counterparts.
  ASSERT_LT(r.left + 2, r.right);
  ASSERT_LT(r.top + 2, r.bottom);
  const int midX = (r.left + r.right) / 2;
  const int midY = (r.top + r.bottom) / 2;
  const struct {
    int x, y;
    const char* expected;
  } cases[] = {
      {midX, midY, "SELECTED"},      {r.left, midY, ""},           {r.left + 1, midY, "SELECTED"},
      {r.right, midY, ""},           {r.right - 1, midY, "SELECTED"}, {midX, r.top, ""},
      {midX, r.top + 1, "SELECTED"}, {midX, r.bottom, ""},         {midX, r.bottom - 1, "SELECTED"},
  };
  // The edges themselves do not count, on any of the four sides, so two rectangles that share an
  // edge are never both hit there.
  for (const auto& c : cases) EXPECT_EQ(Tick(c.x, c.y), c.expected) << c.x << ", " << c.y;
  const TMenuRect title = Item(0, 1).HitRect;
  EXPECT_EQ(Tick((title.left + title.right) / 2, (title.top + title.bottom) / 2, true), "")
      << "a plain text is no hit";
}

TEST_F(MenuManager, AClickOpensTheItemsMenuAndClosesItsOwnAndNothingElseIsHitThatTick) {
  TMenuManager& m = Make();
  // B's button lies exactly where A's was: B opens in the same pass but is not hit.
  Load({{MenuNamed("A", -1, true), {Button("Here", "Aopen", 1, true)}},
        {MenuNamed("B"), {Button("Here", "Atrap")}}});
  LetClicksThrough();
  // If B's button were hit in the same pass, the answer would be Atrap.
  EXPECT_EQ(Click(0, 0), "Aopen");
  EXPECT_TRUE(Menu(0).Closed);
  EXPECT_FALSE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "B");
  // Confirms the setup: the mouse really was over B's button when B opened, so the missing hit
  // comes from the rule and not from a different position.
  EXPECT_EQ(Item(1, 0).HitRect, Item(0, 0).HitRect);
  EXPECT_EQ(Click(1, 0), "SELECTED") << "the held button waits for the click timer";
}

TEST_F(MenuManager, AClickWithoutAnAnswerIsSelected) {
  Make();
  Load({{MenuNamed("A", -1, true), {Button("Next", "", 1)}}, {MenuNamed("B"), {}}});
  LetClicksThrough();
  // An empty answer string cannot be told from hovering by the result alone; the opened menu is
  // what shows that the click took place.
  EXPECT_EQ(Click(0, 0), "SELECTED");
  EXPECT_FALSE(Menu(0).Closed) << "no SelfDestroy: the menu stays";
  EXPECT_FALSE(Menu(1).Closed);
}

TEST_F(MenuManager, AnItemOpeningItsOwnMenuWithSelfDestroyClosesIt) {
  TMenuManager& m = Make();
  Load({{MenuNamed("Other"), {}}, {MenuNamed("Self", -1, true), {Button("Bye", "Abye", 1, true)}}});
  EXPECT_EQ(m.CurrentMenu, "Self");
  m.OpenMenu(0);
  LetClicksThrough();
  // The item's menu is opened first and its own menu closed after that. Here both are menu 1:
  // opening it does nothing as it is already open, and then it closes. In the reverse order it
  // would end up open again.
  EXPECT_EQ(Click(1, 0), "Abye");
  EXPECT_TRUE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "Other") << "opening an open menu does not make it current";
}

TEST_F(MenuManager, EscClosesAMenuOnlyWhenItHasAnEscTarget) {
  TMenuManager& m = Make();
  // Target comes after Leave in the list, so the same pass still reaches it with Esc down; its
  // EscIndex of -1 is what keeps it open.
  Load({{MenuNamed("Stay", -1, true), {}}, {MenuNamed("Leave", 2), {}}, {MenuNamed("Target"), {}}});
  Esc();
  EXPECT_FALSE(Menu(0).Closed);
  m.OpenMenu(1);
  Esc();
  EXPECT_FALSE(Menu(0).Closed);
  EXPECT_TRUE(Menu(1).Closed);
  EXPECT_FALSE(Menu(2).Closed);
  EXPECT_EQ(m.CurrentMenu, "Target");
}

// An update goes through the list once, from front to back, and looks at whether a menu is open
// only when it gets there. The result of Esc therefore depends on whether the target lies before
// or after the menu that is closing.
TEST_F(MenuManager, EscOnTwoMenusPointingAtEachOtherEndsOnTheFirst) {
  TMenuManager& m = Make();
  Load({{MenuNamed("A", 1, true), {}}, {MenuNamed("B", 0), {}}});
  // Esc on A opens B, which the same pass reaches later: Esc closes it again and reopens A.
  Esc();
  EXPECT_FALSE(Menu(0).Closed);
  EXPECT_TRUE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "A");
  // Esc on B opens A, which lies before it and is not examined again in that pass.
  m.CloseMenu(0);
  // A was closed first so that B is the only open menu when Esc comes.
  m.OpenMenu(1);
  Esc();
  EXPECT_FALSE(Menu(0).Closed);
  EXPECT_TRUE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "A");
}

// The 2.5 seconds are counted down by 0.025 per tick, so one tick's worth is left after 99 ticks
// and the hundredth closes the menu.
TEST_F(MenuManager, AMenuClosesItselfOnTheHundredthTickOfTwoAndAHalfSeconds) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);  // "Notice": SelfDestroy 2.5, EscIndex -1
  m.OpenMenu(2);
  for (int tick = 1; tick < 100; ++tick) Esc();  // Esc alone does not close it
  EXPECT_FALSE(Menu(2).Closed) << "after 99 ticks";
  Tick(-1, -1);
  EXPECT_TRUE(Menu(2).Closed) << "after 100 ticks";
  EXPECT_EQ(Menu(2).SelfDestroyLeft, 2.5f) << "reset for the next opening";

  // Opening it again restarts its time; with an Esc target that menu opens when it closes.
  Menu(2).EscIndex = 1;
  m.OpenMenu(2);
  // Plain ticks this time: now that the menu has a target, Esc would close it on the first tick.
  for (int tick = 1; tick < 100; ++tick) Tick(-1, -1);
  EXPECT_FALSE(Menu(2).Closed);
  EXPECT_TRUE(Menu(1).Closed);
  Tick(-1, -1);
  EXPECT_TRUE(Menu(2).Closed);
  EXPECT_FALSE(Menu(1).Closed);
  EXPECT_EQ(m.CurrentMenu, "Options");
}

TEST_F(MenuManager, AStepLongerThanHalfASecondIsNoMenuTime) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  m.OpenMenu(2);
  const TMenuRect r = Item(0, 1).HitRect;
  // The mouse is over a selectable item, yet the answer is empty: a step this long skips the hit
  // test as well as both timers.
  EXPECT_EQ(m.UpdateMenus((r.left + r.right) / 2, (r.top + r.bottom) / 2, true, true, 0.6f), "");
  EXPECT_EQ(m.ClickTimer, 0.0f);
  EXPECT_EQ(Menu(2).SelfDestroyLeft, 2.5f);
  // Exactly 0.5 still counts as menu time.
  EXPECT_EQ(m.UpdateMenus((r.left + r.right) / 2, (r.top + r.bottom) / 2, false, false, 0.5f), "SELECTED");
  // The timer stops growing once it is above 0.2 but is not cut back to it, so one long step can
  // take it further.
  EXPECT_EQ(m.ClickTimer, 0.5f);
  EXPECT_EQ(Menu(2).SelfDestroyLeft, 2.0f);
}

TEST_F(MenuManager, FindMenuGivesTheLastOfTheNameAndTheOpenMenuNameTheLastOpenInTheList) {
  TMenuManager& m = Make();
  Load({{MenuNamed("Twin"), {}}, {MenuNamed("Other"), {}}, {MenuNamed("Twin"), {}}});
  EXPECT_EQ(m.FindMenu("Twin"), 2);
  EXPECT_EQ(m.FindMenu("Other"), 1);
  EXPECT_EQ(m.FindMenu("twin"), -1) << "names match exactly";
  EXPECT_EQ(m.FindMenu("None"), -1);

  // The name is written only if an open menu is found, so a caller has to set it beforehand.
  std::string name = "unchanged";
  m.GetOpenMenuName(name);
  EXPECT_EQ(name, "unchanged") << "no menu is open";
  m.OpenMenu(1);
  m.OpenMenu(0);
  m.GetOpenMenuName(name);
  EXPECT_EQ(name, "Other") << "the list order decides, not the order of opening";
  EXPECT_EQ(m.CurrentMenu, "Twin");
}

TEST_F(MenuManager, AFailedLoadKeepsTheMenusLoadedBefore) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  m.OpenMenu(1);
  // EscIndex 9 points outside a list of one menu, which makes the load fail. The menu also asks to
  // be shown at once, so a load that changed anything before checking would be noticed.
  const std::string broken = folder_.Write(
      "tracks/Broken.xml", test::MenuFileText({{With(MenuNamed("Bad", -1, true), "EscIndex", "9"), {}}}));
  EXPECT_THROW(m.LoadMenus(broken), LoadError);
  ASSERT_EQ(m.Menus.size(), 3u);
  EXPECT_EQ(Menu(0).Name, "Main");
  EXPECT_FALSE(Menu(0).Closed);
  EXPECT_FALSE(Menu(1).Closed);
  EXPECT_EQ(m.Root()->Count(), 4);
  EXPECT_EQ(Shown(1, 1), "Sound");

  // A load that succeeds replaces them and opens its first menus in list order.
  Load({{MenuNamed("First", -1, true), {}}, {MenuNamed("Hidden"), {}}, {MenuNamed("Second", -1, true), {}}});
  ASSERT_EQ(m.Menus.size(), 3u);
  EXPECT_EQ(Menu(0).Name, "First");
  // First and Second are open with two objects each. The count equals the one before the load, so
  // leftovers from the old menus would raise it.
  EXPECT_EQ(m.Root()->Count(), 4) << "the old menus' objects are gone";
  EXPECT_EQ(m.CurrentMenu, "Second");
}

TEST_F(MenuManager, TheManagerFreesItsRootAndSurvivesItsParentGoingFirst) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  EXPECT_EQ(menuRoot_.Count(), 1);
  manager_.reset();
  EXPECT_EQ(menuRoot_.Count(), 0);

  auto parent = std::make_unique<TGLDummyCube>();
  // This manager is built by hand because its parent has to be destroyed before it, which the
  // fixture's own root does not allow.
  auto early = std::make_unique<TMenuManager>(*parent, folder_.Path().string());
  early->LoadMenus(test::kSampleMenus);
  early->OpenMenu(1);
  // The parent takes the manager's root and the objects of both open menus with it. The calls that
  // follow must cope with a null root and empty handles, and the destructor must not free the root
  // a second time.
  parent.reset();
  EXPECT_EQ(early->Root(), nullptr);
  early->SetItemText("Sound", "Loud", true);
  early->OpenMenu(2);
  early->UpdateMenus(400, 300, true, true, test::kTick);
  early.reset();
}

}  // namespace
}  // namespace kvr
