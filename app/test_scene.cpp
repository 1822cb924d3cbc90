// The test scene: built from plain scene objects and pictures made here.
#include "test_scene.h"

#include <cmath>
#include <memory>

#include "scene/objects.h"

namespace kvr {
namespace {

constexpr double kDegreesPerSecond = 12.0;  // camera's turn round the boxes
constexpr float kOrbitRadius = 22.0f;
constexpr float kCameraHeight = 7.0f;
const glm::vec4 kSky(0.55f, 0.7f, 0.9f, 1.0f);

// Two greens in squares of 16 pixels.
std::shared_ptr<const Image> GrassBoard() {
  auto image = std::make_shared<Image>(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Integer division turns a pixel into its square's column and row, and an even sum is light.
      // Pixel (20, 5) lies in square (1, 0), sum 1, so it is dark; (20, 20) lies in (1, 1), sum 2,
      // so it is light.
      const bool light = ((x / 16) + (y / 16)) % 2 == 0;
      image->SetPixel(x, y, light ? glm::u8vec4(110, 170, 80, 255) : glm::u8vec4(80, 140, 60, 255));
    }
  }
  return image;
}

}  // namespace

TestScene::TestScene(int width, int height) {
  TGLSceneObject* root = scene_.Objects();
  auto* sun = root->AddNewChild<TGLLightSource>();
  sun->LightStyle = TLightStyle::Parallel;
  sun->SpotDirection = glm::normalize(glm::vec3(2.0f, 10.0f, 2.0f));
  sun->Ambient = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);

  auto* ground = root->AddNewChild<TGLPlane>();
  ground->SetDirection(glm::vec3(0.0f, 1.0f, 0.0f));  // a floor: the plane's front faces up
  ground->Width = ground->Height = 200.0f;
  // One tile covers 200 / 25 = 8 units and the picture has 8 squares a side, so each square is 1
  // unit wide.
  ground->XTiles = ground->YTiles = 25;
  ground->Material.SetTextureImage(GrassBoard());
  ground->Material.SetTextureEnabled(true);
  ground->Material.SetDiffuseColor(glm::vec4(1.0f));

  struct Box {
    glm::vec3 position;
    glm::vec3 size;
    glm::vec4 colour;
    float turn;  // degrees
  };
  // Each height above the ground is half the box's own height, so the boxes stand on y = 0: 2.5
  // for the one 5 units tall.
  const Box boxes[] = {
      {{0.0f, 1.5f, 0.0f}, {3.0f, 3.0f, 3.0f}, {0.85f, 0.2f, 0.15f, 1.0f}, 20.0f},
      {{-6.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 4.0f}, {0.2f, 0.45f, 0.85f, 1.0f}, -10.0f},
      {{5.0f, 2.5f, -4.0f}, {2.0f, 5.0f, 2.0f}, {0.95f, 0.8f, 0.2f, 1.0f}, 45.0f},
      {{4.0f, 0.75f, 5.0f}, {4.0f, 1.5f, 1.5f}, {0.9f, 0.9f, 0.9f, 1.0f}, 70.0f},
  };
  for (const Box& box : boxes) {
    auto* cube = root->AddNewChild<TGLCube>();
    cube->SetPosition(box.position);
    cube->CubeWidth = box.size.x;
    cube->CubeHeight = box.size.y;
    cube->CubeDepth = box.size.z;
    cube->Turn(box.turn);
    cube->Material.SetDiffuseColor(box.colour);
  }

  title_ = root->AddNewChild<TGLHUDText>();
  title_->Text = "KVR";
  title_->FontSize = 48;
  title_->Alignment = TGLTextAlignment::Center;
  title_->ModulateColor = glm::vec4(1.0f, 0.85f, 0.1f, 1.0f);

  camera_ = scene_.Cameras()->AddNewChild<TGLCamera>();
  camera_->DepthOfView = 300.0f;
  viewer_.Camera = camera_;
  viewer_.BackgroundColor = kSky;
  viewer_.FogEnabled = true;
  viewer_.FogStart = 40.0f;
  // The ground's far edge straight ahead is at least 22 + 100 = 122 units from the camera, so it
  // has faded into the sky colour before it could show.
  viewer_.FogEnd = 100.0f;
  viewer_.FogColor = kSky;
  // Resize and Advance write through camera_ and title_, so both must exist by now. Advancing by
  // zero seconds only places the camera.
  Resize(width, height);
  Advance(0.0);
}

void TestScene::Advance(double seconds) {
  // The remainder keeps the angle below a full turn however long the scene runs: from 355, one
  // more second gives 367, which becomes 7.
  angle_ = std::fmod(angle_ + seconds * kDegreesPerSecond, 360.0);
  const auto radians = static_cast<float>(angle_ * 3.14159265358979 / 180.0);
  // Angle 0 puts the camera at (0, 7, 22) and 90 degrees at (22, 7, 0), so its level distance from
  // the centre stays 22.
  camera_->SetPosition(kOrbitRadius * std::sin(radians), kCameraHeight, kOrbitRadius * std::cos(radians));
  camera_->PointTo(glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

void TestScene::Resize(int width, int height) {
  viewer_.Width = width;
  viewer_.Height = height;
  // As the engine sets it: 50 at 800 pixels wide, in step with the width.
  camera_->FocalLength = static_cast<float>(width) / 800.0f * 50.0f;
  title_->SetPosition(0.5f * static_cast<float>(width), 0.06f * static_cast<float>(height), 0.0f);
}

}  // namespace kvr
