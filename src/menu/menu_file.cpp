// Menu definition files read through the platform's XML layer, with errors naming the menu, the
// item and the attribute.
#include "menu/menu_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/numbers.h"
#include "platform/xml.h"

namespace kvr {
namespace {

// The attribute of that name in any case; the first one when the element repeats it in another.
std::optional<std::string> FindAttribute(const XmlElement& element, std::string_view name) {
  for (const XmlAttribute& attribute : element.Attributes()) {
    if (NamesEqual(attribute.name, name)) return attribute.value;
  }
  return std::nullopt;
}

std::string Quoted(const std::string& text) { return "\"" + LineExcerpt(text) + "\""; }

}  // namespace

// Multiplies before dividing, in 64 bits, so nothing is rounded early or overflows; the quotient
// is cut toward zero and then clamped to int32_t. A width of 333 on a screen 1024 pixels wide
// gives 333 * 1024 / 800 = 426; 2000000000 at 1920 would give 4800000000 and becomes 2147483647.
// design must not be 0.
int32_t ScaledMenuSize(int32_t size, int screen, int design) {
  const long long scaled = static_cast<long long>(size) * screen / design;
  constexpr long long kMin = std::numeric_limits<int32_t>::min();
  constexpr long long kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled < kMin ? kMin : (scaled > kMax ? kMax : scaled));
}

namespace {

// Reads one element's attributes; every error names the element by `who` (menu 2 "Options").
class AttributeReader {
 public:
  AttributeReader(const XmlElement& element, const std::string& source, std::string who)
      : element_(element), source_(source), who_(std::move(who)) {}

  [[noreturn]] void Fail(const std::string& reason) const {
    throw LoadError(source_, element_.Line(), who_ + ": " + reason);
  }

  std::string Text(std::string_view name) const {
    // A missing attribute reads as empty text here, while Integer and Boolean go through Present
    // and throw.
    return FindAttribute(element_, name).value_or("");
  }

  // A text an item shows: no longer than a page can show.
  std::string ShownText(std::string_view name) const {
    std::string text = Text(name);
    // The limit counts bytes, not letters, and a text of exactly that size still passes.
    if (text.size() > kMaxItemTextBytes) {
      Fail(std::string(name) + " is " + std::to_string(text.size()) + " bytes long, more than a page shows (" +
           std::to_string(kMaxItemTextBytes) + ")");
    }
    return text;
  }

  int32_t Integer(std::string_view name) const {
    const std::string text = Present(name);
    const std::optional<long long> value = ParseInteger(text);
    if (!value) Fail(std::string(name) + " " + Quoted(text) + " is not a whole number");
    // Tested while still a long long: the cast below would otherwise cut a larger number to a
    // wrong one.
    if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
      Fail(std::string(name) + " " + Quoted(text) + " is out of range");
    }
    return static_cast<int32_t>(*value);
  }

  // "True" or "False" in any case, or a number, true when not 0.
  bool Boolean(std::string_view name) const {
    const std::string text = Present(name);
    if (NamesEqual(text, "true")) return true;
    if (NamesEqual(text, "false")) return false;
    // Reached only for texts other than the two words: "-1" is true, "0" is false, "yes" throws.
    const std::optional<double> number = ParseReal(text);
    if (!number) Fail(std::string(name) + " " + Quoted(text) + " is not True, False or a number");
    return *number != 0.0;
  }

  // A float that is missing, malformed or beyond a float's range takes the fallback.
  float Real(std::string_view name, float fallback) const {
    const std::optional<std::string> text = FindAttribute(element_, name);
    return text ? ParseSingle(*text).value_or(fallback) : fallback;
  }

  // Adds flag to the set when the Boolean attribute is true.
  void Flag(std::string_view name, TMenuAlign flag, MenuAlign& set) const {
    // Boolean throws on a missing attribute, so each flag must be in the file even when it is
    // False. Flags are only added to the set; the caller clears it first.
    if (Boolean(name)) set = static_cast<MenuAlign>(set | flag);
  }

 private:
  std::string Present(std::string_view name) const {
    std::optional<std::string> text = FindAttribute(element_, name);
    if (!text) Fail(std::string(name) + " is missing");
    return std::move(*text);
  }

  // The element and the source are referenced, not copied, so a reader must not outlive them.
  const XmlElement& element_;
  const std::string& source_;
  std::string who_;
};

// Where a menu and its items stand in the file, for the index checks made once every menu is
// known (an index may point forward).
struct MenuPlace {
  int line = 0;
  std::string who;
  // Filled in step with TMenu::Items, so entry i belongs to item i.
  std::vector<std::pair<int, std::string>> items;  // line and name of each item
};

std::string MenuWho(size_t index, const std::string& name) {
  return "menu " + std::to_string(index) + " " + Quoted(name);
}

TItem ReadItem(const XmlElement& element, const std::string& source, const std::string& who) {
  const AttributeReader a(element, source, who);
  TItem item;
  item.Text = a.ShownText("Text");
  item.TextCZE = a.ShownText("TextCZE");
  item.PosX = a.Real("PosX", 0.0f);
  item.PosY = a.Real("PosY", 0.0f);
  item.FontScale = a.Real("FontScale", 0.0f);
  // TItem starts out centred; without this reset the centre flags would stay set beside those from
  // the file.
  item.Align = 0;
  a.Flag("maTop", maTop, item.Align);
  a.Flag("maBottom", maBottom, item.Align);
  a.Flag("maVertCenter", maVertCenter, item.Align);
  a.Flag("maLeft", maLeft, item.Align);
  a.Flag("maRight", maRight, item.Align);
  a.Flag("maHorizCenter", maHorizCenter, item.Align);
  item.Selectable = a.Boolean("Selectable");
  item.SelfDestroy = a.Boolean("SelfDestroy");
  // Only the number itself is checked here; whether such a menu exists is known once ReadMenus has
  // read them all.
  item.OpenMenu = a.Integer("OpenMenu");
  item.AnswerString = a.Text("AnswerString");
  return item;
}

TMenu ReadMenu(const XmlElement& element, const std::string& source, size_t index, int screenWidth,
               int screenHeight, size_t& itemsInFile, MenuPlace& place) {
  TMenu menu;
  // Read without the AttributeReader, which needs the finished place.who for its errors.
  menu.Name = FindAttribute(element, "Name").value_or("");
  place.line = element.Line();
  place.who = MenuWho(index, menu.Name);
  const AttributeReader a(element, source, place.who);
  const int32_t layout = a.Integer("Layout");
  // Checked before the cast to a byte, which would turn 256 into skin 0.
  if (layout < 0 || layout >= kMenuLayoutCount) {
    a.Fail("Layout " + std::to_string(layout) + " is not a frame skin (0 .. " +
           std::to_string(kMenuLayoutCount - 1) + ")");
  }
  menu.Layout = static_cast<uint8_t>(layout);
  menu.FileWidth = a.Integer("Width");
  menu.FileHeight = a.Integer("Height");
  // The scaled size depends on the screen; FileWidth and FileHeight stay as read, so the size can
  // be worked out anew for another screen.
  menu.Width = ScaledMenuSize(menu.FileWidth, screenWidth, kMenuDesignWidth);
  menu.Height = ScaledMenuSize(menu.FileHeight, screenHeight, kMenuDesignHeight);
  // A missing edge is 0 here, not the 0.25 or 0.75 a new TMenu starts with.
  menu.Top = a.Real("Top", 0.0f);
  menu.Bottom = a.Real("Bottom", 0.0f);
  menu.Left = a.Real("Left", 0.0f);
  menu.Right = a.Real("Right", 0.0f);
  menu.Align = 0;
  a.Flag("maLeft", maLeft, menu.Align);
  a.Flag("maRight", maRight, menu.Align);
  a.Flag("maTop", maTop, menu.Align);
  a.Flag("maBottom", maBottom, menu.Align);
  a.Flag("maVertCenter", maVertCenter, menu.Align);
  a.Flag("maHorizCenter", maHorizCenter, menu.Align);
  a.Flag("maVertStretch", maVertStretch, menu.Align);
  a.Flag("maHorizStretch", maHorizStretch, menu.Align);
  menu.SelfDestroy = a.Real("SelfDestroy", -1.0f);
  menu.EscIndex = a.Integer("EscIndex");
  menu.FirstDisplay = a.Boolean("FirstDisplay");

  for (const XmlElement& child : element.Children()) {
    // Element names must match exactly, unlike attribute names; other elements are passed over and
    // take no item index.
    if (child.Name() != "item") continue;
    const size_t itemIndex = menu.Items.size();
    // Made before the limits are tested and the item is read, so that every error can name the
    // item.
    std::string itemWho = place.who + " item " + std::to_string(itemIndex) + " " +
                          Quoted(FindAttribute(child, "Text").value_or(""));
    if (itemIndex == kMaxItemsInMenu) {
      throw LoadError(source, child.Line(),
                      itemWho + ": more items than a menu may hold (" + std::to_string(kMaxItemsInMenu) + ")");
    }
    // The limit above starts anew with each menu, while this one counts over all menus read so
    // far. Both let the limit itself through and refuse the next item.
    if (itemsInFile == kMaxItemsInFile) {
      throw LoadError(source, child.Line(),
                      itemWho + ": more items than a file may hold (" + std::to_string(kMaxItemsInFile) + ")");
    }
    ++itemsInFile;
    menu.Items.push_back(ReadItem(child, source, itemWho));
    place.items.emplace_back(child.Line(), std::move(itemWho));
  }
  return menu;
}

// An index a menu file gives for another menu: -1 for none, or a menu of the file.
void CheckMenuIndex(int32_t value, const char* attribute, size_t menuCount, const std::string& source,
                    int line, const std::string& who) {
  // menuCount is widened to a signed type: compared with a size_t, -1 would count as huge. With 3
  // menus, -1 to 2 pass and 3 throws.
  if (value >= -1 && value < static_cast<long long>(menuCount)) return;
  // Only a menu's own attributes are checked, so there is at least one menu.
  throw LoadError(source, line,
                  who + ": " + attribute + " " + std::to_string(value) +
                      " is not -1 or a menu index (0 .. " + std::to_string(menuCount - 1) + ")");
}

// The first loop fills menus and places in step; the second uses both to check the indexes, with
// places supplying the line and name that TMenu does not keep for errors.
std::vector<TMenu> ReadMenus(const XmlDocument& document, const std::string& source, int screenWidth,
                             int screenHeight) {
  std::vector<TMenu> menus;
  std::vector<MenuPlace> places;
  size_t itemsInFile = 0;
  for (const XmlElement& element : document.Root().Children()) {
    if (element.Name() != "menu") continue;
    if (menus.size() == kMaxMenusInFile) {
      throw LoadError(source, element.Line(),
                      MenuWho(menus.size(), FindAttribute(element, "Name").value_or("")) +
                          ": more menus than a file may hold (" + std::to_string(kMaxMenusInFile) + ")");
    }
    // Added before the menu is read, because ReadMenu fills it through places.back().
    places.emplace_back();
    // menus.size() is taken before the push, so it is the index of the menu being read: 0 for the
    // first.
    menus.push_back(
        ReadMenu(element, source, menus.size(), screenWidth, screenHeight, itemsInFile, places.back()));
  }
  for (size_t m = 0; m < menus.size(); ++m) {
    CheckMenuIndex(menus[m].EscIndex, "EscIndex", menus.size(), source, places[m].line, places[m].who);
    for (size_t i = 0; i < menus[m].Items.size(); ++i) {
      const auto& [line, who] = places[m].items[i];
      CheckMenuIndex(menus[m].Items[i].OpenMenu, "OpenMenu", menus.size(), source, line, who);
    }
  }
  return menus;
}

}  // namespace

std::vector<TMenu> ParseMenuFile(const std::string& bytes, const std::string& sourceName,
                                 int screenWidth, int screenHeight) {
  // The parsed document is a temporary that lives until ReadMenus returns, which covers every
  // reader that refers to its elements; the menus hold their own copies.
  return ReadMenus(XmlDocument::Parse(bytes, sourceName), sourceName, screenWidth, screenHeight);
}

std::vector<TMenu> ReadMenuFile(const std::string& path, int screenWidth, int screenHeight) {
  // Reads the same way as ParseMenuFile, with the path as the name in errors.
  return ReadMenus(XmlDocument::Load(path), path, screenWidth, screenHeight);
}

}  // namespace kvr
