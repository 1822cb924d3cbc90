// A picture of a menu page as the manager lays it out, for a person to look at: the frame
// from the game folder's skin pictures (over the dark plane of a dialog skin) and the texts in the
// menus' font, over a plain backdrop.
#pragma once

#include <map>
#include <string>

#include "content/menu_pages.h"
#include "platform/font.h"
#include "platform/image.h"

namespace kvr::menucheck {

// Draws menu pages; keeps the font and the skin pictures it has read.
class MenuPainter {
 public:
  // Skins are read from gameFolder/data/Layout<n>*.bmp.
  explicit MenuPainter(std::string gameFolder);

  // Draws an open menu, as the manager has laid it out, onto the picture, which is the screen.
  void Draw(Image& screenPicture, const TMenu& openMenu);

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
Image Backdrop(ScreenMode screen);

}  // namespace kvr::menucheck
