// A menu manager under a stand-in for the main form's MenuRoot, fed menu files from a temporary
// game folder, and ticked the way the main form ticks it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/menu_manager.h"
#include "menu_xml.h"
#include "support/temp_dir.h"

namespace kvr::test {

inline const std::string kSampleMenus = std::string(KVR_MENU_FIXTURES) + "/sample_menus.xml";

inline constexpr float kTick = 0.025f;  // menu-seconds per 40 ms tick

class MenuTest : public ::testing::Test {
 protected:
  // A new manager at that screen size (replacing the one before).
  TMenuManager& Make(int screenWidth = 800, int screenHeight = 600, const std::string& language = "ENG") {
    manager_.reset();
    manager_ = std::make_unique<TMenuManager>(menuRoot_, folder_.Path().string());
    manager_->ScreenWidth = screenWidth;
    manager_->ScreenHeight = screenHeight;
    manager_->Language = language;
    return *manager_;
  }

  // Writes the menus as tracks/Test.xml and loads them into the manager.
  void Load(const std::vector<MenuXml>& menus) {
    manager_->LoadMenus(folder_.Write("tracks/Test.xml", MenuFileText(menus)));
  }

  // One tick with the mouse at (x, y).
  std::string Tick(int x, int y, bool mouseDown = false, bool esc = false) {
    return manager_->UpdateMenus(x, y, mouseDown, esc, kTick);
  }
  std::string Esc() { return Tick(-1, -1, false, true); }
  // Ticks until a click is accepted (the click timer starts at 0).
  void LetClicksThrough() {
    for (int i = 0; i < 8; ++i) Tick(-1, -1);
  }
  // Clicks the middle of an item's hit rectangle for one tick.
  std::string Click(int menu, int item) {
    const TMenuRect& r = Item(menu, item).HitRect;
    return Tick((r.left + r.right) / 2, (r.top + r.bottom) / 2, true);
  }

  TMenu& Menu(int index) { return manager_->Menus.at(static_cast<size_t>(index)); }
  TItem& Item(int menu, int item) { return Menu(menu).Items.at(static_cast<size_t>(item)); }
  // The text an item shows; "" when its menu is closed.
  std::string Shown(int menu, int item) {
    const TItem& i = Item(menu, item);
    return i.HudText ? i.HudText->Text : "";
  }

  TGLDummyCube menuRoot_;  // outlives the manager
  TempDir folder_;
  std::unique_ptr<TMenuManager> manager_;
};

}  // namespace kvr::test
