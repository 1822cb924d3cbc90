// A small scene KVR shows until the game's own screens arrive: a chequered ground, a few lit
// boxes, a sky colour with fog to match, and the title as HUD text.
#pragma once

#include "scene/camera.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"

namespace kvr {

class TestScene {
 public:
  // For a view of that many pixels.
  TestScene(int width, int height);
  TestScene(const TestScene&) = delete;
  TestScene& operator=(const TestScene&) = delete;

  TGLScene& Scene() { return scene_; }
  TGLViewer& Viewer() { return viewer_; }

  // Moves the camera round the boxes by the seconds passed.
  void Advance(double seconds);
  // Fits the view to a new size in pixels.
  void Resize(int width, int height);

 private:
  TGLScene scene_;
  TGLViewer viewer_;
  TGLCamera* camera_ = nullptr;
  TGLHUDText* title_ = nullptr;  // kept near the top, centred
  double angle_ = 0.0;  // degrees round the centre, growing with time
};

}  // namespace kvr
