// GPU resources over the renderer's life: made on first draw, released when their objects and
// pictures are freed, so levels loaded and freed again and again leave the counts where they were.
#include "render/renderer.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>

#include "gl_test.h"
#include "platform/image.h"
#include "scene/material.h"
#include "support/temp_dir.h"
#include "scene/free_form.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"

namespace kvr {
namespace {

ModelMesh Triangle(const char* materialName) {
  ModelMesh mesh;
  mesh.materialName = materialName;
  mesh.positions = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)};
  mesh.normals = {glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)};
  mesh.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0.5f, 1)};
  mesh.indices = {0, 1, 2};
  return mesh;
}

// What a level brings: its own material library with pictures made in memory, meshes, proxies,
// water, a sky box, a reflective material, sprites and HUD objects.
struct Level {
  TGLMaterialLibrary library;
  TGLDummyCube* root = nullptr;

  explicit Level(TGLScene& scene) {
    root = scene.Objects()->AddNewChild<TGLDummyCube>();
    TGLMaterial* bark = library.Add("bark");
    bark->SetTextureImage(test::Checkerboard(32, 4, glm::u8vec4(90, 60, 30, 255), glm::u8vec4(60, 40, 20, 255)));
    bark->SetTextureEnabled(true);
    TGLMaterial* chrome = library.Add("chrome");
    for (int side = 0; side < kCubeMapFaceCount; ++side) {
      chrome->SetCubeMapFace(static_cast<TGLCubeMapFace>(side), "", test::Solid(16, glm::u8vec4(200, 200, 255, 255)));
    }
    TGLMaterial* top = library.Add("_UP");
    top->SetTextureImage(test::Solid(8, glm::u8vec4(100, 150, 250, 255)));
    top->SetTextureEnabled(true);

    auto* masters = root->AddNewChild<TGLDummyCube>();
    masters->Visible = false;
    auto* tree = masters->AddNewChild<TGLFreeForm>();
    tree->MaterialLibrary = &library;
    tree->AddMesh(Triangle("bark"));
    tree->AddMesh(Triangle("chrome"));
    for (int i = 0; i < 20; ++i) {
      auto* proxy = root->AddNewChild<TGLProxyObject>();
      proxy->MasterObject = tree;
      proxy->SetPosition(static_cast<float>(i % 5) - 2.0f, 0, -5.0f - static_cast<float>(i / 5));
    }
    auto* water = root->AddNewChild<TGLWaterPlane>();
    water->SetPosition(0, -1, -5);
    water->Width = water->Height = 10.0f;
    water->Resolution = 16;
    auto* sky = root->InsertChild(0, std::make_unique<TGLSkyBox>());
    sky->MaterialLibrary = &library;
    sky->MatNameTop = "_UP";
    auto* spark = root->AddNewChild<TGLAnimatedSprite>();
    spark->MaterialLibrary = &library;
    spark->LibMaterialName = "bark";
    spark->SetPosition(0, 1, -4);
    auto* badge = root->AddNewChild<TGLHUDSprite>();
    badge->MaterialLibrary = &library;
    badge->LibMaterialName = "bark";
    badge->SetPosition(50, 50, 0);
    auto* label = root->AddNewChild<TGLHUDText>();
    label->Text = "Kolo 1/3";
    label->SetPosition(20, 80, 0);
  }

  void Free(TGLScene& scene) { scene.Objects()->DeleteChild(root); }
};

class RenderResources : public test::GlTest {
 protected:
  void SetUp() override {
    test::GlTest::SetUp();
    if (IsSkipped()) return;
    camera_ = scene_.Cameras()->AddNewChild<TGLCamera>();
    camera_->SetPosition(0, 1, 2);
    camera_->SetDirection(glm::vec3(0, -0.2f, -1));
    viewer_.Camera = camera_;
    viewer_.Width = 320;
    viewer_.Height = 240;
  }

  TGLScene scene_;
  TGLViewer viewer_;
  TGLCamera* camera_ = nullptr;
};

TEST_F(RenderResources, LevelsLoadedAndFreedRepeatedlyLeaveTheCountsWhereTheyWere) {
  renderer_->RenderToImage(scene_, viewer_);
  const RenderResourceCounts empty = renderer_->ResourceCounts();
  RenderResourceCounts loaded;
  RenderResourceCounts afterFirst;
  for (int round = 0; round < 5; ++round) {
    auto level = std::make_unique<Level>(scene_);
    renderer_->RenderToImage(scene_, viewer_);
    renderer_->RenderToImage(scene_, viewer_);
    const RenderResourceCounts now = renderer_->ResourceCounts();
    if (round == 0) {
      loaded = now;
      EXPECT_EQ(loaded.meshObjects, 2);  // the tree (drawn through its proxies) and the water
      EXPECT_EQ(loaded.textures, 3);     // bark, the chrome cube map, the sky's top
      EXPECT_EQ(loaded.fontAtlases, 1);
      EXPECT_GT(loaded.GlObjects(), empty.GlObjects());
    } else {
      EXPECT_EQ(now, loaded) << "round " << round;
    }
    level->Free(scene_);
    level.reset();  // the library, and with it the pictures
    renderer_->RenderToImage(scene_, viewer_);
    const RenderResourceCounts freed = renderer_->ResourceCounts();
    if (round == 0) afterFirst = freed;
    EXPECT_EQ(freed, afterFirst) << "round " << round;
  }
  // Only the font atlas stays, kept for the next level's texts.
  EXPECT_EQ(afterFirst.meshObjects, 0);
  EXPECT_EQ(afterFirst.textures, 0);
  EXPECT_EQ(afterFirst.GlObjects(), empty.GlObjects() + 1);
}

// A picture decoded from a file is held once: the GPU's copy stays and the decoded one goes once
// uploaded; a picture made in memory has nothing to come back from and stays. A picture on the HUD
// (without mipmaps) and then in the world is still one texture.
TEST_F(RenderResources, APictureFromAFileIsHeldOnceTheGpuHasIt) {
  test::TempDir folder;
  const std::string path = folder.File("red.png");
  SaveImagePng(path, *test::Solid(16, glm::u8vec4(220, 30, 30, 255)));
  TGLMaterialLibrary library;
  TGLMaterial* fromFile = library.Add("fromFile");
  fromFile->SetTextureFile(path);
  fromFile->SetTextureImage(std::make_shared<Image>(LoadImage(path)));
  fromFile->SetTextureEnabled(true);
  fromFile->SetTextureMode(TGLTextureMode::Replace);
  TGLMaterial* inMemory = library.Add("inMemory");
  inMemory->SetTextureImage(test::Solid(16, glm::u8vec4(30, 30, 220, 255)));
  inMemory->SetTextureEnabled(true);

  auto* badge = scene_.Objects()->AddNewChild<TGLHUDSprite>();
  badge->MaterialLibrary = &library;
  badge->LibMaterialName = "fromFile";
  badge->SetPosition(20, 20, 0);
  auto* shape = scene_.Objects()->AddNewChild<TGLFreeForm>();
  shape->MaterialLibrary = &library;
  shape->SetPosition(0, 1, -3);
  shape->AddMesh(Triangle("inMemory"));
  renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(fromFile->TextureImage(), nullptr) << "uploaded: the decoded copy goes";
  EXPECT_NE(inMemory->TextureImage(), nullptr) << "made in memory: it stays";
  EXPECT_EQ(renderer_->ResourceCounts().textures, 2);

  // Now in the world too, in front of the camera: the same texture, with mipmaps, and still red.
  auto* wall = scene_.Objects()->AddNewChild<TGLFreeForm>();
  wall->MaterialLibrary = &library;
  wall->SetPosition(0, -1, -3);
  wall->SetScale(4, 4, 4);
  wall->AddMesh(Triangle("fromFile"));
  const Image picture = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts().textures, 2);
  EXPECT_TRUE(test::ColourNear(picture.Pixel(viewer_.Width / 2, viewer_.Height / 2), glm::u8vec4(220, 30, 30, 255), 8));
}

// The offscreen window draws into a pbuffer, whose swap by itself does nothing; a software renderer
// then kept every frame's memory, and a game left running offscreen grew without end.
TEST_F(RenderResources, FramesShownOnAnOffscreenWindowDoNotPileUp) {
  Level level(scene_);
  const auto heapInUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
  const auto show = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      renderer_->Render(scene_, viewer_);
      window_->SwapBuffers();
    }
  };
  show(50);
  const size_t before = heapInUse();
  show(400);
  EXPECT_LT(heapInUse(), before + 1024 * 1024) << "bytes in use before: " << before;
}

TEST_F(RenderResources, ChangedMeshesAreUploadedAgainInPlaceOfTheOldOnes) {
  auto* shape = scene_.Objects()->AddNewChild<TGLFreeForm>();
  shape->SetPosition(0, 0, -3);
  shape->AddMesh(Triangle(""));
  renderer_->RenderToImage(scene_, viewer_);
  const RenderResourceCounts one = renderer_->ResourceCounts();
  shape->AddMesh(Triangle(""));
  renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts().buffers, one.buffers + 2);
  EXPECT_EQ(renderer_->LastFrameStats().triangles, 2);
  shape->Clear();
  shape->AddMesh(Triangle(""));
  renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts(), one);
}

// A HUD text is laid out and uploaded when it first shows and when what places its glyphs
// changes, never again for a frame that shows it the same; one no longer shown is let go.
TEST_F(RenderResources, HudTextsAreLaidOutAgainOnlyWhenTheyChange) {
  auto* label = scene_.Objects()->AddNewChild<TGLHUDText>();
  label->Text = "Kolo 1/3";  // seven glyphs and a blank
  label->SetPosition(20, 80, 0);
  const struct {
    const char* what;
    std::function<void()> change;
    int glyphsLaidOut;
  } frames[] = {
      {"first shown", [] {}, 7},
      {"the same", [] {}, 0},
      {"new text", [&] { label->Text = "Kolo 2/3"; }, 7},
      {"the same again", [] {}, 0},
      {"moved", [&] { label->SetPosition(160, 80, 0); }, 7},
      {"scaled", [&] { label->SetScale(2, 2, 2); }, 7},
      {"aligned", [&] { label->Alignment = TGLTextAlignment::Center; }, 7},
      {"laid out", [&] { label->Layout = TGLTextLayout::Bottom; }, 7},
      {"recoloured: the glyphs stay", [&] { label->ModulateColor = glm::vec4(1, 0, 0, 1); }, 0},
  };
  for (const auto& f : frames) {
    f.change();
    renderer_->RenderToImage(scene_, viewer_);
    EXPECT_EQ(renderer_->LastFrameStats().hudGlyphsLaidOut, f.glyphsLaidOut) << f.what;
    EXPECT_EQ(renderer_->ResourceCounts().hudTexts, 1) << f.what;
  }
  scene_.Objects()->DeleteChild(label);
  renderer_->RenderToImage(scene_, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts().hudTexts, 0);
}

// A text of a megabyte costs the glyphs the view shows, on one line or on many.
// Two large texts at one size share an atlas of their characters. When the second brings a new
// one, the atlas is made again in the frame and the first, laid out over the old one, is laid out
// again: it looks the same as before.
TEST_F(RenderResources, ALargeTextStaysWholeWhenAnotherAtItsSizeBringsANewCharacter) {
  viewer_.BackgroundColor = glm::vec4(0, 0, 0, 1);
  const auto addText = [&](const char* text, float x) {
    auto* hud = scene_.Objects()->AddNewChild<TGLHUDText>();
    hud->Text = text;
    hud->SetScale(6, 6, 6);  // 96 pixels: an atlas of the characters drawn at that size
    hud->SetPosition(x, 60, 0);
    return hud;
  };
  addText("KV", 10);
  const Image before = renderer_->RenderToImage(scene_, viewer_);
  addText("GO", 170);
  const Image after = renderer_->RenderToImage(scene_, viewer_);
  int inked = 0;
  int changed = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < 160; ++x) {
      inked += test::Brightness(before.Pixel(x, y)) > 300;
      changed += !test::ColourNear(after.Pixel(x, y), before.Pixel(x, y), 2);
    }
  }
  EXPECT_GT(inked, 500);
  EXPECT_EQ(changed, 0);
  const Image later = renderer_->RenderToImage(scene_, viewer_);
  EXPECT_TRUE(later.rgba == after.rgba) << "the next frame draws the same";
  EXPECT_EQ(renderer_->ResourceCounts().fontAtlases, 2);  // the measuring one and the large one
}

TEST_F(RenderResources, AHugeHudTextLaysOutOnlyTheGlyphsInTheView) {
  std::string lines;
  while (lines.size() < 1000000) lines += "WWWWWWWWWWWWWWWWWWW\r";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"one line", std::string(1000000, 'W')}, {"fifty thousand lines", lines}};
  for (const auto& c : cases) {
    auto* text = scene_.Objects()->AddNewChild<TGLHUDText>();
    text->Text = c.text;
    text->SetPosition(0, 0, 0);
    renderer_->RenderToImage(scene_, viewer_);
    const int glyphs = renderer_->LastFrameStats().hudGlyphsLaidOut;
    EXPECT_GT(glyphs, 0) << c.what;
    // A "W" is several pixels wide and a line many pixels high: a 320 x 240 view holds a few hundred.
    EXPECT_LT(glyphs, 1000) << c.what;
    scene_.Objects()->DeleteChild(text);
  }
}

TEST_F(RenderResources, TheSceneMayOutliveTheRendererAndTheRendererTheScene) {
  auto scene = std::make_unique<TGLScene>();
  auto level = std::make_unique<Level>(*scene);
  scene->Cameras()->AddChild(std::unique_ptr<TGLSceneObject>(camera_->Parent()->RemoveChild(camera_)));
  renderer_->RenderToImage(*scene, viewer_);
  // The renderer goes first; its caches must stop listening to the objects.
  renderer_.reset();
  level->Free(*scene);

  renderer_ = std::make_unique<TRenderer>(clock_);
  auto* cube = scene->Objects()->AddNewChild<TGLFreeForm>();
  cube->AddMesh(Triangle(""));
  renderer_->RenderToImage(*scene, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts().meshObjects, 1);
  // Now the scene goes first: the renderer hears of the freed mesh and lets it go at the next frame.
  viewer_.Camera = nullptr;
  scene.reset();
  TGLScene empty;
  renderer_->RenderToImage(empty, viewer_);
  EXPECT_EQ(renderer_->ResourceCounts().meshObjects, 0);
}

}  // namespace
}  // namespace kvr
