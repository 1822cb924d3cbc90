// Where a menu's frame and texts go on the screen, how long texts wrap, and how the game flow
// writes new texts into open menus.
#include "menu/menu_manager.h"

#include <algorithm>
#include <cstdint>

#include "menu/menu_frame.h"
#include "menu/text_wrap.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

constexpr int kPieceSize = 32;                 // corners are square; edges are this high
constexpr int kHalfPiece = kPieceSize / 2;
constexpr double kLayoutWrap = 0.75;  // texts laid out from the file wrap at 75 % of the frame
constexpr double kSetTextWrap = 0.7;  // texts the game sets wrap at 70 %

// The text scale of an item at this screen width.
float ItemScale(const TItem& item, int32_t screenWidth) {
  return item.FontScale * static_cast<float>(screenWidth) / static_cast<float>(kMenuDesignWidth);
}

}  // namespace

void TMenuManager::LayoutMenu(int index) {
  if (!IsMenu(index)) return;
  TMenu& menu = Menus[static_cast<size_t>(index)];
  if (menu.Closed || !menu.Plane) return;

  const TMenuFrame frame = MenuFrameRect(FramePlacementOf(menu), ScreenWidth, ScreenHeight,
                                         {menu.CenterX, menu.CenterY, menu.DrawWidth, menu.DrawHeight});
  menu.CenterX = frame.CenterX;
  menu.CenterY = frame.CenterY;
  menu.DrawWidth = frame.DrawWidth;
  menu.DrawHeight = frame.DrawHeight;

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
  // The backdrop fills the whole frame but for a margin that keeps its corners inside the rim.
  if (TGLHUDSprite* backdrop = menu.Backdrop.Get()) {
    const int margin = 2 * kMenuBackdropInset[menu.Layout];
    backdrop->SetPosition(plane.Position());
    backdrop->Width = static_cast<float>(std::max(0, menu.DrawWidth - margin));
    backdrop->Height = static_cast<float>(std::max(0, menu.DrawHeight + kMenuRimHeight - margin));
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
  const double y = static_cast<double>(item.PosY) * (menu.DrawHeight + kMenuRimHeight) + menu.CenterY;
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
  item.HitRect.left = NonNegativePixels(x);
  item.HitRect.right = NonNegativePixels(x + width * scale);
  item.HitRect.top = NonNegativePixels(y - c * 0.5 + v);
  item.HitRect.bottom = NonNegativePixels(y + c * 0.5 + v);
}

std::string TMenuManager::WrapText(const std::string& text, float maxWidth, float scale) const {
  return kvr::WrapText(text, maxWidth, scale, [this](std::string_view run) { return font_.TextWidth(run); });
}

void TMenuManager::ShowGameText(const TMenu& menu, TItem& item) {
  const float wrapWidth = static_cast<float>(kSetTextWrap * static_cast<double>(menu.Plane->Width));
  item.HudText->Text = WrapText(*item.GameText, wrapWidth, ItemScale(item, ScreenWidth));
  PlaceItem(menu, item, item.HudText->Scale().x);
}

void TMenuManager::SetItemText(const std::string& key, const std::string& text, bool selectable) {
  for (TMenu& menu : Menus) {
    if (menu.Closed || !menu.Plane) continue;
    for (TItem& item : menu.Items) {
      if (item.Text != key || !item.HudText) continue;
      item.GameText = text;
      ShowGameText(menu, item);
      item.HudText->ModulateColor = selectable ? kSelectableTextColour : kPlainTextColour;
      item.Selectable = selectable;
    }
  }
}

}  // namespace kvr
