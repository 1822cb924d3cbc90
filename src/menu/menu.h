// The records a menu definition file fills: one TMenu per menu, one TItem per line of text on it,
// and the alignment flags both carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/object_ref.h"
#include "scene/objects.h"
#include "scene/sprites.h"

namespace kvr {

// Menu files are laid out for an 800 x 600 screen and scaled to the real one.
inline constexpr int kMenuDesignWidth = 800;
inline constexpr int kMenuDesignHeight = 600;
// Frame skins 0 .. 3.
inline constexpr int kMenuLayoutCount = 4;

// One alignment choice; a menu or an item holds a set of them as one byte (MenuAlign). A menu's
// frame needs one horizontal and one vertical choice, an item's text one of maLeft, maRight,
// maHorizCenter and one of maTop, maVertCenter, maBottom; where several are set, the one the
// layout tests last wins (see MenuFrameRect and TMenuManager::PlaceItem).
enum TMenuAlign : uint8_t {
  maLeft = 1,
  maRight = 2,
  maTop = 4,
  maBottom = 8,
  maVertCenter = 16,
  maHorizCenter = 32,
  maVertStretch = 64,   // menus only: the frame spans Top .. Bottom
  maHorizStretch = 128  // menus only: the frame spans Left .. Right
};
using MenuAlign = uint8_t;

inline bool HasAlign(MenuAlign set, TMenuAlign flag) { return (set & flag) != 0; }

// A pixel rectangle for mouse hits; never negative (a menu partly off the screen clamps at 0).
struct TMenuRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TMenuRect&) const = default;
};

// One text of a menu, static or clickable.
struct TItem {
  float PosX = 0.0f;       // from the frame's centre, fraction of the frame width
  float PosY = 0.0f;       // from the frame's centre, fraction of the frame height (with its rims)
  float FontScale = 1.0f;  // text size at a screen width of 800 (the loader's default is 0)
  MenuAlign Align = maVertCenter | maHorizCenter;
  std::string Text = "Blank";  // English text, and the key SetItemText finds the item by
  std::string TextCZE;         // Czech text
  ObjectRef<TGLHUDText> HudText;  // the shown text while the menu is open
  // What the game showed on the open item (SetItemText), wrapped again when the screen changes
  // size; none while the file's text shows.
  std::optional<std::string> GameText;
  TMenuRect HitRect;              // computed when the menu is laid out
  bool Selectable = false;        // can be pointed at and clicked; drawn red, else white
  bool SelfDestroy = false;       // a click closes the item's menu
  int32_t OpenMenu = -1;          // -1, or the index of the menu a click opens
  std::string AnswerString;       // returned by a click; "" for none
};

// The frame pieces around a menu's plane, in the order they are created.
enum TFramePiece { fpTL, fpTR, fpBL, fpBR, fpT, fpB };
inline constexpr int kFramePieceCount = 6;

// One menu: a frame (a plane with four corners and a top and a bottom edge) and its items.
struct TMenu {
  uint8_t Layout = 0;  // frame skin 0 .. 3: data/Layout<n>*.bmp
  // Edges as fractions of the screen; which of them place the frame depends on Align.
  float Top = 0.25f;
  float Bottom = 0.75f;
  float Left = 0.25f;
  float Right = 0.75f;
  float SelfDestroy = -1.0f;      // above 0: menu-seconds after opening at which it closes
  float SelfDestroyLeft = -1.0f;  // menu-seconds left; reset to SelfDestroy on opening
  int32_t Width = 400;            // frame size in pixels, already scaled to the screen
  int32_t Height = 300;
  int32_t FileWidth = 400;        // the size as the file gives it, for an 800 x 600 screen
  int32_t FileHeight = 300;
  // The frame rectangle computed by LayoutMenu, pixels, never negative: the plane's centre and
  // size (the drawn frame is DrawHeight + 64 high with its edges).
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t DrawWidth = 0;
  int32_t DrawHeight = 0;
  int32_t EscIndex = -1;  // -1, or the index of the menu Esc opens when it closes this one
  MenuAlign Align = maVertCenter | maHorizCenter;
  std::string Name;
  bool Closed = true;  // not shown; the scene objects below exist only while open
  bool FirstDisplay = false;  // opened as soon as the file is loaded
  ObjectRef<TGLHUDSprite> Backdrop;  // the dark plane under a dialog skin's frame; null for the others
  ObjectRef<TGLHUDSprite> Plane;  // the background; the frame pieces are its children
  std::array<ObjectRef<TGLHUDSprite>, kFramePieceCount> FramePieces;  // by TFramePiece
  ObjectRef<TGLDummyCube> TextRoot;  // parent of the items' texts
  std::vector<TItem> Items;
};

}  // namespace kvr
