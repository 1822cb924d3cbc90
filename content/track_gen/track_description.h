// A track description: the small hand-written file a track maker writes (centre line, widths,
// height profile, theme, scenery amounts), from which the generator makes a whole track.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kvr::content {

// The look of a track: ground, road, sky, default hills, physics and scenery.
enum class TrackThemeKind { Meadow, Coast, Mountain, Desert, Maze };

// Things the generator can scatter or build beside the road.
enum class SceneryKind {
  Trees,      // broad-leaved trees, count
  Pines,      // conifers, count
  Palms,      // count
  Cacti,      // count
  Rocks,      // boulders, count
  Bushes,     // small bushes, only drawn at high detail, count
  Houses,     // cottages facing the road, count
  Windmills,  // windmills with turning sails (animated), count
  Turbines,   // wind turbines with turning rotors (animated), count
  Fences,     // share of the road's length lined with fences on one side, 0..1
  Barriers,   // red and white barriers on the outside of tight bends, 0 or 1
  Walls,      // walls along both road edges for the whole lap, 0 or 1
  Labyrinth,  // share of a maze's walls standing in the fields, 0..1
};

// One control point of the closed centre line, in race order.
struct ControlPoint {
  glm::vec2 position{0.0f};  // world x, z; 0..512
  float lift = 0.0f;         // units added to the road's height here (a crest, a dip)
  float width = 0.0f;        // road width here in units; 0 takes the track's road width
  float radius = 0.0f;       // > 0: the corner here is rounded by an arc of this radius
  int line = 0;              // line of the description, for errors
};

// A hand-placed camera view that replaces the generated one of the same name or adds one.
struct DescribedView {
  std::string name;
  glm::vec3 camera{0.0f};
  glm::vec3 target{0.0f};
  int line = 0;
};

// A basin of the terrain that sinks below the water level.
struct DescribedLake {
  glm::vec2 centre{0.0f};  // world x, z
  float radius = 0.0f;     // units
  int line = 0;
};

// A sea: the ground falls below the water level beyond a shore line parallel to one edge. Seas on
// two or three sides make a headland.
struct DescribedSea {
  char axis = 'z';     // 'x' or 'z'
  int direction = 1;   // +1: the sea lies at larger values of the axis, -1 at smaller
  float shore = 0.0f;  // the shore line's coordinate on that axis
  int line = 0;
};

// A set piece the generator builds where the description puts it, for the special scenes.
enum class PropKind {
  Showroom,  // a car showroom: start points 0, 1 and 2 park in it, VIEW_CAR_1 .. 3 look at them
  Board,     // the track page's map board, its face the material "ManiMenuMap.jpg"; VIEW_MAP
  Cup,       // the trophy tracks/Cup.3ds on its podium; VIEW_1 .. VIEW_10 look at it
  Lighthouse,  // a striped lighthouse with its keeper's cottage
  Harbour,     // a paved quay at the water's edge, its back to the sea, with piers and moored boats
};

struct DescribedProp {
  PropKind kind = PropKind::Showroom;
  glm::vec2 position{0.0f};  // world x, z of its middle
  float turn = 0.0f;         // degrees; its front faces the way a car of this turn points
  int line = 0;
};

struct TrackDescription {
  std::string source;  // the description's path, for errors

  // Required.
  std::string name;   // TRACK_NAME, shown to the player ("Green Valley")
  std::string music;  // tune file under tracks/ played on the track
  TrackThemeKind theme = TrackThemeKind::Meadow;
  std::vector<ControlPoint> points;  // at least 4; the first stands on the start/finish line

  // Optional; the defaults make a reasonable track.
  std::string file;          // tracks/<file>.trk and the map picture tracks/<file>.jpg; default name
  std::string id;            // prefix of every generated file and object name; default from name
  uint32_t seed = 1;         // varies hills, scenery and sky of otherwise equal descriptions
  float roadWidth = 12.0f;   // units (a car is about 4 long and 2 wide)
  std::optional<float> hills;      // height of the hills, units
  std::optional<float> hillScale;  // typical distance between hilltops, units
  float maxGrade = 0.12f;          // steepest climb of the road, height per length
  int bottles = 6;                 // nitro bottles on the road
  float bottleRespawn = 6.0f;      // seconds
  int checkpoints = 0;             // 8..20 in all; 0 picks a number from the lap length
  std::map<SceneryKind, float> scenery;  // amounts; kinds left out take the theme's amount
  std::optional<float> waterLevel;       // height of the water; 0 is no water
  std::vector<DescribedLake> lakes;
  std::vector<DescribedSea> seas;  // at most one on each side
  std::optional<glm::vec3> fog;           // 0..255 each
  std::optional<glm::vec3> sunPosition;   // where the sun light comes from
  std::optional<float> cloudCover;        // 0 clear .. 1 overcast
  // The light of the hour: straight up in the sky, lit cloud tops (0..255 each), and the sun's
  // direct and ambient light as the track file's factors.
  std::optional<glm::vec3> skyColour, cloudColour;
  std::optional<glm::vec3> sunLight, ambientLight;
  std::optional<glm::vec3> grassLight, grassDark;  // the two tones of the open ground, 0..255
  std::optional<float> gravity, bounceFactor, slideFactor;  // track physics
  std::vector<DescribedView> views;
  std::vector<DescribedProp> props;  // at most one of each kind

  // The line of a key, for errors about its value after parsing (0 when absent).
  std::map<std::string, int, std::less<>> keyLines;
};

// Reads a description from its text; source names it in errors. Throws LoadError(source, line,
// reason) for an unknown key, a malformed or out-of-range value, or a missing required key.
TrackDescription ParseTrackDescription(std::string_view text, const std::string& source);
// The same from a file (UTF-8 or plain ASCII). Throws LoadError also when it cannot be read.
TrackDescription ReadTrackDescription(const std::string& path);

// The keyword of a theme or scenery kind as a description writes it ("meadow", "trees").
const char* ThemeKeyword(TrackThemeKind theme);
const char* SceneryKeyword(SceneryKind kind);
const char* PropKeyword(PropKind kind);

}  // namespace kvr::content
