// Fonts through fontconfig (finding a file by family) and FreeType (measuring and rendering).
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/text_file.h"
#include "platform/utf8.h"

namespace kvr {
namespace {

// Finds a font file for a family name, and turns a font file into text measurements and one
// picture of all its glyphs. FindFontFile stands apart and yields a path; both Font constructors
// choose their characters and hand them to Render, which draws each glyph once into Glyphs and
// closes FreeType. Measuring and BuildAtlas then work from that store alone, so widths and picture
// agree. A character without a glyph counts as "?", which is why Render refuses a font that lacks
// one.
constexpr char32_t kFallbackCharacter = U'?';
constexpr int kMaxPixelSize = 512;
// Blank pixels around every glyph in the atlas, so filtering never picks up a neighbour.
constexpr int kAtlasPadding = 1;

// Families the game asks for that Debian ships only as look-alikes under other names.
struct FamilyStandIn {
  const char* asked;
  const char* installed;
};
// FindFontFile tries the second name after the first, and before kLastFamily.
constexpr FamilyStandIn kStandIns[] = {
    {"Comic Sans MS", "Comic Neue"},
    {"Arial", "Liberation Sans"},
};
constexpr const char* kLastFamily = "DejaVu Sans";
// A generic name, so the pick is accepted whatever its family is called.
constexpr const char* kAnySans = "sans-serif";

struct FcConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// The file fontconfig picks for the family, or "" when its pick belongs to another family (its
// own last resort) and anyFamily is false.
std::string MatchFamily(FcConfig* config, const std::string& family, bool bold, bool anyFamily) {
  FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch: the first applies the configuration's rules,
  // the second fills in what the pattern leaves unset.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return "";
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return "";
  // The string belongs to match; returning it as a std::string copies it before match is
  // destroyed.
  if (anyFamily) return reinterpret_cast<const char*>(file);
  FcChar8* name = nullptr;
  // A font may carry several family names, so each is compared with the one asked for. If the
  // configuration answers "Arial" with Liberation Sans, no name fits and the result is "", leaving
  // the choice to FindFontFile.
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (NamesEqual(reinterpret_cast<const char*>(name), family)) {
      return reinterpret_cast<const char*>(file);
    }
  }
  return "";
}

// Latin-1's printable characters and every character of the Windows-1250 code page, sorted.
std::vector<char32_t> AtlasCharacters() {
  std::vector<char32_t> characters;
  for (char32_t c = 32; c < 127; ++c) characters.push_back(c);
  for (char32_t c = 160; c < 256; ++c) characters.push_back(c);
  std::string upperHalf;
  // The upper half of the code page goes through the converter byte by byte, which gives the
  // Unicode characters without a second table here.
  for (int byte = 0x80; byte < 0x100; ++byte) upperHalf += static_cast<char>(byte);
  for (char32_t c : DecodeUtf8(Windows1250ToUtf8(upperHalf))) characters.push_back(c);
  characters.erase(std::remove_if(characters.begin(), characters.end(),
                                  [](char32_t c) { return c == kReplacementCharacter; }),
                   characters.end());
  // unique removes only neighbours, so the sort must come first. The sources overlap: U+00E1, for
  // one, is both in Latin-1 and in Windows-1250.
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return characters;
}

// Text split into lines at CR LF, CR and LF.
std::vector<std::u32string> SplitLines(std::string_view text) {
  // Starting with one line makes empty text one empty line, and "a\n" two lines.
  std::vector<std::u32string> lines(1);
  const std::u32string characters = DecodeUtf8(text);
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] == U'\r' || characters[i] == U'\n') {
      // Skips the LF of a CR LF pair, so "a\r\nb" gives two lines and not three.
      if (characters[i] == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += characters[i];
    }
  }
  return lines;
}

// FreeType counts in 64ths of a pixel. Adding 63 before the shift rounds up: 64 gives 1, 65 gives
// 2.
int RoundUp26Dot6(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}  // namespace

std::string FindFontFile(const std::string& family, bool bold) {
  std::unique_ptr<FcConfig, FcConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) throw LoadError(family, 0, "fontconfig cannot load its configuration");
  std::vector<std::string> families{family};
  for (const FamilyStandIn& standIn : kStandIns) {
    if (NamesEqual(family, standIn.asked)) families.push_back(standIn.installed);
  }
  families.push_back(kLastFamily);
  for (const std::string& name : families) {
    std::string file = MatchFamily(config.get(), name, bold, false);
    if (!file.empty()) return file;
  }
  std::string file = MatchFamily(config.get(), kAnySans, bold, true);
  if (file.empty()) throw LoadError(family, 0, "no font installed");
  return file;
}

// The reference points into this atlas's map and lasts no longer than its entry. at() throws
// without a "?" entry; BuildAtlas copies one from the font.
const GlyphMetrics& FontAtlas::Glyph(char32_t character) const {
  auto it = glyphs.find(character);
  if (it != glyphs.end()) return it->second;
  return glyphs.at(kFallbackCharacter);
}

// Every glyph rendered once, so that measuring and the atlas agree and FreeType is closed again.
struct Font::Glyphs {
  struct Rendered {
    GlyphMetrics metrics;           // atlasPos unset until an atlas is built
    std::vector<uint8_t> coverage;  // size.x * size.y bytes, rows from the top
  };
  std::unordered_map<char32_t, Rendered> byCharacter;
  int ascent = 0;
  int lineHeight = 0;

  // Falls back just as FontAtlas::Glyph does, so a missing character is measured with the width of
  // the "?" shown for it.
  int Advance(char32_t character) const {
    auto it = byCharacter.find(character);
    if (it == byCharacter.end()) it = byCharacter.find(kFallbackCharacter);
    return it == byCharacter.end() ? 0 : it->second.metrics.advance;
  }
};

namespace {

struct FtLibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

Font::Font(const std::string& path, int pixelSize) : glyphs_(std::make_unique<Glyphs>()) {
  Render(path, pixelSize, AtlasCharacters());
}

// Keeps the atlas characters that occur in only, plus "?". A character outside the atlas set is
// not added by naming it here. U"0123" asks Render for five glyphs.
Font::Font(const std::string& path, int pixelSize, std::u32string_view only)
    : glyphs_(std::make_unique<Glyphs>()) {
  std::vector<char32_t> characters = AtlasCharacters();
  characters.erase(std::remove_if(characters.begin(), characters.end(),
                                  [only](char32_t c) {
                                    return c != kFallbackCharacter && only.find(c) == std::u32string_view::npos;
                                  }),
                   characters.end());
  Render(path, pixelSize, characters);
}

void Font::Render(const std::string& path, int pixelSize, const std::vector<char32_t>& characters) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
    throw std::invalid_argument(path + ": font size " + std::to_string(pixelSize) +
                                " out of range");
  }
  if (!FileSystem::Exists(path)) throw LoadError(path, 0, "font file not found");
  // FreeType reads the face from memory, which must last as long as the face does.
  const std::string bytes = FileSystem::ReadFile(path, FileKind::Font);
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) throw LoadError(path, 0, "cannot start FreeType");
  std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &rawFace) != 0) {
    throw LoadError(path, 0, "not a font file FreeType can read");
  }
  // Declared after bytes and library, so it is destroyed before them: the face needs both until it
  // is closed.
  std::unique_ptr<FT_FaceRec_, FtFaceDeleter> face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    throw LoadError(path, 0, "font cannot be scaled to " + std::to_string(pixelSize) + " pixels");
  }
  const FT_Size_Metrics& size = face->size->metrics;
  glyphs_->ascent = RoundUp26Dot6(size.ascender);
  // The descender is negative below the baseline, hence the minus. Ascender 960 and descender -250
  // give 15 + 4 = 19 pixels; the font's own line gap is not added.
  glyphs_->lineHeight = glyphs_->ascent + RoundUp26Dot6(-size.descender);

  for (char32_t character : characters) {
    const FT_UInt index = FT_Get_Char_Index(face.get(), character);
    // Index 0 means the font has no such glyph, and the character is left to the fallback. A space
    // is kept even then, with glyph 0's metrics, so that it does not turn into "?".
    if (index == 0 && character != U' ') continue;
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below takes one byte per pixel, so other formats are skipped. An empty bitmap has
    // nothing to copy and passes in any mode, keeping its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) continue;
    Glyphs::Rendered rendered;
    rendered.metrics.size = glm::ivec2(bitmap.width, bitmap.rows);
    rendered.metrics.bearing = glm::ivec2(slot->bitmap_left, slot->bitmap_top);
    // Rounded to the nearest pixel: 607 gives 9, 608 (9.5 pixels) gives 10.
    rendered.metrics.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    rendered.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // Pitch is the distance in bytes between rows and may exceed the width, so rows are copied
      // singly. With a negative pitch the rows are read in reverse, to keep coverage running from
      // the top.
      const unsigned char* source = bitmap.pitch >= 0
                                        ? bitmap.buffer + row * bitmap.pitch
                                        : bitmap.buffer + (bitmap.rows - 1 - row) * -bitmap.pitch;
      std::memcpy(&rendered.coverage[row * bitmap.width], source, bitmap.width);
    }
    glyphs_->byCharacter.emplace(character, std::move(rendered));
  }
  if (glyphs_->byCharacter.count(kFallbackCharacter) == 0) {
    throw LoadError(path, 0, "font has no \"?\" glyph");
  }
}

// These are defaulted here, where Glyphs is a complete type, as destroying it requires. A
// moved-from Font has no glyphs and must not be measured or built into an atlas.
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// Adds whole-pixel advances without kerning and returns the widest line; empty text gives 0.
int Font::TextWidth(std::string_view text) const {
  int widest = 0;
  for (const std::u32string& line : SplitLines(text)) {
    int width = 0;
    for (char32_t character : line) width += glyphs_->Advance(character);
    widest = std::max(widest, width);
  }
  return widest;
}

int Font::CharHeight() const { return glyphs_->lineHeight; }

int Font::TextHeight(std::string_view text) const {
  return static_cast<int>(SplitLines(text).size()) * glyphs_->lineHeight;
}

FontAtlas Font::BuildAtlas() const {
  // Shelf packing: tallest glyphs first, left to right, a new shelf when a row is full.
  std::vector<std::pair<char32_t, const Glyphs::Rendered*>> order;
  long long area = 0;
  for (const auto& [character, rendered] : glyphs_->byCharacter) {
    order.emplace_back(character, &rendered);
    area += static_cast<long long>(rendered.metrics.size.x + 2 * kAtlasPadding) *
            (rendered.metrics.size.y + 2 * kAtlasPadding);
  }
  // Equal heights are ordered by character, because the map's own order is unspecified and the
  // layout would otherwise depend on it.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.second->metrics.size.y != b.second->metrics.size.y) {
      return a.second->metrics.size.y > b.second->metrics.size.y;
    }
    return a.first < b.first;
  });
  // Doubles until a square of this width holds the padded area and a quarter more for packing
  // waste: an area of 10000 needs 12500, so 64 becomes 128.
  int width = 64;
  while (static_cast<long long>(width) * width < area * 5 / 4) width *= 2;
  for (const auto& entry : order) {
    // A cell wider than the picture would not fit even on a fresh shelf. This may leave a width
    // that is not a power of two.
    width = std::max(width, entry.second->metrics.size.x + 2 * kAtlasPadding);
  }

  FontAtlas atlas;
  atlas.ascent = glyphs_->ascent;
  atlas.lineHeight = glyphs_->lineHeight;
  int x = 0;
  int y = 0;
  int shelfHeight = 0;
  for (const auto& [character, rendered] : order) {
    const glm::ivec2 cell = rendered->metrics.size + 2 * kAtlasPadding;
    // A cell that ends exactly at the edge still fits. At width 128 with x at 120, a 12-pixel cell
    // would reach 132 and starts a new shelf.
    if (x + cell.x > width) {
      x = 0;
      y += shelfHeight;
      shelfHeight = 0;
    }
    GlyphMetrics metrics = rendered->metrics;
    metrics.atlasPos = glm::ivec2(x + kAtlasPadding, y + kAtlasPadding);
    atlas.glyphs.emplace(character, metrics);
    x += cell.x;
    shelfHeight = std::max(shelfHeight, cell.y);
  }
  // Created after packing, when the height is known. Pixels are white with zero alpha, so
  // filtering at a glyph's edge blends in no dark colour.
  atlas.image = Image(width, std::max(1, y + shelfHeight), glm::u8vec4(255, 255, 255, 0));
  for (const auto& [character, metrics] : atlas.glyphs) {
    const std::vector<uint8_t>& coverage = glyphs_->byCharacter.at(character).coverage;
    for (int row = 0; row < metrics.size.y; ++row) {
      uint8_t* target = atlas.image.Row(metrics.atlasPos.y + row) + metrics.atlasPos.x * 4;
      for (int column = 0; column < metrics.size.x; ++column) {
        // Coverage goes into alpha alone, the fourth byte of each pixel; the colour stays white.
        target[column * 4 + 3] = coverage[static_cast<size_t>(row) * metrics.size.x + column];
      }
    }
  }
  return atlas;
}

}  // namespace kvr
