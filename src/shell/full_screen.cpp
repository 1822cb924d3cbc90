// TFullScreen: the mode table, the mode test, and the order of work when switching.
#include "shell/full_screen.h"

#include <array>

namespace kvr {

namespace {

constexpr std::array<TRes, kResModeCount> kResTable = {{
    {0, 0, 0},  // srDefault: the desktop's
    {320, 200, 8},    {320, 200, 16},   {320, 200, 32},
    {320, 240, 8},    {320, 240, 16},   {320, 240, 32},
    {400, 300, 8},    {400, 300, 16},   {400, 300, 32},
    {640, 480, 8},    {640, 480, 16},   {640, 480, 32},
    {800, 600, 8},    {800, 600, 16},   {800, 600, 32},
    {1024, 768, 8},   {1024, 768, 16},  {1024, 768, 32},
    {1280, 1024, 8},  {1280, 1024, 16}, {1280, 1024, 32},
    {1600, 1200, 16}, {1600, 1200, 32},
}};

}  // namespace

TRes TableRes(TResMode mode) {
  const auto index = static_cast<size_t>(mode);
  return index < kResTable.size() ? kResTable[index] : TRes{};
}

TFullScreen::TFullScreen(FormDisplay& form) : form_(form) { TakeRes(TResMode::srDefault); }

TFullScreen::~TFullScreen() {
  if (active_) Deactivate();
}

void TFullScreen::SetResolutionMode(TResMode mode) {
  resolutionMode_ = mode;
  TakeRes(mode);
}

void TFullScreen::SetActive(bool active) {
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

void TFullScreen::TakeRes(TResMode mode) {
  TRes res = TableRes(mode);
  if (mode == TResMode::srDefault) {
    const DisplayMode desktop = form_.DesktopMode();
    res = TRes{static_cast<uint16_t>(desktop.width), static_cast<uint16_t>(desktop.height),
               static_cast<uint16_t>(desktop.bitsPerPixel)};
  }
  if (!form_.FullScreenModeExists(res.Width, res.Height, res.BitsPerPixel)) {
    throw UnsupportedModeError();
  }
  res_ = res;
}

void TFullScreen::Activate() {
  active_ = true;
  if (HideCursor) form_.ShowCursor(false);
  saved_ = SavedForm{form_.Geometry(), form_.State(), form_.IsBorderless()};
  // A refused switch goes unnoticed: the form still covers the screen at the desktop's mode.
  if (resolutionMode_ == TResMode::srDefault) {
    form_.SwitchToDesktopFullScreen();
  } else {
    form_.SwitchToFullScreen(res_.Width, res_.Height, res_.BitsPerPixel);
  }
  form_.SetBorderless(true);
  form_.SetState(WindowState::Maximised);
  if (OnActive) OnActive(*this, res_, resolutionMode_);
}

void TFullScreen::Deactivate() {
  active_ = false;
  // Shown whether or not activation hid it: the counter only balances with HideCursor set.
  form_.ShowCursor(true);
  form_.RestoreDesktopMode();
  form_.SetGeometry(saved_.geometry);
  form_.SetState(saved_.state);
  form_.SetBorderless(saved_.borderless);
  if (OnNotActive) OnNotActive(*this, res_, resolutionMode_);
}

}  // namespace kvr
