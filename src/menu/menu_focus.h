// Menus by keys: which items of the open menus keys can point at, in reading order, and where the
// arrows, Tab and Shift+Tab lead from one of them. The form moves the mouse pointer onto the item
// found, so the menu manager answers and clicks exactly as for the mouse.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "menu/menu.h"

namespace kvr {

// The text of the item the keys point at: yellow among the red ones, as the cursor is hidden.
inline const glm::vec4 kFocusTextColour{1.0f, 0.85f, 0.1f, 1.0f};

// An item by its menu's index and its own index in that menu.
struct TItemRef {
  int Menu = -1;
  int Item = -1;
  bool operator==(const TItemRef&) const = default;
};

enum class TFocusMove : uint8_t {
  Up,        // the item before in reading order; the first stays
  Down,      // the item after in reading order; the last stays
  Left,      // the nearest item whose centre is further left; none: stays
  Right,     // the nearest item whose centre is further right; none: stays
  Next,      // Tab: the item after, the first after the last
  Previous,  // Shift+Tab: the item before, the last before the first
};

// Whether keys can point at the item: a selectable item of an open menu with a hit rectangle that
// has a point inside and a text that shows something (a blank item only widens the mouse's target).
bool IsFocusable(const std::vector<TMenu>& menus, TItemRef ref);

// The items keys can point at, in reading order: rows from the top (items whose centres lie within
// half an item's height of the row's first share it), each row from the left.
std::vector<TItemRef> FocusableItems(const std::vector<TMenu>& menus);

// Where the move leads from an item. From one keys cannot point at (none, or gone since), every
// move but Up and Previous leads to the first item, those two to the last; with no item at all, to
// none.
TItemRef MoveFocus(const std::vector<TMenu>& menus, TItemRef from, TFocusMove move);

// The first item keys can point at whose hit rectangle holds the point (as the mouse hits it).
TItemRef FocusableItemAt(const std::vector<TMenu>& menus, int x, int y);

// The middle of an item's hit rectangle, where the pointer goes to point at it.
void ItemMiddle(const TItem& item, int& x, int& y);

}  // namespace kvr
