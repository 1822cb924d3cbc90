// Menu pages drawn into a picture for looking at.
#include "content/menu_preview.h"

#include <glm/common.hpp>
#include <utility>

#include "common/picture.h"

namespace kvr::menucheck {

using content::Blit;
using content::Rgb;

// Draws one menu page into a picture in memory: the frame is laid out for the screen, its skin
// pieces are put down first, and the items' texts are stamped over them. Skin pictures are read on
// first use and kept, so later pages with the same skin don't read them again. Draw adds to what
// the picture already holds, so a backdrop has to be painted before it. The atlas is built from
// the font, which works because font_ is declared before atlas_ in the class.
MenuPainter::MenuPainter(std::string gameFolder)
    : gameFolder_(std::move(gameFolder)), font_(OpenMenuFont()), atlas_(font_.BuildAtlas()) {}

// A skin piece as the game blends it: its brightness is its opacity.
const Image& MenuPainter::SkinPiece(int layout, const std::string& piece) {
  const std::string path = gameFolder_ + "/data/Layout" + std::to_string(layout) + piece + ".bmp";
  // Nothing is erased from the map, and inserting into a std::map moves no entry, so a returned
  // reference stays good for as long as the painter lives.
  auto found = skins_.find(path);
  if (found != skins_.end()) return found->second;
  Image image = LoadImage(path);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      glm::u8vec4 p = image.Pixel(x, y);
      // The weights add up to 1000, so white gives 255, black 0 and pure red 76. The products are
      // computed as int and can't overflow a byte on the way.
      p.a = static_cast<uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
      image.SetPixel(x, y, p);
    }
  }
  return skins_.emplace(path, std::move(image)).first->second;
}

Image Backdrop(Screen screen) {
  Image image(screen.Width, screen.Height);
  content::Paint(image, [&](float, float y, const content::Colour&) {
    const float t = y / static_cast<float>(screen.Height);
    // The horizon lies at 45% of the height, y = 270 on a 600 high screen. Each division stretches
    // its part to the full 0 to 1, so both gradients run from end to end.
    return t < 0.45f ? glm::mix(Rgb(80, 140, 220), Rgb(200, 225, 245), t / 0.45f)
                     : glm::mix(Rgb(110, 170, 70), Rgb(60, 110, 40), (t - 0.45f) / 0.55f);
  });
  // A grey road into the distance, as behind most pages.
  const float w = static_cast<float>(screen.Width), h = static_cast<float>(screen.Height);
  content::FillPolygon(image, {{0.47f * w, 0.45f * h}, {0.53f * w, 0.45f * h}, {0.85f * w, h}, {0.15f * w, h}},
                       Rgb(90, 90, 96));
  return image;
}

void MenuPainter::Draw(Image& picture, const MenuRecord& menu, Screen screen, Language language,
                       const std::map<std::string, std::string>& written) {
  const Frame f = LayoutFrame(menu, screen);
  const int hw = f.DrawWidth / 2, hh = f.DrawHeight / 2;
  auto piece = [&](const char* name, int left, int top, int width, int height) {
    // The top and bottom edges are 64 narrower than the frame, so at a width of 64 or less they
    // are skipped and their pictures aren't even loaded.
    if (width > 0 && height > 0) Blit(picture, SkinPiece(menu.Layout, name), left, top, width, height);
  };
  piece("Plane", f.CenterX - hw, f.CenterY - hh, f.DrawWidth, f.DrawHeight);
  piece("TL", f.CenterX - hw, f.CenterY - hh - 32, 32, 32);
  piece("TR", f.CenterX + hw - 32, f.CenterY - hh - 32, 32, 32);
  piece("BL", f.CenterX - hw, f.CenterY + hh, 32, 32);
  piece("BR", f.CenterX + hw - 32, f.CenterY + hh, 32, 32);
  // The edge fills the gap between the corners: for a frame 400 wide centred on 400, the corners
  // cover 200 to 232 and 568 to 600, and the edge 232 to 568.
  piece("T", f.CenterX - (f.DrawWidth - 64) / 2, f.CenterY - hh - 32, f.DrawWidth - 64, 32);
  piece("B", f.CenterX - (f.DrawWidth - 64) / 2, f.CenterY + hh, f.DrawWidth - 64, 32);

  for (const ItemRecord& item : menu.Items) {
    // The key is the item's English text in either language, and a written text wins over the
    // translation.
    const auto write = written.find(item.Text);
    const bool isWritten = write != written.end();
    const std::string& text = isWritten ? write->second : language == Language::Czech ? item.TextCZE : item.Text;
    const ItemPlace p = PlaceItem(item, f, screen, font_, text, isWritten ? 0.7f : 0.75f);
    const float s = item.FontScale * static_cast<float>(screen.Width) / 800.0f;
    const content::Colour colour = item.Selectable ? Rgb(255, 0, 0) : Rgb(255, 255, 255);
    float top = p.Top;
    size_t start = 0;
    // The <= lets an empty text, or one ending in '\r', still give its last empty line. "A\rB"
    // stamps "A", moves start to 2, stamps "B" and leaves at the break.
    while (start <= p.Shown.size()) {
      const size_t end = p.Shown.find('\r', start);
      const std::string line = p.Shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
      content::StampText(picture, atlas_, line, {p.Left, top}, s, colour);
      top += s * static_cast<float>(font_.CharHeight());
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

}  // namespace kvr::menucheck
