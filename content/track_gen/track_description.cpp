// Reading track descriptions: one "key values" line each, "#" starts a remark.
#include "track_gen/track_description.h"

#include <cctype>
#include <cmath>

#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "track/track_file.h"

namespace kvr::content {
namespace {

// Turns the text of a track description into a TrackDescription, one line at a time, and stops at
// the first error with a LoadError that carries the source and the line. Parser::Line picks a
// reader by the first word: keys that may stand several times have readers of their own or are
// stored at once, and the others pass Once and then Single. Ranges are checked while reading, so
// the later build stages get values within known limits. Finish must run after the last line, as
// it checks for required keys and fills in defaults. The keyword tables serve both the parser and
// the reverse lookups at the end.
struct NamedTheme {
  const char* keyword;
  TrackThemeKind theme;
};
// A new theme needs a row here and its word in the error text in Single, which is written out by
// hand.
constexpr NamedTheme kThemes[] = {{"meadow", TrackThemeKind::Meadow},
                                  {"coast", TrackThemeKind::Coast},
                                  {"mountain", TrackThemeKind::Mountain},
                                  {"desert", TrackThemeKind::Desert},
                                  {"maze", TrackThemeKind::Maze}};

struct NamedKind {
  const char* keyword;
  SceneryKind kind;
  float maximum;  // largest amount accepted
};
// The amounts are read as real numbers from 0 up to the maximum, both ends included, so "trees
// 2000" passes, "trees 2001" fails, and a kind with maximum 1 also takes 0.5. The error for an
// unknown kind lists these rows by itself.
constexpr NamedKind kKinds[] = {
    {"trees", SceneryKind::Trees, 2000},       {"pines", SceneryKind::Pines, 2000},
    {"palms", SceneryKind::Palms, 2000},       {"cacti", SceneryKind::Cacti, 2000},
    {"rocks", SceneryKind::Rocks, 2000},       {"bushes", SceneryKind::Bushes, 2000},
    {"houses", SceneryKind::Houses, 100},      {"windmills", SceneryKind::Windmills, 10},
    {"turbines", SceneryKind::Turbines, 10},   {"fences", SceneryKind::Fences, 1},
    {"barriers", SceneryKind::Barriers, 1},    {"walls", SceneryKind::Walls, 1},
    {"labyrinth", SceneryKind::Labyrinth, 1},
};

struct NamedProp {
  const char* keyword;
  PropKind kind;
};
// The error text in Prop repeats these words by hand, so a new row has to be added there too.
constexpr NamedProp kProps[] = {
    {"showroom", PropKind::Showroom}, {"board", PropKind::Board}, {"cup", PropKind::Cup},
    {"lighthouse", PropKind::Lighthouse}, {"harbour", PropKind::Harbour}};

// A name the track file accepts: a letter or "_", then letters, digits or "_".
bool IsIdentifier(std::string_view s) {
  // The cast matters: the bytes of a UTF-8 letter can be negative as plain char, and the cctype
  // functions are undefined for negative values other than EOF.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) != 0) return false;
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

// The words of a line after the remark is cut off, split at blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Blanks at the end of the line leave j equal to i, and no empty word is added for them.
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Returns a view into the caller's text and copies nothing, so the result lives no longer than
// that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Fills the description as the lines come in: call Line for each one in order, then Finish once.
// It keeps references to the source name and the description, so both must outlive it.
class Parser {
 public:
  Parser(const std::string& source, TrackDescription& d) : source_(source), d_(d) {}

  // Being noreturn, it lets the checks go straight on after a call: Real and Integer read *v
  // without an else branch.
  [[noreturn]] void Fail(int line, const std::string& reason) const {
    throw LoadError(source_, line, reason);
  }

  float Real(const std::string& word, int line, const std::string& what, float low,
             float high) const {
    const std::optional<double> v = ParseReal(word);
    if (!v) Fail(line, what + ": \"" + LineExcerpt(word) + "\" is not a number");
    // Both ends are allowed. The comparison is made in double before narrowing, against limits
    // that were given as float: 0.3f is slightly above 0.3, so "max_grade 0.3" passes.
    if (*v < low || *v > high) {
      Fail(line, what + ": " + word + " is outside " + FormatReal(low) + " .. " +
                     FormatReal(high));
    }
    return static_cast<float>(*v);
  }

  int Integer(const std::string& word, int line, const std::string& what, long long low,
              long long high) const {
    const std::optional<long long> v = ParseInteger(word);
    if (!v) Fail(line, what + ": \"" + LineExcerpt(word) + "\" is not a whole number");
    // Checked as long long before the cast, so 4294967297 is refused and does not wrap round to 1.
    // The limits passed in must themselves fit an int.
    if (*v < low || *v > high) {
      Fail(line, what + ": " + word + " is outside " + std::to_string(low) + " .. " +
                     std::to_string(high));
    }
    return static_cast<int>(*v);
  }

  // The key itself is w[0], so the words number one more than the values: "lake 100 200 30" has
  // four words for three values.
  void Count(const std::vector<std::string>& w, int line, size_t values) const {
    if (w.size() != values + 1) {
      Fail(line, w[0] + ": takes " + std::to_string(values) + " value" + (values == 1 ? "" : "s") +
                     ", found " + std::to_string(w.size() - 1));
    }
  }

  // Keys that may stand once; a second one is an error naming the first.
  void Once(const std::string& key, int line) {
    auto it = d_.keyLines.find(key);
    if (it != d_.keyLines.end()) {
      Fail(line, key + ": given twice (first on line " + std::to_string(it->second) + ")");
    }
    // The line is kept for the message about a second use, and Finish also looks here to learn
    // whether "theme" was given.
    d_.keyLines.emplace(key, line);
  }

  void Line(std::string_view raw, int line) {
    // The first "#" anywhere ends the text, so no value can contain one: "name Green # Valley"
    // gives the name "Green".
    const size_t hash = raw.find('#');
    const std::string_view text = Trim(hash == std::string_view::npos ? raw : raw.substr(0, hash));
    if (text.empty()) return;
    const std::vector<std::string> w = Words(text);
    const std::string& key = w[0];
    // The value as one piece, with the blanks between its words kept, for keys such as name whose
    // text may hold several words.
    const std::string rest(Trim(text.substr(key.size())));

    if (key == "point") {
      Point(w, line);
    } else if (key == "scenery") {
      Scenery(w, line);
    } else if (key == "view") {
      View(w, line);
    } else if (key == "prop") {
      Prop(w, line);
    } else if (key == "sea") {
      Sea(w, line);
    } else if (key == "lake") {
      // There is no check for repeats: every lake line adds another lake.
      Count(w, line, 3);
      d_.lakes.push_back({{Real(w[1], line, "lake x", 0, kWorldSize),
                           Real(w[2], line, "lake z", 0, kWorldSize)},
                          Real(w[3], line, "lake radius", 5, 200), line});
    } else {
      // Comes before the value is read, so a repeated key is reported as such even when its second
      // value is bad too.
      Once(key, line);
      Single(key, w, rest, line);
    }
  }

  // Reads the keys that stand once. The lambdas check that the right number of values is there
  // before any word is read, so w[1] to w[3] exist when they are used; text keys take rest and not
  // the split words.
  void Single(const std::string& key, const std::vector<std::string>& w, const std::string& rest,
              int line) {
    auto text = [&](std::string& field) {
      if (rest.empty()) Fail(line, key + ": the value is missing");
      field = rest;
    };
    auto real = [&](float low, float high) {
      Count(w, line, 1);
      return Real(w[1], line, key, low, high);
    };
    auto vec3 = [&](float low, float high) {
      Count(w, line, 3);
      return glm::vec3(Real(w[1], line, key, low, high), Real(w[2], line, key, low, high),
                       Real(w[3], line, key, low, high));
    };
    if (key == "name") {
      text(d_.name);
      // The game names the track's ghost file after it.
      if (const auto why = WhyNameIsNotBare(d_.name)) Fail(line, "name: " + *why);
    } else if (key == "file") {
      text(d_.file);
      if (WhyNameIsNotBare(d_.file)) {
        Fail(line, "file: \"" + LineExcerpt(d_.file) + "\" must be a bare name without folders");
      }
    } else if (key == "id") {
      Count(w, line, 1);
      // The id becomes the start of file names such as "GV_map.bmp", and is held to the same form
      // as names inside the track file.
      if (!IsIdentifier(w[1]) || w[1].size() > 8) {
        Fail(line, "id: \"" + LineExcerpt(w[1]) +
                       "\" must be an identifier of 1 to 8 letters, digits or _");
      }
      d_.id = w[1];
    } else if (key == "music") {
      text(d_.music);
    } else if (key == "theme") {
      Count(w, line, 1);
      for (const NamedTheme& t : kThemes) {
        if (w[1] == t.keyword) {
          d_.theme = t.theme;
          // Leaving on a match means the failure below is reached only when no row fits.
          return;
        }
      }
      Fail(line, "theme: \"" + LineExcerpt(w[1]) +
                     "\" is not one of meadow, coast, mountain, desert, maze");
    } else if (key == "seed") {
      Count(w, line, 1);
      // The upper limit is the largest 32-bit int, so the value survives the trip through int to
      // uint32_t unchanged.
      d_.seed = static_cast<uint32_t>(Integer(w[1], line, key, 0, 2147483647));
    } else if (key == "road_width") {
      d_.roadWidth = real(6, 30);
    } else if (key == "hills") {
      d_.hills = real(0, 120);
    } else if (key == "hill_scale") {
      // The lower limit also keeps the value away from zero, as the terrain divides positions by
      // it.
      d_.hillScale = real(20, 1000);
    } else if (key == "max_grade") {
      d_.maxGrade = real(0, 0.3f);
    } else if (key == "bottles") {
      Count(w, line, 1);
      d_.bottles = Integer(w[1], line, key, 0, 200);
    } else if (key == "bottle_respawn") {
      d_.bottleRespawn = real(0, 600);
    } else if (key == "checkpoints") {
      Count(w, line, 1);
      d_.checkpoints = Integer(w[1], line, key, 8, 26);
    } else if (key == "water_level") {
      // Zero is a real choice and not the same as leaving the key out: Terrain then takes 0 as its
      // level and makes no water, even if seas or lakes are described.
      d_.waterLevel = real(0, 200);
    } else if (key == "fog") {
      d_.fog = vec3(0, 255);
    } else if (key == "sun") {
      d_.sunPosition = vec3(-100000, 100000);
    } else if (key == "clouds") {
      d_.cloudCover = real(0, 1);
    } else if (key == "sky") {
      d_.skyColour = vec3(0, 255);
    } else if (key == "cloud_colour") {
      d_.cloudColour = vec3(0, 255);
    } else if (key == "light") {
      // Light and ambient are real factors up to 3, not colours of 0 to 255, and reach the track
      // file's sun records as they are.
      d_.sunLight = vec3(0, 3);
    } else if (key == "ambient") {
      d_.ambientLight = vec3(0, 3);
    } else if (key == "grass") {
      // Two colours on one line: the first three numbers are the light grass, the last three the
      // dark.
      Count(w, line, 6);
      d_.grassLight = glm::vec3(Real(w[1], line, key, 0, 255), Real(w[2], line, key, 0, 255), Real(w[3], line, key, 0, 255));
      d_.grassDark = glm::vec3(Real(w[4], line, key, 0, 255), Real(w[5], line, key, 0, 255), Real(w[6], line, key, 0, 255));
    } else if (key == "gravity") {
      d_.gravity = real(0, 1000);
    } else if (key == "bounce") {
      d_.bounceFactor = real(0, 100);
    } else if (key == "slide") {
      d_.slideFactor = real(0, 10);
    } else {
      Fail(line, "unknown key \"" + LineExcerpt(key) + "\"");
    }
  }

  void Sea(const std::vector<std::string>& w, int line) {
    Count(w, line, 2);
    const std::string& side = w[1];
    if (side.size() != 2 || (side[0] != '+' && side[0] != '-') ||
        (side[1] != 'x' && side[1] != 'z')) {
      Fail(line, "sea: the side \"" + LineExcerpt(side) + "\" is not one of +x, -x, +z, -z");
    }
    // "+x 400" gives axis x, direction 1 and shore 400, so the terrain sinks where x grows beyond
    // about 400; "-z 60" sinks where z falls below about 60.
    const DescribedSea sea{side[1], side[0] == '+' ? 1 : -1, Real(w[2], line, "sea shore", 0, kWorldSize), line};
    // One sea for each side, so there are at most four.
    for (const DescribedSea& other : d_.seas) {
      if (other.axis == sea.axis && other.direction == sea.direction) {
        Fail(line, "sea: " + side + " is given twice (first on line " + std::to_string(other.line) + ")");
      }
    }
    d_.seas.push_back(sea);
  }

  void Point(const std::vector<std::string>& w, int line) {
    // The key, x and z make three words and each option adds two, so a valid count is odd: "point
    // 10 20 lift 5" has five. An even count means an option without its value.
    if (w.size() < 3 || w.size() % 2 == 0) {
      Fail(line, "point: takes x z, then optional pairs \"lift <units>\", \"width <units>\" and "
                 "\"radius <units>\"");
    }
    ControlPoint p;
    p.position = {Real(w[1], line, "point x", 0, kWorldSize), Real(w[2], line, "point z", 0, kWorldSize)};
    p.line = line;
    // Options may come in any order, and if one is repeated the last wins. Those left out keep the
    // defaults of ControlPoint.
    for (size_t i = 3; i + 1 < w.size(); i += 2) {
      if (w[i] == "lift") {
        p.lift = Real(w[i + 1], line, "point lift", -60, 60);
      } else if (w[i] == "width") {
        p.width = Real(w[i + 1], line, "point width", 6, 30);
      } else if (w[i] == "radius") {
        p.radius = Real(w[i + 1], line, "point radius", 0, 400);
      } else {
        Fail(line, "point: unknown option \"" + LineExcerpt(w[i]) + "\" (lift, width or radius)");
      }
    }
    d_.points.push_back(p);
  }

  void Scenery(const std::vector<std::string>& w, int line) {
    Count(w, line, 2);
    for (const NamedKind& k : kKinds) {
      if (w[1] != k.keyword) continue;
      // The map holds only the amount, so this message cannot name the first line as the others
      // do.
      if (d_.scenery.count(k.kind) != 0) Fail(line, "scenery: " + w[1] + " is given twice");
      d_.scenery[k.kind] = Real(w[2], line, "scenery " + w[1], 0, k.maximum);
      return;
    }
    std::string known;
    for (const NamedKind& k : kKinds) known += std::string(known.empty() ? "" : ", ") + k.keyword;
    Fail(line, "scenery: unknown kind \"" + LineExcerpt(w[1]) + "\" (" + known + ")");
  }

  void View(const std::vector<std::string>& w, int line) {
    // The name and two points of three coordinates each, the camera first and then the target.
    Count(w, line, 7);
    if (!IsIdentifier(w[1])) {
      Fail(line, "view: \"" + LineExcerpt(w[1]) + "\" is not an identifier");
    }
    DescribedView v;
    v.name = w[1];
    // The range reaches far beyond the square of 0 .. 512, so a camera may look in from outside
    // it.
    v.camera = {Real(w[2], line, "view", -5000, 5000), Real(w[3], line, "view", -5000, 5000),
                Real(w[4], line, "view", -5000, 5000)};
    v.target = {Real(w[5], line, "view", -5000, 5000), Real(w[6], line, "view", -5000, 5000),
                Real(w[7], line, "view", -5000, 5000)};
    v.line = line;
    d_.views.push_back(v);
  }

  void Prop(const std::vector<std::string>& w, int line) {
    if (w.size() != 4 && w.size() != 5) Fail(line, "prop: takes a kind, x z and an optional turn");
    const NamedProp* named = nullptr;
    for (const NamedProp& p : kProps) {
      if (w[1] == p.keyword) named = &p;
    }
    if (named == nullptr) Fail(line, "prop: unknown kind \"" + LineExcerpt(w[1]) + "\" (showroom, board, cup, lighthouse, harbour)");
    // One prop of each kind at most; the stored line number is for this message.
    for (const DescribedProp& other : d_.props) {
      if (other.kind == named->kind) {
        Fail(line, "prop: " + w[1] + " is given twice (first on line " + std::to_string(other.line) + ")");
      }
    }
    DescribedProp p;
    p.kind = named->kind;
    p.position = {Real(w[2], line, "prop x", 0, kWorldSize), Real(w[3], line, "prop z", 0, kWorldSize)};
    if (w.size() == 5) p.turn = Real(w[4], line, "prop turn", -360, 360);
    p.line = line;
    d_.props.push_back(p);
  }

  // A missing key belongs to no line, so these errors are given the number of the last one.
  void Finish(int lastLine) {
    if (d_.name.empty()) Fail(lastLine, "the key \"name\" is missing");
    if (d_.music.empty()) Fail(lastLine, "the key \"music\" is missing");
    // The theme is an enum with no empty value to test for, so the record of seen keys is asked.
    if (d_.keyLines.count("theme") == 0) Fail(lastLine, "the key \"theme\" is missing");
    if (d_.points.size() < 4) {
      Fail(lastLine, "the centre line needs at least 4 \"point\" lines, found " +
                         std::to_string(d_.points.size()));
    }
    // The name can stand in as the file name because it has already passed the same bare-name
    // check.
    if (d_.file.empty()) d_.file = d_.name;
    if (d_.id.empty()) {
      // The initials of the name's words: "Green Valley" gives "GV".
      bool wordStart = true;
      for (char c : d_.name) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        // Only the first letter or digit after some other character counts, so "Old-Town 2" gives
        // "OT2"; from the eighth on, further initials are left out.
        if (alnum && wordStart && d_.id.size() < 8) d_.id += c;
        wordStart = !alnum;
      }
      if (d_.id.empty() || std::isdigit(static_cast<unsigned char>(d_.id[0])) != 0) {
        // An identifier may not begin with a digit, so "4 Lakes" turns from "4L" into "T4L". A
        // name without letters or digits ends up as "T".
        d_.id = "T" + d_.id;
      }
    }
  }

 private:
  const std::string& source_;
  TrackDescription& d_;
};

}  // namespace

TrackDescription ParseTrackDescription(std::string_view text, const std::string& source) {
  TrackDescription d;
  d.source = source;
  Parser parser(source, d);
  const std::vector<std::string> lines = TextFile::SplitLines(text);
  // Lines are counted from 1 in messages, while the index starts at 0.
  for (size_t i = 0; i < lines.size(); ++i) parser.Line(lines[i], static_cast<int>(i) + 1);
  parser.Finish(static_cast<int>(lines.size()));
  return d;
}

TrackDescription ReadTrackDescription(const std::string& path) {
  // The path doubles as the source name, so errors point at the file that was read.
  return ParseTrackDescription(TextFile::ReadText(path, TextEncoding::Utf8), path);
}

// The reverse of the parser's lookup, from the same table, so a word returned here can be read
// back. A value without a row gives an empty string, not null; the two functions below work alike.
const char* ThemeKeyword(TrackThemeKind theme) {
  for (const NamedTheme& t : kThemes) {
    if (t.theme == theme) return t.keyword;
  }
  return "";
}

const char* SceneryKeyword(SceneryKind kind) {
  for (const NamedKind& k : kKinds) {
    if (k.kind == kind) return k.keyword;
  }
  return "";
}

const char* PropKeyword(PropKind kind) {
  for (const NamedProp& p : kProps) {
    if (p.kind == kind) return p.keyword;
  }
  return "";
}

}  // namespace kvr::content
