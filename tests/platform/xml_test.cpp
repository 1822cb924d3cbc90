// Xml: elements, attributes and text as UTF-8, Windows-1250 files, and errors with their lines.
#include "platform/xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// Reduces elements to their names, so that a whole list can be compared in one check.
std::vector<std::string> Names(const std::vector<XmlElement>& elements) {
  std::vector<std::string> names;
  for (const XmlElement& element : elements) names.push_back(element.Name());
  return names;
}

TEST(Xml, AttributesAreDecodedAndKeepTheirOrder) {
  const XmlDocument document = XmlDocument::Parse(
      "<?xml version=\"1.0\"?>\n"
      "<item caption=\"Tom &amp; Jerry &lt;3 &#233;t&#xE9; &quot;x&quot; &apos;y&apos;\" "
      "z=\"1\" a=\"2\" m=\"\"/>\n",
      "item.xml");
  const XmlElement item = document.Root();
  EXPECT_EQ(item.Name(), "item");
  // The decimal &#233; and the hexadecimal &#xE9; are the same letter é, which is C3 A9 in UTF-8.
  EXPECT_EQ(item.Attribute("caption"), "Tom & Jerry <3 \xC3\xA9t\xC3\xA9 \"x\" 'y'");
  // An attribute that is present but empty gives an empty string; one that is absent gives
  // nullopt, so callers can tell the two apart.
  EXPECT_EQ(item.Attribute("m"), "");
  EXPECT_EQ(item.Attribute("missing"), std::nullopt);
  EXPECT_EQ(item.Attribute("Z"), std::nullopt) << "names are case-sensitive";
  std::vector<std::string> order;
  for (const XmlAttribute& attribute : item.Attributes()) order.push_back(attribute.name);
  // File order, not alphabetical: z stands before a.
  EXPECT_EQ(order, (std::vector<std::string>{"caption", "z", "a", "m"}));
}

TEST(Xml, ChildrenAreElementsInOrderWithTheirLinesAndText) {
  const XmlDocument document = XmlDocument::Parse(
      "<menu>\r\n"                                     // line 1
      "  <!-- a comment is not a child -->\r\n"        // line 2
      "  <button name=\"Start\"/>\r\n"                 // line 3
      "  some text <label>Race &amp; win</label>\r\n"  // line 4
      "  <![CDATA[<raw>]]>\r\n"                        // line 5
      "  <group>\r\n"                                  // line 6
      "    <button name=\"Back\"/></group>\r\n"        // line 7
      "</menu>\r\n",
      "menu.xml");
  const XmlElement menu = document.Root();
  EXPECT_EQ(menu.Line(), 1);
  const std::vector<XmlElement> children = menu.Children();
  // The comment, the loose text and the CDATA section are not elements, so only three children
  // remain.
  EXPECT_EQ(Names(children), (std::vector<std::string>{"button", "label", "group"}));
  EXPECT_EQ(children[0].Line(), 3);
  EXPECT_EQ(children[1].Line(), 4);
  EXPECT_EQ(children[1].Text(), "Race & win");
  EXPECT_EQ(children[2].Line(), 6);
  EXPECT_EQ(children[2].Children().at(0).Line(), 7);
  EXPECT_EQ(children[2].Children().at(0).Attribute("name"), "Back");
  EXPECT_TRUE(children[0].Children().empty());
  EXPECT_EQ(children[0].Text(), "");
  // The root's own text: the text and CDATA between its children, without the runs of blanks.
  EXPECT_EQ(menu.Text(), "\n  some text <raw>");
}

TEST(Xml, Windows1250FileComesBackAsUtf8) {
  test::TempDir dir;
  // "Závodní trať" and "Řidič" in Windows-1250 bytes, in an attribute and as text.
  const std::string path = dir.Write("czech.xml",
                                     "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                     "<menu title=\"Z\xE1vodn\xED tra\x9D\">\r\n"
                                     "  <label>\xD8idi\xE8 \x8A\x8E\xEC\xF9</label>\r\n"
                                     "</menu>\r\n");
  const XmlDocument document = XmlDocument::Load(path);
  EXPECT_EQ(document.Root().Attribute("title"), "Z\xC3\xA1vodn\xC3\xAD tra\xC5\xA5");
  const XmlElement label = document.Root().Children().at(0);
  EXPECT_EQ(label.Text(), "\xC5\x98idi\xC4\x8D \xC5\xA0\xC5\xBD\xC4\x9B\xC5\xAF");
  EXPECT_EQ(label.Line(), 3);

  // The same text in UTF-8, with a byte order mark, is taken as it is.
  const std::string utf8 =
      dir.Write("utf8.xml", "\xEF\xBB\xBF<menu title=\"Z\xC3\xA1vodn\xC3\xAD tra\xC5\xA5\"/>");
  // This file has no declaration, and the mark in front of the root element is not taken for stray
  // text.
  EXPECT_EQ(XmlDocument::Load(utf8).Root().Attribute("title"), "Z\xC3\xA1vodn\xC3\xAD tra\xC5\xA5");
}

// One faulty text and the line its error must name; line is 0 where there is no place to point to,
// as in a file without a root element. The what field only labels failures.
struct BrokenCase {
  const char* what;
  const char* text;
  int line;
};

TEST(Xml, BrokenFilesNameTheLineOfTheFault) {
  const BrokenCase cases[] = {
      {"mismatched end tag", "<menu>\n  <a>\n  </b>\n</menu>\n", 3},
      {"unclosed attribute value", "<menu>\r\n<a x=\"1\r\n/>", 2},
      {"bad character in a name", "<menu>\n\n\n  <a <b/>\n</menu>", 4},
      {"unclosed root, reported at the last line", "<menu>\n  <a/>\n", 2},
      {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", 0},
      {"lone CR line ends", "<menu>\r<a>\r</b>\r</menu>", 3},
      {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><menu/>", 1},
  };
  for (const BrokenCase& c : cases) {
    // Adds the case's label to failures in this pass of the loop, those in the catch block
    // included.
    SCOPED_TRACE(c.what);
    try {
      // Nothing is read from disk: the name given here is only carried into the error.
      XmlDocument::Parse(c.text, "menus/broken.xml");
      ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "menus/broken.xml");
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_FALSE(e.Reason().empty());
    }
  }
}

TEST(Xml, DeepNestingIsRefusedNotFollowed) {
  // The tags all match, so depth is the one thing wrong with this text. A parser that called
  // itself for each of the 100000 levels without a limit could run out of stack and crash instead
  // of throwing.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<a>";
  for (int i = 0; i < 100000; ++i) text += "</a>";
  EXPECT_THROW(XmlDocument::Parse(text, "deep.xml"), LoadError);
}

TEST(Xml, MissingFileIsALoadError) {
  test::TempDir dir;
  const std::string path = dir.File("none.xml");
  try {
    XmlDocument::Load(path);
    FAIL() << "no error";
  } catch (const LoadError& e) {
    // With no line to name, the message goes straight from the path to the reason.
    EXPECT_EQ(std::string(e.what()), path + ": file not found");
  }
}

}  // namespace
}  // namespace kvr
