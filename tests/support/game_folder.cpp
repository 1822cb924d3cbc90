/*
 * Builds a small set of game data on disk, generating models, pictures and tones in code so that
 * tests need no stored assets. The constructor lays down the common files through the same write
 * methods that tests call afterwards to add their own. Text catalogues and the files they name are
 * written separately, so a name changed in one place must be changed in the other. Lines end in CR
 * LF throughout.
 */
#include "support/game_folder.h"

#include <cmath>
#include <numbers>

#include "platform/image.h"
#include "platform/sound_file.h"

namespace kvr::test {

// Each face gets four corners of its own, since a shared corner could carry only one normal: 24
// vertices and 36 indices in all.
Model BoxModel(const glm::vec3& size, const std::string& textureFile) {
  const glm::vec3 h = size * 0.5f;
  ModelMesh mesh;
  mesh.name = "Box";
  mesh.materialName = "BoxMat";
  mesh.textureFile = textureFile;
  // Six faces, four corners each, counter-clockwise seen from outside.
  const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& normal : n) {
    // u must not be parallel to the normal, or the cross product would be zero; the top and bottom
    // faces therefore take the x axis instead of y.
    const glm::vec3 u = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(normal, u);
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      // For size (0.4, 1, 0.4), h is (0.2, 0.5, 0.2). On the +x face u is +y and v is +z, so
      // corner (-1, -1) lands at (0.2, -0.5, -0.2).
      mesh.positions.push_back((normal + c.x * u + c.y * v) * h);
      mesh.normals.push_back(normal);
      // Maps corner values from -1..1 to 0..1, so every face shows the whole texture.
      mesh.uvs.push_back((c + 1.0f) * 0.5f);
    }
    // u x v = normal, so (0, 1, 2) runs counter-clockwise seen from outside.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  Model model;
  model.meshes.push_back(std::move(mesh));
  return model;
}

Model FlatGroundModel(float size, float height, float origin) {
  ModelMesh mesh;
  mesh.name = "Ground";
  mesh.materialName = "GroundMat";
  const float a = origin, b = origin + size;
  // The order runs along z first and then x, which makes the cross product of the first triangle's
  // edges point up, matching the normals. Size 100 with origin -50 spans -50 to 50 on both axes.
  mesh.positions = {{a, height, a}, {a, height, b}, {b, height, b}, {b, height, a}};
  mesh.normals.assign(4, glm::vec3(0, 1, 0));
  mesh.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  Model model;
  model.meshes.push_back(std::move(mesh));
  return model;
}

std::string CrLfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

GameFolder::GameFolder(const std::string& config) {
  WriteConfig(config);
  Write("data/CarList.txt", "Tester\r\n");
  // The section name repeats the line in CarList.txt. The body and wheel files named here are not
  // written by this constructor.
  Write("data/cars.ini", CrLfLines({"[Tester]", "BODY_MODEL=body.3ds", "BODY_TEXTURE=body.jpg",
                                    "BODY_LENGTH=4", "BODY_WIDTH=2", "BODY_HEIGHT=1",
                                    "WHEEL_MODEL=wheel.3ds", "WHEEL_TEXTURE=wheel.jpg",
                                    "WHEEL_RADIUS=0,4", "TOP_SPEED=40", "ACCEL=12"}));
  Write("data/DriverList.txt", "Bandit\r\n");
  Write("data/Drivers.ini", "[Bandit]\r\nMODEL_HIGH=Driver.3ds\r\n");
  WriteModel("data/Tarvina.3ds", BoxModel({0.4f, 1.0f, 0.4f}));
  // Slightly wider than the box above, 0.42 against 0.4, so its sides stand 0.01 outside and do
  // not coincide with the other's.
  WriteModel("data/TarvinaB.3ds", BoxModel({0.42f, 0.3f, 0.42f}, "Tarvina.jpg"));
  WritePicture("data/Tarvina.jpg", 8, 8);
  WritePicture("data/HUDhud.bmp", 8, 8, {255, 255, 255, 255});
  WritePicture("data/arrow.bmp", 8, 8, {255, 255, 255, 255});
  // One particle effect, for engines built with effects on.
  Write("data/FXlist.txt", "Dust\r\n");
  Write("data/FX.ini", CrLfLines({"[Dust]", "FXName=Dust", "MatLibName=dust.bmp", "NumOfFrames=3",
                                  "FrameWidth=8", "PixelRatio=8", "TimePBirth=0.05",
                                  "TimePLife=1", "TimeFadeOut=0.5", "MoveVY=1"}));
  WritePicture("data/dust.bmp", 16, 16, {128, 128, 128, 255});
  // Each category line is followed by its sample names without an extension; the loop below adds
  // .wav and must cover the same names.
  Write("data/Sounds.txt", CrLfLines({"CATEGORY_CRASH", "Crash1", "Crash2", "CATEGORY_SLIDE", "Slide1",
                                      "Slide2", "CATEGORY_PICK_UP_NITRO", "PickUp",
                                      "CATEGORY_NO_PICK_UP_NITRO", "NoPickUp", "CATEGORY_FIRE_NITRO",
                                      "Fire"}));
  for (const char* sound : {"Crash1", "Crash2", "Slide1", "Slide2", "PickUp", "NoPickUp", "Fire"}) {
    WriteSound(std::string("data/") + sound + ".wav");
  }
}

void GameFolder::WriteConfig(const std::string& text) const { Write("data/config.ini", text); }

void GameFolder::WriteModel(const std::string& relative, const Model& model) const {
  std::filesystem::create_directories((Path() / relative).parent_path());
  SaveModel(File(relative), model);
}

void GameFolder::WritePicture(const std::string& relative, int width, int height,
                              glm::u8vec4 colour) const {
  std::filesystem::create_directories((Path() / relative).parent_path());
  const Image image(width, height, colour);
  const std::string path = File(relative);
  // Takes the last four characters, so the name must have at least four. The comparison is
  // case-sensitive, and whatever is not .bmp or .png is saved as JPEG.
  const std::string ext = relative.substr(relative.size() - 4);
  if (ext == ".bmp") {
    SaveImageBmp(path, image);
  } else if (ext == ".png") {
    SaveImagePng(path, image);
  } else {
    SaveImageJpeg(path, image);
  }
}

void GameFolder::WriteSound(const std::string& relative, double hertz) const {
  std::filesystem::create_directories((Path() / relative).parent_path());
  PcmSound sound;
  sound.sampleRate = 22050;
  sound.channels = 1;
  // A fifth of a second: 22050 / 5 = 4410 samples, which is 88 full waves at 440 Hz.
  for (int frame = 0; frame < sound.sampleRate / 5; ++frame) {
    const double phase = 2 * std::numbers::pi * hertz * frame / sound.sampleRate;
    // The peak of 16000 is about half the 16-bit range, so the cast cannot overflow.
    sound.samples.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(phase))));
  }
  WriteWav(File(relative), sound);
}

std::string GameFolder::WriteTrack(const std::string& name,
                                   std::initializer_list<std::string> lines) const {
  return Write("tracks/" + name + ".trk", CrLfLines(lines));
}

}  // namespace kvr::test
