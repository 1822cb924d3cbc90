// TFullScreen against a fake display: the mode table, refused modes, and what activating and
// deactivating do to the window, the display and the cursor counter, in order.
#include "shell/full_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvr {
namespace {

// A display with a chosen list of full-screen modes that writes down every change made to it.
class FakeDisplay : public FormDisplay {
 public:
  // The desktop mode also stands in the list below, so creating a TFullScreen on an unchanged fake
  // succeeds. A test that picks another desktop needs a matching entry in modes, or creation
  // throws.
  DisplayMode desktop{1920, 1080, 32, 60};
  std::vector<DisplayMode> modes{{800, 600, 32, 60}, {1024, 768, 32, 60}, {1920, 1080, 32, 60}};
  bool refuseSwitch = false;

  WindowGeometry geometry{100, 50, 800, 600};
  WindowState state = WindowState::Normal;
  bool borderless = false;
  int cursorCounter = 0;
  std::optional<DisplayMode> fullScreen;  // the mode switched to, while full screen
  // Only calls that change something write here; the const queries stay silent. Tests compare the
  // whole vector, so an extra or reordered call fails them even when the end state is right.
  std::vector<std::string> log;

  DisplayMode DesktopMode() const override { return desktop; }
  bool FullScreenModeExists(int width, int height, int bitsPerPixel) const override {
    for (const DisplayMode& mode : modes) {
      // The refresh rate is left out of the match, so a desktop of 1024x768x32 at 75 Hz is found
      // through the 60 Hz entry.
      if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) {
        return true;
      }
    }
    return false;
  }
  bool SwitchToFullScreen(int width, int height, int bitsPerPixel) override {
    // Logged before the refusal is decided, so a refused attempt still leaves its "switch" entry
    // while fullScreen stays empty.
    log.push_back("switch " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                  std::to_string(bitsPerPixel));
    if (refuseSwitch) return false;
    // The interface passes no refresh rate, so 60 is filled in; comparisons with the stored mode
    // have to expect that figure.
    fullScreen = DisplayMode{width, height, bitsPerPixel, 60};
    return true;
  }
  void RestoreDesktopMode() override {
    log.push_back("desktop");
    fullScreen.reset();
  }
  WindowGeometry Geometry() const override { return geometry; }
  void SetGeometry(const WindowGeometry& value) override {
    log.push_back("geometry");
    geometry = value;
  }
  void CentreOnScreen() override { log.push_back("centre"); }
  WindowState State() const override { return state; }
  void SetState(WindowState value) override {
    // Only maximising has a word of its own. Every other state logs plain "state", so tests check
    // the state field as well to know which one was set.
    log.push_back(value == WindowState::Maximised ? "maximise" : "state");
    state = value;
  }
  bool IsBorderless() const override { return borderless; }
  void SetBorderless(bool value) override {
    log.push_back(value ? "borderless" : "border");
    borderless = value;
  }
  int ShowCursor(bool show) override {
    log.push_back(show ? "cursor+" : "cursor-");
    // The conditional binds before the assignment, so this adds 1 or -1 and returns the counter
    // after the change: hiding from 0 gives -1.
    return cursorCounter += show ? 1 : -1;
  }
};

struct TableRow {
  TResMode mode;
  int value;
  TRes res;
};

TEST(FullScreenModeTable, ModesKeepTheirValuesAndSizes) {
  const TableRow rows[] = {
      {TResMode::srDefault, 0, {0, 0, 0}},
      {TResMode::sr320x200x8, 1, {320, 200, 8}},
      {TResMode::sr320x200x16, 2, {320, 200, 16}},
      {TResMode::sr320x200x32, 3, {320, 200, 32}},
      {TResMode::sr320x240x8, 4, {320, 240, 8}},
      {TResMode::sr320x240x16, 5, {320, 240, 16}},
      {TResMode::sr320x240x32, 6, {320, 240, 32}},
      {TResMode::sr400x300x8, 7, {400, 300, 8}},
      {TResMode::sr400x300x16, 8, {400, 300, 16}},
      {TResMode::sr400x300x32, 9, {400, 300, 32}},
      {TResMode::sr640x480x8, 10, {640, 480, 8}},
      {TResMode::sr640x480x16, 11, {640, 480, 16}},
      {TResMode::sr640x480x32, 12, {640, 480, 32}},
      {TResMode::sr800x600x8, 13, {800, 600, 8}},
      {TResMode::sr800x600x16, 14, {800, 600, 16}},
      {TResMode::sr800x600x32, 15, {800, 600, 32}},
      {TResMode::sr1024x768x8, 16, {1024, 768, 8}},
      {TResMode::sr1024x768x16, 17, {1024, 768, 16}},
      {TResMode::sr1024x768x32, 18, {1024, 768, 32}},
      {TResMode::sr1280x1024x8, 19, {1280, 1024, 8}},
      {TResMode::sr1280x1024x16, 20, {1280, 1024, 16}},
      {TResMode::sr1280x1024x32, 21, {1280, 1024, 32}},
      {TResMode::sr1600x1200x16, 22, {1600, 1200, 16}},
      {TResMode::sr1600x1200x32, 23, {1600, 1200, 32}},
  };
  // Stops the test when the table and the enumeration differ in length, so a mode counted in
  // kResModeCount needs a row here. The 24 rows run from 0 to 23, and 1600x1200 has no 8-bit
  // entry, which is why its 16-bit mode follows straight on at 22.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kResModeCount));
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(static_cast<int>(row.mode), row.value);
    // srDefault has zeros in the table; the real size comes from the desktop, as the next test
    // shows through Res().
    EXPECT_EQ(TableRes(row.mode), row.res);
  }
}

TEST(FullScreen, StartsInactiveWithTheDesktopMode) {
  FakeDisplay display;
  display.desktop = {1024, 768, 32, 75};
  TFullScreen fullScreen(display);
  EXPECT_FALSE(fullScreen.Active());
  EXPECT_EQ(fullScreen.ResolutionMode(), TResMode::srDefault);
  EXPECT_EQ(fullScreen.Res(), (TRes{1024, 768, 32}));
  EXPECT_TRUE(display.log.empty());
}

TEST(FullScreen, ADesktopModeTheDisplayCannotRunFailsCreation) {
  FakeDisplay display;
  display.modes.clear();
  try {
    TFullScreen fullScreen(display);
    // Reached only if the constructor returned; the exception skips it and lands in the handler
    // below.
    FAIL() << "created on a display without its own desktop mode";
  } catch (const UnsupportedModeError& error) {
    EXPECT_STREQ(error.what(),
                 "The resolution and/or screen depth are not supported by your hardware.");
  }
}

TEST(FullScreen, AMissingModeIsRefusedAtOnceAndTheModeStaysStored) {
  FakeDisplay display;
  TFullScreen fullScreen(display);
  // A mode that works is chosen first, so that the size kept after the refusal can be told from
  // both the desktop's 1920x1080 and the refused 1600x1200.
  fullScreen.SetResolutionMode(TResMode::sr800x600x32);
  EXPECT_EQ(fullScreen.Res(), (TRes{800, 600, 32}));

  EXPECT_THROW(fullScreen.SetResolutionMode(TResMode::sr1600x1200x32), UnsupportedModeError);
  // After the throw the two getters disagree: the mode is stored before the check, the resolution
  // only after it. A caller that catches the error cannot take Res() as the size of
  // ResolutionMode().
  EXPECT_EQ(fullScreen.ResolutionMode(), TResMode::sr1600x1200x32);
  EXPECT_EQ(fullScreen.Res(), (TRes{800, 600, 32}));
  EXPECT_FALSE(display.fullScreen.has_value());
  EXPECT_TRUE(display.log.empty()) << "nothing may change before the mode is known to work";
}

TEST(FullScreen, ActivatingSwitchesTheDisplayThenCoversIt) {
  FakeDisplay display;
  TFullScreen fullScreen(display);
  fullScreen.HideCursor = true;
  fullScreen.SetResolutionMode(TResMode::sr1024x768x32);
  std::vector<std::string> told;
  fullScreen.OnActive = [&](TFullScreen& sender, const TRes& res, TResMode mode) {
    EXPECT_EQ(&sender, &fullScreen);
    // The handler already sees the component as active, so the flag is set before OnActive is
    // called.
    EXPECT_TRUE(sender.Active());
    EXPECT_EQ(res, (TRes{1024, 768, 32}));
    EXPECT_EQ(mode, TResMode::sr1024x768x32);
    told.push_back("active");
  };

  fullScreen.SetActive(true);

  EXPECT_TRUE(fullScreen.Active());
  // The mode changes before the window is maximised, so the window is stretched over the new mode
  // and not the old desktop.
  EXPECT_EQ(display.log,
            (std::vector<std::string>{"cursor-", "switch 1024x768x32", "borderless", "maximise"}));
  EXPECT_EQ(display.fullScreen, (DisplayMode{1024, 768, 32, 60}));
  EXPECT_EQ(display.state, WindowState::Maximised);
  EXPECT_EQ(display.cursorCounter, -1);
  EXPECT_EQ(told, std::vector<std::string>{"active"});
}

// The desktop's own mode covers the display as it runs, with no mode change: a display that can
// tell the two apart is asked for its borderless full screen.
TEST(FullScreen, TheDesktopsModeCoversTheDisplayWithoutAModeChange) {
  struct DesktopDisplay : FakeDisplay {
    bool SwitchToDesktopFullScreen() override {
      log.push_back("desktop full screen");
      fullScreen = desktop;
      return true;
    }
  };
  for (const TResMode mode : {TResMode::srDefault, TResMode::sr1024x768x32}) {
    DesktopDisplay display;
    TFullScreen fullScreen(display);
    fullScreen.SetResolutionMode(mode);
    fullScreen.SetActive(true);
    const std::string expected = mode == TResMode::srDefault ? "desktop full screen" : "switch 1024x768x32";
    // No cursor entry comes first, because HideCursor is left at its default here. The log is read
    // before fullScreen is destroyed, which would add the entries of the way back.
    EXPECT_EQ(display.log, (std::vector<std::string>{expected, "borderless", "maximise"}));
  }
}

TEST(FullScreen, DeactivatingRestoresTheFormExactlyAndBalancesAHiddenCursor) {
  FakeDisplay display;
  display.geometry = {37, 41, 640, 480};
  display.state = WindowState::Normal;
  display.borderless = false;
  TFullScreen fullScreen(display);
  fullScreen.HideCursor = true;
  fullScreen.SetResolutionMode(TResMode::sr800x600x32);
  int toldInactive = 0;
  fullScreen.OnNotActive = [&](TFullScreen& sender, const TRes& res, TResMode mode) {
    EXPECT_FALSE(sender.Active());
    EXPECT_EQ(res, (TRes{800, 600, 32}));
    EXPECT_EQ(mode, TResMode::sr800x600x32);
    ++toldInactive;
  };

  fullScreen.SetActive(true);
  // Overwriting the live geometry proves that the values restored below come from a copy taken on
  // activation: 37, 41, 640, 480 can no longer be read from the display.
  display.geometry = {0, 0, 800, 600};  // as the maximised full-screen window reports it
  display.log.clear();
  fullScreen.SetActive(false);

  EXPECT_FALSE(fullScreen.Active());
  // The desktop mode returns before the window is placed, so the old position is applied on the
  // old desktop; the border comes back last.
  EXPECT_EQ(display.log,
            (std::vector<std::string>{"cursor+", "desktop", "geometry", "state", "border"}));
  EXPECT_FALSE(display.fullScreen.has_value());
  EXPECT_EQ(display.geometry, (WindowGeometry{37, 41, 640, 480}));
  EXPECT_EQ(display.state, WindowState::Normal);
  EXPECT_FALSE(display.borderless);
  EXPECT_EQ(display.cursorCounter, 0);
  EXPECT_EQ(toldInactive, 1);
}

// HideCursor guards only the hiding. Deactivating shows the cursor regardless, so the counter goes
// 0, 0, 1 and climbs by one with each round trip.
TEST(FullScreen, WithoutHideCursorARoundTripRaisesTheCursorCounter) {
  FakeDisplay display;
  TFullScreen fullScreen(display);
  fullScreen.SetActive(true);
  EXPECT_EQ(display.cursorCounter, 0);
  fullScreen.SetActive(false);
  EXPECT_EQ(display.cursorCounter, 1);
}

TEST(FullScreen, DeactivatingANeverActivatedComponentLeavesAnEmptyBorderlessForm) {
  FakeDisplay display;
  display.geometry = {100, 50, 800, 600};
  display.borderless = false;
  TFullScreen fullScreen(display);

  fullScreen.SetActive(false);
  // The second call is not skipped for being inactive already: it runs the whole restore again,
  // which takes the counter from 1 to 2.
  fullScreen.SetActive(false);

  // With no activation to fill them, the saved values are still the initial ones, an all-zero
  // rectangle and no border, and they replace the form's real 100, 50, 800, 600.
  EXPECT_EQ(display.geometry, (WindowGeometry{0, 0, 0, 0}));
  EXPECT_EQ(display.state, WindowState::Normal);
  EXPECT_TRUE(display.borderless);
  EXPECT_EQ(display.cursorCounter, 2) << "each deactivation shows the cursor";
}

TEST(FullScreen, ARefusedSwitchStillCoversTheScreen) {
  FakeDisplay display;
  display.refuseSwitch = true;
  TFullScreen fullScreen(display);
  bool told = false;
  fullScreen.OnActive = [&](TFullScreen&, const TRes&, TResMode) { told = true; };

  fullScreen.SetActive(true);

  // A refused switch raises no error, unlike a mode missing from the list. Active() and OnActive
  // therefore say that the window covers the screen, not that the mode changed.
  EXPECT_TRUE(fullScreen.Active());
  EXPECT_TRUE(display.borderless);
  EXPECT_EQ(display.state, WindowState::Maximised);
  EXPECT_TRUE(told);
}

TEST(FullScreen, DestroyingAnActiveComponentBringsTheDesktopBack) {
  FakeDisplay display;
  display.geometry = {10, 20, 640, 480};
  {
    // The inner scope ends the component's life while it is active, so the restore checked below
    // is the destructor's work.
    TFullScreen fullScreen(display);
    fullScreen.HideCursor = true;
    fullScreen.SetActive(true);
  }
  EXPECT_FALSE(display.fullScreen.has_value());
  EXPECT_EQ(display.geometry, (WindowGeometry{10, 20, 640, 480}));
  EXPECT_EQ(display.cursorCounter, 0);

  // The destructor has to look at Active() first: an unconditional SetActive(false) would write
  // the empty geometry over the form. Sizes are compared because the log still holds the first
  // component's entries.
  const size_t before = display.log.size();
  { TFullScreen inactive(display); }
  EXPECT_EQ(display.log.size(), before) << "an inactive component changes nothing when destroyed";
}

}  // namespace
}  // namespace kvr
