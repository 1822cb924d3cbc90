// Which camera view stands behind which page: the pages that choose a view of their own when
// they open. A page without one keeps the view of the page it was opened from; the countdown's
// views give way to the chase camera at kRaceStartPage.
#pragma once

#include <span>
#include <string_view>

namespace kvr {

struct TPageView {
  std::string_view page;
  std::string_view view;
  bool cut = false;  // jump to the view; else the camera glides there
};

// The menu scene's pages (tracks/MainMenu.xml).
std::span<const TPageView> MenuScenePageViews();
// The pages of the race scenes that choose a view: the countdown and the briefings.
std::span<const TPageView> RacePageViews();
// The credits' pages (the track "credits").
std::span<const TPageView> CreditsPageViews();

// The garage's pages look at the car shown, "VIEW_CAR_" + (the car's place in the list + 1).
inline constexpr std::string_view kParkedCarViewPrefix = "VIEW_CAR_";
// The pages the garage's handlers open (garage_pages.cpp), each with the view of its car.
std::span<const std::string_view> GaragePages();
// The scenes filmed from random views, "VIEW_1" .. "VIEW_<kRandomViews>", whatever page is open:
// the champion's scene and the attract race (dispatcher.cpp, ChooseRandomView).
inline constexpr int kRandomViews = 10;
std::span<const std::string_view> RandomViewScenes();
// The page at which the race starts and the chase camera takes over.
inline constexpr std::string_view kRaceStartPage = "go";

}  // namespace kvr
