// The track file tracks/<name>.trk: a line-oriented text format of keyword lines, each followed by
// its value lines at fixed distances. This reader turns the file into records in file order; the
// level builds the scene from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/load_error.h"

namespace kvr {

// The world a track lies in: x and z run from 0 to 512 units, and the cars are kept inside.
inline constexpr float kWorldSize = 512.0f;

// The keywords, in the order the level tests them.
enum class TrackKeyword {
  TRACK_NAME, TRACK_DESCRIPTION, TRACK_MAP, GROUND_FILE, GROUND_TEXTURE,
  SUN_POS_X, SUN_POS_Y, SUN_POS_Z,
  SUN_DIFFUSE_RED, SUN_DIFFUSE_GREEN, SUN_DIFFUSE_BLUE,
  SUN_AMBIENT_RED, SUN_AMBIENT_GREEN, SUN_AMBIENT_BLUE,
  FOG_RED, FOG_GREEN, FOG_BLUE,
  CUBEMAPS, WATER_LEVEL, WATER_RED, WATER_GREEN, WATER_BLUE,
  GRAVITY, BOUNCE_FACTOR, SLIDE_FACTOR,
  START_POINT, CHECKPOINT, OBJECT, PROXY, COLL_BOX, NITRO, AIPATH, VIEW_POSITION,
};

// The keyword's text as it stands in a file.
const char* TrackKeywordName(TrackKeyword keyword);

// What the value line of a single record holds.
enum class TrackSingleValue { Text, Real, WholeNumber };
TrackSingleValue SingleValueOf(TrackKeyword keyword);

// A record with one value line. Text, file and name values keep the line in Text; reals are in
// Real (the field's default when the line is no number); the fog colours are whole numbers 0..255.
struct TrackSingleRecord {
  TrackKeyword Keyword;
  std::string Text;
  float Real = 0;
  int Integer = 0;
  bool operator==(const TrackSingleRecord&) const = default;
};

struct TrackStartPoint {
  std::string Name;
  glm::vec3 Position{0};
  float Turn = 0;  // degrees; the car placed here faces this way
  bool operator==(const TrackStartPoint&) const = default;
};

struct TrackCheckpoint {
  std::string Name;
  glm::vec3 Size{1};
  glm::vec3 Position{0};
  float Turn = 0;
  glm::vec3 CameraPoint{0};  // in the checkpoint's own frame; x = 0 means no TV camera
  bool AiCanGoNitro = false;
  bool operator==(const TrackCheckpoint&) const = default;
};

struct TrackObject {
  std::string Name;     // also the model tracks/<Name>.3ds and its animation folder
  std::string Texture;  // bare picture name, also the material name
  bool IsMaster = false;
  bool HighDetail = false;
  bool Opaque = false;
  bool Animated = false;  // ANIMATED or LOOPED
  bool Looped = false;    // LOOPED
  bool operator==(const TrackObject&) const = default;
};

struct TrackProxy {
  std::string Name;
  std::string MasterName;
  glm::vec3 Scale{1};
  glm::vec3 Position{0};
  float Turn = 0;
  bool HighDetail = false;
  bool operator==(const TrackProxy&) const = default;
};

struct TrackCollBox {
  std::string Name;
  glm::vec3 Size{1};
  glm::vec3 Position{0};
  float Turn = 0;
  bool operator==(const TrackCollBox&) const = default;
};

struct TrackNitro {
  std::string Name;
  glm::vec3 Size{1};
  glm::vec3 Position{0};
  float Turn = 0;
  float RespawnTime = 0;  // seconds
  bool operator==(const TrackNitro&) const = default;
};

struct TrackAiPath {
  std::vector<glm::vec4> Points;  // w = 0
  bool operator==(const TrackAiPath&) const = default;
};

struct TrackView {
  std::string CameraName;
  glm::vec3 CameraPosition{0};
  std::string TargetName;
  glm::vec3 TargetPosition{0};
  bool operator==(const TrackView&) const = default;
};

using TrackRecordValue =
    std::variant<TrackSingleRecord, TrackStartPoint, TrackCheckpoint, TrackObject, TrackProxy,
                 TrackCollBox, TrackNitro, TrackAiPath, TrackView>;

struct TrackRecord {
  int Line;  // line of the keyword, from 1
  TrackKeyword Keyword;
  TrackRecordValue Value;
  bool operator==(const TrackRecord&) const = default;
};

// The records of a file up to the first one in error, and that error. The level builds every
// record before the error and then stops.
struct TrackFileContent {
  std::vector<TrackRecord> Records;
  std::optional<LoadError> Error;
};

// Reads a track file's text (already decoded to UTF-8); sourceName names it in errors.
TrackFileContent ParseTrackFile(std::string_view text, const std::string& sourceName);

// Reads the file from disk (Windows-1250, or UTF-8 when the file is valid UTF-8). A missing file
// gives nullopt: the level then stays empty. A pipe or a device in its place, or a file over
// 16 MB, throws LoadError(path, 0, reason).
std::optional<TrackFileContent> ReadTrackFile(const std::string& path);

// An identifier: empty, or a letter or "_" followed by letters, digits or "_".
bool IsTrackName(std::string_view name);

}  // namespace kvr
