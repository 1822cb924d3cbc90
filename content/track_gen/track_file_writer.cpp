// Writing the track file. Single values first, then the lists in the order the loader needs
// (objects before the proxies that name them).
#include "track_gen/track_file_writer.h"

#include <cmath>
#include <cstdio>

namespace kvr::content {
namespace {

// Builds the text of a track file in memory from a filled TrackFileData and returns it; nothing
// here touches the disk. TrackFileText walks the record lists and hands each value to Lines, which
// turns reals into text through TrackReal and appends every piece as a line of its own. Because a
// value is known by its place after the keyword, the order of the Add calls within a record is the
// format itself. Values go in as they are, so a line break inside a name would shift the lines
// after it.
class Lines {
 public:
  void Add(const std::string& line) { text_ += line + "\r\n"; }
  void Add(float value) { Add(TrackReal(value)); }
  void Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Single(const char* keyword, const std::string& value) {
    Add(keyword);
    Add(value);
  }
  void Single(const char* keyword, float value) { Single(keyword, TrackReal(value)); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string TrackReal(float value) {
  const double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
  char buffer[64];
  // A small negative such as -0.0001 rounds to -0.0, which equals 0.0 and is replaced by it, so
  // the text is "0" and not "-0".
  std::snprintf(buffer, sizeof buffer, "%.3f", rounded == 0.0 ? 0.0 : rounded);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  // The point stops the loop above, so 100 goes from "100.000" to "100." and here to "100",
  // keeping its own zeros.
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string TrackFileText(const TrackFileData& d) {
  Lines out;
  out.Add(d.remark);
  out.Add("");
  out.Single("TRACK_NAME", d.trackName);
  out.Single("TRACK_DESCRIPTION", d.music);
  out.Single("TRACK_MAP", d.trackMap);
  out.Single("GROUND_FILE", d.groundFile);
  out.Single("GROUND_TEXTURE", d.groundTexture);
  out.Single("SUN_POS_X", d.sunPosition.x);
  out.Single("SUN_POS_Y", d.sunPosition.y);
  out.Single("SUN_POS_Z", d.sunPosition.z);
  out.Single("SUN_DIFFUSE_RED", d.sunDiffuse.r);
  out.Single("SUN_DIFFUSE_GREEN", d.sunDiffuse.g);
  out.Single("SUN_DIFFUSE_BLUE", d.sunDiffuse.b);
  out.Single("SUN_AMBIENT_RED", d.sunAmbient.r);
  out.Single("SUN_AMBIENT_GREEN", d.sunAmbient.g);
  out.Single("SUN_AMBIENT_BLUE", d.sunAmbient.b);
  out.Single("FOG_RED", std::to_string(d.fog.r));
  out.Single("FOG_GREEN", std::to_string(d.fog.g));
  out.Single("FOG_BLUE", std::to_string(d.fog.b));
  out.Single("CUBEMAPS", d.cubeMaps);
  out.Single("WATER_LEVEL", d.waterLevel);
  out.Single("WATER_RED", d.waterColour.r);
  out.Single("WATER_GREEN", d.waterColour.g);
  out.Single("WATER_BLUE", d.waterColour.b);
  out.Single("GRAVITY", d.gravity);
  out.Single("BOUNCE_FACTOR", d.bounceFactor);
  out.Single("SLIDE_FACTOR", d.slideFactor);

  out.Add("");
  for (const StartPointRecord& r : d.startPoints) {
    out.Add("START_POINT");
    out.Add(r.name);
    out.Add(r.position);
    out.Add(r.turn);
  }
  for (const CheckpointRecord& r : d.checkpoints) {
    out.Add("CHECKPOINT");
    out.Add(r.name);
    out.Add(r.size);
    out.Add(r.position);
    out.Add(r.turn);
    out.Add(r.cameraPoint);
    // A flag that is off still writes an empty line, so a checkpoint is 13 lines long either way.
    out.Add(r.aiCanGoNitro ? "AI_CAN_GO_NITRO" : "");
  }
  for (const ObjectRecord& r : d.objects) {
    out.Add("OBJECT");
    out.Add(r.name);
    out.Add(r.texture);
    out.Add(r.isMaster ? "IS_MASTER" : "");
    out.Add(r.highDetail ? "HIGH_DETAIL" : "");
    out.Add(r.opaque ? "OPAQUE" : "");
    // Animation::None falls through to the empty line, keeping each object at seven lines.
    out.Add(r.animation == Animation::Looped ? "LOOPED"
            : r.animation == Animation::Animated ? "ANIMATED"
                                                 : "");
  }
  for (const ProxyRecord& r : d.proxies) {
    out.Add("PROXY");
    out.Add(r.name);
    out.Add(r.master);
    out.Add(r.scale);
    out.Add(r.position);
    out.Add(r.turn);
    out.Add(r.highDetail ? "HIGH_DETAIL" : "");
  }
  for (const CollBoxRecord& r : d.collBoxes) {
    out.Add("COLL_BOX");
    out.Add(r.name);
    out.Add(r.size);
    out.Add(r.position);
    out.Add(r.turn);
  }
  for (const NitroRecord& r : d.nitros) {
    out.Add("NITRO");
    out.Add(r.name);
    out.Add(r.size);
    out.Add(r.position);
    out.Add(r.turn);
    out.Add(r.respawnTime);
  }
  // The size becomes signed before 1 is taken off, so an empty path writes -1 instead of wrapping
  // to a huge number. Three points write 2, then nine coordinate lines.
  for (const std::vector<glm::vec3>& path : d.aiPaths) {
    out.Add("AIPATH");
    // The count line holds the index of the last point, one less than the number of points.
    out.Add(std::to_string(static_cast<long long>(path.size()) - 1));
    for (const glm::vec3& p : path) out.Add(p);
  }
  for (const ViewRecord& r : d.views) {
    out.Add("VIEW_POSITION");
    out.Add(r.cameraName);
    out.Add(r.camera);
    out.Add(r.targetName);
    out.Add(r.target);
  }
  // Text gives a reference into out; returning by value copies the string before out is destroyed.
  return out.Text();
}

}  // namespace kvr::content
