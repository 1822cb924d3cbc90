// The shipped menu pages as the game shows them: read by the game's menu reader and laid out by a
// headless menu manager at a screen size and in a language, so a check can tell whether a page
// sits on the screen and reads well, with the file's texts and with those the game writes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "menu/menu.h"
#include "menu/menu_manager.h"
#include "platform/font.h"
#include "platform/screen_modes.h"
#include "scene/objects.h"

namespace kvr::menucheck {

// The screens every shipped page must fit and read on: the four sizes the game offers and today's
// wide monitors, which the desktop's resolution runs at.
inline constexpr ScreenMode kCheckedScreens[] = {{800, 600},   {1024, 768},  {1280, 1024},
                                                 {1600, 1200}, {1280, 720},  {1366, 768},
                                                 {1920, 1080}, {2560, 1440}, {1920, 1200}};

// The size the menus lay out at on that screen: its design area's (the whole of the four sizes).
ScreenMode MenuAreaOf(ScreenMode screen);

// For each item key, the texts the game may write into that item.
using WrittenTexts = std::map<std::string, std::vector<std::string>>;

// The menus' font, as the manager builds it.
Font OpenMenuFont();

// What the rules of a well-made page ask beyond what the reader checks: unique names, a frame
// placed in both directions, both languages, visible sizes, and items that do what they show.
// Each problem names the menu and the item by index and name, and the fault.
std::vector<std::string> PageProblems(const std::vector<TMenu>& menus);

// A menu file loaded by the game's own menu manager with no window, one page open at a time.
class MenuPages {
 public:
  // Throws LoadError as the game's loader does.
  MenuPages(const std::string& file, ScreenMode screen, TLanguage language);
  ~MenuPages();

  // Closes every page and opens that one alone, laid out with the file's texts.
  const TMenu& Show(int index);
  // Shows the text in the open page's items of that key, as the game writes it.
  void Write(const std::string& key, const std::string& text);

  TMenuManager& Manager() { return *manager_; }
  const std::vector<TMenu>& Menus() const { return manager_->Menus; }
  ScreenMode ScreenSize() const { return screen_; }
  TLanguage ShownLanguage() const { return language_; }

 private:
  TGLDummyCube root_;  // stands in for the main form's MenuRoot; outlives the manager
  std::unique_ptr<TMenuManager> manager_;
  ScreenMode screen_;
  TLanguage language_;
};

// Where an open item's text lies as the renderer draws it.
struct ItemPlace {
  std::string Shown;                               // after wrapping
  float Left = 0, Top = 0, Right = 0, Bottom = 0;  // the drawn block of lines
  TMenuRect Hit;
  bool Visible() const;  // has something other than blanks to draw, at a size above 0
};
ItemPlace PlaceOf(const TItem& item, const Font& font);

// The drawn frame of an open menu, its rims included.
struct FrameBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
FrameBox FrameOf(const TMenu& menu);

// Frames on the screen, selectable texts clickable on it, and every visible text inside its
// frame, clear of the frame's rim and of the other texts: first with the file's texts, then with
// each kind of text the game writes into items (wrapped as the game wraps them).
std::vector<std::string> LayoutProblems(MenuPages& pages, const WrittenTexts& written);

}  // namespace kvr::menucheck
