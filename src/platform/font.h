// Fonts found by family name, measured, and rendered into a glyph atlas for the HUD texts.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/image.h"

namespace kvr {

// The file of the family's bold (or regular) face, asked of fontconfig by family name. When the
// family is not installed, a known stand-in is tried ("Comic Sans MS" is Comic Neue, "Arial" is
// Liberation Sans), then "DejaVu Sans", then whatever sans face fontconfig offers. Throws
// LoadError(family, 0, reason) only when not a single font is installed.
std::string FindFontFile(const std::string& family, bool bold);

// Where one character lies in the atlas and how it sits on the line, in font pixels.
struct GlyphMetrics {
  glm::ivec2 atlasPos{0, 0};  // top-left of the glyph's rectangle in the atlas
  glm::ivec2 size{0, 0};      // rectangle size; 0 x 0 for blanks
  glm::ivec2 bearing{0, 0};   // from the pen on the baseline to the rectangle's top-left, y up
  int advance = 0;            // pen movement to the next character
};

// Every character the game draws, rendered once.
struct FontAtlas {
  Image image;  // white everywhere, glyph coverage in alpha
  std::unordered_map<char32_t, GlyphMetrics> glyphs;
  int ascent = 0;      // pixels above the baseline
  int lineHeight = 0;  // pixels from one line's top to the next's (Font::CharHeight)

  // The character's glyph, or the glyph of "?" for a character the atlas lacks.
  const GlyphMetrics& Glyph(char32_t character) const;
};

// One face at one pixel size. Covers Latin-1 (32..126, 160..255) and every character of the
// Windows-1250 code page (the Czech letters among them); any other character is measured and drawn
// as "?". Text is UTF-8; CR, LF and CR LF each start a new line.
class Font {
 public:
  // Throws LoadError(path, 0, reason) when the file is missing or not a font FreeType reads.
  // pixelSize is the em size in pixels (1..512).
  Font(const std::string& path, int pixelSize);
  // The same face rendering only the listed characters (and "?"), for an atlas of the few a large
  // text needs; characters outside the covered set are left out, as they are drawn as "?".
  Font(const std::string& path, int pixelSize, std::u32string_view only);
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

  // Width of the widest line, pixels.
  int TextWidth(std::string_view text) const;
  // Height of one line of text (ascent plus descent), pixels.
  int CharHeight() const;
  // Number of lines times CharHeight(); "" is one line.
  int TextHeight(std::string_view text) const;

  FontAtlas BuildAtlas() const;

 private:
  void Render(const std::string& path, int pixelSize, const std::vector<char32_t>& characters);

  struct Glyphs;
  std::unique_ptr<Glyphs> glyphs_;
};

}  // namespace kvr
