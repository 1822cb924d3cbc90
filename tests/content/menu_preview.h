// A picture of a menu page as the manager would lay it out, for a person to look at: the frame
// from the game folder's skin pictures and the texts in the menus' font, over a plain backdrop.
#pragma once

#include <map>
#include <string>

#include "content/menu_check.h"
#include "platform/image.h"

namespace kvr::menucheck {

enum class Language { English, Czech };

// Draws the menu onto the picture (which is the screen, screen.Width x screen.Height). Skins are
// read from gameFolder/data/Layout<n>*.bmp. Items whose key is in `written` show that text, as
// when the game has written them.
void DrawMenu(Image& screenPicture, const MenuRecord& menu, Screen screen, Language language,
              const std::string& gameFolder, const std::map<std::string, std::string>& written);

// The backdrop the pages are drawn over: a sky above a field, so that the frames' translucency
// and the white texts show as they would over a scene.
Image Backdrop(Screen screen);

}  // namespace kvr::menucheck
