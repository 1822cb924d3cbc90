// The view's settings and frame-rate figure: plain data the engine sets and the renderer reads.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "scene/camera.h"

namespace kvr {

// One view of a screen split between players: its rectangle in pixels from the screen's top-left
// and the camera it is seen through.
struct TViewPane {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  ObjectRef<TGLCamera> Camera;  // not owned; a pane without one stays background
};

// What PrepareView is told besides a pane's index.
inline constexpr int kOverlayView = -1;  // the HUD once over the whole screen, after the panes
inline constexpr int kViewsDone = -2;    // the frame is drawn: the scene may be left as the game keeps it

class TGLViewer {
 public:
  int Width = 800;                                    // pixels
  int Height = 600;                                   // pixels
  ObjectRef<TGLCamera> Camera;                        // not owned; nothing is drawn while it is null
  glm::vec4 BackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA 0..1
  // Linear fog from FogStart (no fog) to FogEnd (all fog colour), distances from the camera.
  bool FogEnabled = false;
  float FogStart = 10.0f;
  float FogEnd = 1000.0f;
  glm::vec4 FogColor{0.5f, 0.5f, 0.5f, 1.0f};
  int ColorDepth = 0;  // bits per pixel asked of the window: 0 the desktop's, 16 or 32
  bool StencilBuffer = false;
  bool DoubleBuffer = true;
  // Empty: one view of the whole screen through Camera. Otherwise each pane is drawn in turn, the
  // scene collected for its camera, with the HUD in the pane's own pixels; then the HUD again over
  // the whole screen (kOverlayView). PrepareView, when set, is called before each of them and
  // once after (kViewsDone), so that the game shows each view its own HUD.
  std::vector<TViewPane> Panes;
  std::function<void(int view)> PrepareView;

  // The renderer calls this after each frame, with monotonic seconds.
  void FrameRendered(double nowSeconds);
  // Frames rendered since the last reset divided by the seconds from the reset to the latest
  // frame; 0 until time has passed. The first frame ever only starts the clock.
  double FramesPerSecond() const;
  // Starts a new count from the latest frame's time.
  void ResetPerformanceMonitor();
  int FramesSinceReset() const { return frames_; }

 private:
  bool clockStarted_ = false;
  double startSeconds_ = 0.0;
  double lastSeconds_ = 0.0;
  int frames_ = 0;
};

}  // namespace kvr
