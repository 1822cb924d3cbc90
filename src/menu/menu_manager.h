// TEMPORARY stub until the menu system lands.
#pragma once
#include <string>
namespace kvr {
class TGLSceneObject;
class TMenuManager {
 public:
  TMenuManager(TGLSceneObject&, const std::string&) {}
  void LoadMenus(const std::string&) {}
  std::string UpdateMenus(int, int, bool, bool, float) { return ""; }
  void SetItemText(const std::string&, const std::string&, bool) {}
  void CloseAllMenus() {}
  void OpenMenu(int) {}
  int FindMenu(const std::string&) const { return -1; }
  void GetOpenMenuName(std::string&) const {}
  std::string CurrentMenu, Language = "ENG";
  int ScreenWidth = 800, ScreenHeight = 600;
};
}
