// The reading order of the open menus' items and the moves of the menu keys through it.
#include "menu/menu_focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kvr {
namespace {

const TItem& ItemOf(const std::vector<TMenu>& menus, TItemRef ref) {
  return menus[static_cast<size_t>(ref.Menu)].Items[static_cast<size_t>(ref.Item)];
}

bool ShowsSomething(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\r' && c != '\n'; });
}

struct TPlaced {
  TItemRef Ref;
  int X = 0;  // the item's middle
  int Y = 0;
  int Height = 0;
  int Left = 0;  // the hit rectangle's sides
  int Right = 0;
};

TPlaced Place(const std::vector<TMenu>& menus, TItemRef ref) {
  const TItem& item = ItemOf(menus, ref);
  TPlaced placed{ref};
  ItemMiddle(item, placed.X, placed.Y);
  placed.Height = item.HitRect.bottom - item.HitRect.top;
  placed.Left = item.HitRect.left;
  placed.Right = item.HitRect.right;
  return placed;
}

// The item the move sideways leads to: the nearest whose middle lies beyond the item's side, rows counting
// double so that an item of the same row wins over a nearer one above or below.
TItemRef Sideways(const std::vector<TMenu>& menus, const std::vector<TItemRef>& items, TItemRef from, int side) {
  const TPlaced start = Place(menus, from);
  TItemRef best = from;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (const TItemRef ref : items) {
    const TPlaced other = Place(menus, ref);
    const long long dx = other.X - start.X;
    const long long dy = other.Y - start.Y;
    // Beyond the item's own edge: a column of centred texts of other widths is not a side.
    const int edge = side < 0 ? start.Left : start.Right;
    if ((other.X - edge) * side <= 0) continue;
    const long long distance = dx * dx + 4 * dy * dy;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = ref;
    }
  }
  return best;
}

}  // namespace

void ItemMiddle(const TItem& item, int& x, int& y) {
  x = (item.HitRect.left + item.HitRect.right) / 2;
  y = (item.HitRect.top + item.HitRect.bottom) / 2;
}

bool IsFocusable(const std::vector<TMenu>& menus, TItemRef ref) {
  if (ref.Menu < 0 || ref.Menu >= static_cast<int>(menus.size())) return false;
  const TMenu& menu = menus[static_cast<size_t>(ref.Menu)];
  if (menu.Closed || ref.Item < 0 || ref.Item >= static_cast<int>(menu.Items.size())) return false;
  const TItem& item = menu.Items[static_cast<size_t>(ref.Item)];
  const TMenuRect& r = item.HitRect;
  // The hit test is strict on every side: a rectangle thinner than 2 pixels has no point inside.
  if (!item.Selectable || r.right - r.left < 2 || r.bottom - r.top < 2) return false;
  return ShowsSomething(item.HudText ? item.HudText->Text : item.Text);
}

std::vector<TItemRef> FocusableItems(const std::vector<TMenu>& menus) {
  std::vector<TPlaced> placed;
  for (int m = 0; m < static_cast<int>(menus.size()); ++m) {
    for (int i = 0; i < static_cast<int>(menus[static_cast<size_t>(m)].Items.size()); ++i) {
      if (IsFocusable(menus, {m, i})) placed.push_back(Place(menus, {m, i}));
    }
  }
  std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) { return a.Y < b.Y; });
  std::vector<TItemRef> order;
  for (size_t rowStart = 0; rowStart < placed.size();) {
    size_t rowEnd = rowStart + 1;
    while (rowEnd < placed.size() &&
           placed[rowEnd].Y - placed[rowStart].Y < std::min(placed[rowStart].Height, placed[rowEnd].Height) / 2) {
      ++rowEnd;
    }
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     placed.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                     [](const TPlaced& a, const TPlaced& b) { return a.X < b.X; });
    for (size_t k = rowStart; k < rowEnd; ++k) order.push_back(placed[k].Ref);
    rowStart = rowEnd;
  }
  return order;
}

TItemRef MoveFocus(const std::vector<TMenu>& menus, TItemRef from, TFocusMove move) {
  const std::vector<TItemRef> items = FocusableItems(menus);
  if (items.empty()) return {};
  const auto at = std::find(items.begin(), items.end(), from);
  if (at == items.end()) {
    return move == TFocusMove::Up || move == TFocusMove::Previous ? items.back() : items.front();
  }
  const size_t index = static_cast<size_t>(at - items.begin());
  const size_t last = items.size() - 1;
  switch (move) {
    case TFocusMove::Up: return items[index == 0 ? 0 : index - 1];
    case TFocusMove::Down: return items[std::min(index + 1, last)];
    case TFocusMove::Next: return items[index == last ? 0 : index + 1];
    case TFocusMove::Previous: return items[index == 0 ? last : index - 1];
    case TFocusMove::Left: return Sideways(menus, items, from, -1);
    case TFocusMove::Right: return Sideways(menus, items, from, 1);
  }
  return from;
}

TItemRef FocusableItemAt(const std::vector<TMenu>& menus, int x, int y) {
  for (int m = 0; m < static_cast<int>(menus.size()); ++m) {
    for (int i = 0; i < static_cast<int>(menus[static_cast<size_t>(m)].Items.size()); ++i) {
      const TMenuRect& r = menus[static_cast<size_t>(m)].Items[static_cast<size_t>(i)].HitRect;
      if (IsFocusable(menus, {m, i}) && r.left < x && x < r.right && r.top < y && y < r.bottom) return {m, i};
    }
  }
  return {};
}

}  // namespace kvr
