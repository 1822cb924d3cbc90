// The content checks' own reader and page rules: they refuse what the game refuses, name what
// spoils a page, and lay out as the menu manager does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu_check.h"
#include "platform/font.h"
#include "platform/load_error.h"

namespace kvr::menucheck {
namespace {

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
