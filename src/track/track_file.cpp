/*
 * Turns keyword-led lines of text into typed track records and stops at the first record in error.
 * ParseTrackFile walks the split lines; for each line equal to a keyword it sets up a
 * RecordReader, lets ReadRecord pull the values by their distance below the keyword, and has
 * ClaimNames check the names before the record is stored. Two NameSpace objects live for one parse
 * and carry the names already used from record to record. A bad record throws through
 * RecordReader::Fail, and the loop keeps that error in the result instead of passing it on.
 */
#include "track/track_file.h"

#include <array>
#include <map>
#include <utility>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr {
namespace {

// Indexed by the enum's value in both directions, so the order must match TrackKeyword exactly. An
// entry out of place would give a line the wrong keyword and put the wrong name in errors.
constexpr std::array<const char*, 33> kKeywordNames = {
    "TRACK_NAME", "TRACK_DESCRIPTION", "TRACK_MAP", "GROUND_FILE", "GROUND_TEXTURE",
    "SUN_POS_X", "SUN_POS_Y", "SUN_POS_Z",
    "SUN_DIFFUSE_RED", "SUN_DIFFUSE_GREEN", "SUN_DIFFUSE_BLUE",
    "SUN_AMBIENT_RED", "SUN_AMBIENT_GREEN", "SUN_AMBIENT_BLUE",
    "FOG_RED", "FOG_GREEN", "FOG_BLUE",
    "CUBEMAPS", "WATER_LEVEL", "WATER_RED", "WATER_GREEN", "WATER_BLUE",
    "GRAVITY", "BOUNCE_FACTOR", "SLIDE_FACTOR",
    "START_POINT", "CHECKPOINT", "OBJECT", "PROXY", "COLL_BOX", "NITRO", "AIPATH",
    "VIEW_POSITION",
};

// The longest path a track may hold, in points.
constexpr long long kMaxAiPathPoints = 1000000;

// The exact whole-line comparison: case-sensitive, nothing trimmed.
std::optional<TrackKeyword> KeywordOf(const std::string& line) {
  for (size_t k = 0; k < kKeywordNames.size(); ++k) {
    if (line == kKeywordNames[k]) return static_cast<TrackKeyword>(k);
  }
  return std::nullopt;
}

// The value a single real record takes when its line is no number.
float SingleRealDefault(TrackKeyword k) {
  // The default also serves keywords not listed here, such as GRAVITY and WATER_LEVEL, which fall
  // back to 0.
  switch (k) {
    case TrackKeyword::SUN_POS_X: return 600;
    case TrackKeyword::SUN_POS_Y: return 500;
    case TrackKeyword::SUN_POS_Z: return 600;
    case TrackKeyword::SUN_DIFFUSE_RED:
    case TrackKeyword::SUN_DIFFUSE_GREEN:
    case TrackKeyword::SUN_DIFFUSE_BLUE:
    case TrackKeyword::WATER_BLUE: return 1;
    case TrackKeyword::SUN_AMBIENT_RED:
    case TrackKeyword::SUN_AMBIENT_GREEN:
    case TrackKeyword::SUN_AMBIENT_BLUE: return 0.2f;
    default: return 0;
  }
}

// ReadRecord and SingleValueOf both rely on this list: a single keyword missing here and from
// IsFog is read as a real.
bool IsSingleText(TrackKeyword k) {
  return k == TrackKeyword::TRACK_NAME || k == TrackKeyword::TRACK_DESCRIPTION ||
         k == TrackKeyword::TRACK_MAP || k == TrackKeyword::GROUND_FILE ||
         k == TrackKeyword::GROUND_TEXTURE || k == TrackKeyword::CUBEMAPS;
}

bool IsFog(TrackKeyword k) {
  return k == TrackKeyword::FOG_RED || k == TrackKeyword::FOG_GREEN ||
         k == TrackKeyword::FOG_BLUE;
}

// Reads one record's value lines; every failure is a LoadError at the keyword's line.
class RecordReader {
 public:
  // Keeps references to the lines and the source name, so both must outlive the reader.
  RecordReader(const std::vector<std::string>& lines, size_t keywordIndex, TrackKeyword keyword,
               const std::string& source)
      : lines_(lines), at_(keywordIndex), keyword_(keyword), source_(source) {}

  [[noreturn]] void Fail(const std::string& reason) const {
    // at_ counts from 0 while errors count lines from 1.
    throw LoadError(source_, static_cast<int>(at_) + 1,
                    std::string(TrackKeywordName(keyword_)) + ": " + reason);
  }

  // The record needs this many value lines below its keyword.
  void Need(size_t count) const {
    // With 10 lines and the keyword at index 7, 10 - 7 - 1 = 2 value lines remain. The keyword is
    // itself one of the lines, so the subtraction cannot wrap.
    const size_t available = lines_.size() - at_ - 1;
    if (available < count) {
      Fail("the record needs " + std::to_string(count) + " value lines but the file ends after " +
           std::to_string(available));
    }
  }

  // Value lines count from 1, the line right below the keyword. There is no bounds check, so Need
  // must first have covered n.
  const std::string& Text(size_t n) const { return lines_[at_ + n]; }

  float Real(size_t n, float fallback) const {
    // Beyond a float's range is an infinity on purpose: a respawn time of 1e300 is endless.
    const auto v = ParseReal(Text(n));
    return v ? static_cast<float>(*v) : fallback;
  }

  // Takes lines n to n + 2; each component falls back on its own, so one unreadable line leaves
  // the other two as written.
  glm::vec3 Vec(size_t n, float fallback) const {
    return {Real(n, fallback), Real(n + 1, fallback), Real(n + 2, fallback)};
  }

  // Unlike Real there is no fallback: a line that is no whole number ends the record with an
  // error.
  long long Integer(size_t n) const {
    const auto v = ParseInteger(Text(n));
    if (!v) {
      Fail("value line " + std::to_string(n) + " \"" + LineExcerpt(Text(n)) +
           "\" is not a whole number");
    }
    return *v;
  }

  // An empty line passes, because IsTrackName accepts the empty name.
  std::string Name(size_t n) const {
    const std::string& name = Text(n);
    if (!IsTrackName(name)) Fail("name \"" + LineExcerpt(name) + "\" is not an identifier");
    return name;
  }

  // Only the exact word sets the flag; any other text means false and is no error.
  bool Flag(size_t n, const char* word) const { return Text(n) == word; }

 private:
  const std::vector<std::string>& lines_;
  size_t at_;
  TrackKeyword keyword_;
  const std::string& source_;
};

// Names of one name space, compared without regard to case.
class NameSpace {
 public:
  void Claim(const std::string& name, TrackKeyword keyword, int line, const RecordReader& r) {
    // Unnamed records never clash, however many there are.
    if (name.empty()) return;
    // emplace leaves an existing entry untouched, so the message can cite the keyword and line
    // that took the name first.
    auto [it, fresh] = used_.emplace(NameKey(name), std::make_pair(keyword, line));
    if (!fresh) {
      r.Fail("name \"" + LineExcerpt(name) + "\" is already used by " +
             TrackKeywordName(it->second.first) + " (line " + std::to_string(it->second.second) +
             ")");
    }
  }

 private:
  std::map<std::string, std::pair<TrackKeyword, int>> used_;
};

// Each case calls Need with its full length before it touches a value line.
TrackRecordValue ReadRecord(const RecordReader& r, TrackKeyword k) {
  switch (k) {
    case TrackKeyword::START_POINT: {
      r.Need(5);
      return TrackStartPoint{r.Name(1), r.Vec(2, 0), r.Real(5, 0)};
    }
    case TrackKeyword::CHECKPOINT: {
      r.Need(12);
      return TrackCheckpoint{r.Name(1), r.Vec(2, 1), r.Vec(5, 0), r.Real(8, 0), r.Vec(9, 0),
                             r.Flag(12, "AI_CAN_GO_NITRO")};
    }
    case TrackKeyword::OBJECT: {
      r.Need(6);
      TrackObject o{r.Name(1), r.Text(2), r.Flag(3, "IS_MASTER"), r.Flag(4, "HIGH_DETAIL"),
                    r.Flag(5, "OPAQUE"), false, false};
      o.Looped = r.Flag(6, "LOOPED");
      o.Animated = o.Looped || r.Flag(6, "ANIMATED");
      return o;
    }
    case TrackKeyword::PROXY: {
      r.Need(10);
      return TrackProxy{r.Name(1), r.Text(2), r.Vec(3, 1), r.Vec(6, 0), r.Real(9, 0),
                        r.Flag(10, "HIGH_DETAIL")};
    }
    case TrackKeyword::COLL_BOX: {
      r.Need(8);
      return TrackCollBox{r.Name(1), r.Vec(2, 1), r.Vec(5, 0), r.Real(8, 0)};
    }
    case TrackKeyword::NITRO: {
      r.Need(9);
      return TrackNitro{r.Name(1), r.Vec(2, 1), r.Vec(5, 0), r.Real(8, 0), r.Real(9, 0)};
    }
    case TrackKeyword::AIPATH: {
      r.Need(1);
      const long long last = r.Integer(1);
      TrackAiPath path;
      // A negative N is no error and gives a path without points.
      if (last >= 0) {
        // N is the index of the last point, so N + 1 points follow, three lines each. N is
        // checked before any sum with it, so no N overflows; the lines must then be there before
        // a point is read.
        if (last >= kMaxAiPathPoints) {
          // The sum is done unsigned because N may be the largest long long, where adding 1 would
          // overflow.
          r.Fail("a path of " + std::to_string(static_cast<unsigned long long>(last) + 1) +
                 " points is too long");
        }
        const long long count = last + 1;
        r.Need(static_cast<size_t>(1 + 3 * count));
        for (long long j = 0; j < count; ++j) {
          const glm::vec3 p = r.Vec(static_cast<size_t>(2 + 3 * j), 0);
          path.Points.emplace_back(p, 0.0f);
        }
      }
      return path;
    }
    case TrackKeyword::VIEW_POSITION: {
      r.Need(8);
      return TrackView{r.Name(1), r.Vec(2, 0), r.Name(5), r.Vec(6, 0)};
    }
    default: {
      r.Need(1);
      TrackSingleRecord s{k, r.Text(1), 0, 0};
      // The track's name names its ghost file in replays/: a separator would put it elsewhere.
      if (k == TrackKeyword::TRACK_NAME) {
        if (const auto why = WhyNameIsNotBare(s.Text)) r.Fail("the name " + *why);
      }
      // The fog colours are the only single values that can fail on their number; the range check
      // comes before the narrowing to int, so no value is cut.
      if (IsFog(k)) {
        const long long value = r.Integer(1);
        if (value < 0 || value > 255) {
          r.Fail("value line 1 \"" + r.Text(1) + "\" is outside 0..255");
        }
        s.Integer = static_cast<int>(value);
      } else if (!IsSingleText(k)) {
        s.Real = r.Real(1, SingleRealDefault(k));
      }
      return s;
    }
  }
}

// The names a record puts into the track's name spaces.
void ClaimNames(const TrackRecordValue& value, TrackKeyword k, int line, const RecordReader& r,
                NameSpace& names, NameSpace& nitroNames) {
  // The variant holds one type, so at most one test matches. Nitros have a space of their own: a
  // nitro may share a checkpoint's name but not another nitro's.
  if (const auto* v = std::get_if<TrackStartPoint>(&value)) names.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackCheckpoint>(&value)) names.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackObject>(&value)) names.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackProxy>(&value)) names.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackCollBox>(&value)) names.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackNitro>(&value)) nitroNames.Claim(v->Name, k, line, r);
  if (const auto* v = std::get_if<TrackView>(&value)) {
    names.Claim(v->CameraName, k, line, r);
    // Both names go into the same space, so a view whose camera and target share a name is
    // rejected.
    names.Claim(v->TargetName, k, line, r);
  }
}

}  // namespace

const char* TrackKeywordName(TrackKeyword keyword) {
  return kKeywordNames[static_cast<size_t>(keyword)];
}

// Meaningful only for single-value keywords; one such as CHECKPOINT also comes out as Real.
TrackSingleValue SingleValueOf(TrackKeyword keyword) {
  if (IsSingleText(keyword)) return TrackSingleValue::Text;
  return IsFog(keyword) ? TrackSingleValue::WholeNumber : TrackSingleValue::Real;
}

bool IsTrackName(std::string_view name) {
  // Explicit ASCII ranges keep the result independent of the locale and reject the bytes of
  // accented UTF-8 letters.
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A digit is refused only in first place: "a1" passes, "1a" does not.
    if (!letter(c) && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

TrackFileContent ParseTrackFile(std::string_view text, const std::string& sourceName) {
  const std::vector<std::string> lines = TextFile::SplitLines(text);
  TrackFileContent content;
  NameSpace names;
  NameSpace nitroNames;
  // Every line is tested, value lines included: a line equal to a keyword starts a record
  // wherever it stands.
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto keyword = KeywordOf(lines[i]);
    if (!keyword) continue;
    const int line = static_cast<int>(i) + 1;
    const RecordReader reader(lines, i, *keyword, sourceName);
    try {
      TrackRecordValue value = ReadRecord(reader, *keyword);
      // Must run before the move below empties value; a record whose name clashes is therefore
      // never stored.
      ClaimNames(value, *keyword, line, reader, names, nitroNames);
      content.Records.push_back(TrackRecord{line, *keyword, std::move(value)});
    } catch (const LoadError& e) {
      content.Error = e;
      // Later lines are not looked at, so Records holds just what came before the error.
      break;
    }
  }
  return content;
}

// Errors reach the caller in two ways: a refused file throws, while a bad record comes back in the
// content's Error.
std::optional<TrackFileContent> ReadTrackFile(const std::string& path) {
  if (const auto why = FileSystem::WhyRefused(path, FileKind::Document)) {
    throw LoadError(path, 0, *why);
  }
  const auto bytes = FileSystem::TryReadFile(path, FileKind::Document);
  if (!bytes) return std::nullopt;
  return ParseTrackFile(DecodeText(*bytes, TextEncoding::Windows1250), path);
}

}  // namespace kvr
