/*
 * Works out what a camera view should show and which menu pages stand in front of it.
 * SubjectOfView picks a subject by the view's name, and the helpers build it from boxes in world
 * coordinates, each adding corners for the outline and samples for sight lines. Separately,
 * PagesOverViews follows the links between a menu file's pages to build a table by view, which
 * PagesOver then reads with the same form of key.
 */
#include "view_subjects.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <set>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "gameflow/page_views.h"
#include "menu/menu_file.h"
#include "platform/model_file.h"
#include "platform/name_compare.h"
#include "scene/free_form.h"
#include "track/k_object.h"
#include "track/level.h"

namespace kvrtool {
namespace {

using namespace kvr;

// A car's body: a little under 2 units wide, 4.4 long and 1.5 high.
constexpr glm::vec3 kCarHalf{0.95f, 0.75f, 2.2f};
// The sample points lie this far in from a box's corners: a sight line grazing a corner is no
// sight of the subject.
constexpr float kSampleInset = 0.8f;
// Any other view looks at its target: a small box round it.
constexpr float kTargetHalf = 0.5f;
// The map board's face, as the board's picture material names it.
constexpr const char* kMapBoardMaterial = "ManiMenuMap.jpg";

// The three low bits of k choose lo or hi for x, y and z: k = 5 (binary 101) takes hi.x, lo.y and
// hi.z. The corner is turned and moved by the frame only after that, so the box may stand at an
// angle in the world.
std::array<glm::vec3, 8> BoxCorners(const glm::mat4& frame, const glm::vec3& lo, const glm::vec3& hi) {
  std::array<glm::vec3, 8> out;
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 local((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    out[static_cast<size_t>(k)] = glm::vec3(frame * glm::vec4(local, 1.0f));
  }
  return out;
}

// Appends eight corners and nine samples, the middle first, so several calls build up one subject
// of many boxes.
void AddBox(Subject& s, const glm::mat4& frame, const glm::vec3& lo, const glm::vec3& hi) {
  for (const glm::vec3& c : BoxCorners(frame, lo, hi)) s.corners.push_back(c);
  const glm::vec3 mid = (lo + hi) * 0.5f;
  s.samples.push_back(glm::vec3(frame * glm::vec4(mid, 1.0f)));
  // Both ends are drawn towards the middle by the same share: a car's height from 0 to 1.5 has its
  // middle at 0.75 and gives samples at 0.15 and 1.35.
  for (const glm::vec3& c : BoxCorners(frame, mid + (lo - mid) * kSampleInset, mid + (hi - mid) * kSampleInset)) {
    s.samples.push_back(c);
  }
}

// The turn acts on a point before the move does, so the car turns about its own upright axis and
// not about the world's origin.
glm::mat4 CarFrame(const glm::vec3& ground, float turn) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), ground), glm::radians(turn), glm::vec3(0, 1, 0));
}

void AddCar(Subject& s, const glm::vec3& ground, float turn) {
  // The box starts at height 0 because the given point is on the ground, not at the car's middle.
  AddBox(s, CarFrame(ground, turn), {-kCarHalf.x, 0.0f, -kCarHalf.z}, {kCarHalf.x, 2 * kCarHalf.y, kCarHalf.z});
}

Subject TargetSubject(const glm::vec3& target) {
  Subject s{"the view's target", {}, {}, false};
  AddBox(s, glm::mat4(1.0f), target - kTargetHalf, target + kTargetHalf);
  return s;
}

Subject BoundsSubject(const std::string& what, const std::vector<std::pair<glm::mat4, BoundingBox>>& parts) {
  Subject s{what, {}, {}};
  for (const auto& [frame, box] : parts) {
    // An empty box has no usable ends and is skipped; if all are empty, the subject has neither
    // corners nor samples.
    if (!box.empty) AddBox(s, frame, box.min, box.max);
  }
  return s;
}

// A subject may hold several boards, one box for each place where a matching object or a proxy of
// it stands. Without a match the view's target serves instead.
Subject MapBoardSubject(const TLevel& level, const glm::vec3& target) {
  std::vector<std::pair<glm::mat4, BoundingBox>> parts;
  for (int i = 0; i < level.TrackObjects->Count(); ++i) {
    const auto* o = dynamic_cast<const TKObject*>(level.TrackObjects->Child(i));
    if (o == nullptr || !NamesEqual(o->LibMaterialName, kMapBoardMaterial)) continue;
    // A master adds no box at its own place, only through the proxies that point to it.
    if (!o->IsMaster) parts.emplace_back(o->AbsoluteMatrix(), o->LocalBoundingBox());
    for (int k = 0; k < level.Proxies->Count(); ++k) {
      const auto* p = dynamic_cast<const TProxy*>(level.Proxies->Child(k));
      // The proxy gives the place and the master gives the size, as the box is in the master's
      // local coordinates.
      if (p != nullptr && p->MasterObject.Get() == o) parts.emplace_back(p->AbsoluteMatrix(), o->LocalBoundingBox());
    }
  }
  if (parts.empty()) return TargetSubject(target);
  return BoundsSubject("the map board", parts);
}

Subject GridSubject(const TLevel& level) {
  Subject s{"the grid", {}, {}};
  // Start points beyond the number of racer slots are not part of the grid.
  for (int i = 0; i < level.StartPoints->Count() && i < kRacerSlots; ++i) {
    const TGLSceneObject* p = level.StartPoints->Child(i);
    AddCar(s, p->Position(), p->TurnAngle());
  }
  return s;
}

bool StartsWithName(const std::string& name, std::string_view prefix) {
  // The name must be longer than the prefix, so a bare prefix with no number after it doesn't
  // match.
  return name.size() > prefix.size() && NamesEqual(std::string_view(name).substr(0, prefix.size()), prefix);
}

}  // namespace

Subject CarSubject(const glm::vec3& ground, float turn, const std::string& what) {
  Subject s{what, {}, {}};
  AddCar(s, ground, turn);
  return s;
}

Subject TrophySubject(const std::string& cupModel) {
  BoundingBox box;
  for (const ModelMesh& mesh : LoadModel(cupModel).meshes) {
    for (const glm::vec3& v : mesh.positions) {
      // The first point sets both ends; starting from preset ends could stretch the box to a place
      // where the model has no point.
      box.min = box.empty ? v : glm::min(box.min, v);
      box.max = box.empty ? v : glm::max(box.max, v);
      box.empty = false;
    }
  }
  return BoundsSubject("the trophy", {{glm::mat4(1.0f), box}});
}

// The order matters: a given trophy takes every view not settled by name above it, so it must be
// passed only where those views show the trophy.
Subject SubjectOfView(const TLevel& level, const std::string& view, const glm::vec3& target,
                      const std::optional<Subject>& trophy) {
  if (NamesEqual(view, "VIEW_START")) return GridSubject(level);
  if (NamesEqual(view, "VIEW_MAP")) return MapBoardSubject(level, target);
  if (StartsWithName(view, kParkedCarViewPrefix)) {
    // Views count from 1 and start points from 0, so VIEW_CAR_3 gives place 2. Text that isn't a
    // number reads as 0, gives -1 and falls through to the trophy or the target.
    const int place = std::atoi(view.c_str() + kParkedCarViewPrefix.size()) - 1;
    if (place >= 0 && place < level.StartPoints->Count()) {
      const TGLSceneObject* p = level.StartPoints->Child(place);
      return CarSubject(p->Position(), p->TurnAngle(), "the parked car");
    }
  }
  if (trophy) return *trophy;
  return TargetSubject(target);
}

// Outside the random view scenes this is a breadth-first walk: it starts from the pages with a
// view of their own and carries each view along the links to pages without one.
PageViews PagesOverViews(const std::string& menuFile, const std::string& trackName) {
  const std::vector<TMenu> menus = ReadMenuFile(menuFile, kMenuDesignWidth, kMenuDesignHeight);
  const auto scenes = RandomViewScenes();
  if (std::find(scenes.begin(), scenes.end(), trackName) != scenes.end()) {
    PageViews out;
    for (int k = 1; k <= kRandomViews; ++k) {
      for (const TMenu& menu : menus) out[NameKey("VIEW_" + std::to_string(k))].push_back(menu.Name);
    }
    return out;
  }
  std::map<std::string, std::string> own;  // page -> its own view
  for (auto table : {MenuScenePageViews(), RacePageViews(), CreditsPageViews()}) {
    // A page named in more than one table keeps the view of the last one.
    for (const TPageView& v : table) own[std::string(v.page)] = v.view;
  }
  // The bare prefix stands for all the parked car views at once, and PagesOver shortens a numbered
  // view to the same key.
  for (std::string_view page : GaragePages()) own[std::string(page)] = kParkedCarViewPrefix;
  PageViews out;
  std::deque<std::pair<int, std::string>> queue;  // a page index and the view behind it
  for (int i = 0; i < static_cast<int>(menus.size()); ++i) {
    if (const auto v = own.find(menus[static_cast<size_t>(i)].Name); v != own.end()) queue.emplace_back(i, v->second);
  }
  // Page and view are remembered as a pair: a page can be listed behind several views but is
  // walked once for each, so links that lead in a circle still end.
  std::set<std::pair<int, std::string>> seen(queue.begin(), queue.end());
  while (!queue.empty()) {
    // This has to be a copy, since pop_front destroys the element a reference would point to.
    const auto [index, view] = queue.front();
    queue.pop_front();
    const TMenu& menu = menus[static_cast<size_t>(index)];
    out[NameKey(view)].push_back(menu.Name);
    std::vector<int> next{menu.EscIndex};
    for (const TItem& item : menu.Items) next.push_back(item.OpenMenu);
    for (int n : next) {
      // An index outside the file's menus is no link to follow.
      if (n < 0 || n >= static_cast<int>(menus.size())) continue;
      const std::string& name = menus[static_cast<size_t>(n)].Name;
      // A page with its own view never inherits another, and the race start page ends the path.
      // The insert comes last so that only pairs to be queued are marked as seen.
      if (own.count(name) != 0 || name == kRaceStartPage || !seen.insert({n, view}).second) continue;
      queue.emplace_back(n, view);
    }
  }
  for (auto& [view, pages] : out) {
    std::sort(pages.begin(), pages.end());
    // unique removes only neighbours that are equal, so the sort must come first; menus that share
    // a name are then listed once.
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  }
  return out;
}

// A view with no pages over it gives an empty list.
std::vector<std::string> PagesOver(const PageViews& pages, const std::string& view) {
  const std::string key = StartsWithName(view, kParkedCarViewPrefix) ? NameKey(kParkedCarViewPrefix) : NameKey(view);
  const auto found = pages.find(key);
  return found != pages.end() ? found->second : std::vector<std::string>{};
}

}  // namespace kvrtool
