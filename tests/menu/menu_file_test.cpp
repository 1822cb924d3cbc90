// Menu definition files: the records they fill, how each kind of value reads, the scaling to the
// screen, and the errors that name the file, line, menu, item and attribute.
#include "menu/menu_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu_xml.h"
#include "platform/load_error.h"

namespace kvr {
namespace {

using test::ItemAttributes;
using test::MenuAttributes;
using test::MenuFileText;
using test::MenuXml;
using test::With;

// The one menu file these tests read from disk; the others build their XML as text in memory.
const std::string kSample = std::string(KVR_MENU_FIXTURES) + "/sample_menus.xml";
// The name handed to ParseMenuFile beside text made in memory. The expected errors start with it,
// so changing it here changes them too.
constexpr const char* kSource = "tracks/Test.xml";

// Menus come back in file order, so an index in the result is the index that EscIndex and OpenMenu
// use. A LoadError is not caught here and fails the calling test. The default 800 x 600 leaves
// Width and Height as written.
std::vector<TMenu> Parse(const std::vector<MenuXml>& menus, int width = 800, int height = 600) {
  return ParseMenuFile(MenuFileText(menus), kSource, width, height);
}

// The reason of the LoadError the text raises, as "file:line: reason"; "" when it loads.
std::string ErrorOf(const std::string& text) {
  // Only LoadError becomes text; an exception of another type leaves this function and fails the
  // test.
  try {
    ParseMenuFile(text, kSource, 800, 600);
  } catch (const LoadError& error) {
    return error.what();
  }
  return "";
}

// The fixture's menus are checked by index, so adding, removing or moving a menu or item in
// sample_menus.xml means changing the numbers here.
TEST(MenuFile, TheSampleFileFillsEveryFieldInFileOrder) {
  const std::vector<TMenu> menus = ReadMenuFile(kSample, 800, 600);
  // An ASSERT rather than an EXPECT: with fewer menus the indexing below would read past the end
  // of the vector.
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].Name, "Main");
  EXPECT_EQ(menus[1].Name, "Options");
  EXPECT_EQ(menus[2].Name, "Notice");

  const TMenu& options = menus[1];
  EXPECT_EQ(options.Layout, 1);
  EXPECT_EQ(options.Width, 500);
  EXPECT_EQ(options.Height, 360);
  // 0.2 and 0.8 have no exact binary form, so these compare with a tolerance. Values such as -1,
  // 2.5 and 0 are exact and use EXPECT_EQ.
  EXPECT_FLOAT_EQ(options.Top, 0.2f);
  EXPECT_FLOAT_EQ(options.Bottom, 0.8f);
  EXPECT_FLOAT_EQ(options.Left, 0.125f);
  EXPECT_FLOAT_EQ(options.Right, 0.875f);
  // The alignment flags are combined into one value, and equality also proves that no further flag
  // was set.
  EXPECT_EQ(options.Align, maVertCenter | maHorizCenter);
  EXPECT_EQ(options.SelfDestroy, -1.0f);
  EXPECT_EQ(options.EscIndex, 0);
  EXPECT_FALSE(options.FirstDisplay);
  EXPECT_TRUE(options.Closed);
  EXPECT_TRUE(menus[0].FirstDisplay);
  EXPECT_EQ(menus[2].Align, maLeft | maTop);
  EXPECT_EQ(menus[2].SelfDestroy, 2.5f);
  EXPECT_EQ(menus[2].Bottom, 0.0f) << "a float the menu leaves out is 0";

  ASSERT_EQ(options.Items.size(), 3u);
  const TItem& sound = options.Items[1];
  EXPECT_EQ(sound.Text, "Sound");
  EXPECT_EQ(sound.TextCZE, "Zvuk");
  EXPECT_FLOAT_EQ(sound.PosX, -0.4f);
  EXPECT_EQ(sound.PosY, 0.0f);
  EXPECT_EQ(sound.FontScale, 1.0f);
  EXPECT_EQ(sound.Align, maVertCenter | maLeft);
  EXPECT_TRUE(sound.Selectable);
  EXPECT_FALSE(sound.SelfDestroy);
  EXPECT_EQ(sound.OpenMenu, -1);
  EXPECT_EQ(sound.AnswerString, "Asound");
  const TItem& back = options.Items[2];
  // A hex escape takes in every hex digit after it. It ends here because t is not one; a letter
  // from a to f in that place would be swallowed and change the text.
  EXPECT_EQ(back.TextCZE, "Zp\xC4\x9Bt");  // UTF-8
  EXPECT_TRUE(back.SelfDestroy);
  // OpenMenu counts menus from 0 in file order, so Back leads to Main, while the -1 of Sound leads
  // nowhere.
  EXPECT_EQ(back.OpenMenu, 0);
  EXPECT_EQ(back.AnswerString, "");
  EXPECT_EQ(menus[0].Items[1].TextCZE, "Rychl\xC3\xBD z\xC3\xA1vod");
}

TEST(MenuFile, OnlyMenuAndItemElementsCountAndTwoMenusMayShareAName) {
  // The root may have any name, but menu and item are matched exactly: Item, label, note and MENU
  // are passed over without an error, and so is plain text inside a menu. A menu that closes
  // itself still counts and has no items.
  const std::string text =
      "<screens>\n"
      "  <note text='ignored'/>\n"
      "  " + test::XmlOpenTag("menu", MenuAttributes("Twin")) + ">\n"
      "    <Item Text='not an item: names are exact'/>\n"
      "    <label/>\n"
      "  </menu>\n"
      "  <MENU Name='not a menu'/>\n"
      "  " + test::XmlOpenTag("menu", MenuAttributes("Twin")) + ">some text</menu>\n"
      "  " + test::XmlOpenTag("menu", MenuAttributes("Third")) + "/>\n"
      "</screens>\n";
  const std::vector<TMenu> menus = ParseMenuFile(text, kSource, 800, 600);
  // Both Twins stay as entries of their own, neither merged nor replaced, because menus are
  // referred to by index and not by name.
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].Name, "Twin");
  EXPECT_EQ(menus[1].Name, "Twin");
  EXPECT_EQ(menus[2].Name, "Third");
  EXPECT_TRUE(menus[0].Items.empty());
}

TEST(MenuFile, AttributeNamesMatchInAnyCase) {
  test::XmlAttributes menu;
  // EscIndex 0 is valid although the file holds a single menu: the menu may point at itself.
  for (const auto& [name, value] : With(MenuAttributes("Loud"), "EscIndex", "0")) {
    std::string upper;
    // The cast to unsigned char is needed because toupper is undefined for a negative char, which
    // a plain char can be.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    menu.emplace_back(upper, value);
  }
  // The menu's names go to upper case and the item's to lower case, so both directions are
  // covered. The values keep their spelling.
  test::XmlAttributes item;
  for (const auto& [name, value] : With(ItemAttributes("Go"), "Selectable", "True")) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    item.emplace_back(lower, value);
  }
  const std::vector<TMenu> menus = Parse({{menu, {item}}});
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].Name, "Loud");
  EXPECT_EQ(menus[0].EscIndex, 0);
  EXPECT_EQ(menus[0].Align, maVertCenter | maHorizCenter);
  ASSERT_EQ(menus[0].Items.size(), 1u);
  EXPECT_EQ(menus[0].Items[0].Text, "Go");
  EXPECT_TRUE(menus[0].Items[0].Selectable);
}

TEST(MenuFile, BooleansAreTrueFalseInAnyCaseOrANumber) {
  // A number is true when it is not zero, so -2 is true and 0.0 is false. A decimal comma and
  // spaces around the number are accepted.
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"True", true},  {"false", false}, {"TRUE", true}, {"fAlSe", false},
               {"1", true},     {"0", false},     {"-2", true},   {"0.0", false},
               {"0,5", true},   {" 1 ", true}};
  for (const auto& c : cases) {
    const auto menus = Parse({{MenuAttributes("M"), {With(ItemAttributes("I"), "Selectable", c.value)}}});
    EXPECT_EQ(menus[0].Items[0].Selectable, c.expected) << "\"" << c.value << "\"";
  }
}

// Unlike whole numbers and booleans, which raise an error when bad, a float falls back quietly.
// The default belongs to the attribute: 0 for Top, PosX and FontScale, -1 for SelfDestroy.
TEST(MenuFile, FloatsThatAreMissingOrMalformedTakeTheirDefaults) {
  struct Case {
    const char* attribute;
    // An empty optional leaves the attribute out, while an empty string writes it with no value.
    // SelfDestroy gives -1 for both.
    std::optional<std::string> value;
    float expected;
  };
  // Menu floats first (Top, SelfDestroy), then item floats (PosX, FontScale).
  const Case menuCases[] = {{"Top", "0.125", 0.125f},      {"Top", "0,125", 0.125f},
                            {"Top", "x", 0.0f},            {"Top", std::nullopt, 0.0f},
                            {"Top", "1e40", 0.0f},         {"SelfDestroy", "2.5", 2.5f},
                            {"SelfDestroy", "", -1.0f},    {"SelfDestroy", std::nullopt, -1.0f}};
  for (const Case& c : menuCases) {
    // The menu is copied out because Parse returns a temporary vector: a reference to its element
    // would dangle after this statement.
    const TMenu menu = Parse({{With(MenuAttributes("M"), c.attribute, c.value), {}}})[0];
    const float got = std::string(c.attribute) == "Top" ? menu.Top : menu.SelfDestroy;
    // Exact comparison works because each expected value, such as 0.125 or 2.5, is exact in
    // binary. 1e40 is beyond the largest float, about 3.4e38, and gives the default, not infinity.
    EXPECT_EQ(got, c.expected) << c.attribute << " " << c.value.value_or("(absent)");
  }
  const Case itemCases[] = {{"PosX", "-0.25", -0.25f},  {"PosX", "1/2", 0.0f},
                            {"FontScale", "1,5", 1.5f}, {"FontScale", std::nullopt, 0.0f},
                            {"FontScale", "big", 0.0f}};
  for (const Case& c : itemCases) {
    const TItem item =
        Parse({{MenuAttributes("M"), {With(ItemAttributes("I"), c.attribute, c.value)}}})[0].Items[0];
    const float got = std::string(c.attribute) == "PosX" ? item.PosX : item.FontScale;
    EXPECT_EQ(got, c.expected) << c.attribute << " " << c.value.value_or("(absent)");
  }
}

TEST(MenuFile, WidthAndHeightAreScaledToTheScreenAndTruncated) {
  // Sizes in the file are meant for an 800 x 600 screen. At 1024 x 768 both factors are 1.28, so
  // 400 becomes 512 and 300 becomes 384.
  const struct {
    const char* width;
    const char* height;
    int screenWidth, screenHeight;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {"400", "300", 800, 600, 400, 300},
      {"400", "300", 1024, 768, 512, 384},
      {"333", "101", 1024, 768, 426, 129},   // 426.24 and 129.28
      {"400", "300", 1600, 1200, 800, 600},
      {"-100", "50", 1024, 768, -128, 64},   // negative sizes are kept; the layout clamps them
  };
  for (const auto& c : cases) {
    const TMenu menu = Parse({{With(With(MenuAttributes("M"), "Width", c.width), "Height", c.height), {}}},
                             c.screenWidth, c.screenHeight)[0];
    EXPECT_EQ(menu.Width, c.expectedWidth) << c.width << " at " << c.screenWidth;
    EXPECT_EQ(menu.Height, c.expectedHeight) << c.height << " at " << c.screenHeight;
  }
}

TEST(MenuFile, IndexesMayPointForwardAndMinusOneMeansNone) {
  // Menu A names menus 1 and 2 before they appear in the file, so an index can be judged only
  // against the full number of menus, not against those read so far.
  const auto menus = Parse({{With(MenuAttributes("A"), "EscIndex", "1"), {With(ItemAttributes("to C"), "OpenMenu", "2")}},
                            {With(MenuAttributes("B"), "EscIndex", "-1"), {}},
                            {With(MenuAttributes("C"), "EscIndex", "0"), {}}});
  EXPECT_EQ(menus[0].EscIndex, 1);
  EXPECT_EQ(menus[0].Items[0].OpenMenu, 2);
  EXPECT_EQ(menus[1].EscIndex, -1);
  EXPECT_EQ(menus[2].EscIndex, 0);
}

TEST(MenuFile, ErrorsNameTheLineTheMenuTheItemAndTheAttribute) {
  const MenuXml main{MenuAttributes("Main"), {ItemAttributes("Start")}};
  const MenuXml options{MenuAttributes("Options"), {ItemAttributes("Back")}};
  // Changes one attribute of an otherwise valid menu, so the error can come only from that
  // attribute.
  const auto menuWith = [](const char* name, std::optional<std::string> value) {
    return MenuXml{With(MenuAttributes("Main"), name, std::move(value)), {ItemAttributes("Start")}};
  };
  // The changed item is the second one, which proves that the item index and line are counted. Its
  // & has to be escaped in the XML and must come back plain in the message.
  const auto itemWith = [](const char* name, std::optional<std::string> value) {
    return MenuXml{MenuAttributes("Options"),
                   {ItemAttributes("Sound"), With(ItemAttributes("Back & out"), name, std::move(value))}};
  };
  // Menu 0 "Main" is on line 2 with its item on 3; menu 1 "Options" on 5 with items on 6 and 7.
  const struct {
    MenuXml first;
    MenuXml second;
    std::string expected;
  } cases[] = {
      {menuWith("Layout", "x"), options, ":2: menu 0 \"Main\": Layout \"x\" is not a whole number"},
      {menuWith("Layout", std::nullopt), options, ":2: menu 0 \"Main\": Layout is missing"},
      {menuWith("Layout", "4"), options, ":2: menu 0 \"Main\": Layout 4 is not a frame skin (0 .. 3)"},
      {menuWith("Layout", "-1"), options, ":2: menu 0 \"Main\": Layout -1 is not a frame skin (0 .. 3)"},
      {menuWith("Width", "12.5"), options, ":2: menu 0 \"Main\": Width \"12.5\" is not a whole number"},
      {menuWith("Height", ""), options, ":2: menu 0 \"Main\": Height \"\" is not a whole number"},
      {menuWith("Width", "99999999999"), options, ":2: menu 0 \"Main\": Width \"99999999999\" is out of range"},
      {menuWith("maLeft", "yes"), options, ":2: menu 0 \"Main\": maLeft \"yes\" is not True, False or a number"},
      {menuWith("FirstDisplay", ""), options, ":2: menu 0 \"Main\": FirstDisplay \"\" is not True, False or a number"},
      {menuWith("maHorizStretch", std::nullopt), options, ":2: menu 0 \"Main\": maHorizStretch is missing"},
      {menuWith("EscIndex", "x"), options, ":2: menu 0 \"Main\": EscIndex \"x\" is not a whole number"},
      {menuWith("EscIndex", "2"), options, ":2: menu 0 \"Main\": EscIndex 2 is not -1 or a menu index (0 .. 1)"},
      {menuWith("EscIndex", "-2"), options, ":2: menu 0 \"Main\": EscIndex -2 is not -1 or a menu index (0 .. 1)"},
      {main, {With(MenuAttributes("Options"), "EscIndex", "5"), {}},
       ":5: menu 1 \"Options\": EscIndex 5 is not -1 or a menu index (0 .. 1)"},
      {MenuXml{MenuAttributes("Main"), {With(ItemAttributes("Start"), "Selectable", std::nullopt)}}, options,
       ":3: menu 0 \"Main\" item 0 \"Start\": Selectable is missing"},
      {main, itemWith("SelfDestroy", "maybe"),
       ":7: menu 1 \"Options\" item 1 \"Back & out\": SelfDestroy \"maybe\" is not True, False or a number"},
      {main, itemWith("OpenMenu", "one"),
       ":7: menu 1 \"Options\" item 1 \"Back & out\": OpenMenu \"one\" is not a whole number"},
      {main, itemWith("OpenMenu", "2"),
       ":7: menu 1 \"Options\" item 1 \"Back & out\": OpenMenu 2 is not -1 or a menu index (0 .. 1)"},
      {main, itemWith("OpenMenu", "-5"),
       ":7: menu 1 \"Options\" item 1 \"Back & out\": OpenMenu -5 is not -1 or a menu index (0 .. 1)"},
  };
  for (const auto& c : cases) {
    // The whole message is compared, so a change of wording in the parser has to be repeated in
    // the table.
    EXPECT_EQ(ErrorOf(MenuFileText({c.first, c.second})), kSource + c.expected);
  }
}

// A file holds no more than a screen can show: the longest texts and the most menus and items
// load, one more is refused at its line.
TEST(MenuFile, TextsMenusAndItemsBeyondWhatAScreenShowsAreRefused) {
  // The limit counts bytes, not letters, so a text with accents in UTF-8 reaches it with fewer
  // letters.
  const std::string longest(kMaxItemTextBytes, 'x');
  const std::string tooLong = longest + "x";
  // An error quotes the item's Text to name it, cut to 200 bytes and three dots. When TextCZE is
  // the long one, the name is still the short Start.
  const std::string excerpt = std::string(200, 'x') + "...";
  const auto textItem = [](const char* name, const std::string& text) {
    return std::vector<MenuXml>{{MenuAttributes("Main"), {With(ItemAttributes("Start"), name, text)}}};
  };
  const auto menus = [](size_t menuCount, size_t itemsEach) {
    return std::vector<MenuXml>(menuCount, MenuXml{MenuAttributes("M"),
                                                   std::vector<test::XmlAttributes>(itemsEach, ItemAttributes("I"))});
  };
  // 4096 items at 256 a menu make 16 full menus, which reaches the file's item limit without
  // passing the limit of a single menu.
  std::vector<MenuXml> fullFile = menus(kMaxItemsInFile / kMaxItemsInMenu, kMaxItemsInMenu);
  std::vector<MenuXml> overFullFile = fullFile;
  // Item 4097 goes into a new menu, number 16, so that only the limit for the whole file is
  // broken.
  overFullFile.push_back({MenuAttributes("M"), {ItemAttributes("I")}});
  // A menu of n items takes n + 2 lines, the first menu starting on line 2.
  const size_t fullMenuLines = kMaxItemsInMenu + 2;
  const struct {
    const char* what;
    std::vector<MenuXml> file;
    std::string expected;  // "" when it loads
  } cases[] = {
      {"the longest Text", textItem("Text", longest), ""},
      {"the longest TextCZE", textItem("TextCZE", longest), ""},
      {"a longer Text", textItem("Text", tooLong),
       ":3: menu 0 \"Main\" item 0 \"" + excerpt + "\": Text is 8193 bytes long, more than a page shows (8192)"},
      {"a longer TextCZE", textItem("TextCZE", tooLong),
       ":3: menu 0 \"Main\" item 0 \"Start\": TextCZE is 8193 bytes long, more than a page shows (8192)"},
      {"the most menus", menus(kMaxMenusInFile, 1), ""},
      {"one menu more", menus(kMaxMenusInFile + 1, 1),
       ":" + std::to_string(2 + 3 * kMaxMenusInFile) + ": menu 256 \"M\": more menus than a file may hold (256)"},
      {"the most items in a menu", menus(1, kMaxItemsInMenu), ""},
      {"one item more", menus(1, kMaxItemsInMenu + 1),
       ":" + std::to_string(3 + kMaxItemsInMenu) +
           ": menu 0 \"M\" item 256 \"I\": more items than a menu may hold (256)"},
      {"the most items in a file", fullFile, ""},
      {"one item more in the file", overFullFile,
       ":" + std::to_string(3 + fullFile.size() * fullMenuLines) +
           ": menu 16 \"M\" item 0 \"I\": more items than a file may hold (4096)"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(MenuFileText(c.file));
    // A file that loads gives an empty string with no source name, so the name is added only where
    // an error is expected.
    EXPECT_EQ(error, c.expected.empty() ? "" : kSource + c.expected) << c.what;
  }
}

TEST(MenuFile, AFileThatIsMissingOrNotXmlNamesItself) {
  try {
    ReadMenuFile("no/such/menus.xml", 800, 600);
    // Reached only when nothing was thrown; without it the test would pass for a file that loads.
    ADD_FAILURE() << "a missing file loaded";
  } catch (const LoadError& error) {
    // what() returns a char pointer, so the texts need EXPECT_STREQ; EXPECT_EQ would compare
    // addresses. There is no line number, as no text was read.
    EXPECT_STREQ(error.what(), "no/such/menus.xml: file not found");
  }
  const std::string broken = "<menus>\n<menu Name=\"A\">\n</menus>\n";
  const std::string error = ErrorOf(broken);
  // rfind from position 0 asks whether the error starts with this prefix; the wording after it is
  // left open.
  EXPECT_EQ(error.rfind(std::string(kSource) + ":3: ", 0), 0u) << error;
}

}  // namespace
}  // namespace kvr
