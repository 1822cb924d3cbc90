// The viewer's frame counter.
#include "scene/viewer.h"

namespace kvr {

void TGLViewer::FrameRendered(double nowSeconds) {
  lastSeconds_ = nowSeconds;
  if (!clockStarted_) {
    clockStarted_ = true;
    startSeconds_ = nowSeconds;
    return;
  }
  // Counts the gaps between frames, not the frames: calls at 0.0, 0.5 and 1.0 seconds leave 2
  // here, so FramesPerSecond gives 2.
  ++frames_;
}

double TGLViewer::FramesPerSecond() const {
  const double elapsed = lastSeconds_ - startSeconds_;
  if (!clockStarted_ || !(elapsed > 0.0)) return 0.0;
  return frames_ / elapsed;
}

void TGLViewer::ResetPerformanceMonitor() {
  frames_ = 0;
  startSeconds_ = lastSeconds_;
}

}  // namespace kvr
