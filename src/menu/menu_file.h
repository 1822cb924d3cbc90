// Menu definition files: an XML root holding `menu` elements, each holding `item` elements, all
// settings in attributes (names in any case). Read into TMenu and TItem records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "menu/menu.h"

namespace kvr {

// What one file may hold, far above every shipped set (at most 24 menus, 29 items on a page,
// about 400 items in a file, texts under 100 bytes; the game writes texts under 300 bytes into
// items): a menu's cost, open or closed, stays bounded by what a screen can show.
inline constexpr size_t kMaxMenusInFile = 256;
inline constexpr size_t kMaxItemsInMenu = 256;
inline constexpr size_t kMaxItemsInFile = 4096;
// A text longer than this is more than any page shows: the whole 800 x 600 screen holds about
// 3 000 characters of the menus' font at FontScale 1 (about 100 a line, 30 lines), and a Czech
// letter takes two bytes.
inline constexpr size_t kMaxItemTextBytes = 8192;

// The menus of the file in file order (a menu's index is its position among the `menu`
// elements), every one closed, their Width and Height scaled to the screen:
// trunc(Width x screenWidth / 800), trunc(Height x screenHeight / 600).
//
// Integers and Booleans must be present and well formed; floats that are missing or malformed
// take their defaults (FontScale 0, SelfDestroy -1, the rest 0). Layout must be 0 .. 3, and
// EscIndex and every item's OpenMenu -1 or the index of a menu of the same file; the counts and
// the texts' lengths keep within the limits above. Throws
// LoadError naming the file, the line of the element, the menu by index and name (and the item
// by index and text), the attribute and the reason:
//   tracks/MainMenu.xml:12: menu 2 "Options": EscIndex "x" is not a whole number
std::vector<TMenu> ReadMenuFile(const std::string& path, int screenWidth, int screenHeight);

// size x screen / design, truncated, kept within 32 bits: a frame size from the file at a screen
// size.
int32_t ScaledMenuSize(int32_t size, int screen, int design);

// The same from the file's bytes; sourceName names them in errors.
std::vector<TMenu> ParseMenuFile(const std::string& bytes, const std::string& sourceName,
                                 int screenWidth, int screenHeight);

}  // namespace kvr
