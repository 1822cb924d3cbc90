// TRenderer: the GL-free face of the renderer over RenderFrame.
#include "render/renderer.h"

#include <utility>

#include "render/render_frame.h"

namespace kvr {

// Forwards each call to one RenderFrame, made here and owned through the unique_ptr, so this class
// keeps no other state. RenderToImage draws before it reads, because ReadOffscreen returns what
// the last offscreen draw left.
TRenderer::TRenderer(const Clock& clock) : frame_(std::make_unique<RenderFrame>(clock)) {}

// Defaulted here, where RenderFrame is a complete type; unique_ptr could not delete it from the
// header's forward declaration.
TRenderer::~TRenderer() = default;

void TRenderer::Render(TGLScene& scene, TGLViewer& viewer) { frame_->Draw(scene, viewer, false); }

Image TRenderer::RenderToImage(TGLScene& scene, TGLViewer& viewer) {
  frame_->Draw(scene, viewer, true);
  return frame_->ReadOffscreen();
}

void TRenderer::RenderToPng(TGLScene& scene, TGLViewer& viewer, const std::string& path) {
  SaveImagePng(path, RenderToImage(scene, viewer));
}

RenderResourceCounts TRenderer::ResourceCounts() const { return frame_->Counts(); }

const RenderFrameStats& TRenderer::LastFrameStats() const { return frame_->Stats(); }

void TRenderer::PrepareEverythingNextFrame(std::vector<const TGLMaterialLibrary*> particleLibraries) {
  frame_->PrepareEverythingNextFrame(std::move(particleLibraries));
}

void TRenderer::CountFragments(bool on) { frame_->CountFragments(on); }

}  // namespace kvr
