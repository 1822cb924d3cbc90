// TMenuManager: shows the menus of one menu definition file as HUD sprites and texts over the
// scene, follows the mouse, and turns clicks, Esc and time into answer strings for the game flow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "menu/menu.h"
#include "platform/font.h"
#include "scene/material.h"
#include "scene/object_ref.h"
#include "scene/objects.h"

namespace kvr {

// The menus' font, as the HUD texts ask the renderer for it.
inline constexpr const char* kMenuFontName = "Comic Sans MS";  // the font layer falls back
inline constexpr int kMenuFontSize = 16;                       // pixels
inline constexpr bool kMenuFontBold = true;

// Menu texts: red where the player can click, white elsewhere.
inline const glm::vec4 kSelectableTextColour{1.0f, 0.0f, 0.0f, 1.0f};
inline const glm::vec4 kPlainTextColour{1.0f, 1.0f, 1.0f, 1.0f};

// How much of the scene the dark plane under a frame hides, by skin. The dialog skins (2: the pause
// and save pages, 3: the results) stand over a race whose car the camera keeps in the middle of
// the screen; their see-through panels alone leave the red items on whatever is behind them.
inline constexpr float kMenuBackdropOpacity[kMenuLayoutCount] = {0.0f, 0.0f, 0.9f, 0.9f};
// Pixels between the frame's outer edge and its backdrop's, so that a square backdrop stays inside
// the skin's rounded corners (rounded by 4 and by 30 pixels, the rim 4 and 2.5 wide).
inline constexpr int kMenuBackdropInset[kMenuLayoutCount] = {0, 0, 4, 11};

// The answer while the mouse is over a selectable item (or clicks one without an answer).
inline constexpr const char* kAnswerSelected = "SELECTED";

// Screen positions are pixels from the top-left corner of the view (y down). Menus opened later
// are drawn on top: a menu's plane (with its frame pieces as children) and then its TextRoot are
// added under the manager's root when it opens.
//
// Indexes given to OpenMenu, CloseMenu and LayoutMenu that are not those of a menu do nothing.
class TMenuManager {
 public:
  // Makes the manager's root under parent (the main form's MenuRoot) and the 28 frame materials
  // "Layout<n>TL" ... "Layout<n>Plane" from programFolder/data/Layout<n>TL.bmp ... (loaded when
  // first drawn; a missing picture draws its piece untextured). Throws LoadError only when not a
  // single font is installed.
  TMenuManager(TGLSceneObject& parent, const std::string& programFolder);
  // Closes every menu and frees the root (unless the parent already freed it).
  ~TMenuManager();
  TMenuManager(const TMenuManager&) = delete;
  TMenuManager& operator=(const TMenuManager&) = delete;

  // Reads the menu file at the current ScreenWidth and ScreenHeight (see ReadMenuFile), then
  // replaces the menus (closing the old ones) and opens every FirstDisplay menu in list order.
  // On a LoadError nothing changes: the menus loaded before stay as they were.
  void LoadMenus(const std::string& fileName);

  // Shows a closed menu: frame (over its backdrop, see kMenuBackdropOpacity), texts, self-destroy
  // time restarted, laid out, CurrentMenu set to its name. An open menu stays as it is.
  void OpenMenu(int index);
  // Frees the menu's frame and texts; the menu keeps its file texts for the next opening.
  void CloseMenu(int index);
  void CloseAllMenus();
  // Hides an open menu's frame and texts, or shows them again; it stays open either way.
  void SetMenuShown(int index, bool shown);
  // The last index whose menu has exactly that name; -1 when none has.
  int FindMenu(const std::string& name) const;
  // name := the name of the open menu that comes last in the list; unchanged when none is open.
  void GetOpenMenuName(std::string& name) const;

  // Shows text on every item of an open menu whose file Text is key (the key keeps working),
  // wrapped to 70 % of the frame, placed as LayoutMenu places it, red and clickable when
  // selectable, white otherwise. Items of closed menus keep their file texts.
  void SetItemText(const std::string& key, const std::string& text, bool selectable);

  // One tick of menu time dt (0.025 s from the 40 ms tick): hits of the mouse (x, y in pixels)
  // on selectable items, a click while mouseDown when the click timer allows it (at most every
  // 0.2 s of menu time), Esc and self-destroy closing. Returns "" (nothing pointed at),
  // "SELECTED", or a clicked item's AnswerString. A dt above 0.5 s does nothing.
  std::string UpdateMenus(int x, int y, bool mouseDown, bool esc, float dt);

  // The text wrapped as kvr::WrapText wraps it, measured in the menus' font.
  std::string WrapText(const std::string& text, float maxWidth, float scale) const;
  // Places an open menu's frame and items for the screen size and language.
  void LayoutMenu(int index);
  // A new screen size: every menu's frame scales to it, and the open menus are laid out again at
  // once with the texts they show (the game's as well as the file's).
  void ResizeScreen(int32_t width, int32_t height);

  // The menus of the file, in file order; an index is a position in this list.
  std::vector<TMenu> Menus;
  int32_t ScreenWidth = 800;  // pixels; menus scale by ScreenWidth / 800
  int32_t ScreenHeight = 600;
  // Menu-seconds since the last accepted click; counts up to just above 0.2 and stays there.
  // Single precision on purpose: 8 steps of 0.025 reach 0.20000002, so a held button clicks
  // every 8th tick.
  float ClickTimer = 0.0f;
  std::string CurrentMenu;     // name of the menu opened last
  std::string Language = "ENG";  // "ENG" shows Text, "CZE" TextCZE, anything else nothing

  TGLDummyCube* Root() const { return root_.Get(); }
  const TGLMaterialLibrary& Layouts() const { return layouts_; }
  // The metrics the layout uses (text width, character height), those of the drawn font.
  const Font& MenuFont() const { return font_; }

 private:
  bool IsMenu(int index) const { return index >= 0 && index < static_cast<int>(Menus.size()); }
  // Moves an open item's text, sets its vertical layout and hit rectangle for scale s.
  void PlaceItem(const TMenu& menu, TItem& item, float s);
  // Wraps and places the text the game set on an open item.
  void ShowGameText(const TMenu& menu, TItem& item);

  Font font_;
  TGLMaterialLibrary layouts_;  // outlives the sprites that name its materials
  ObjectRef<TGLDummyCube> root_;
};

}  // namespace kvr
