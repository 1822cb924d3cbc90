// Reading and laying out menu files for the content checks.
#include "content/menu_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>

#include "platform/file_system.h"
#include "platform/font.h"
#include "platform/load_error.h"
#include "platform/numbers.h"
#include "platform/xml.h"

namespace kvr::menucheck {
namespace {

// Compares without regard to case. The casts to unsigned char matter because tolower is undefined
// for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The attributes of one element, looked up as the loader looks them up.
class Attributes {
 public:
  Attributes(const XmlElement& element, std::string what, const std::string& file)
      : element_(element), what_(std::move(what)), file_(file) {}

  // The first attribute whose name matches wins, so a second one that differs only in case is
  // ignored.
  std::optional<std::string> Find(std::string_view name) const {
    for (const XmlAttribute& a : element_.Attributes()) {
      if (SameName(a.name, name)) return a.value;
    }
    return std::nullopt;
  }
  std::string Text(std::string_view name) const { return Find(name).value_or(""); }
  // Never throws: a missing attribute or text that is not a number quietly gives the fallback,
  // unlike Integer and Boolean, which fail the load.
  float Real(std::string_view name, float fallback) const {
    const std::optional<double> value = ParseReal(Text(name));
    return value ? static_cast<float>(*value) : fallback;
  }
  int Integer(std::string_view name) const {
    const std::string text = Required(name);
    const std::optional<long long> value = ParseInteger(text);
    // The range is tested on the long long, before the cast to int could change the value.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) Fail(Quoted(name) + " \"" + text + "\" is not an integer");
    return static_cast<int>(*value);
  }
  // Takes true or false in any case, or a number where everything but zero is true: "1" and "0.5"
  // are true, "0" is false. A missing attribute throws.
  bool Boolean(std::string_view name) const {
    const std::string text = Required(name);
    if (SameName(text, "true")) return true;
    if (SameName(text, "false")) return false;
    const std::optional<double> number = ParseReal(text);
    if (!number) Fail(Quoted(name) + " \"" + text + "\" is not True, False or a number");
    return *number != 0.0;
  }
  // Being noreturn, it lets callers use an optional straight after their check, since control does
  // not come back from here.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw LoadError(file_, element_.Line(), what_ + ": " + reason);
  }

 private:
  static std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
  std::string Required(std::string_view name) const {
    const std::optional<std::string> value = Find(name);
    if (!value) Fail("attribute " + Quoted(name) + " is missing");
    return *value;
  }

  XmlElement element_;
  std::string what_;
  // Held by reference, so the source name passed in must outlive this object.
  const std::string& file_;
};

// Ors together the bits of the attributes that read as true. Every name in the list must be
// present on the element, since Boolean throws on a missing one, even where the flag would be
// false.
uint8_t Flags(const Attributes& a, const std::vector<std::pair<const char*, uint8_t>>& names) {
  uint8_t flags = 0;
  for (const auto& [name, bit] : names) {
    if (a.Boolean(name)) flags |= bit;
  }
  return flags;
}

// Accepts -1 or a position in the menu list: with three menus, -1, 0, 1 and 2 pass. The sign is
// tested before the cast to size_t, and menuCount must be at least 1 for the range in the message
// to make sense.
void CheckIndex(const Attributes& a, const char* name, int value, size_t menuCount) {
  if (value != -1 && (value < 0 || static_cast<size_t>(value) >= menuCount)) {
    a.Fail("\"" + std::string(name) + "\" " + std::to_string(value) + " is neither -1 nor a menu index (0.." +
           std::to_string(menuCount - 1) + ")");
  }
}

}  // namespace

// Works in two passes: the first turns each menu element and its items into records, the second
// checks the indexes between menus. The first bad value throws a LoadError with its line, so a
// caller gets either the full list or nothing. Elements of other names are skipped.
std::vector<MenuRecord> ParseMenuFile(const std::string& bytes, const std::string& sourceName) {
  const XmlDocument document = XmlDocument::Parse(bytes, sourceName);
  std::vector<MenuRecord> menus;
  std::vector<XmlElement> menuElements;
  for (const XmlElement& element : document.Root().Children()) {
    if (element.Name() != "menu") continue;
    MenuRecord m;
    m.Line = element.Line();
    // Reads the name alone, so that the errors of the real reader below can quote it. Text does
    // not throw, so this vague label is never shown.
    const Attributes probe(element, "menu", sourceName);
    m.Name = probe.Text("Name");
    const Attributes a(element, "menu \"" + m.Name + "\"", sourceName);
    m.Layout = a.Integer("Layout");
    m.Width = a.Integer("Width");
    m.Height = a.Integer("Height");
    m.Top = a.Real("Top", 0.0f);
    m.Bottom = a.Real("Bottom", 0.0f);
    m.Left = a.Real("Left", 0.0f);
    m.Right = a.Real("Right", 0.0f);
    m.Align = Flags(a, {{"maLeft", kLeft},
                        {"maRight", kRight},
                        {"maTop", kTop},
                        {"maBottom", kBottom},
                        {"maVertCenter", kVertCenter},
                        {"maHorizCenter", kHorizCenter},
                        {"maVertStretch", kVertStretch},
                        {"maHorizStretch", kHorizStretch}});
    m.SelfDestroy = a.Real("SelfDestroy", -1.0f);
    m.EscIndex = a.Integer("EscIndex");
    m.FirstDisplay = a.Boolean("FirstDisplay");
    for (const XmlElement& itemElement : element.Children()) {
      if (itemElement.Name() != "item") continue;
      ItemRecord item;
      item.Line = itemElement.Line();
      // Same two-step reading as for the menu: the text is fetched first because it is part of the
      // item's error label.
      item.Text = Attributes(itemElement, "", sourceName).Text("Text");
      const Attributes i(itemElement, "item \"" + item.Text + "\" of menu \"" + m.Name + "\"", sourceName);
      item.TextCZE = i.Text("TextCZE");
      item.PosX = i.Real("PosX", 0.0f);
      item.PosY = i.Real("PosY", 0.0f);
      // A missing scale becomes 0, which loads without error and is reported later by
      // PageProblems.
      item.FontScale = i.Real("FontScale", 0.0f);
      item.Align = Flags(i, {{"maTop", kTop},
                             {"maBottom", kBottom},
                             {"maVertCenter", kVertCenter},
                             {"maLeft", kLeft},
                             {"maRight", kRight},
                             {"maHorizCenter", kHorizCenter}});
      item.Selectable = i.Boolean("Selectable");
      item.SelfDestroy = i.Boolean("SelfDestroy");
      item.OpenMenu = i.Integer("OpenMenu");
      item.AnswerString = i.Text("AnswerString");
      m.Items.push_back(std::move(item));
    }
    menus.push_back(std::move(m));
    // Kept in step with menus, so that index k names the same menu in both lists during the second
    // pass.
    menuElements.push_back(element);
  }
  // Indexes may point forward, so they are checked once every menu is known.
  for (size_t k = 0; k < menus.size(); ++k) {
    const MenuRecord& m = menus[k];
    CheckIndex(Attributes(menuElements[k], "menu \"" + m.Name + "\"", sourceName), "EscIndex", m.EscIndex,
               menus.size());
    // Counts item elements only, with the same filter as the first pass, so that each element
    // meets its own record in m.Items.
    size_t itemIndex = 0;
    for (const XmlElement& itemElement : menuElements[k].Children()) {
      if (itemElement.Name() != "item") continue;
      const ItemRecord& item = m.Items[itemIndex++];
      CheckIndex(Attributes(itemElement, "item \"" + item.Text + "\" of menu \"" + m.Name + "\"", sourceName),
                 "OpenMenu", item.OpenMenu, menus.size());
    }
  }
  return menus;
}

// The path doubles as the source name, so load errors point at the file.
std::vector<MenuRecord> ReadMenuFile(const std::string& path) {
  return ParseMenuFile(FileSystem::ReadFile(path), path);
}

// Turns a menu's size, edges and align flags into a pixel centre and draw size. The flags are
// applied in order and later ones overwrite earlier ones: with left and right both set, right
// wins, and a stretch beats them all. An axis without a flag stays at 0, which PageProblems
// reports.
Frame LayoutFrame(const MenuRecord& menu, Screen screen) {
  const double sw = screen.Width, sh = screen.Height;
  // Sizes are written for an 800x600 screen and cut to whole pixels: a Width of 400 becomes 800 on
  // a screen 1600 wide.
  const double w = std::trunc(menu.Width * sw / 800.0), h = std::trunc(menu.Height * sh / 600.0);
  double cx = 0, cy = 0, dw = 0, dh = 0;
  const uint8_t f = menu.Align;
  if (f & kLeft) dw = w, cx = sw * menu.Left + w * 0.5;
  if (f & kRight) dw = w, cx = sw * menu.Right - w * 0.5;
  // The draw height is 64 less than the menu's height, while the centre uses the full height: a
  // menu 300 high at Top 0 on a 600 screen gives a draw height of 236 and a centre at 150.
  // PlaceItem adds the 64 back.
  if (f & kTop) dh = h - 64, cy = sh * menu.Top + h * 0.5;
  if (f & kBottom) dh = h - 64, cy = sh * menu.Bottom - h * 0.5;
  if (f & kHorizCenter) dw = w, cx = (menu.Right - menu.Left) * sw * 0.5 + sw * menu.Left;
  if (f & kVertCenter) dh = h - 64, cy = (menu.Bottom - menu.Top) * sh * 0.5 + sh * menu.Top;
  // Left and Right are shares of the screen: 0.25 and 0.75 on 800 pixels give a width of 400
  // centred at 400. The menu's own Width plays no part here.
  if (f & kHorizStretch) dw = (menu.Right - menu.Left) * sw, cx = (menu.Right - menu.Left) * sw * 0.5 + sw * menu.Left;
  if (f & kVertStretch)
    dh = (menu.Bottom - menu.Top) * sh - 64, cy = (menu.Bottom - menu.Top) * sh * 0.5 + sh * menu.Top;
  return {static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(dw), static_cast<int>(dh)};
}

// Breaks text at blanks into lines that each end in "\r", the last one too. Text that stays on one
// line comes back unchanged, which lets LayoutProblems detect wrapping by comparing the two.
std::string WrapText(const Font& font, const std::string& text, float maxWidth, float scale) {
  std::vector<std::string> words;
  size_t space = text.find(' ');
  words.push_back(text.substr(0, space));
  while (space != std::string::npos) {
    const size_t next = text.find(' ', space + 1);
    // Each word after the first keeps its leading blank, so joining words needs no separator: "a b
    // c" splits into "a", " b" and " c".
    words.push_back(text.substr(space, next == std::string::npos ? std::string::npos : next - space));
    space = next;
  }
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    // The width is tested before a word is added, so a line may run past maxWidth by its last
    // word. With a limit of 100 and words 60, 50 and 40 wide, the lines are 110 and 40 wide.
    if (static_cast<float>(font.TextWidth(line)) * scale > maxWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += word;
  }
  lines.push_back(line);
  if (lines.size() == 1) return text;
  std::string wrapped;
  for (const std::string& l : lines) wrapped += l + "\r";
  return wrapped;
}

// False for empty text and for text of only blanks and line ends, as well as for a box without
// width.
bool ItemPlace::Visible() const {
  return Right > Left && std::any_of(Shown.begin(), Shown.end(), [](char c) { return c != ' ' && c != '\r'; });
}

// Computes two rectangles for an item: the text's box, used for the frame and overlap checks, and
// the whole-pixel hit rectangle. Y grows downwards, and PosX and PosY are offsets from the frame's
// centre as shares of its size.
ItemPlace PlaceItem(const ItemRecord& item, const Frame& frame, Screen screen, const Font& font,
                    const std::string& text, float wrapShare) {
  ItemPlace p;
  // The screen's width alone sets the scale, for heights too, so text keeps its proportions on any
  // screen shape.
  const float s = item.FontScale * static_cast<float>(screen.Width) / 800.0f;
  p.Shown = WrapText(font, text, wrapShare * static_cast<float>(frame.DrawWidth), s);
  const float width = static_cast<float>(font.TextWidth(p.Shown));
  float shift = 0.0f;
  if (item.Align & kLeft) shift = 0.0f;
  // Half the width is cut to a whole font pixel before scaling: a width of 101 at scale 2 shifts
  // by 100, not 101.
  if (item.Align & kHorizCenter) shift = std::trunc(width / 2.0f) * s;
  if (item.Align & kRight) shift = width * s;
  const float x = item.PosX * static_cast<float>(frame.DrawWidth) + static_cast<float>(frame.CenterX) - shift;
  // Adding 64 restores the height that LayoutFrame took off, so PosY is a share of the full frame:
  // with a draw height of 236, a PosY of 0.5 lies 150 below the centre.
  const float y = item.PosY * static_cast<float>(frame.DrawHeight + 64) + static_cast<float>(frame.CenterY);
  const float c = s * static_cast<float>(font.CharHeight());
  const float block = s * static_cast<float>(font.TextHeight(p.Shown));
  // The block hangs from, is centred on or stands on its position; the last flag set wins.
  float v = 0.0f, top = y - block * 0.5f;
  // Here v moves the hit rectangle, which is one line high: it spans y to y + c for top, is
  // centred on y for centre and spans y - c to y for bottom. The box uses the height of the whole
  // block instead.
  if (item.Align & kTop) v = c * 0.5f, top = y;
  if (item.Align & kVertCenter) v = 0.0f, top = y - block * 0.5f;
  if (item.Align & kBottom) v = -c * 0.5f, top = y - block;
  p.Left = x;
  p.Right = x + width * s;
  p.Top = top;
  p.Bottom = top + block;
  p.HitLeft = static_cast<int>(std::trunc(x));
  p.HitRight = static_cast<int>(std::trunc(x + width * s));
  p.HitTop = static_cast<int>(std::trunc(y - c * 0.5f + v));
  p.HitBottom = static_cast<int>(std::trunc(y + c * 0.5f + v));
  return p;
}

Font OpenMenuFont() { return Font(FindFontFile("Comic Sans MS", true), 16); }

// Checks the records without any font or screen. It gathers every problem rather than stopping at
// the first; an empty result means none was found.
std::vector<std::string> PageProblems(const std::vector<MenuRecord>& menus) {
  std::vector<std::string> problems;
  std::set<std::string> names;
  for (const MenuRecord& m : menus) {
    const std::string where = "menu \"" + m.Name + "\" (line " + std::to_string(m.Line) + ")";
    if (m.Name.empty()) problems.push_back(where + ": no name");
    if (m.Layout < 0 || m.Layout > 3) problems.push_back(where + ": no frame skin of that number");
    // The insert fails for a name already seen, so the first menu of a name passes and each later
    // one is reported.
    if (!names.insert(m.Name).second) problems.push_back(where + ": a second menu of that name");
    // A stretch flag counts as placement for a menu; the item checks below leave it out, as
    // ParseMenuFile reads no stretch flags for items.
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
      // An item acts if it gives an answer, opens a menu or has SelfDestroy set; acting and being
      // selectable must go together.
      const bool acts = !i.AnswerString.empty() || i.OpenMenu != -1 || i.SelfDestroy;
      if (i.Selectable && !acts) problems.push_back(at + ": selectable but does nothing");
      if (!i.Selectable && acts) problems.push_back(at + ": does something but cannot be clicked");
      if (i.AnswerString == "SELECTED") problems.push_back(at + ": answers what the manager says while pointing");
    }
  }
  return problems;
}

// Lays out every menu with LayoutFrame and PlaceItem for one screen size and one language, so
// other sizes and languages each need their own call. The result depends on the widths of the font
// passed in.
std::vector<std::string> LayoutProblems(const std::vector<MenuRecord>& menus, Screen screen, Language language,
                                        const WrittenTexts& written, const Font& font) {
  std::vector<std::string> problems;
  const float scale = static_cast<float>(screen.Width) / 800.0f;
  // Margins grow with the screen as the texts do: 6 pixels at a width of 800, 12 at 1600.
  const float margin = 6.0f * scale;
  for (const MenuRecord& m : menus) {
    const std::string where = "menu \"" + m.Name + "\" at " + std::to_string(screen.Width) + "x" +
                              std::to_string(screen.Height) + (language == Language::Czech ? " (CZE)" : " (ENG)");
    const Frame f = LayoutFrame(m, screen);
    // The draw height is already 64 short, so its limit is 0 where that of the width is 64.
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
        // The key is the item's English text in both languages, so the Czech round finds its
        // replacements too.
        const auto found = written.find(item.Text);
        const bool isWritten = round > 0 && found != written.end();
        // Rounds count from 1 here and lists may differ in length: with two kinds, round 1 takes
        // the first and rounds 2 and 3 both take the second.
        if (isWritten) text = found->second[std::min(round, found->second.size()) - 1];
        // Texts the game writes wrap at 0.7 of the draw width, the page's own at 0.75.
        const ItemPlace p = PlaceItem(item, f, screen, font, text, isWritten ? 0.7f : 0.75f);
        const std::string at = where + ", item \"" + item.Text + "\" showing \"" + text + "\"";
        // The file's texts are checked in the first round; the later ones add what the game writes.
        const bool report = round == 0 || isWritten;
        // Comes before the visibility test, so a selectable item with blank text still has its hit
        // rectangle checked.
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
          // Boxes must share more than one pixel on both axes to count, so texts that merely touch
          // pass. Comparing with earlier items only reports a pair once in a round.
          const bool overlap = p.Left < q.place.Right - 1 && q.place.Left < p.Right - 1 && p.Top < q.place.Bottom - 1 &&
                               q.place.Top < p.Bottom - 1;
          // Two of the page's own texts are compared in round 0 alone; in later rounds at least
          // one of the pair must be written by the game, or the same problem would be repeated
          // each round.
          if (overlap && (report || q.isWritten)) problems.push_back(at + ": text runs into \"" + q.key + "\"");
        }
        shown.push_back({item.Text, p, isWritten});
      }
    }
  }
  return problems;
}


}  // namespace kvr::menucheck
