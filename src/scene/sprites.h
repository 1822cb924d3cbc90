// Camera-facing animated sprites (particles) and the flat HUD pictures and texts drawn on top.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "scene/objects.h"

namespace kvr {

enum class TSpriteAnimationMode {
  None,           // CurrentFrame stays where it is set
  Loop,           // Start .. End, then Start again
  BounceForward,  // Start .. End .. Start .. End, each end shown once per turn
  PlayOnce,       // Start .. End, then stays on End
};

// A rectangle that always faces the camera, showing one frame of a sprite sheet: the material
// LibMaterialName of MaterialLibrary (or its own Material) holds the sheet, frames laid out left
// to right and top to bottom. The cadencer pass steps the frames every Interval milliseconds.
class TGLAnimatedSprite : public TGLCustomSceneObject {
 public:
  float Width = 1.0f;     // scene units (a frame's pixels divided by the effect's pixels per unit)
  float Height = 1.0f;    // scene units
  float Rotation = 0.0f;  // degrees in the screen plane, counter-clockwise
  int StartFrame = 0;     // first frame of the animation
  int EndFrame = 0;       // last frame, inclusive
  int CurrentFrame = 0;
  int FrameWidth = 0;   // pixels of one frame in the sheet
  int FrameHeight = 0;  // pixels
  int Columns = 0;      // frames across the sheet; 0: picture width / FrameWidth
  int Rows = 0;         // frames down the sheet; 0: picture height / FrameHeight
  int Interval = 40;    // milliseconds a frame is shown (25 frames a second)
  TSpriteAnimationMode AnimationMode = TSpriteAnimationMode::None;

  // Moves CurrentFrame on by the frames due in dt seconds.
  void AdvanceAnimation(double dt);
  // The current frame's rectangle in a sheet of that size, as fractions of the picture from its
  // top-left corner: (left, top, right, bottom). The whole picture when the layout is unknown.
  glm::vec4 FrameRect(int pictureWidth, int pictureHeight) const;

  bool HasOwnProgress() const override { return AnimationMode != TSpriteAnimationMode::None; }
  bool MayHaveOwnProgress() const override { return true; }
  void DoProgress(double dt) override;

 private:
  void StepFrame();

  double elapsedMs_ = 0.0;  // time toward the next frame
  int frameStep_ = 1;       // +1 or -1 while bouncing
};

// A flat picture on the screen. Its centre is its absolute position's x and y in pixels from the
// top-left corner of the view (y downward); z is ignored. Size Width x Height pixels times the
// object's scale x and y. Drawn after the 3D scene, in tree order, so later sprites lie on top.
class TGLHUDSprite : public TGLCustomSceneObject {
 public:
  float Width = 16.0f;                          // pixels
  float Height = 16.0f;                         // pixels
  float Rotation = 0.0f;                        // degrees, counter-clockwise on the screen
  float AlphaChannel = 1.0f;                    // 0..1, multiplies the material's alpha
  glm::vec4 TintColor{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the material's colour
};

enum class TGLTextAlignment { Left, Center, Right };  // x is the left end, centre or right end
enum class TGLTextLayout { Top, Center, Bottom };     // y is the top, middle or bottom of the block

// Text on the screen in a font found by family name. Placed like a HUD sprite (absolute x, y in
// pixels from the top-left corner), scaled by the object's scale x and y.
class TGLHUDText : public TGLSceneObject {
 public:
  std::string Text;                        // UTF-8; a CR (or CR LF, or LF) starts a new line
  std::string FontName = "Comic Sans MS";  // family name; the font layer picks a fallback
  int FontSize = 16;                       // pixels of the font's em
  bool Bold = true;
  glm::vec4 ModulateColor{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA 0..1, white by default
  TGLTextAlignment Alignment = TGLTextAlignment::Left;
  TGLTextLayout Layout = TGLTextLayout::Top;

  // Text split into its lines ("A\rB" gives "A", "B"; a break at the end gives an empty last line).
  std::vector<std::string> Lines() const;
};

}  // namespace kvr
