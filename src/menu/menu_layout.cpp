// Where a menu's frame and texts go on the screen, how long texts wrap, and how the game flow
// writes new texts into open menus.
#include "menu/menu_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "menu/text_wrap.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

constexpr int kPieceSize = 32;                 // corners are square; edges are this high
constexpr int kHalfPiece = kPieceSize / 2;
constexpr int kRimHeight = 2 * kPieceSize;     // the top and bottom edges together
constexpr double kLayoutWrap = 0.75;  // texts laid out from the file wrap at 75 % of the frame
constexpr double kSetTextWrap = 0.7;  // texts the game sets wrap at 70 %

// Truncated toward zero, as every frame and hit value is, and never negative: a frame partly off
// the top or left of the screen clamps at 0 instead of wrapping.
int32_t NonNegative(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

// The text scale of an item at this screen width.
float ItemScale(const TItem& item, int32_t screenWidth) {
  return item.FontScale * static_cast<float>(screenWidth) / static_cast<float>(kMenuDesignWidth);
}

}  // namespace

void TMenuManager::LayoutMenu(int index) {
  if (!IsMenu(index)) return;
  TMenu& menu = Menus[static_cast<size_t>(index)];
  if (menu.Closed || !menu.Plane) return;

  // The frame rectangle; each flag overrides what an earlier one set, and a group with no flag
  // keeps the values of the last layout.
  const double sw = ScreenWidth;
  const double sh = ScreenHeight;
  const double w = menu.Width;
  const double h = menu.Height;
  const double top = menu.Top;
  const double bottom = menu.Bottom;
  const double left = menu.Left;
  const double right = menu.Right;
  const double middleX = (right - left) * sw * 0.5 + sw * left;
  const double middleY = (bottom - top) * sh * 0.5 + sh * top;
  if (HasAlign(menu.Align, maLeft)) {
    menu.DrawWidth = NonNegative(w);
    menu.CenterX = NonNegative(sw * left + w * 0.5);
  }
  if (HasAlign(menu.Align, maRight)) {
    menu.DrawWidth = NonNegative(w);
    menu.CenterX = NonNegative(sw * right - w * 0.5);
  }
  if (HasAlign(menu.Align, maTop)) {
    menu.DrawHeight = NonNegative(h - kRimHeight);
    menu.CenterY = NonNegative(sh * top + h * 0.5);
  }
  if (HasAlign(menu.Align, maBottom)) {
    menu.DrawHeight = NonNegative(h - kRimHeight);
    menu.CenterY = NonNegative(sh * bottom - h * 0.5);
  }
  if (HasAlign(menu.Align, maHorizCenter)) {
    menu.DrawWidth = NonNegative(w);
    menu.CenterX = NonNegative(middleX);
  }
  if (HasAlign(menu.Align, maVertCenter)) {
    menu.DrawHeight = NonNegative(h - kRimHeight);
    menu.CenterY = NonNegative(middleY);
  }
  if (HasAlign(menu.Align, maHorizStretch)) {
    menu.DrawWidth = NonNegative((right - left) * sw);
    menu.CenterX = NonNegative(middleX);
  }
  if (HasAlign(menu.Align, maVertStretch)) {
    menu.DrawHeight = NonNegative((bottom - top) * sh - kRimHeight);
    menu.CenterY = NonNegative(middleY);
  }

  // The frame: the plane fills the rectangle, the corners and edges lie around it above and
  // below. The pieces are children of the plane, so their positions are offsets from its centre.
  TGLHUDSprite& plane = *menu.Plane;
  plane.SetPosition(static_cast<float>(menu.CenterX), static_cast<float>(menu.CenterY), 0.0f);
  plane.Width = static_cast<float>(menu.DrawWidth);
  plane.Height = static_cast<float>(menu.DrawHeight);
  const int hw = menu.DrawWidth / 2;
  const int hh = menu.DrawHeight / 2;
  const int side = hw - kHalfPiece;  // corners' centres left and right of the plane's
  const int rim = hh + kHalfPiece;   // corners' and edges' centres above and below
  const glm::ivec2 offsets[kFramePieceCount] = {{-side, -rim}, {side, -rim}, {-side, rim},
                                                {side, rim},   {0, -rim},    {0, rim}};
  for (int p = 0; p < kFramePieceCount; ++p) {
    TGLHUDSprite* piece = menu.FramePieces[static_cast<size_t>(p)].Get();
    if (piece == nullptr) continue;
    piece->SetPosition(static_cast<float>(offsets[p].x), static_cast<float>(offsets[p].y), 0.0f);
    if (p == fpT || p == fpB) piece->Width = static_cast<float>(std::max(0, menu.DrawWidth - 2 * kPieceSize));
  }

  // The texts in the menu's language, at the screen's scale.
  const double wrapWidth = kLayoutWrap * static_cast<double>(plane.Width);
  for (TItem& item : menu.Items) {
    if (!item.HudText) continue;
    const float s = ItemScale(item, ScreenWidth);
    std::string shown;
    if (Language == "ENG") shown = WrapText(item.Text, static_cast<float>(wrapWidth), s);
    if (Language == "CZE") shown = WrapText(item.TextCZE, static_cast<float>(wrapWidth), s);
    item.HudText->Text = std::move(shown);
    item.HudText->SetScale(s, s, s);
    PlaceItem(menu, item, s);
  }
}

void TMenuManager::PlaceItem(const TMenu& menu, TItem& item, float s) {
  TGLHUDText& text = *item.HudText;
  const int width = font_.TextWidth(text.Text);
  const double scale = s;
  // The text is drawn from its left end; the shift puts its centre or right end on the position.
  double shift = 0.0;  // maLeft, or no horizontal flag
  if (HasAlign(item.Align, maHorizCenter)) shift = static_cast<double>(width / 2) * scale;
  if (HasAlign(item.Align, maRight)) shift = static_cast<double>(width) * scale;
  const double x = static_cast<double>(item.PosX) * menu.DrawWidth + menu.CenterX - shift;
  const double y = static_cast<double>(item.PosY) * (menu.DrawHeight + kRimHeight) + menu.CenterY;
  text.SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f);

  // The hit rectangle covers one line around the position as the layout hangs the text.
  const double c = scale * font_.CharHeight();
  double v = 0.0;
  if (HasAlign(item.Align, maTop)) {
    text.Layout = TGLTextLayout::Top;
    v = c * 0.5;
  }
  if (HasAlign(item.Align, maVertCenter)) {
    text.Layout = TGLTextLayout::Center;
    v = 0.0;
  }
  if (HasAlign(item.Align, maBottom)) {
    text.Layout = TGLTextLayout::Bottom;
    v = -c * 0.5;
  }
  item.HitRect.left = NonNegative(x);
  item.HitRect.right = NonNegative(x + width * scale);
  item.HitRect.top = NonNegative(y - c * 0.5 + v);
  item.HitRect.bottom = NonNegative(y + c * 0.5 + v);
}

std::string TMenuManager::WrapText(const std::string& text, float maxWidth, float scale) const {
  return kvr::WrapText(text, maxWidth, scale, [this](std::string_view run) { return font_.TextWidth(run); });
}

void TMenuManager::SetItemText(const std::string& key, const std::string& text, bool selectable) {
  for (TMenu& menu : Menus) {
    if (menu.Closed || !menu.Plane) continue;
    const float wrapWidth = static_cast<float>(kSetTextWrap * static_cast<double>(menu.Plane->Width));
    for (TItem& item : menu.Items) {
      if (item.Text != key || !item.HudText) continue;
      item.HudText->Text = WrapText(text, wrapWidth, ItemScale(item, ScreenWidth));
      PlaceItem(menu, item, item.HudText->Scale().x);
      item.HudText->ModulateColor = selectable ? kSelectableTextColour : kPlainTextColour;
      item.Selectable = selectable;
    }
  }
}

}  // namespace kvr
