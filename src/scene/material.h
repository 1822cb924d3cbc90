// How a surface looks (colours, picture, blending) and the named libraries that hold such materials.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/image.h"

namespace kvr {

// How the surface mixes with what is behind it.
enum class TBlendingMode {
  Opaque,        // no blending
  Transparency,  // alpha blending, drawn after the opaque objects
  Additive,      // adds its colour (flames, glass)
  AlphaTest50,   // pixels with alpha below 0.5 are dropped, the rest are opaque
};

// Where the texture's alpha comes from.
enum class TGLTextureImageAlpha {
  Default,                // the picture's own alpha
  SuperBlackTransparent,  // pure black pixels (0, 0, 0) become transparent, the rest opaque
  Luminance,              // alpha is the pixel's brightness (black transparent, white opaque)
};

// How the texture combines with the material's colour.
enum class TGLTextureMode {
  Modulate,  // texture times diffuse colour
  Replace,   // texture alone
  Blend,     // texture brightness blends the diffuse colour toward EnvColor
};

// Sides of a cube map, in the order OpenGL numbers them.
enum class TGLCubeMapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
inline constexpr int kCubeMapFaceCount = 6;

// Six pictures for reflections; a side without a file name or picture stays empty.
struct TGLCubeMap {
  std::array<std::string, kCubeMapFaceCount> files;
  std::array<std::shared_ptr<const Image>, kCubeMapFaceCount> images;
};

// One material. Every change bumps Revision(), so a renderer re-uploads what it keeps on the GPU.
class TGLMaterial {
 public:
  explicit TGLMaterial(std::string name = "") : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // Bumped by every setter; starts at 1.
  uint64_t Revision() const { return revision_; }

  // Picture file (as given, resolved by whoever loads it) and the picture itself when loaded.
  const std::string& TextureFile() const { return textureFile_; }
  void SetTextureFile(std::string file);
  // The picture decoded from TextureFile (or made in memory, without a file). A renderer that has
  // uploaded a picture from a file lets the decoded copy go (LetDecodedPictureGo): the material
  // looks the same, and the file brings the picture back should it be needed again.
  const std::shared_ptr<const Image>& TextureImage() const { return textureImage_; }
  void SetTextureImage(std::shared_ptr<const Image> image);
  // Drops the decoded picture when it came from TextureFile; a picture made in memory stays.
  // Const: the decoded copy is a hand-over to the renderer, not part of how the material looks.
  void LetDecodedPictureGo() const;
  bool TextureEnabled() const { return textureEnabled_; }
  void SetTextureEnabled(bool enabled);

  // Colours, RGBA 0..1.
  const glm::vec4& DiffuseColor() const { return diffuse_; }
  void SetDiffuseColor(const glm::vec4& color);
  const glm::vec4& AmbientColor() const { return ambient_; }
  void SetAmbientColor(const glm::vec4& color);
  const glm::vec4& EmissionColor() const { return emission_; }
  void SetEmissionColor(const glm::vec4& color);
  // The colour the Blend texture mode mixes toward.
  const glm::vec4& EnvColor() const { return envColor_; }
  void SetEnvColor(const glm::vec4& color);

  TBlendingMode Blending() const { return blending_; }
  void SetBlending(TBlendingMode mode);
  TGLTextureImageAlpha ImageAlpha() const { return imageAlpha_; }
  void SetImageAlpha(TGLTextureImageAlpha mode);
  TGLTextureMode TextureMode() const { return textureMode_; }
  void SetTextureMode(TGLTextureMode mode);

  // Texture coordinates become uv * TextureScale + TextureOffset.
  const glm::vec2& TextureOffset() const { return textureOffset_; }
  void SetTextureOffset(const glm::vec2& offset);
  const glm::vec2& TextureScale() const { return textureScale_; }
  void SetTextureScale(const glm::vec2& scale);
  // Repeat beyond 0..1 (true) or clamp to the edge (false, for sprites and HUD pictures).
  bool TextureWrap() const { return textureWrap_; }
  void SetTextureWrap(bool wrap);

  const TGLCubeMap& CubeMap() const { return cubeMap_; }
  bool HasCubeMap() const;
  void SetCubeMapFace(TGLCubeMapFace face, std::string file, std::shared_ptr<const Image> image);

  bool Lit() const { return lit_; }  // false: drawn in its colours, no lighting
  void SetLit(bool lit);
  bool Fogged() const { return fogged_; }  // false: fog does not dim it
  void SetFogged(bool fogged);
  bool TwoSided() const { return twoSided_; }  // true: no face culling
  void SetTwoSided(bool twoSided);

  // A finer picture tiled over the surface by world position, blended in near the camera (the
  // grass of the ground close up): its colours about mid grey brighten or darken the texture's.
  // The detail material only lends its picture; it must outlive this one (keep both in one
  // library). nullptr: none.
  const TGLMaterial* DetailMaterial() const { return detail_; }
  float DetailTileSize() const { return detailTileSize_; }  // world units a tile of it covers
  void SetDetail(const TGLMaterial* detail, float tileSize);

 private:
  void Changed() { ++revision_; }

  std::string name_;
  uint64_t revision_ = 1;
  std::string textureFile_;
  mutable std::shared_ptr<const Image> textureImage_;
  bool textureEnabled_ = false;
  glm::vec4 diffuse_{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec4 ambient_{0.2f, 0.2f, 0.2f, 1.0f};
  glm::vec4 emission_{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 envColor_{0.0f, 0.0f, 0.0f, 0.0f};
  TBlendingMode blending_ = TBlendingMode::Opaque;
  TGLTextureImageAlpha imageAlpha_ = TGLTextureImageAlpha::Default;
  TGLTextureMode textureMode_ = TGLTextureMode::Modulate;
  glm::vec2 textureOffset_{0.0f, 0.0f};
  glm::vec2 textureScale_{1.0f, 1.0f};
  bool textureWrap_ = true;
  TGLCubeMap cubeMap_;
  bool lit_ = true;
  bool fogged_ = true;
  bool twoSided_ = false;
  const TGLMaterial* detail_ = nullptr;
  float detailTileSize_ = 4.0f;
};

// Named materials, looked up without regard to case, in the order they were added. Pointers to
// materials stay valid until that material is deleted or the library cleared or freed; objects
// refer to them by name, so a deleted material simply is not found any more.
class TGLMaterialLibrary {
 public:
  TGLMaterialLibrary() = default;
  TGLMaterialLibrary(const TGLMaterialLibrary&) = delete;
  TGLMaterialLibrary& operator=(const TGLMaterialLibrary&) = delete;

  // A new material of that name; when the name is taken, the existing material, unchanged.
  TGLMaterial* Add(std::string_view name);
  TGLMaterial* Find(std::string_view name) const;  // nullptr when absent
  bool Delete(std::string_view name);              // false when absent
  void Clear();

  int Count() const { return static_cast<int>(materials_.size()); }
  TGLMaterial* Material(int index) const;  // nullptr outside 0 .. Count() - 1
  // Bumped when materials are added or deleted, so caches keyed by material can be dropped.
  uint64_t Revision() const { return revision_; }

 private:
  std::vector<std::unique_ptr<TGLMaterial>> materials_;
  std::unordered_map<std::string, TGLMaterial*> byKey_;
  uint64_t revision_ = 1;
};

}  // namespace kvr
