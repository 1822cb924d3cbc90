// Which items the menu keys can point at, and the reading order they go through.
#include "menu/menu_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvr {
namespace {

// The hit rectangle is given by hand as left, top, right, bottom, so no layout has to run first.
TItem Item(const std::string& text, TMenuRect rect, bool selectable = true) {
  TItem item;
  item.Text = text;
  item.HitRect = rect;
  item.Selectable = selectable;
  return item;
}

TMenu OpenMenu(std::vector<TItem> items, bool closed = false) {
  TMenu menu;
  menu.Closed = closed;
  menu.Items = std::move(items);
  return menu;
}

// Turns the menu and item indexes back into texts, so a failed comparison shows readable names.
std::vector<std::string> ReadingOrder(const std::vector<TMenu>& menus) {
  std::vector<std::string> texts;
  for (const TItemRef ref : FocusableItems(menus)) {
    texts.push_back(menus[static_cast<size_t>(ref.Menu)].Items[static_cast<size_t>(ref.Item)].Text);
  }
  return texts;
}

TEST(MenuFocus, OnlyItemsThatCanBeClickedAndShowSomethingArePointedAt) {
  struct Case {
    const char* name;
    TItem item;
    bool closed;
    bool focusable;
  };
  // The edges do not count as inside: from 10 to 11 no whole x lies between them, from 10 to 12
  // there is 11. Text made only of spaces is refused even though the item is selectable.
  const Case cases[] = {
      {"a selectable item", Item("Play", {10, 10, 60, 30}), false, true},
      {"a plain text", Item("Title", {10, 10, 60, 30}, false), false, false},
      {"an item of a closed menu", Item("Play", {10, 10, 60, 30}), true, false},
      {"a blank that only widens the mouse's target", Item("        ", {0, 0, 800, 600}), false, false},
      {"a rectangle with no point inside", Item("x", {10, 10, 11, 30}), false, false},
      {"a rectangle 2 pixels wide", Item("x", {10, 10, 12, 30}), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TMenu> menus = {OpenMenu({c.item}, c.closed)};
    // With one menu holding one item, {0, 0} is the sole candidate, and both functions must agree
    // on it.
    EXPECT_EQ(IsFocusable(menus, {0, 0}), c.focusable);
    EXPECT_EQ(FocusableItems(menus).size(), c.focusable ? 1u : 0u);
  }
  EXPECT_FALSE(IsFocusable({}, {0, 0})) << "no menu";
  // An index past the end answers false instead of reading beyond the items.
  EXPECT_FALSE(IsFocusable({OpenMenu({})}, {0, 3})) << "no such item";
}

TEST(MenuFocus, ReadingOrderTakesRowsFromTheTopAcrossMenusAndEachRowFromTheLeft) {
  // Two menus side by side; a row's items stand a few pixels apart in height, as texts of other
  // sizes do, and still share it.
  const std::vector<TMenu> menus = {
      OpenMenu({Item("right top", {400, 102, 460, 122}), Item("right below", {400, 200, 460, 220})}),
      OpenMenu({Item("left below", {10, 196, 60, 216}), Item("left top", {10, 100, 60, 120}),
                Item("skipped", {10, 150, 60, 170}, false)}),
  };
  // Tops 100 and 102 form the first row, 196 and 200 the second; in each, the item at x 10 comes
  // before the one at 400.
  EXPECT_EQ(ReadingOrder(menus), (std::vector<std::string>{"left top", "right top", "left below", "right below"}));
  // The last in reading order is right below, item 1 of menu 0. A default TItemRef stands for
  // nothing pointed at, both as input here and as the result below.
  EXPECT_EQ(MoveFocus(menus, {}, TFocusMove::Up), (TItemRef{0, 1})) << "from nothing, Up starts at the last";
  EXPECT_EQ(MoveFocus({}, {0, 0}, TFocusMove::Down), TItemRef{}) << "no items: nothing";
}

}  // namespace
}  // namespace kvr
