// Large texts are as sharp on a large screen as on a small one: the menu's title drawn at its
// scale for 800 x 600 and for 1600 x 1200, white on black, has edges about a pixel wide at both.
// The pictures are kept in the test output for a look.
#include <gtest/gtest.h>

#include <string>

#include "gl_test.h"
#include "menu/menu.h"
#include "menu/menu_manager.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

// The main menu's title: "KVR" at three times the menu font at 800 pixels across.
constexpr float kTitleScale = 3.0f;

class TextSharpness : public test::GlTest {
 protected:
  Image DrawTitle(int width, int height) {
    TGLScene scene;
    auto* camera = scene.Cameras()->AddNewChild<TGLCamera>();
    camera->SetPosition(0, 0, 10);
    camera->PointTo(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    auto* title = scene.Objects()->AddNewChild<TGLHUDText>();
    title->Text = "KVR";
    title->FontName = kMenuFontName;
    title->FontSize = kMenuFontSize;
    title->Bold = kMenuFontBold;
    title->Alignment = TGLTextAlignment::Center;
    title->Layout = TGLTextLayout::Center;
    const float scale = kTitleScale * static_cast<float>(width) / static_cast<float>(kMenuDesignWidth);
    title->SetScale(scale, scale, scale);
    title->SetPosition(static_cast<float>(width) / 2, static_cast<float>(height) / 2, 0);
    TGLViewer viewer;
    viewer.Camera = camera;
    viewer.Width = width;
    viewer.Height = height;
    viewer.BackgroundColor = glm::vec4(0, 0, 0, 1);
    return renderer_->RenderToImage(scene, viewer);
  }
};

// How wide the glyphs' edges are, in pixels: the pixels between background and ink per crossing
// of the half-way grey between neighbours. About 1 for glyphs drawn at their size, about the
// stretch for small glyphs stretched.
struct EdgeFigures {
  int inkPixels = 0;
  double edgeWidth = 0.0;
};

EdgeFigures MeasureEdges(const Image& picture) {
  const auto grey = [&](int x, int y) { return picture.Pixel(x, y).g; };
  int partial = 0;
  int crossings = 0;
  EdgeFigures figures;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int v = grey(x, y);
      if (v >= 128) ++figures.inkPixels;
      if (v > 16 && v < 240) ++partial;
      if (x + 1 < picture.width && (v >= 128) != (grey(x + 1, y) >= 128)) ++crossings;
      if (y + 1 < picture.height && (v >= 128) != (grey(x, y + 1) >= 128)) ++crossings;
    }
  }
  figures.edgeWidth = crossings > 0 ? static_cast<double>(partial) / crossings : 0.0;
  return figures;
}

TEST_F(TextSharpness, TheTitleIsAsSharpAt1600x1200AsAt800x600) {
  if (IsSkipped()) return;
  const struct {
    int width, height;
  } screens[] = {{800, 600}, {1600, 1200}};
  EdgeFigures figures[2];
  for (int i = 0; i < 2; ++i) {
    const Image picture = DrawTitle(screens[i].width, screens[i].height);
    const std::string path =
        (test::TestOutputDir() / ("title_" + std::to_string(screens[i].width) + ".png")).string();
    SaveImagePng(path, picture);
    figures[i] = MeasureEdges(picture);
    EXPECT_GT(figures[i].inkPixels, 0) << path;
    // A glyph drawn from a rendering of its own size fades out within a pixel or two.
    EXPECT_LT(figures[i].edgeWidth, 1.6) << path;
  }
  // Twice the size, four times the ink: the same text, only larger.
  EXPECT_NEAR(static_cast<double>(figures[1].inkPixels) / figures[0].inkPixels, 4.0, 0.4);
  EXPECT_LT(figures[1].edgeWidth, figures[0].edgeWidth * 1.25);
}

}  // namespace
}  // namespace kvr
