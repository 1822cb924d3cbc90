/*
 * Turns track records into the text of a track file. TrackFileText walks the records in order,
 * writes each keyword line, then hands the value to AddSingle or to the AddValues overload of its
 * type. They all append to one TrackLines, which ends the lines and passes its decimals setting to
 * TrackRealText. Values carry no labels, so the order of the Add calls is the file format.
 */
#include "track/track_file_writer.h"

#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

namespace kvr {
namespace {

class TrackLines {
 public:
  explicit TrackLines(std::optional<int> decimals) : decimals_(decimals) {}

  void Add(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  void Add(float value) { Add(TrackRealText(value, decimals_)); }
  void Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  // A flag line holds its word when set and stays empty otherwise.
  void Flag(bool set, std::string_view word) { Add(set ? word : std::string_view()); }
  // Moves the text out, so this is the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::optional<int> decimals_;
  std::string text_;
};

void AddSingle(TrackLines& out, TrackKeyword keyword, const TrackSingleRecord& r) {
  switch (SingleValueOf(keyword)) {
    case TrackSingleValue::Text: out.Add(r.Text); break;
    case TrackSingleValue::Real: out.Add(r.Real); break;
    case TrackSingleValue::WholeNumber: out.Add(std::to_string(r.Integer)); break;
  }
}

void AddValues(TrackLines& out, const TrackStartPoint& r) {
  out.Add(r.Name);
  out.Add(r.Position);
  out.Add(r.Turn);
}

void AddValues(TrackLines& out, const TrackCheckpoint& r) {
  out.Add(r.Name);
  out.Add(r.Size);
  out.Add(r.Position);
  out.Add(r.Turn);
  out.Add(r.CameraPoint);
  out.Flag(r.AiCanGoNitro, "AI_CAN_GO_NITRO");
}

void AddValues(TrackLines& out, const TrackObject& r) {
  out.Add(r.Name);
  out.Add(r.Texture);
  out.Flag(r.IsMaster, "IS_MASTER");
  out.Flag(r.HighDetail, "HIGH_DETAIL");
  out.Flag(r.Opaque, "OPAQUE");
  // Looped wins when both are set; with neither, an empty line still keeps the place.
  out.Add(r.Looped ? "LOOPED" : r.Animated ? "ANIMATED" : "");
}

void AddValues(TrackLines& out, const TrackProxy& r) {
  out.Add(r.Name);
  out.Add(r.MasterName);
  out.Add(r.Scale);
  out.Add(r.Position);
  out.Add(r.Turn);
  out.Flag(r.HighDetail, "HIGH_DETAIL");
}

void AddValues(TrackLines& out, const TrackCollBox& r) {
  out.Add(r.Name);
  out.Add(r.Size);
  out.Add(r.Position);
  out.Add(r.Turn);
}

void AddValues(TrackLines& out, const TrackNitro& r) {
  out.Add(r.Name);
  out.Add(r.Size);
  out.Add(r.Position);
  out.Add(r.Turn);
  out.Add(r.RespawnTime);
}

// The size is made signed before the subtraction, so an empty path writes -1 instead of wrapping
// round. Three points write 2 and then nine lines, as w is dropped.
void AddValues(TrackLines& out, const TrackAiPath& r) {
  // The count line holds the index of the last point, one less than the number of points.
  out.Add(std::to_string(static_cast<long long>(r.Points.size()) - 1));
  for (const glm::vec4& p : r.Points) out.Add(glm::vec3(p));
}

void AddValues(TrackLines& out, const TrackView& r) {
  out.Add(r.CameraName);
  out.Add(r.CameraPosition);
  out.Add(r.TargetName);
  out.Add(r.TargetPosition);
}

}  // namespace

std::string TrackRealText(float value, std::optional<int> decimals) {
  if (decimals) {
    // With one decimal, 0.25 becomes 2.5, rounds away from zero to 3 and gives 0.3.
    const double scale = std::pow(10.0, *decimals);
    const double rounded = std::round(static_cast<double>(value) * scale) / scale;
    // A small negative such as -0.04 at one decimal rounds to -0.0, which equals 0.0 and is
    // replaced to lose its sign.
    value = rounded == 0.0 ? 0.0f : static_cast<float>(rounded);
  }
  char buffer[128];  // room for the longest single in fixed notation
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating null, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string TrackFileText(const std::vector<TrackRecord>& records, const TrackFileLayout& layout) {
  TrackLines out(layout.Decimals);
  if (!layout.Heading.empty()) {
    out.Add(layout.Heading);
    out.Add("");
  }
  bool afterSingle = false;
  for (const TrackRecord& record : records) {
    const bool single = std::holds_alternative<TrackSingleRecord>(record.Value);
    // Singles A and B followed by lists C and D get one blank line, before C; a single after a
    // list gets none.
    if (afterSingle && !single) out.Add("");
    afterSingle = single;
    out.Add(TrackKeywordName(record.Keyword));
    std::visit(
        [&](const auto& value) {
          // The choice is made at compile time because AddValues has no overload for single
          // records, which also need the keyword to pick their field.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TrackSingleRecord>) {
            AddSingle(out, record.Keyword, value);
          } else {
            AddValues(out, value);
          }
        },
        record.Value);
  }
  return out.Take();
}

}  // namespace kvr
