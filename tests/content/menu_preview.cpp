// Menu pages drawn into a picture for looking at.
#include "content/menu_preview.h"

#include <glm/common.hpp>
#include <cmath>
#include <utility>

#include "common/picture.h"

namespace kvr::menucheck {

using content::Blit;
using content::Rgb;

// Paints an opened menu into an image from back to front: its backdrop plane if it has one, the
// skin pieces, then the texts. Draw takes text positions from PlaceOf, as the layout checks do,
// and SkinPiece loads each picture on first use and keeps it. The atlas is built from font_, so
// font_ must stay declared before atlas_.
MenuPainter::MenuPainter(std::string gameFolder)
    : gameFolder_(std::move(gameFolder)), font_(OpenMenuFont()), atlas_(font_.BuildAtlas()) {}

// A skin piece as the game blends it: its brightness is its opacity.
const Image& MenuPainter::SkinPiece(int layout, const std::string& piece) {
  const std::string path = gameFolder_ + "/data/Layout" + std::to_string(layout) + piece + ".bmp";
  auto found = skins_.find(path);
  if (found != skins_.end()) return found->second;
  Image image = LoadImage(path);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      glm::u8vec4 p = image.Pixel(x, y);
      // The weights add up to 1000, so white becomes 255, black 0 and pure red 76; any alpha from
      // the file is replaced.
      p.a = static_cast<uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
      image.SetPixel(x, y, p);
    }
  }
  // References into a std::map survive later insertions, so a returned piece stays valid as others
  // are loaded.
  return skins_.emplace(path, std::move(image)).first->second;
}

Image Backdrop(ScreenMode screen) {
  Image image(screen.Width, screen.Height);
  content::Paint(image, [&](float, float y, const content::Colour&) {
    // Sky and field each run their own blend from 0 to 1, meeting at 0.45 of the height, where the
    // road also begins.
    const float t = y / static_cast<float>(screen.Height);
    return t < 0.45f ? glm::mix(Rgb(80, 140, 220), Rgb(200, 225, 245), t / 0.45f)
                     : glm::mix(Rgb(110, 170, 70), Rgb(60, 110, 40), (t - 0.45f) / 0.55f);
  });
  // A grey road into the distance, as behind most pages.
  const float w = static_cast<float>(screen.Width), h = static_cast<float>(screen.Height);
  content::FillPolygon(image, {{0.47f * w, 0.45f * h}, {0.53f * w, 0.45f * h}, {0.85f * w, h}, {0.15f * w, h}},
                       Rgb(90, 90, 96));
  return image;
}

void MenuPainter::Draw(Image& picture, const TMenu& menu) {
  const int hw = menu.DrawWidth / 2, hh = menu.DrawHeight / 2;
  const int cx = menu.CenterX, cy = menu.CenterY;
  auto piece = [&](const char* name, int left, int top, int width, int height) {
    // An empty piece is skipped before its picture is loaded, as the top and bottom edges are at a
    // width of 64.
    if (width > 0 && height > 0) Blit(picture, SkinPiece(menu.Layout, name), left, top, width, height);
  };
  if (const TGLHUDSprite* backdrop = menu.Backdrop.Get()) {
    const glm::vec2 centre(backdrop->Position()), half(backdrop->Width * 0.5f, backdrop->Height * 0.5f);
    content::FillRect(picture, centre - half, centre + half,
                      Rgb(0, 0, 0, static_cast<int>(std::lround(backdrop->AlphaChannel * 255.0f))));
  }
  piece("Plane", cx - hw, cy - hh, menu.DrawWidth, menu.DrawHeight);
  piece("TL", cx - hw, cy - hh - 32, 32, 32);
  piece("TR", cx + hw - 32, cy - hh - 32, 32, 32);
  piece("BL", cx - hw, cy + hh, 32, 32);
  piece("BR", cx + hw - 32, cy + hh, 32, 32);
  // The edges fill the gap between the corners: at width 200 they start 68 left of the centre and
  // are 136 wide.
  piece("T", cx - (menu.DrawWidth - 64) / 2, cy - hh - 32, menu.DrawWidth - 64, 32);
  piece("B", cx - (menu.DrawWidth - 64) / 2, cy + hh, menu.DrawWidth - 64, 32);

  for (const TItem& item : menu.Items) {
    if (!item.HudText) continue;
    const ItemPlace p = PlaceOf(item, font_);
    const float s = item.HudText->Scale().x;
    const glm::vec4 c = item.HudText->ModulateColor * 255.0f;
    const content::Colour colour = Rgb(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
    // Lines are stamped singly from the block's top, all at the same left end, each one scaled
    // character height lower.
    float top = p.Top;
    for (const std::string& line : item.HudText->Lines()) {
      content::StampText(picture, atlas_, line, {p.Left, top}, s, colour);
      top += s * static_cast<float>(font_.CharHeight());
    }
  }
}

}  // namespace kvr::menucheck
