// A throw-away game folder for tests: catalogues, configuration, tiny models, pictures and track
// files written the way the game reads them.
#pragma once

#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "platform/model_file.h"
#include "support/temp_dir.h"

namespace kvr::test {

// A box of the given size centred on the origin, one mesh.
Model BoxModel(const glm::vec3& size, const std::string& textureFile = "");
// A flat square ground from (origin, height, origin) to (origin + size, height, origin + size),
// two triangles, facing up.
Model FlatGroundModel(float size, float height = 0, float origin = 0);

class GameFolder : public TempDir {
 public:
  // Writes data/config.ini (the text given, CR LF kept), a one-car and one-driver catalogue,
  // the bottle models and picture, data/HUDhud.bmp and data/arrow.bmp, and the sound catalogue
  // data/Sounds.txt (two crash and two slide samples, one of each nitro sound) with its samples.
  explicit GameFolder(const std::string& config = "[General]\r\nSoundVolume=0\r\n");

  void WriteConfig(const std::string& text) const;
  void WriteModel(const std::string& relative, const Model& model) const;
  void WritePicture(const std::string& relative, int width, int height,
                    glm::u8vec4 colour = {200, 120, 40, 255}) const;
  // A short mono tone as a WAV file.
  void WriteSound(const std::string& relative, double hertz = 440) const;
  // tracks/<name>.trk from lines joined with CR LF.
  std::string WriteTrack(const std::string& name, std::initializer_list<std::string> lines) const;
};

// Lines joined with CR LF (a CR LF after the last too).
std::string CrLfLines(std::initializer_list<std::string> lines);

}  // namespace kvr::test
