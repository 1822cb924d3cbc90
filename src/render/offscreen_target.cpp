// Offscreen framebuffer: made to size, bound for a frame, read back top row first.
#include "render/offscreen_target.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kvr {

// Keeps one framebuffer with colour and depth-stencil renderbuffers between frames, rebuilds it
// only when the size changes, and copies its pixels into an image. Bind has to come first, because
// Read and Release work from the names and size it stores. Sizes are raised to at least 1, so a
// request for 0 by 600 gives a target of 1 by 600.
bool OffscreenTarget::Bind(GlObjects& gl, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (framebuffer_ == 0 || width != width_ || height != height_) {
    // Release zeroes the stored size, so it must run before the new one is stored.
    Release(gl);
    width_ = width;
    height_ = height;
    framebuffer_ = gl.NewFramebuffer();
    colour_ = gl.NewRenderbuffer();
    depthStencil_ = gl.NewRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Image OffscreenTarget::Read() const {
  Image image(width_, height_);
  if (framebuffer_ == 0) return image;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Rows are packed without padding, to match the stride used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // The GL reads from the bottom row up.
  const size_t stride = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> row(stride);
  // With 5 rows, 0 swaps with 4 and 1 with 3; row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* top = image.Row(y);
    uint8_t* bottom = image.Row(height_ - 1 - y);
    std::memcpy(row.data(), top, stride);
    std::memcpy(top, bottom, stride);
    std::memcpy(bottom, row.data(), stride);
  }
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

void OffscreenTarget::Release(GlObjects& gl) {
  gl.DeleteFramebuffer(&framebuffer_);
  gl.DeleteRenderbuffer(&colour_);
  gl.DeleteRenderbuffer(&depthStencil_);
  width_ = 0;
  height_ = 0;
}

}  // namespace kvr
