// Menu definition files: an XML root holding `menu` elements, each holding `item` elements, all
// settings in attributes (names in any case). Read into TMenu and TItem records.
#pragma once

#include <string>
#include <vector>

#include "menu/menu.h"

namespace kvr {

// The menus of the file in file order (a menu's index is its position among the `menu`
// elements), every one closed, their Width and Height scaled to the screen:
// trunc(Width x screenWidth / 800), trunc(Height x screenHeight / 600).
//
// Integers and Booleans must be present and well formed; floats that are missing or malformed
// take their defaults (FontScale 0, SelfDestroy -1, the rest 0). Layout must be 0 .. 3, and
// EscIndex and every item's OpenMenu -1 or the index of a menu of the same file. Throws
// LoadError naming the file, the line of the element, the menu by index and name (and the item
// by index and text), the attribute and the reason:
//   tracks/MainMenu.xml:12: menu 2 "Options": EscIndex "x" is not a whole number
std::vector<TMenu> ReadMenuFile(const std::string& path, int screenWidth, int screenHeight);

// The same from the file's bytes; sourceName names them in errors.
std::vector<TMenu> ParseMenuFile(const std::string& bytes, const std::string& sourceName,
                                 int screenWidth, int screenHeight);

}  // namespace kvr
