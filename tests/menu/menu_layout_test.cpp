// Where menus and their texts go: the frame rectangle from the flags, the frame pieces, the
// texts' positions and hit rectangles, scaling at other screen widths, the language, wrapping,
// and texts the game sets with SetItemText.
#include "menu/menu_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace kvr {
namespace {

using test::ItemAttributes;
using test::MenuAttributes;
using test::MenuXml;
using test::With;

class MenuLayout : public test::MenuTest {};

const char* const kMenuFlagNames[8] = {"maLeft",       "maRight",       "maTop",         "maBottom",
                                       "maVertCenter", "maHorizCenter", "maVertStretch", "maHorizStretch"};

// The attributes with every alignment flag set from the byte (bit k is the k-th name).
test::XmlAttributes Aligned(test::XmlAttributes attributes, MenuAlign align, const char* const* names,
                            int count) {
  for (int k = 0; k < count; ++k) {
    attributes = With(attributes, names[k], (align >> k) & 1 ? "True" : "False");
  }
  return attributes;
}

test::XmlAttributes ItemAligned(const std::string& text, MenuAlign align) {
  // Item flags by their bit: maLeft 1, maRight 2, maTop 4, maBottom 8, maVertCenter 16, maHorizCenter 32.
  return Aligned(ItemAttributes(text), align, kMenuFlagNames, 6);
}

// One open menu of that frame, with the items given.
test::XmlAttributes Frame(MenuAlign align, int width, int height, float left, float right, float top,
                          float bottom) {
  test::XmlAttributes menu = Aligned(MenuAttributes("Frame"), align, kMenuFlagNames, 8);
  menu = With(menu, "FirstDisplay", "True");
  menu = With(menu, "Width", std::to_string(width));
  menu = With(menu, "Height", std::to_string(height));
  menu = With(menu, "Left", std::to_string(left));
  menu = With(menu, "Right", std::to_string(right));
  menu = With(menu, "Top", std::to_string(top));
  return With(menu, "Bottom", std::to_string(bottom));
}

TEST_F(MenuLayout, TheFrameRectangleFollowsTheFlagsALaterOneWinning) {
  const struct {
    const char* what;
    MenuAlign align;
    int width, height;
    float left, right, top, bottom;
    int screenWidth, screenHeight;
    int centerX, centerY, drawWidth, drawHeight;
  } cases[] = {
      {"centred", maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f, 800, 600, 400, 300, 400, 236},
      {"left and top edges", maLeft | maTop, 400, 300, 0.125f, 0, 0.125f, 0, 800, 600, 300, 225, 400, 236},
      {"right and bottom edges", maRight | maBottom, 400, 300, 0, 0.875f, 0, 0.875f, 800, 600, 500, 375, 400, 236},
      {"stretched", maHorizStretch | maVertStretch, 10, 10, 0.125f, 0.875f, 0.25f, 0.75f, 800, 600, 400, 300, 600, 236},
      {"centre after left, stretch after top", maLeft | maHorizCenter | maTop | maVertStretch, 200, 200,
       0.125f, 0.625f, 0, 0.5f, 800, 600, 300, 150, 200, 236},
      {"off the top left: clamped at 0", maLeft | maTop, 400, 40, -0.5f, 0, -0.5f, 0, 800, 600, 0, 0, 400, 0},
      {"no flags: never laid out", 0, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f, 800, 600, 0, 0, 0, 0},
      {"centred at 1024 x 768", maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f, 1024, 768,
       512, 384, 512, 320},
      {"right and bottom at 1600 x 1200", maRight | maBottom, 400, 300, 0, 0.875f, 0, 0.875f, 1600, 1200, 1000,
       750, 800, 536},
  };
  for (const auto& c : cases) {
    Make(c.screenWidth, c.screenHeight);
    Load({{Frame(c.align, c.width, c.height, c.left, c.right, c.top, c.bottom), {}}});
    const TMenu& menu = Menu(0);
    EXPECT_EQ(menu.CenterX, c.centerX) << c.what;
    EXPECT_EQ(menu.CenterY, c.centerY) << c.what;
    EXPECT_EQ(menu.DrawWidth, c.drawWidth) << c.what;
    EXPECT_EQ(menu.DrawHeight, c.drawHeight) << c.what;
    EXPECT_EQ(menu.Plane->Width, static_cast<float>(c.drawWidth)) << c.what;
    EXPECT_EQ(menu.Plane->Height, static_cast<float>(c.drawHeight)) << c.what;
  }
}

TEST_F(MenuLayout, TheCornersAndEdgesLieAroundThePlane) {
  Make();
  Load({{Frame(maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f), {}}});
  const TMenu& menu = Menu(0);
  EXPECT_EQ(menu.Plane->AbsolutePosition(), glm::vec3(400, 300, 0));
  // Half the plane: 200 x 118; the pieces are 32 pixels, centred 16 inside the sides and
  // 16 beyond the top and bottom.
  const glm::vec3 expected[] = {{216, 166, 0}, {584, 166, 0}, {216, 434, 0},
                                {584, 434, 0}, {400, 166, 0}, {400, 434, 0}};
  for (int p = 0; p < kFramePieceCount; ++p) {
    const TGLHUDSprite& piece = *menu.FramePieces[static_cast<size_t>(p)];
    EXPECT_EQ(piece.AbsolutePosition(), expected[p]) << "piece " << p;
    EXPECT_EQ(piece.Height, 32.0f);
    EXPECT_EQ(piece.Width, p == fpT || p == fpB ? 336.0f : 32.0f) << "piece " << p;
  }
}

TEST_F(MenuLayout, ItemsArePlacedByTheirFlagsOnTheirPositionInTheFrame) {
  // The centred 400 x 300 frame: centre (400, 300), 400 wide, 236 + 64 high. The item at
  // (0.25, -0.25) of it is at (500, 225), drawn at scale 2.
  const Font& font = Make().MenuFont();
  const std::string text = "Go on";
  const int w = font.TextWidth(text);
  const int c = 2 * font.CharHeight();
  const struct {
    MenuAlign align;
    int shift;  // how far left of the position the text starts
    int top;    // the hit rectangle's top relative to the position
    TGLTextLayout layout;
  } cases[] = {
      {maLeft | maTop, 0, 0, TGLTextLayout::Top},
      {maHorizCenter | maVertCenter, (w / 2) * 2, -c / 2, TGLTextLayout::Center},
      {maRight | maBottom, 2 * w, -c, TGLTextLayout::Bottom},
      {maLeft | maRight | maTop | maBottom, 2 * w, -c, TGLTextLayout::Bottom},  // the later flag wins
      {maHorizCenter | maLeft | maVertCenter | maTop, (w / 2) * 2, -c / 2, TGLTextLayout::Center},
  };
  for (const auto& k : cases) {
    Make();
    auto item = With(With(ItemAligned(text, k.align), "PosX", "0.25"), "PosY", "-0.25");
    Load({{Frame(maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f),
           {With(item, "FontScale", "2")}}});
    const TItem& i = Item(0, 0);
    const int x = 500 - k.shift;
    EXPECT_EQ(i.HudText->Position(), glm::vec3(x, 225, 0)) << int(k.align);
    EXPECT_EQ(i.HudText->Scale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(i.HudText->Layout, k.layout) << int(k.align);
    EXPECT_EQ(i.HudText->Alignment, TGLTextAlignment::Left);
    EXPECT_EQ(i.HitRect, (TMenuRect{x, 225 + k.top, x + 2 * w, 225 + k.top + c})) << int(k.align);
  }
}

TEST_F(MenuLayout, FramesAndTextsScaleWithTheScreenWidth) {
  const Font& font = Make(1024, 768).MenuFont();
  auto item = With(With(ItemAligned("Go on", maHorizCenter | maVertCenter), "PosX", "0.25"), "PosY", "-0.25");
  Load({{Frame(maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f), {With(item, "FontScale", "2")}}});
  // The frame is 512 x (320 + 64) round (512, 384); the text's scale is 2 x 1024 / 800 = 2.56.
  const TItem& i = Item(0, 0);
  EXPECT_EQ(i.HudText->Scale().x, 2.56f);
  const double s = 2.56f;
  const double w = font.TextWidth("Go on");
  const double c = s * font.CharHeight();
  const double x = 0.25 * 512 + 512 - (font.TextWidth("Go on") / 2) * s;
  const double y = -0.25 * 384 + 384;
  EXPECT_EQ(i.HitRect, (TMenuRect{static_cast<int>(x), static_cast<int>(y - c / 2), static_cast<int>(x + w * s),
                                  static_cast<int>(y + c / 2)}));
}

// A resize lays the open menus out as a manager made at the new size would, keeping the texts the
// game wrote into them; a menu opened later shows its file's texts again.
TEST_F(MenuLayout, AResizeLaysTheOpenMenusOutAgainWithTheTextsTheyShow) {
  const auto menus = [] {
    auto item = With(With(ItemAligned("Time:", maLeft | maVertCenter), "PosX", "-0.4"), "PosY", "-0.2");
    return std::vector<MenuXml>{
        {Frame(maLeft | maTop, 250, 150, 0.01f, 1.0f, 0.01f, 1.0f), {With(item, "FontScale", "1.1")}}};
  };
  Make(1440, 1080);
  Load(menus());
  manager_->SetItemText("Time:", "Time: 0:01:23", false);
  const TMenu expected = Menu(0);
  const std::string expectedText = Shown(0, 0);
  const TMenuRect expectedHit = Item(0, 0).HitRect;

  Make(800, 600);
  Load(menus());
  manager_->SetItemText("Time:", "Time: 0:01:23", false);
  manager_->ResizeScreen(1440, 1080);
  EXPECT_EQ(Menu(0).Width, expected.Width);
  EXPECT_EQ(Menu(0).Height, expected.Height);
  EXPECT_EQ(Menu(0).CenterX, expected.CenterX);
  EXPECT_EQ(Menu(0).CenterY, expected.CenterY);
  EXPECT_EQ(Menu(0).DrawWidth, expected.DrawWidth);
  EXPECT_EQ(Shown(0, 0), expectedText);
  EXPECT_EQ(Item(0, 0).HitRect, expectedHit);

  manager_->CloseMenu(0);
  manager_->OpenMenu(0);
  EXPECT_EQ(Shown(0, 0), "Time:");
}

TEST_F(MenuLayout, TheLanguageChoosesTheTextsAndAnEmptyCzechTextShowsNothing) {
  Make(800, 600, "CZE");
  const auto item = [](const char* english, const char* czech) {
    return With(ItemAttributes(english), "TextCZE", czech);
  };
  Load({{Frame(maHorizCenter | maVertCenter, 400, 300, 0.25f, 0.75f, 0.25f, 0.75f),
         {item("Quick race", "Rychl\xC3\xBD z\xC3\xA1vod"), item("Only English", "")}}});
  EXPECT_EQ(Shown(0, 0), "Rychl\xC3\xBD z\xC3\xA1vod");
  EXPECT_EQ(Shown(0, 1), "");
  manager_->Language = "ENG";
  manager_->LayoutMenu(0);
  EXPECT_EQ(Shown(0, 0), "Quick race");
  EXPECT_EQ(Shown(0, 1), "Only English");
  manager_->Language = "DEU";
  manager_->LayoutMenu(0);
  EXPECT_EQ(Shown(0, 0), "");
}

TEST_F(MenuLayout, WrappingBreaksAfterALineHasGrownTooWideAndKeepsTheSpaces) {
  TMenuManager& m = Make();
  const float one = static_cast<float>(m.MenuFont().TextWidth("one"));
  const struct {
    const char* text;
    float maxWidth;
    float scale;
    const char* expected;
  } cases[] = {
      {"one two three", 1000.0f, 1.0f, "one two three"},          // fits: unchanged, no break
      {"one two three", one, 1.0f, "one two\r three\r"},          // "one" is not wider than the limit
      {"one one one", one - 1, 1.0f, "one\r one\r one\r"},        // now it is
      {"one one one", one, 2.0f, "one\r one\r one\r"},            // measured at the scale
      {"a  b", 0.0f, 1.0f, "a\r \r b\r"},                         // every space starts a word
      {"", 0.0f, 1.0f, ""},
      {"single", 0.0f, 1.0f, "single"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.WrapText(c.text, c.maxWidth, c.scale), c.expected) << c.text << " in " << c.maxWidth;
  }
}

TEST_F(MenuLayout, SetItemTextWrapsAtSeventyPercentWhereTheFileTextsWrapAtSeventyFive) {
  const Font& font = Make().MenuFont();
  // A frame in which "alpha beta" fits in 75 % of the width but not in 70 %.
  const int lineWidth = font.TextWidth("alpha beta");
  const int frameWidth = static_cast<int>(std::lround(lineWidth / 0.725));
  ASSERT_GT(lineWidth, 0.7 * frameWidth);
  ASSERT_LE(lineWidth, 0.75 * frameWidth);
  ASSERT_LE(font.TextWidth("alpha"), 0.7 * frameWidth);
  auto item = With(ItemAligned("alpha beta gamma", maLeft | maTop), "PosX", "-0.5");
  Load({{Frame(maHorizCenter | maVertCenter, frameWidth, 300, 0.25f, 0.75f, 0.25f, 0.75f), {item}}});
  EXPECT_EQ(Shown(0, 0), "alpha beta gamma");

  manager_->SetItemText("alpha beta gamma", "alpha beta gamma", true);
  EXPECT_EQ(Shown(0, 0), "alpha beta\r gamma\r");
  const TItem& i = Item(0, 0);
  EXPECT_EQ(i.Text, "alpha beta gamma") << "the key stays";
  EXPECT_TRUE(i.Selectable);
  EXPECT_EQ(i.HudText->ModulateColor, kSelectableTextColour);
  // The hit rectangle is as wide as the widest line, one line high.
  EXPECT_EQ(i.HitRect.right - i.HitRect.left, lineWidth);
  EXPECT_EQ(i.HitRect.bottom - i.HitRect.top, font.CharHeight());

  manager_->SetItemText("alpha beta gamma", "short", false);
  EXPECT_EQ(Shown(0, 0), "short");
  EXPECT_FALSE(i.Selectable);
  EXPECT_EQ(i.HudText->ModulateColor, kPlainTextColour);
  EXPECT_EQ(i.HitRect.right - i.HitRect.left, font.TextWidth("short"));
}

TEST_F(MenuLayout, SetItemTextLeavesClosedMenusAndUnknownKeysAlone) {
  TMenuManager& m = Make();
  m.LoadMenus(test::kSampleMenus);
  // "Options" is both an item of the open main menu and the title of the closed options menu.
  m.SetItemText("Options", "Settings", false);
  EXPECT_EQ(Shown(0, 2), "Settings");
  m.OpenMenu(1);
  EXPECT_EQ(Shown(1, 0), "Options") << "a closed menu opens with its file texts";

  m.SetItemText("Sound", "Sound: on", true);
  EXPECT_EQ(Shown(1, 1), "Sound: on");
  m.CloseMenu(1);
  m.OpenMenu(1);
  EXPECT_EQ(Shown(1, 1), "Sound") << "a reopened menu shows its file texts again";

  std::vector<std::string> before;
  for (int k = 0; k < 4; ++k) before.push_back(Shown(0, k));
  const TMenuRect rect = Item(0, 1).HitRect;
  m.SetItemText("Quick Race", "changed", false);  // keys match exactly
  m.SetItemText("Nothing", "changed", false);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Shown(0, k), before[static_cast<size_t>(k)]);
  EXPECT_EQ(Item(0, 1).HitRect, rect);
  EXPECT_TRUE(Item(0, 1).Selectable);
}

}  // namespace
}  // namespace kvr
