// The records of a generated track and their text in the game's track file format: every keyword
// on its own line, its values on the lines after it, lines ended by CR LF.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace kvr::content {

struct StartPointRecord {
  std::string name;
  glm::vec3 position{0.0f};
  float turn = 0.0f;  // degrees; the car's nose points along (-sin, 0, -cos)
};

struct CheckpointRecord {
  std::string name;
  glm::vec3 size{1.0f};
  glm::vec3 position{0.0f};
  float turn = 0.0f;
  glm::vec3 cameraPoint{0.0f};  // in the box's own frame, divided by its size; x = 0: no camera
  bool aiCanGoNitro = false;
};

enum class Animation { None, Animated, Looped };

struct ObjectRecord {
  std::string name;     // the model tracks/<name>.3ds
  std::string texture;  // bare picture name under tracks/
  bool isMaster = false;
  bool highDetail = false;
  bool opaque = true;
  Animation animation = Animation::None;
};

struct ProxyRecord {
  std::string name;
  std::string master;
  glm::vec3 scale{1.0f};
  glm::vec3 position{0.0f};
  float turn = 0.0f;
  bool highDetail = false;
};

struct CollBoxRecord {
  std::string name;
  glm::vec3 size{1.0f};
  glm::vec3 position{0.0f};
  float turn = 0.0f;
};

struct NitroRecord {
  std::string name;
  glm::vec3 size{1.0f};
  glm::vec3 position{0.0f};
  float turn = 0.0f;
  float respawnTime = 0.0f;  // seconds
};

struct ViewRecord {
  std::string cameraName;
  glm::vec3 camera{0.0f};
  std::string targetName;
  glm::vec3 target{0.0f};
};

struct TrackFileData {
  std::string remark;  // a first line that is no keyword, saying where the file comes from
  std::string trackName, music, trackMap, groundFile, groundTexture, cubeMaps;
  glm::vec3 sunPosition{600, 500, 600}, sunDiffuse{1.0f}, sunAmbient{0.2f};
  glm::ivec3 fog{0};  // 0..255
  float waterLevel = 0.0f;
  glm::vec3 waterColour{0.0f};
  float gravity = 0.0f, bounceFactor = 0.0f, slideFactor = 1.0f;
  std::vector<StartPointRecord> startPoints;
  std::vector<CheckpointRecord> checkpoints;
  std::vector<ObjectRecord> objects;  // masters come before the proxies that use them
  std::vector<ProxyRecord> proxies;
  std::vector<CollBoxRecord> collBoxes;
  std::vector<NitroRecord> nitros;
  std::vector<std::vector<glm::vec3>> aiPaths;
  std::vector<ViewRecord> views;
};

// The file's text, lines ended by CR LF. Reals are written with at most three decimals.
std::string TrackFileText(const TrackFileData& data);

// A real as the generator writes it: at most three decimals, no trailing zeros, "." as the mark.
std::string TrackReal(float value);

}  // namespace kvr::content
