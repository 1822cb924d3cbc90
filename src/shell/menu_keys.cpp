// The menus by keyboard and controller: the arrows, Tab, the d-pad and the left stick move a focus
// through the open menus' items, Enter and A click the focused one, B and Start work as Esc. The
// focus puts the pointer on its item, so the menu manager answers "SELECTED" and clicks exactly as
// for the mouse; the cursor hides meanwhile, and the focused text turns yellow.
#include "engine/engine.h"
#include "menu/menu_focus.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "platform/input.h"
#include "scene/sprites.h"
#include "shell/form_host.h"
#include "shell/main_form.h"
#include "track/level.h"

namespace kvr {
namespace {

// The stick counts as pushed for the menus beyond half its travel, well past the driving dead zone.
constexpr float kMenuStickThreshold = 0.5f;

int8_t StickDirection(float value) {
  if (value < -kMenuStickThreshold) return -1;
  if (value > kMenuStickThreshold) return 1;
  return 0;
}

}  // namespace

bool TFormKMain::MenuKeyDown(int virtualKey) {
  switch (virtualKey) {
    case kVkUp: MoveKeyboardFocus(TFocusMove::Up); return true;
    case kVkDown: MoveKeyboardFocus(TFocusMove::Down); return true;
    case kVkLeft: MoveKeyboardFocus(TFocusMove::Left); return true;
    case kVkRight: MoveKeyboardFocus(TFocusMove::Right); return true;
    case kVkTab:
      MoveKeyboardFocus(host_.Keys().IsKeyDown(kVkShift) ? TFocusMove::Previous : TFocusMove::Next);
      return true;
    case kVkReturn: ClickByKey(); return true;
    default: return false;
  }
}

void TFormKMain::FormGamepadButtonDown(GamepadButton button) {
  if (choosingControl_ >= 0) {
    TakeControlButton(button);
    return;
  }
  switch (button) {
    case GamepadButton::DpadUp: MoveKeyboardFocus(TFocusMove::Up); break;
    case GamepadButton::DpadDown: MoveKeyboardFocus(TFocusMove::Down); break;
    case GamepadButton::DpadLeft: MoveKeyboardFocus(TFocusMove::Left); break;
    case GamepadButton::DpadRight: MoveKeyboardFocus(TFocusMove::Right); break;
    case GamepadButton::A: ClickByKey(); break;
    case GamepadButton::Start: escapePressed_ = true; break;
    case GamepadButton::B:
      if (PadBackIsEscape()) escapePressed_ = true;
      break;
    default: break;
  }
}

void TFormKMain::FormGamepadAxis(GamepadAxis axis, float value) {
  // One move each time the stick leaves the middle, as one press of an arrow.
  const int8_t direction = StickDirection(value);
  if (axis == GamepadAxis::LeftX) {
    if (direction != 0 && direction != stickX_) MoveKeyboardFocus(direction < 0 ? TFocusMove::Left : TFocusMove::Right);
    stickX_ = direction;
  } else if (axis == GamepadAxis::LeftY) {
    if (direction != 0 && direction != stickY_) MoveKeyboardFocus(direction < 0 ? TFocusMove::Up : TFocusMove::Down);
    stickY_ = direction;
  }
}

bool TFormKMain::PadBackIsEscape() const {
  if (!Engine || !Engine->Level) return true;
  const TLevel& level = *Engine->Level;
  const bool driving = level.PlayerIndex >= 0 && (level.RaceState == kRaceIdle || level.RaceState == kRaceRunning);
  return !driving;
}

void TFormKMain::MoveKeyboardFocus(TFocusMove move) {
  if (!MenuManager) return;
  const std::vector<TMenu>& menus = MenuManager->Menus;
  // The first move after the mouse starts from the item under its pointer (items stand in the
  // design area, the pointer in screen pixels).
  const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
  TItemRef from = keyFocus_;
  if (!IsFocusable(menus, from)) from = FocusableItemAt(menus, MouseX - area.Left, MouseY - area.Top);
  keysInUse_ = true;
  keyFocus_ = MoveFocus(menus, from, move);
  UpkeepKeyboardFocus();
}

void TFormKMain::ClickByKey() {
  if (!MenuManager) return;
  const std::vector<TMenu>& menus = MenuManager->Menus;
  const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
  keysInUse_ = true;
  if (!IsFocusable(menus, keyFocus_)) {
    keyFocus_ = FocusableItemAt(menus, MouseX - area.Left, MouseY - area.Top);
    if (!IsFocusable(menus, keyFocus_)) {
      // Nothing pointed at yet: the first press shows where the keys are.
      keyFocus_ = MoveFocus(menus, {}, TFocusMove::Next);
      UpkeepKeyboardFocus();
      return;
    }
  }
  UpkeepKeyboardFocus();
  clickPending_ = true;
}

void TFormKMain::UpkeepKeyboardFocus() {
  // A control waits for its key only while its page is open (the mouse may leave it meanwhile).
  if (choosingControl_ >= 0 && !ControlsPageOpen()) choosingControl_ = -1;
  if (!keysInUse_ || !MenuManager) return;
  const std::vector<TMenu>& menus = MenuManager->Menus;
  // A page that closed took its focused item along: the keys go on from the first of the new one.
  if (!IsFocusable(menus, keyFocus_)) keyFocus_ = MoveFocus(menus, {}, TFocusMove::Next);
  if (IsFocusable(menus, keyFocus_)) {
    const TItem& item = menus[static_cast<size_t>(keyFocus_.Menu)].Items[static_cast<size_t>(keyFocus_.Item)];
    // Items stand in the design area; the pointer is in screen pixels.
    const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
    ItemMiddle(item, MouseX, MouseY);
    MouseX += area.Left;
    MouseY += area.Top;
  }
  ShowKeyboardFocus(keyFocus_);
  if (CursorSprite != nullptr) CursorSprite->Visible = false;
}

void TFormKMain::ShowKeyboardFocus(TItemRef shown) {
  if (!MenuManager) return;
  std::vector<TMenu>& menus = MenuManager->Menus;
  // The colour goes back first: SetItemText paints a text red again, the focus paints it over.
  if (focusShown_ != shown && IsFocusable(menus, focusShown_)) {
    TItem& old = menus[static_cast<size_t>(focusShown_.Menu)].Items[static_cast<size_t>(focusShown_.Item)];
    if (old.HudText) old.HudText->ModulateColor = kSelectableTextColour;
  }
  focusShown_ = shown;
  if (IsFocusable(menus, shown)) {
    TItem& item = menus[static_cast<size_t>(shown.Menu)].Items[static_cast<size_t>(shown.Item)];
    if (item.HudText) item.HudText->ModulateColor = kFocusTextColour;
  }
}

void TFormKMain::ForgetKeyboardFocus() {
  ShowKeyboardFocus({});
  keyFocus_ = {};
}

void TFormKMain::GivePointerBack() {
  ForgetKeyboardFocus();
  keysInUse_ = false;
  if (CursorSprite != nullptr) CursorSprite->Visible = true;
}

}  // namespace kvr
