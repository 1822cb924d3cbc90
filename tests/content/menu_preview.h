// A picture of a menu page as the manager would lay it out, for a person to look at: the frame
// from the game folder's skin pictures and the texts in the menus' font, over a plain backdrop.
#pragma once

#include <map>
#include <string>

#include "content/menu_check.h"
#include "platform/font.h"
#include "platform/image.h"

namespace kvr::menucheck {

// Draws menu pages; keeps the font and the skin pictures it has read.
class MenuPainter {
 public:
  // Skins are read from gameFolder/data/Layout<n>*.bmp.
  explicit MenuPainter(std::string gameFolder);

  // Draws the menu onto the picture, which is the screen (screen.Width x screen.Height). Items
  // whose key is in `written` show that text, as when the game has written them.
  void Draw(Image& screenPicture, const MenuRecord& menu, Screen screen, Language language,
            const std::map<std::string, std::string>& written);

  const Font& MenuFont() const { return font_; }

 private:
  const Image& SkinPiece(int layout, const std::string& piece);

  std::string gameFolder_;
  Font font_;
  FontAtlas atlas_;
  std::map<std::string, Image> skins_;  // by file name, brightness made opacity
};

// The backdrop the pages are drawn over: a sky above a field with a road, so that the frames'
// translucency and the white texts show as they would over a scene.
Image Backdrop(Screen screen);

}  // namespace kvr::menucheck
