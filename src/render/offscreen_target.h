// A framebuffer of our own (colour plus depth and stencil renderbuffers) to draw into without a
// window, and its read-back as a picture.
#pragma once

#include <epoxy/gl.h>

#include "platform/image.h"
#include "render/gl_objects.h"

namespace kvr {

class OffscreenTarget {
 public:
  // Binds the framebuffer at that size, making it (again) when the size changes. False when the
  // GL cannot complete it.
  bool Bind(GlObjects& gl, int width, int height);
  // The bound framebuffer's pixels, rows from the top, alpha 255.
  Image Read() const;
  void Release(GlObjects& gl);

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depthStencil_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace kvr
