// Menu definition files as the content checks see them: read with the loader's rules, and laid
// out at a screen size with the menu manager's rules (frame rectangle, wrapped texts, text boxes
// and hit rectangles), so a check can tell whether a page sits on the screen and reads well.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvr {
class Font;
}

namespace kvr::menucheck {

// The alignment flags of menus and items, as the files name them.
enum Align : uint8_t {
  kLeft = 1,
  kRight = 2,
  kTop = 4,
  kBottom = 8,
  kVertCenter = 16,
  kHorizCenter = 32,
  kVertStretch = 64,
  kHorizStretch = 128,
};

struct ItemRecord {
  std::string Text;  // English, and the key the game writes the item by
  std::string TextCZE;
  float PosX = 0.0f, PosY = 0.0f, FontScale = 0.0f;
  uint8_t Align = 0;
  bool Selectable = false;
  bool SelfDestroy = false;
  int OpenMenu = -1;
  std::string AnswerString;
  int Line = 0;  // of the item element, for messages
};

struct MenuRecord {
  std::string Name;
  int Layout = 0;
  int Width = 0, Height = 0;  // as written, for an 800 x 600 screen
  float Top = 0.0f, Bottom = 0.0f, Left = 0.0f, Right = 0.0f;
  float SelfDestroy = -1.0f;
  uint8_t Align = 0;
  int EscIndex = -1;
  bool FirstDisplay = false;
  std::vector<ItemRecord> Items;
  int Line = 0;
};

// The menus of a file in file order. Refuses, with LoadError(file, line, reason), what the game's
// loader refuses: a missing or malformed integer or Boolean attribute, and an EscIndex or OpenMenu
// that is neither -1 nor a menu of the file. Attribute names match without
// regard to case; floats that are missing or malformed take their defaults.
std::vector<MenuRecord> ReadMenuFile(const std::string& path);
std::vector<MenuRecord> ParseMenuFile(const std::string& bytes, const std::string& sourceName);

// What the rules of a well-made page ask beyond what the loader checks: unique names, one of the
// four frame skins placed in both directions, both languages, visible sizes, and items that do
// what they show. Each problem names the menu, the item and the fault.
std::vector<std::string> PageProblems(const std::vector<MenuRecord>& menus);

struct Screen {
  int Width = 800;
  int Height = 600;
};

// A menu's frame as the manager places it: the plane is DrawWidth x DrawHeight round the centre,
// and the corner and edge pieces add 32 pixels above and below it.
struct Frame {
  int CenterX = 0, CenterY = 0, DrawWidth = 0, DrawHeight = 0;
  int Left() const { return CenterX - DrawWidth / 2; }
  int Right() const { return CenterX + DrawWidth / 2; }
  int Top() const { return CenterY - DrawHeight / 2 - 32; }
  int Bottom() const { return CenterY + DrawHeight / 2 + 32; }
};
Frame LayoutFrame(const MenuRecord& menu, Screen screen);

// The text as shown: split into lines where it grows past maxWidth (pixels on the screen, with
// the text drawn at `scale` times the font's size), each later line starting with its space.
std::string WrapText(const Font& font, const std::string& text, float maxWidth, float scale);

// Where one item's text lands on the screen.
struct ItemPlace {
  std::string Shown;                               // after wrapping
  float Left = 0, Top = 0, Right = 0, Bottom = 0;  // the drawn block of lines
  int HitLeft = 0, HitTop = 0, HitRight = 0, HitBottom = 0;
  bool Visible() const;  // has something other than blanks to draw, at a size above 0
};
// The item showing `text`, wrapped at `wrapShare` of the plane's width: 0.75 when its menu is
// laid out, 0.7 when the game writes a text into it.
ItemPlace PlaceItem(const ItemRecord& item, const Frame& frame, Screen screen, const Font& font,
                    const std::string& text, float wrapShare);

enum class Language { English, Czech };

// For each item key, the texts the game may write into that item.
using WrittenTexts = std::map<std::string, std::vector<std::string>>;

// Frames on the screen, selectable texts clickable on it, and every visible text inside its
// frame, clear of the frame's rim and of the other texts: first with the file's texts, then with
// each kind of text the game writes into items (wrapped as the game wraps them).
std::vector<std::string> LayoutProblems(const std::vector<MenuRecord>& menus, Screen screen, Language language,
                                        const WrittenTexts& written, const Font& font);

// The menus' font, as the manager builds it.
Font OpenMenuFont();

}  // namespace kvr::menucheck
