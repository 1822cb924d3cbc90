// Materials' pictures and reflection cube maps on the GPU, made when first drawn and freed when
// their pictures are gone: a texture is keyed by what it is made of (the picture or file, the
// image-alpha rule and the wrap), never by a material's address, so a freed material can never
// hand its texture to a new one by accident.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "scene/material.h"

namespace kvr {

struct GpuTexture {
  GLuint name = 0;  // 0: the picture could not be loaded
  int width = 0;    // pixels
  int height = 0;
  bool mipmapped = false;
};

// The picture with its alpha made as the material says: Default keeps it, SuperBlackTransparent
// gives pure black alpha 0 and every other pixel alpha 255, Luminance gives each pixel its
// brightness (0.299 R + 0.587 G + 0.114 B) as alpha. Colours are kept.
Image ApplyImageAlpha(const Image& image, TGLTextureImageAlpha mode);

// Uploads an RGBA picture as a 2D texture (rows from the top). wrap: repeat, else clamp to the
// edge; mipmaps: trilinear filtering, else linear.
GpuTexture UploadTexture(GlObjects& gl, const Image& image, bool wrap, bool mipmaps);
// Makes the smaller levels of a 2D texture and samples them from then on.
void AddMipmaps(GpuTexture* texture);

class TextureCache {
 public:
  explicit TextureCache(GlObjects& gl) : gl_(gl) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The material's picture, when its texture is enabled and it has a TextureImage or else a
  // TextureFile (loaded through LoadImage relative to the current folder, once). nullptr when it
  // has none or the file fails to load; a failure is remembered, not retried every frame.
  // Pictures drawn on the screen at about their own size (the HUD) need no mipmaps: uploads go
  // quicker (the first of all above all, on a software renderer) and take less memory; the
  // texture gets them when the picture is later asked for with them. A picture decoded from a file is known by the file's name, and once uploaded the material lets
  // the decoded copy go (the file brings it back should the texture ever be needed again).
  const GpuTexture* Picture(const TGLMaterial& material, uint64_t frame, bool mipmaps = true);
  // The material's reflection cube map; nullptr without one. Sides are made square at the
  // largest side's size; a side without a picture (or whose file fails) reflects black.
  const GpuTexture* CubeMap(const TGLMaterial& material, uint64_t frame);

  // Frees the textures whose pictures were freed, and the ones made from files that no frame has
  // used for kIdleFrames frames. Call once a frame, with the GL context current.
  void Sweep(uint64_t frame);
  void ReleaseAll();
  // Textures held (remembered failures not counted).
  int Count() const;

  // Frames a file's texture stays without being drawn before it is freed (reloaded when needed).
  static constexpr uint64_t kIdleFrames = kTextureIdleFrames;

 private:
  struct Entry {
    GpuTexture texture;
    // The pictures it was made from, when they came from memory; expired ones free the entry.
    std::vector<std::weak_ptr<const Image>> images;
    uint64_t lastUsed = 0;
  };

  Entry* Find(uint64_t frame);
  Entry& Insert(uint64_t frame);
  // The picture from memory when there is one, else the file loaded into *loaded; nullptr when
  // there is neither or the file fails (reported on stderr once, as the entry remembers it).
  static const Image* Source(const std::shared_ptr<const Image>& image, const std::string& file, Image* loaded);
  GpuTexture UploadCubeMap(const TGLCubeMap& cubeMap) const;

  GlObjects& gl_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // scratch key, reused so lookups do not allocate
};

}  // namespace kvr
