/*
 * Lists, per kind of scene, which pages bring their own camera view, and which garage pages and
 * scenes follow a rule instead. Each function returns a span over a constexpr array with static
 * storage, so the result stays valid after the call and callers can keep it without copying.
 */
#include "gameflow/page_views.h"

namespace kvr {

std::span<const TPageView> MenuScenePageViews() {
  static constexpr TPageView kViews[] = {
      {"MainMenu", "VIEW_MAIN_MENU"},
      {"Quit", "VIEW_QUIT"},
      {"Options", "VIEW_OPTIONS"},
      {"Load", "VIEW_LOAD"},
      {"Save", "VIEW_SAVE"},
      {"Play", "VIEW_MAP"},
      {"VideoMaster", "VIEW_OPTIONS_GRAPHICS"},
      {"Sound", "VIEW_OPTIONS_SOUND"},
      {"controls", "VIEW_OPTIONS_CONTROLS"},
      {"Language", "VIEW_OPTIONS_LANGUAGE"},
  };
  return kViews;
}

std::span<const TPageView> RacePageViews() {
  // Only "brief1" sets cut; the other entries leave it at its default of false, so the camera
  // glides to them.
  static constexpr TPageView kViews[] = {
      {"3", "VIEW_START"},
      {"brief1", "VIEW_BRIEF1", true},
      {"brief2", "VIEW_BRIEF2"},
      {"brief3", "VIEW_BRIEF3"},
      {"brief4", "VIEW_BRIEF4"},
  };
  return kViews;
}

std::span<const TPageView> CreditsPageViews() {
  static constexpr TPageView kViews[] = {
      {"C1", "VIEW_C1"}, {"C2", "VIEW_C2"}, {"C3", "VIEW_C3"}, {"C4", "VIEW_C4"}};
  return kViews;
}

std::span<const std::string_view> GaragePages() {
  static constexpr std::string_view kPages[] = {"Garage", "BuyCar", "Upgrade", "CarColor"};
  return kPages;
}

std::span<const std::string_view> RandomViewScenes() {
  static constexpr std::string_view kScenes[] = {"GameOver", "intro"};
  return kScenes;
}

}  // namespace kvr
