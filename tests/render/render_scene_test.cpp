// Whole frames drawn offscreen and checked at known pixels: lighting, fog, textures, alpha test,
// additive sprites, the sky box, HUD sprites and text; and what the renderer does with broken input.
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gl_test.h"
#include "render/surface_program.h"
#include "scene/free_form.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
const glm::vec4 kFog(0.6f, 0.65f, 0.7f, 1.0f);
const glm::u8vec4 kYellow(255, 220, 0, 255);
const glm::u8vec4 kSkyTop(40, 90, 200, 255);
const glm::u8vec4 kSkyBottom(170, 200, 240, 255);

// A sphere of radius 1 around the origin, its triangles counter-clockwise seen from outside.
ModelMesh Sphere(int rings, int segments) {
  ModelMesh mesh;
  for (int i = 0; i <= rings; ++i) {
    const float theta = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float phi =
          2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
      const glm::vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      mesh.positions.push_back(p);
      mesh.normals.push_back(p);
    }
  }
  const auto v = [segments](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      mesh.indices.insert(mesh.indices.end(), {v(i, j), v(i + 1, j + 1), v(i + 1, j)});
      mesh.indices.insert(mesh.indices.end(), {v(i, j), v(i, j + 1), v(i + 1, j + 1)});
    }
  }
  return mesh;
}

// White with a black disc in the middle (a third of the picture across).
std::shared_ptr<const Image> WhiteWithBlackHole() {
  auto image = std::make_shared<Image>(64, 64, glm::u8vec4(255, 255, 255, 255));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (std::hypot(x - 31.5f, y - 31.5f) < 11.0f) image->SetPixel(x, y, glm::u8vec4(0, 0, 0, 255));
    }
  }
  return image;
}

// A 2 x 2 sheet of 32-pixel frames: frame 1 (top right) is an orange glow fading to black, the
// others are flat red or blue, so a wrong frame shows in the colour.
std::shared_ptr<const Image> GlowSheet() {
  auto image = std::make_shared<Image>(64, 64, glm::u8vec4(0, 0, 255, 255));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      image->SetPixel(x, y, glm::u8vec4(255, 0, 0, 255));
      const float fall = std::max(0.0f, 1.0f - std::hypot(x - 15.5f, y - 15.5f) / 14.0f);
      image->SetPixel(32 + x, y, test::Bytes(glm::vec4(1.0f, 0.8f, 0.5f, 1.0f) * std::min(1.0f, 1.6f * fall)));
    }
  }
  return image;
}

// A white arrow pointing up on black: a triangle over the top, a stem below.
std::shared_ptr<const Image> Arrow() {
  auto image = std::make_shared<Image>(64, 64, glm::u8vec4(0, 0, 0, 255));
  for (int y = 4; y <= 28; ++y) {
    const int half = y - 4;
    for (int x = 32 - half; x < 32 + half; ++x) image->SetPixel(x, y, glm::u8vec4(255, 255, 255, 255));
  }
  for (int y = 28; y < 60; ++y) {
    for (int x = 27; x < 37; ++x) image->SetPixel(x, y, glm::u8vec4(255, 255, 255, 255));
  }
  return image;
}

// The sky's front picture: deep blue at the top to pale blue at the bottom.
std::shared_ptr<const Image> SkyGradient() {
  auto image = std::make_shared<Image>(4, 128);
  for (int y = 0; y < 128; ++y) {
    const glm::vec4 colour = glm::mix(glm::vec4(kSkyTop), glm::vec4(kSkyBottom), (y + 0.5f) / 128.0f);
    for (int x = 0; x < 4; ++x) image->SetPixel(x, y, glm::u8vec4(glm::round(colour)));
  }
  return image;
}

class RenderScene : public test::GlTest {
 protected:
  void SetUp() override {
    test::GlTest::SetUp();
    if (IsSkipped()) return;
    camera_ = scene_.Cameras()->AddNewChild<TGLCamera>();
    camera_->SetPosition(0, 0, 10);
    camera_->SetDirection(glm::vec3(0, 0, -1));
    camera_->DepthOfView = 200.0f;
    viewer_.Camera = camera_;
    viewer_.Width = kWidth;
    viewer_.Height = kHeight;
    viewer_.BackgroundColor = kFog;
    viewer_.FogEnabled = true;
    viewer_.FogStart = 20.0f;
    viewer_.FogEnd = 90.0f;
    viewer_.FogColor = kFog;
  }

  // Pixel of a world point in the picture (x right, y down).
  glm::ivec2 ScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = camera_->ProjectionMatrix(kWidth, kHeight) * camera_->ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(static_cast<int>((ndc.x + 1.0f) * 0.5f * kWidth), static_cast<int>((1.0f - ndc.y) * 0.5f * kHeight));
  }

  static glm::u8vec4 At(const Image& image, glm::ivec2 p) { return image.Pixel(p.x, p.y); }

  TGLScene scene_;
  TGLViewer viewer_;
  TGLCamera* camera_ = nullptr;
};

TEST_F(RenderScene, DrawsEveryKindOfSurfaceWhereAndHowItShould) {
  TGLMaterialLibrary& library = scene_.MaterialLibrary();
  TGLSceneObject* root = scene_.Objects();

  auto* sun = root->AddNewChild<TGLLightSource>();
  sun->LightStyle = TLightStyle::Parallel;
  sun->SpotDirection = glm::normalize(glm::vec3(-1.0f, 1.2f, 0.6f));

  // Sky: only the front side has a picture, so the far left and right show the background.
  TGLMaterial* skyFront = library.Add("_FR");
  skyFront->SetTextureImage(SkyGradient());
  skyFront->SetTextureEnabled(true);
  skyFront->SetTextureWrap(false);
  skyFront->SetDiffuseColor(glm::vec4(1.0f));  // the picture modulates the diffuse colour
  library.Add("_BK");  // no picture: shows nothing
  auto* sky = root->AddNewChild<TGLSkyBox>();
  sky->MaterialLibrary = &library;
  sky->MatNameFront = "_FR";
  sky->MatNameBack = "_BK";

  auto* ground = root->AddNewChild<TGLPlane>();
  ground->SetPosition(0, -2, -100);
  ground->SetDirection(glm::vec3(0, 1, 0));
  ground->Width = 400;
  ground->Height = 400;
  ground->Material.SetDiffuseColor(glm::vec4(0.35f, 0.5f, 0.3f, 1.0f));

  auto* ball = root->AddNewChild<TGLFreeForm>();
  ball->AddMesh(Sphere(24, 32));
  ball->SetPosition(-4, 0.5f, 0);
  ball->SetScale(1.5f, 1.5f, 1.5f);
  ball->Material.SetDiffuseColor(glm::vec4(0.9f, 0.25f, 0.2f, 1.0f));

  // Far away in the fog, unlit so its colour is the picture's: the middle of a 3 x 3 board is yellow.
  auto* crate = root->AddNewChild<TGLCube>();
  crate->SetPosition(-30, 20, -55);
  crate->CubeWidth = crate->CubeHeight = crate->CubeDepth = 8.0f;
  crate->Material.SetTextureImage(test::Checkerboard(96, 3, kYellow, glm::u8vec4(30, 60, 200, 255)));
  crate->Material.SetTextureEnabled(true);
  crate->Material.SetDiffuseColor(glm::vec4(1.0f));
  crate->Material.SetLit(false);

  auto* backing = root->AddNewChild<TGLPlane>();
  backing->SetPosition(3, 0.5f, -2);
  backing->Width = backing->Height = 5.0f;
  backing->Material.SetDiffuseColor(glm::vec4(0.1f, 0.8f, 0.2f, 1.0f));
  backing->Material.SetLit(false);
  auto* screen = root->AddNewChild<TGLPlane>();
  screen->SetPosition(3, 0.5f, 0);
  screen->Width = screen->Height = 3.0f;
  screen->Material.SetTextureImage(WhiteWithBlackHole());
  screen->Material.SetTextureEnabled(true);
  screen->Material.SetImageAlpha(TGLTextureImageAlpha::SuperBlackTransparent);
  screen->Material.SetBlending(TBlendingMode::AlphaTest50);
  screen->Material.SetDiffuseColor(glm::vec4(1.0f));
  screen->Material.SetLit(false);

  TGLMaterial* glow = library.Add("glow");
  glow->SetTextureImage(GlowSheet());
  glow->SetTextureEnabled(true);
  glow->SetBlending(TBlendingMode::Additive);
  glow->SetImageAlpha(TGLTextureImageAlpha::Luminance);
  glow->SetTextureMode(TGLTextureMode::Replace);
  glow->SetTextureWrap(false);
  glow->SetLit(false);
  auto* effects = root->AddNewChild<TGLDummyCube>();
  effects->ObjectsSorting = TGLObjectsSorting::FarthestFirst;
  auto* flame = effects->AddNewChild<TGLAnimatedSprite>();
  flame->MaterialLibrary = &library;
  flame->LibMaterialName = "glow";
  flame->SetPosition(0, -1, 2);
  flame->Width = flame->Height = 2.0f;
  flame->FrameWidth = flame->FrameHeight = 32;
  flame->EndFrame = 3;
  flame->CurrentFrame = 1;

  const auto hudPicture = [&](const char* name) {
    TGLMaterial* material = library.Add(name);
    material->SetTextureImage(Arrow());
    material->SetTextureEnabled(true);
    material->SetBlending(TBlendingMode::Transparency);
    material->SetImageAlpha(TGLTextureImageAlpha::Luminance);
    material->SetTextureWrap(false);
    material->SetLit(false);
    return material;
  };
  hudPicture("pointer")->SetTextureMode(TGLTextureMode::Replace);
  auto* pointer = root->AddNewChild<TGLHUDSprite>();
  pointer->MaterialLibrary = &library;
  pointer->LibMaterialName = "pointer";
  pointer->SetPosition(680, 480, 0);
  pointer->Width = pointer->Height = 64.0f;
  pointer->SetScale(2, 2, 1);
  pointer->Rotation = 90.0f;
  pointer->TintColor = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
  TGLMaterial* arrowMaterial = hudPicture("arrow");
  arrowMaterial->SetTextureMode(TGLTextureMode::Blend);
  arrowMaterial->SetDiffuseColor(glm::vec4(1.0f));
  arrowMaterial->SetEnvColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  auto* arrow = root->AddNewChild<TGLHUDSprite>();
  arrow->MaterialLibrary = &library;
  arrow->LibMaterialName = "arrow";
  arrow->SetPosition(540, 480, 0);
  arrow->Width = arrow->Height = 128.0f;

  auto* caption = root->AddNewChild<TGLHUDText>();
  caption->Text = "Nejrychlejší kolo: 0:01:23";
  caption->FontSize = 28;
  caption->ModulateColor = glm::vec4(1.0f, 1.0f, 0.0f, 1.0f);
  caption->SetPosition(20, 20, 0);

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  const auto path = (test::TestOutputDir() / "render_scene.png").string();
  SaveImagePng(path, picture);
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);

  // The corners look past the sky's only side into the background.
  EXPECT_TRUE(test::ColourNear(picture.Pixel(3, 3), test::Bytes(kFog), 2)) << path;
  EXPECT_TRUE(test::ColourNear(picture.Pixel(kWidth - 4, 3), test::Bytes(kFog), 2));
  // The sky stands upright and is not fogged: 200 pixels above the centre lies 76.5 % up its side.
  const float skyUp = 200.0f / 300.0f * camera_->HalfViewTangent(kWidth) * 0.75f;
  const glm::vec4 skyExpected = glm::mix(glm::vec4(kSkyTop), glm::vec4(kSkyBottom), 1.0f - (skyUp + 1.0f) * 0.5f);
  EXPECT_TRUE(test::ColourNear(picture.Pixel(400, 100), glm::u8vec4(glm::round(skyExpected)), 6));

  // The ball is bright on the side facing the sun and dark on the other.
  const glm::u8vec4 sunny = At(picture, ScreenPoint(ball->Position() + glm::vec3(-1.0f, 0.6f, 0.6f)));
  const glm::u8vec4 shaded = At(picture, ScreenPoint(ball->Position() + glm::vec3(1.0f, -0.6f, 0.6f)));
  EXPECT_GT(test::Brightness(sunny), test::Brightness(shaded) + 250);
  EXPECT_GT(sunny.r, sunny.g + 80);

  // The far crate is its picture's yellow, part way into the fog.
  const glm::vec3 crateFront(-30.0f, 20.0f, -51.0f);
  // Fog goes by depth in front of the eye, as the fixed-function pipeline's did.
  const float clear = (viewer_.FogEnd - (camera_->Position().z - crateFront.z)) / (viewer_.FogEnd - viewer_.FogStart);
  const glm::vec4 fogged = glm::mix(kFog * 255.0f, glm::vec4(kYellow), clear);
  EXPECT_GT(clear, 0.2f);
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(crateFront)), glm::u8vec4(glm::round(fogged)), 8));

  // The screen's black hole shows the green plane behind it; its white stays white.
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(3, 0.5f, 0))), glm::u8vec4(26, 204, 51, 255), 3));
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(4.2f, 0.5f, 0))), glm::u8vec4(255, 255, 255, 255), 3));

  // The HUD: the tinted pointer turned a quarter left points its tip left; the blend-mode arrow
  // takes the environment colour; the text is drawn in yellow along the top left.
  EXPECT_TRUE(test::ColourNear(picture.Pixel(680 - 44, 480), glm::u8vec4(255, 128, 0, 255), 4));
  EXPECT_FALSE(test::ColourNear(picture.Pixel(680, 480 - 44), glm::u8vec4(255, 128, 0, 255), 60));
  EXPECT_TRUE(test::ColourNear(picture.Pixel(540, 480 - 44), glm::u8vec4(0, 255, 0, 255), 4));
  int yellowPixels = 0;
  int yellowRight = 0;
  for (int y = 15; y < 65; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::u8vec4 p = picture.Pixel(x, y);
      if (p.r > 220 && p.g > 220 && p.b < 60) ++(x < 450 ? yellowPixels : yellowRight);
    }
  }
  EXPECT_GT(yellowPixels, 800);
  EXPECT_EQ(yellowRight, 0);

  // The additive flame brightens what lies behind it by its glow, and its black adds nothing.
  flame->Visible = false;
  const Image without = renderer_->RenderToImage(scene_, viewer_);
  const glm::ivec2 centre = ScreenPoint(flame->Position());
  const glm::ivec3 added = glm::ivec3(glm::ivec4(At(picture, centre)) - glm::ivec4(At(without, centre)));
  EXPECT_GT(added.r, 60);
  EXPECT_GT(added.r, added.b + 30);
  const glm::ivec2 corner = ScreenPoint(flame->Position() + glm::vec3(0.9f, 0.9f, 0.0f));
  EXPECT_TRUE(test::ColourNear(At(picture, corner), At(without, corner), 1));
}

TEST_F(RenderScene, WaterMovesWithTimeAloneAndReflectionsShowTheCubeMapSides) {
  camera_->SetPosition(0, 3, 10);
  viewer_.FogEnabled = false;
  viewer_.BackgroundColor = glm::vec4(0.6f, 0.75f, 0.9f, 1.0f);
  auto* sun = scene_.Objects()->AddNewChild<TGLLightSource>();
  sun->LightStyle = TLightStyle::Parallel;
  sun->SpotDirection = glm::normalize(glm::vec3(2, 10, 2));

  // A lake as the game lays one out: a unit plane scaled to 2048, with a tiled water picture.
  auto* lake = scene_.Objects()->AddNewChild<TGLWaterPlane>();
  lake->SetScale(2048, 2048, 2048);
  lake->Resolution = 128;
  lake->RainForce = 100;
  lake->RainTimeInterval = 400;
  lake->SimulationFrequency = 25;
  auto ripples = std::make_shared<Image>(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float wave = 0.5f + 0.25f * std::sin(x * 0.39f + 2.0f * std::sin(y * 0.2f)) + 0.25f * std::sin(y * 0.5f);
      ripples->SetPixel(x, y, test::Bytes(glm::vec4(0.55f + 0.3f * wave, 0.7f + 0.25f * wave, 0.95f, 1.0f)));
    }
  }
  lake->Material.SetTextureImage(ripples);
  lake->Material.SetTextureEnabled(true);
  lake->Material.SetTextureScale(glm::vec2(10.0f));
  lake->Material.SetDiffuseColor(glm::vec4(0.3f, 0.5f, 0.7f, 0.0f));

  // A mirror ball: white, unlit, so it shows the cube map's colours as they are.
  const glm::u8vec4 sides[kCubeMapFaceCount] = {{128, 128, 128, 255}, {128, 128, 128, 255}, {255, 0, 0, 255},
                                                {0, 0, 255, 255},     {255, 255, 0, 255},   {128, 128, 128, 255}};
  auto* ball = scene_.Objects()->AddNewChild<TGLFreeForm>();
  ball->AddMesh(Sphere(32, 48));
  ball->SetPosition(0, 3, 0);
  ball->SetScale(2, 2, 2);
  ball->Material.SetDiffuseColor(glm::vec4(1.0f));
  ball->Material.SetLit(false);
  for (int side = 0; side < kCubeMapFaceCount; ++side) {
    ball->Material.SetCubeMapFace(static_cast<TGLCubeMapFace>(side), "", test::Solid(16, sides[side]));
  }

  lake->Time = 3.0;
  const Image first = renderer_->RenderToImage(scene_, viewer_);
  SaveImagePng((test::TestOutputDir() / "render_water.png").string(), first);
  const Image again = renderer_->RenderToImage(scene_, viewer_);
  lake->Time = 3.5;
  const Image later = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(first.rgba, again.rgba);
  int moved = 0;
  for (int y = kHeight / 2 + 20; y < kHeight; y += 4) {
    for (int x = 0; x < kWidth; x += 4) moved += first.Pixel(x, y) != later.Pixel(x, y) ? 1 : 0;
  }
  EXPECT_GT(moved, 500);

  // The ball reflects the sky (+Y) in its upper half, the ground (-Y) below, and what lies
  // behind the viewer (+Z) in its middle.
  const float s = 2.0f * 0.7071f;
  EXPECT_TRUE(test::ColourNear(At(first, ScreenPoint(ball->Position() + glm::vec3(0, s, s))), sides[2], 2));
  EXPECT_TRUE(test::ColourNear(At(first, ScreenPoint(ball->Position() + glm::vec3(0, -s, s))), sides[3], 2));
  EXPECT_TRUE(test::ColourNear(At(first, ScreenPoint(ball->Position() + glm::vec3(0, 0, 2))), sides[4], 2));
}

TEST_F(RenderScene, ADetailPictureShadesTheGroundNearTheEyeOnly) {
  // A textured ground with a detail picture of even dark grey, which halves the colour where it
  // is all there; fog off, so only the detail changes the far ground's colour.
  viewer_.FogEnabled = false;
  TGLMaterial* detail = scene_.MaterialLibrary().Add("detail");
  detail->SetTextureImage(std::make_shared<Image>(8, 8, glm::u8vec4(64, 64, 64, 255)));
  detail->SetTextureEnabled(true);
  const glm::vec4 colour(0.8f, 0.6f, 0.4f, 1.0f);
  auto ground = [&](float x, const TGLMaterial* withDetail) {
    auto* plane = scene_.Objects()->AddNewChild<TGLPlane>();
    plane->SetPosition(x, -2, -100);
    plane->SetDirection(glm::vec3(0, 1, 0));
    plane->Width = 6;
    plane->Height = 400;
    plane->Material.SetTextureImage(std::make_shared<Image>(4, 4, glm::u8vec4(255, 255, 255, 255)));
    plane->Material.SetTextureEnabled(true);
    plane->Material.SetDiffuseColor(colour);
    plane->Material.SetLit(false);
    plane->Material.SetDetail(withDetail, 3.0f);
  };
  ground(-3.2f, detail);
  ground(3.2f, nullptr);

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  const glm::u8vec4 plain = test::Bytes(colour), halved = test::Bytes(colour * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // Near the eye, within the detail's reach; far beyond it, where it is gone.
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(-3.2f, -2, 5))), halved, 3));
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(-3.2f, -2, 10.0f - kDetailFar - 30.0f))), plain, 3));
  // The same ground without a detail picture keeps its colour near the eye too.
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(3.2f, -2, 5))), plain, 3));
}

TEST_F(RenderScene, FogAlongOneLongTriangleIsClearNearFullFarAndLinearBetween) {
  // One plane of two triangles reaching from in front of the fog to far beyond it: the fog's
  // clearness must follow the depth across each triangle, and stop at clear and at full fog.
  auto* road = scene_.Objects()->AddNewChild<TGLPlane>();
  road->SetPosition(0, -2, -100);
  road->SetDirection(glm::vec3(0, 1, 0));
  road->Width = 8;
  road->Height = 220;  // depths 0 to 220 in front of the eye; the fog runs from 20 to 90
  road->Material.SetDiffuseColor(glm::vec4(1.0f));
  road->Material.SetLit(false);

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  const glm::vec4 white(255.0f);
  for (const float depth : {8.0f, 30.0f, 55.0f, 80.0f, 150.0f}) {
    const float clear = std::clamp((viewer_.FogEnd - depth) / (viewer_.FogEnd - viewer_.FogStart), 0.0f, 1.0f);
    const glm::u8vec4 expected(glm::round(glm::mix(kFog * 255.0f, white, clear)));
    EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(0, -2, 10.0f - depth))), expected, 3)) << depth;
  }
}

TEST_F(RenderScene, TheGroundDrawnAfterTheRoadLiesUnderItAndItsHiddenFragmentsAreNotShaded) {
  // A wide detailed ground and a red road a little above it, fog off so each keeps one colour.
  viewer_.FogEnabled = false;
  TGLMaterial* detail = scene_.MaterialLibrary().Add("detail");
  detail->SetTextureImage(std::make_shared<Image>(8, 8, glm::u8vec4(255, 255, 255, 255)));
  detail->SetTextureEnabled(true);
  const auto strip = [&](float width, float height) {
    auto* plane = scene_.Objects()->AddNewChild<TGLPlane>();
    plane->SetPosition(0, height, -100);
    plane->SetDirection(glm::vec3(0, 1, 0));
    plane->Width = width;
    plane->Height = 400;
    plane->Material.SetLit(false);
    return plane;
  };
  TGLPlane* road = strip(4, -1.9f);
  road->Material.SetDiffuseColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  TGLPlane* ground = strip(60, -2.0f);
  ground->Material.SetTextureImage(std::make_shared<Image>(4, 4, glm::u8vec4(0, 128, 0, 255)));
  ground->Material.SetTextureEnabled(true);
  ground->Material.SetDetail(detail, 3.0f);

  renderer_->CountFragments(true);
  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_TRUE(test::ColourNear(At(picture, ScreenPoint(glm::vec3(0, -1.9f, -5))), glm::u8vec4(255, 0, 0, 255), 1));
  int64_t roadPixels = 0, groundPixels = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::u8vec4 colour = picture.Pixel(x, y);
      roadPixels += colour.r > 200 && colour.g < 50 ? 1 : 0;
      groundPixels += colour.g > 100 && colour.r < 50 ? 1 : 0;
    }
  }
  ASSERT_GT(roadPixels, 1000);
  const RenderFrameStats& stats = renderer_->LastFrameStats();
  EXPECT_EQ(stats.fragments[static_cast<size_t>(FragmentKind::Plain)], roadPixels);
  // Only what shows of the ground was shaded: none of it under the road.
  EXPECT_EQ(stats.fragments[static_cast<size_t>(FragmentKind::Detail)], groundPixels);
}

TEST_F(RenderScene, ALargeGroundPartlyOutOfViewDrawsOnlyItsCellsInViewAndLeavesNoHole) {
  // A flat ground of 128 x 128 squares, 400 units across, seen from its near edge looking along
  // it: most of its cells lie outside the view.
  viewer_.FogEnabled = false;
  ModelMesh grid;
  constexpr int kSquares = 128;
  constexpr float kSide = 400.0f;
  for (int z = 0; z <= kSquares; ++z) {
    for (int x = 0; x <= kSquares; ++x) {
      grid.positions.emplace_back(kSide * (static_cast<float>(x) / kSquares - 0.5f), 0.0f,
                                  -kSide * static_cast<float>(z) / kSquares);
      grid.normals.emplace_back(0.0f, 1.0f, 0.0f);
    }
  }
  const auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kSquares + 1) + x); };
  for (int z = 0; z < kSquares; ++z) {
    for (int x = 0; x < kSquares; ++x) {
      // Counter-clockwise seen from above.
      grid.indices.insert(grid.indices.end(), {at(x, z), at(x + 1, z), at(x, z + 1)});
      grid.indices.insert(grid.indices.end(), {at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)});
    }
  }
  auto* ground = scene_.Objects()->AddNewChild<TGLFreeForm>();
  ground->AddMesh(grid);
  ground->SetPosition(0, -2, 8);
  ground->Material.SetDiffuseColor(glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
  ground->Material.SetLit(false);
  camera_->DepthOfView = 500.0f;

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_LT(renderer_->LastFrameStats().triangles, 2 * kSquares * kSquares);
  // Where the ground is wider than the view, every pixel is ground: no cell in view was left out.
  const glm::ivec2 within = ScreenPoint(glm::vec3(0, -2, 8 - kSide / 8));
  for (int y = within.y; y < kHeight; y += 3) {
    for (int x = 0; x < kWidth; x += 3) {
      ASSERT_TRUE(test::ColourNear(picture.Pixel(x, y), glm::u8vec4(0, 128, 0, 255), 1)) << x << ", " << y;
    }
  }
}

TEST_F(RenderScene, AFrameBehindTheCurtainMakesEverySurfaceReadySoNoLaterFrameBuildsAShader) {
  // One plain cube in view; an additive one hidden and an alpha-tested one behind the eye, each
  // with a shader of its own. The curtain covers the view.
  TGLSceneObject* root = scene_.Objects();
  auto* plain = root->AddNewChild<TGLCube>();
  plain->SetPosition(-2, 0, 0);
  plain->Material.SetLit(false);
  auto* glow = root->AddNewChild<TGLCube>();
  glow->Material.SetTextureImage(GlowSheet());
  glow->Material.SetTextureEnabled(true);
  glow->Material.SetBlending(TBlendingMode::Additive);
  auto* leaf = root->AddNewChild<TGLCube>();
  leaf->Material.SetTextureImage(WhiteWithBlackHole());
  leaf->Material.SetTextureEnabled(true);
  leaf->Material.SetBlending(TBlendingMode::AlphaTest50);
  auto* curtain = root->AddNewChild<TGLHUDSprite>();
  curtain->SetPosition(kWidth / 2, kHeight / 2, 0);
  curtain->Width = kWidth;
  curtain->Height = kHeight;
  curtain->Material.SetDiffuseColor(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  curtain->Material.SetLit(false);
  const auto loading = [&] {
    glow->Visible = false;
    leaf->SetPosition(2, 0, 30);
    curtain->Visible = true;
  };
  const auto racing = [&] {
    glow->Visible = true;
    leaf->SetPosition(2, 0, 0);
    curtain->Visible = false;
  };

  // Unprepared, the frame that first shows them waits for their shaders.
  {
    TRenderer unprepared(clock_);
    loading();
    unprepared.RenderToImage(scene_, viewer_);
    racing();
    unprepared.RenderToImage(scene_, viewer_);
    EXPECT_GT(unprepared.LastFrameStats().programsBuilt, 0);
  }
  loading();
  renderer_->PrepareEverythingNextFrame();
  const Image behindCurtain = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_TRUE(test::ColourNear(At(behindCurtain, ScreenPoint(glm::vec3(2, 0, 0))), glm::u8vec4(0, 0, 255, 255), 1));
  racing();
  renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(renderer_->LastFrameStats().programsBuilt, 0);
  EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 3);
}

TEST_F(RenderScene, BrokenPicturesAndMeshesAreLeftOutWithoutStoppingTheFrame) {
  auto* missing = scene_.Objects()->AddNewChild<TGLCube>();
  missing->SetPosition(-2, 0, 0);
  missing->Material.SetTextureFile("no/such/picture.png");
  missing->Material.SetTextureEnabled(true);
  missing->Material.SetDiffuseColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  missing->Material.SetLit(false);
  auto* broken = scene_.Objects()->AddNewChild<TGLFreeForm>();
  ModelMesh mesh;
  mesh.positions = {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)};
  mesh.indices = {0, 1, 7};
  broken->AddMesh(mesh);
  auto* text = scene_.Objects()->AddNewChild<TGLHUDText>();
  text->FontName = "No Such Font Family";
  text->Text = "Bad \xC3";
  auto* lost = scene_.Objects()->AddNewChild<TGLProxyObject>();
  {
    TGLCube gone;
    lost->MasterObject = &gone;
  }

  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_TRUE(test::ColourNear(picture.Pixel(ScreenPoint(glm::vec3(-2, 0, 0)).x, ScreenPoint(glm::vec3(-2, 0, 0)).y),
                               glm::u8vec4(255, 0, 0, 255), 1));
  EXPECT_EQ(renderer_->ResourceCounts().textures, 0);
}

TEST_F(RenderScene, WithoutACameraOnlyTheBackgroundIsDrawnAndFramesAreCounted) {
  scene_.Objects()->AddNewChild<TGLCube>();
  viewer_.Camera = nullptr;
  viewer_.BackgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    const Image picture = renderer_->RenderToImage(scene_, viewer_);
    EXPECT_TRUE(test::ColourNear(picture.Pixel(400, 300), glm::u8vec4(51, 102, 153, 255), 1));
    clock_.Advance(0.5);
  }
  EXPECT_EQ(viewer_.FramesSinceReset(), 2);  // the first frame only starts the clock
  EXPECT_DOUBLE_EQ(viewer_.FramesPerSecond(), 2.0);
  EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 0);
}

}  // namespace
}  // namespace kvr
