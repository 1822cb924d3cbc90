// Reading and laying out menu files for the content checks.
#include "content/menu_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/file_system.h"
#include "platform/font.h"
#include "platform/load_error.h"
#include "platform/numbers.h"
#include "platform/xml.h"

namespace kvr::menucheck {
namespace {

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

  std::optional<std::string> Find(std::string_view name) const {
    for (const XmlAttribute& a : element_.Attributes()) {
      if (SameName(a.name, name)) return a.value;
    }
    return std::nullopt;
  }
  std::string Text(std::string_view name) const { return Find(name).value_or(""); }
  float Real(std::string_view name, float fallback) const {
    const std::optional<double> value = ParseReal(Text(name));
    return value ? static_cast<float>(*value) : fallback;
  }
  int Integer(std::string_view name) const {
    const std::string text = Required(name);
    const std::optional<long long> value = ParseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) Fail(Quoted(name) + " \"" + text + "\" is not an integer");
    return static_cast<int>(*value);
  }
  bool Boolean(std::string_view name) const {
    const std::string text = Required(name);
    if (SameName(text, "true")) return true;
    if (SameName(text, "false")) return false;
    const std::optional<double> number = ParseReal(text);
    if (!number) Fail(Quoted(name) + " \"" + text + "\" is not True, False or a number");
    return *number != 0.0;
  }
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
  const std::string& file_;
};

uint8_t Flags(const Attributes& a, const std::vector<std::pair<const char*, uint8_t>>& names) {
  uint8_t flags = 0;
  for (const auto& [name, bit] : names) {
    if (a.Boolean(name)) flags |= bit;
  }
  return flags;
}

void CheckIndex(const Attributes& a, const char* name, int value, size_t menuCount) {
  if (value != -1 && (value < 0 || static_cast<size_t>(value) >= menuCount)) {
    a.Fail("\"" + std::string(name) + "\" " + std::to_string(value) + " is neither -1 nor a menu index (0.." +
           std::to_string(menuCount - 1) + ")");
  }
}

}  // namespace

std::vector<MenuRecord> ParseMenuFile(const std::string& bytes, const std::string& sourceName) {
  const XmlDocument document = XmlDocument::Parse(bytes, sourceName);
  std::vector<MenuRecord> menus;
  std::vector<XmlElement> menuElements;
  for (const XmlElement& element : document.Root().Children()) {
    if (element.Name() != "menu") continue;
    MenuRecord m;
    m.Line = element.Line();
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
      item.Text = Attributes(itemElement, "", sourceName).Text("Text");
      const Attributes i(itemElement, "item \"" + item.Text + "\" of menu \"" + m.Name + "\"", sourceName);
      item.TextCZE = i.Text("TextCZE");
      item.PosX = i.Real("PosX", 0.0f);
      item.PosY = i.Real("PosY", 0.0f);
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
    menuElements.push_back(element);
  }
  // Indexes may point forward, so they are checked once every menu is known.
  for (size_t k = 0; k < menus.size(); ++k) {
    const MenuRecord& m = menus[k];
    CheckIndex(Attributes(menuElements[k], "menu \"" + m.Name + "\"", sourceName), "EscIndex", m.EscIndex,
               menus.size());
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

std::vector<MenuRecord> ReadMenuFile(const std::string& path) {
  return ParseMenuFile(FileSystem::ReadFile(path), path);
}

Frame LayoutFrame(const MenuRecord& menu, Screen screen) {
  const double sw = screen.Width, sh = screen.Height;
  const double w = std::trunc(menu.Width * sw / 800.0), h = std::trunc(menu.Height * sh / 600.0);
  double cx = 0, cy = 0, dw = 0, dh = 0;
  const uint8_t f = menu.Align;
  if (f & kLeft) dw = w, cx = sw * menu.Left + w * 0.5;
  if (f & kRight) dw = w, cx = sw * menu.Right - w * 0.5;
  if (f & kTop) dh = h - 64, cy = sh * menu.Top + h * 0.5;
  if (f & kBottom) dh = h - 64, cy = sh * menu.Bottom - h * 0.5;
  if (f & kHorizCenter) dw = w, cx = (menu.Right - menu.Left) * sw * 0.5 + sw * menu.Left;
  if (f & kVertCenter) dh = h - 64, cy = (menu.Bottom - menu.Top) * sh * 0.5 + sh * menu.Top;
  if (f & kHorizStretch) dw = (menu.Right - menu.Left) * sw, cx = (menu.Right - menu.Left) * sw * 0.5 + sw * menu.Left;
  if (f & kVertStretch)
    dh = (menu.Bottom - menu.Top) * sh - 64, cy = (menu.Bottom - menu.Top) * sh * 0.5 + sh * menu.Top;
  return {static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(dw), static_cast<int>(dh)};
}

std::string WrapText(const Font& font, const std::string& text, float maxWidth, float scale) {
  std::vector<std::string> words;
  size_t space = text.find(' ');
  words.push_back(text.substr(0, space));
  while (space != std::string::npos) {
    const size_t next = text.find(' ', space + 1);
    words.push_back(text.substr(space, next == std::string::npos ? std::string::npos : next - space));
    space = next;
  }
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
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

bool ItemPlace::Visible() const {
  return Right > Left && std::any_of(Shown.begin(), Shown.end(), [](char c) { return c != ' ' && c != '\r'; });
}

ItemPlace PlaceItem(const ItemRecord& item, const Frame& frame, Screen screen, const Font& font,
                    const std::string& text, float wrapShare) {
  ItemPlace p;
  const float s = item.FontScale * static_cast<float>(screen.Width) / 800.0f;
  p.Shown = WrapText(font, text, wrapShare * static_cast<float>(frame.DrawWidth), s);
  const float width = static_cast<float>(font.TextWidth(p.Shown));
  float shift = 0.0f;
  if (item.Align & kLeft) shift = 0.0f;
  if (item.Align & kHorizCenter) shift = std::trunc(width / 2.0f) * s;
  if (item.Align & kRight) shift = width * s;
  const float x = item.PosX * static_cast<float>(frame.DrawWidth) + static_cast<float>(frame.CenterX) - shift;
  const float y = item.PosY * static_cast<float>(frame.DrawHeight + 64) + static_cast<float>(frame.CenterY);
  const float c = s * static_cast<float>(font.CharHeight());
  const float block = s * static_cast<float>(font.TextHeight(p.Shown));
  // The block hangs from, is centred on or stands on its position; the last flag set wins.
  float v = 0.0f, top = y - block * 0.5f;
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

}  // namespace kvr::menucheck
