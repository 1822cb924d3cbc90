// What each camera view is there to show, as a box in the world with the points a sight line
// must reach, and which pages of a menu file the game shows over each view.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace kvr {
class TLevel;
}

namespace kvrtool {

struct Subject {
  std::string what;                 // "the grid", "the map board" ...
  std::vector<glm::vec3> corners;   // of its box (or boxes), projected for its rectangle
  std::vector<glm::vec3> samples;   // points a sight line must reach for it to be seen
  // What the view is there to show, which no page's frame may cover (a view of scenery is
  // only its target, and a page may stand over it).
  bool presented = true;
};

// A car standing at a point of the ground, its nose turned by turn degrees as a start point's.
Subject CarSubject(const glm::vec3& ground, float turn, const std::string& what);
// The trophy of the GameOver scene, the model as the game adds it (in world coordinates).
Subject TrophySubject(const std::string& cupModel);
// By the view's name: VIEW_START the grid, VIEW_CAR_n the car parked on start point n - 1,
// VIEW_MAP the map board, the GameOver scene's views the trophy; any other view its target.
Subject SubjectOfView(const kvr::TLevel& level, const std::string& view, const glm::vec3& target,
                      const std::optional<Subject>& trophy);

// The page names shown over each view, the views' names in NameKey form.
using PageViews = std::map<std::string, std::vector<std::string>>;
// The pages of a menu file by the views behind them: a page with a view of its own brings it,
// and a page opened from it (by a click or when it closes) keeps it, until the race starts.
// The garage's pages stand over every VIEW_CAR_n; in a scene filmed from random views every page
// stands over each of them.
PageViews PagesOverViews(const std::string& menuFile, const std::string& trackName);
// The pages over one view.
std::vector<std::string> PagesOver(const PageViews& pages, const std::string& view);

}  // namespace kvrtool
