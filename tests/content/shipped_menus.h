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
// gives (the race is accepted through them).
extern const std::map<std::string, std::set<std::string>> kBonusAnswers;

// The screen sizes the game offers.
extern const Screen kScreens[4];

// A set's name as a test name: letters and digits only.
std::string TestName(const std::string& set);

// The answers the game acts on in the scene that loads this set.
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
