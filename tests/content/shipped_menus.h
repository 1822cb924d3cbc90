// The menu sets the game ships and what each scene acts on: the names the content tests share,
// with the paths of the files and lookups of their pages and items.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/menu_pages.h"

namespace kvr::menucheck {

extern const std::string kGame;
extern const std::string kMenus;

// Every menu set the game switches to by name, and the championship races' set.
extern const std::vector<std::string> kMenuSets;

// The championship races whose sets add a page after the results, with the answers that page
// gives (the race is accepted through them), from the game's table of track bonuses.
extern const std::map<std::string, std::set<std::string>> kBonusAnswers;

// A set's name as a test name: letters and digits only.
std::string TestName(const std::string& set);

// The track a set is shown over, by which the game tells its scenes apart: the automatic detail
// test runs over the intro's track, and a championship race's set bears its track's name.
std::string TrackOfSet(const std::string& set);

// The answers the game acts on in the scene that loads this set, from the game's answer table.
std::set<std::string> AnswersOfScene(const std::string& set);

std::string MenuPath(const std::string& set);
// The set's menus as the game reads them for an 800 x 600 screen.
std::vector<TMenu> Menus(const std::string& set);

// The last menu of that name, as the manager finds it; -1 when there is none.
int IndexOf(const std::vector<TMenu>& menus, const std::string& name);
const TItem* FindItem(const TMenu& menu, const std::function<bool(const TItem&)>& match);
const TItem* ItemByKey(const TMenu& menu, const std::string& key);
const TItem* ItemAnswering(const TMenu& menu, const std::string& answer);

}  // namespace kvr::menucheck
