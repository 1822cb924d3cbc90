// The page rules name what spoils a page, over menus read and laid out by the game's own code.
#include "content/menu_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "support/temp_dir.h"

namespace kvr::menucheck {
namespace {

const std::string kCentredMenu =
    R"( maLeft="0" maRight="0" maTop="0" maBottom="0" maVertCenter="1" maHorizCenter="1" maVertStretch="0")"
    R"( maHorizStretch="0")";
const std::string kCentredItem = R"( maTop="0" maBottom="0" maVertCenter="1" maLeft="0" maRight="0" maHorizCenter="1")";
const std::string kStill = R"( Selectable="0" SelfDestroy="0" OpenMenu="-1")";

// A frame too wide for the screen, a text too long for its frame, and an item missing its Czech
// text and its size that can be clicked but does nothing.
const std::string kSpoiltPages =
    "<m>\n"
    "<menu Name=\"Wide\" Layout=\"0\" Width=\"900\" Height=\"100\" Right=\"1\" Bottom=\"1\" EscIndex=\"-1\" "
    "FirstDisplay=\"1\"" + kCentredMenu + ">\n"
    "<item Text=\"Hi\" TextCZE=\"Ahoj\" FontScale=\"1\"" + kCentredItem + kStill + "/>\n"
    "</menu>\n"
    "<menu Name=\"Page\" Layout=\"0\" Width=\"200\" Height=\"100\" Right=\"1\" Bottom=\"1\" EscIndex=\"-1\" "
    "FirstDisplay=\"0\"" + kCentredMenu + ">\n"
    "<item Text=\"Far too long a text for this frame\" TextCZE=\"Dlouhé\" FontScale=\"2\"" + kCentredItem + kStill +
    "/>\n"
    "<item Text=\"Go\" TextCZE=\"\" PosY=\"0.3\"" + kCentredItem + R"( Selectable="1" SelfDestroy="0" OpenMenu="-1")" +
    "/>\n"
    "</menu>\n</m>\n";

TEST(MenuPageChecks, NameWhatSpoilsAPage) {
  EXPECT_EQ(PageProblems(ParseMenuFile(kSpoiltPages, "m.xml", 800, 600)),
            std::vector<std::string>({
                "menu 1 \"Page\" item 1 \"Go\": a language without text",
                "menu 1 \"Page\" item 1 \"Go\": FontScale 0 draws nothing",
                "menu 1 \"Page\" item 1 \"Go\": selectable but does nothing",
            }));
  test::TempDir folder;
  MenuPages pages(folder.Write("m.xml", kSpoiltPages), {800, 600}, TLanguage::ENG);
  EXPECT_EQ(LayoutProblems(pages, {}),
            std::vector<std::string>({
                "menu 0 \"Wide\" at 800x600 (ENG): frame leaves the screen",
                "menu 1 \"Page\" at 800x600 (ENG), item \"Far too long a text for this frame\" showing \"Far too "
                "long\r a text for this\r frame\r\": wraps",
                "menu 1 \"Page\" at 800x600 (ENG), item \"Far too long a text for this frame\" showing \"Far too "
                "long\r a text for this\r frame\r\": text leaves its frame",
            }));
}

// A text the game writes is checked where the game puts it: wrapped at 70 % of the frame, and
// running into the text beside it.
TEST(MenuPageChecks, TextsTheGameWritesAreCheckedAsTheGameShowsThem) {
  const std::string file =
      "<m>\n"
      "<menu Name=\"Bar\" Layout=\"0\" Width=\"600\" Height=\"200\" Right=\"1\" Bottom=\"1\" EscIndex=\"-1\" "
      "FirstDisplay=\"1\"" + kCentredMenu + ">\n"
      "<item Text=\"Time:\" TextCZE=\"Čas:\" FontScale=\"1\" PosX=\"-0.4\"" +
      R"( maTop="0" maBottom="0" maVertCenter="1" maLeft="1" maRight="0" maHorizCenter="0")" + kStill + "/>\n"
      "<item Text=\"Lap:\" TextCZE=\"Kolo:\" FontScale=\"1\" PosX=\"0\"" +
      R"( maTop="0" maBottom="0" maVertCenter="1" maLeft="1" maRight="0" maHorizCenter="0")" + kStill + "/>\n"
      "</menu>\n</m>\n";
  test::TempDir folder;
  MenuPages pages(folder.Write("m.xml", file), {800, 600}, TLanguage::ENG);
  EXPECT_EQ(LayoutProblems(pages, {{"Time:", {"Time: 0:12:34"}}}), std::vector<std::string>());
  EXPECT_EQ(LayoutProblems(pages, {{"Time:", {"Time: 0:12:34", "Time: 0:12:34 and a good deal more"}}}),
            std::vector<std::string>({
                "menu 0 \"Bar\" at 800x600 (ENG), item \"Lap:\" showing \"Lap:\": text runs into \"Time:\"",
            }));
}

}  // namespace
}  // namespace kvr::menucheck
