// Materials and material libraries.
#include "scene/material.h"

#include <algorithm>

#include "platform/name_compare.h"

namespace kvr {

// Stores the name only: no file is read here and textureImage_ stays as it was. Like the other
// setters it calls Changed() even when the value is the same, so Revision() moves on every call.
void TGLMaterial::SetTextureFile(std::string file) {
  textureFile_ = std::move(file);
  Changed();
}

void TGLMaterial::SetTextureImage(std::shared_ptr<const Image> image) {
  textureImage_ = std::move(image);
  Changed();
}

// Leaves out Changed() on purpose: a new revision would ask the renderer to upload again the
// picture it has just taken. Only this material's share is released, so other holders of the
// shared_ptr keep the image.
void TGLMaterial::LetDecodedPictureGo() const {
  if (!textureFile_.empty()) textureImage_.reset();
}

void TGLMaterial::SetTextureEnabled(bool enabled) {
  textureEnabled_ = enabled;
  Changed();
}

void TGLMaterial::SetDiffuseColor(const glm::vec4& color) {
  diffuse_ = color;
  Changed();
}

void TGLMaterial::SetAmbientColor(const glm::vec4& color) {
  ambient_ = color;
  Changed();
}

void TGLMaterial::SetEmissionColor(const glm::vec4& color) {
  emission_ = color;
  Changed();
}

void TGLMaterial::SetEnvColor(const glm::vec4& color) {
  envColor_ = color;
  Changed();
}

void TGLMaterial::SetBlending(TBlendingMode mode) {
  blending_ = mode;
  Changed();
}

void TGLMaterial::SetImageAlpha(TGLTextureImageAlpha mode) {
  imageAlpha_ = mode;
  Changed();
}

void TGLMaterial::SetTextureMode(TGLTextureMode mode) {
  textureMode_ = mode;
  Changed();
}

void TGLMaterial::SetTextureOffset(const glm::vec2& offset) {
  textureOffset_ = offset;
  Changed();
}

void TGLMaterial::SetTextureScale(const glm::vec2& scale) {
  textureScale_ = scale;
  Changed();
}

void TGLMaterial::SetTextureWrap(bool wrap) {
  textureWrap_ = wrap;
  Changed();
}

// A side counts when it has a file name or a picture, so a cube map still waiting to be loaded is
// reported too.
bool TGLMaterial::HasCubeMap() const {
  for (int i = 0; i < kCubeMapFaceCount; ++i) {
    if (!cubeMap_.files[i].empty() || cubeMap_.images[i] != nullptr) return true;
  }
  return false;
}

// Replaces both the name and the picture of the side; an empty name with a null picture clears it.
void TGLMaterial::SetCubeMapFace(TGLCubeMapFace face, std::string file, std::shared_ptr<const Image> image) {
  const auto index = static_cast<size_t>(face);
  cubeMap_.files[index] = std::move(file);
  cubeMap_.images[index] = std::move(image);
  Changed();
}

void TGLMaterial::SetLit(bool lit) {
  lit_ = lit;
  Changed();
}

void TGLMaterial::SetFogged(bool fogged) {
  fogged_ = fogged;
  Changed();
}

void TGLMaterial::SetTwoSided(bool twoSided) {
  twoSided_ = twoSided;
  Changed();
}

// Keeps the bare pointer. Later changes to the detail material bump its own revision, not this
// one's.
void TGLMaterial::SetDetail(const TGLMaterial* detail, float tileSize) {
  detail_ = detail;
  detailTileSize_ = tileSize;
  Changed();
}

// Names are compared by NameKey, while the material keeps the spelling it was first added with.
// Finding an existing one leaves the revision alone.
TGLMaterial* TGLMaterialLibrary::Add(std::string_view name) {
  std::string key = NameKey(name);
  const auto found = byKey_.find(key);
  if (found != byKey_.end()) return found->second;
  // Each material has its own heap allocation, so growth of the vector moves only the owning
  // pointers and those held in byKey_ stay valid.
  materials_.push_back(std::make_unique<TGLMaterial>(std::string(name)));
  TGLMaterial* material = materials_.back().get();
  byKey_.emplace(std::move(key), material);
  ++revision_;
  return material;
}

TGLMaterial* TGLMaterialLibrary::Find(std::string_view name) const {
  const auto found = byKey_.find(NameKey(name));
  return found == byKey_.end() ? nullptr : found->second;
}

bool TGLMaterialLibrary::Delete(std::string_view name) {
  const auto found = byKey_.find(NameKey(name));
  if (found == byKey_.end()) return false;
  // Copied out before the erase, which invalidates the iterator.
  const TGLMaterial* material = found->second;
  byKey_.erase(found);
  // The search succeeds because byKey_ and materials_ are always changed together. Erasing keeps
  // the order, so later materials move down one index.
  materials_.erase(std::find_if(materials_.begin(), materials_.end(),
                                [material](const auto& m) { return m.get() == material; }));
  ++revision_;
  return true;
}

void TGLMaterialLibrary::Clear() {
  if (materials_.empty()) return;
  byKey_.clear();
  materials_.clear();
  ++revision_;
}

// The range is checked before the cast, which would turn -1 into a huge index.
TGLMaterial* TGLMaterialLibrary::Material(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return materials_[static_cast<size_t>(index)].get();
}

}  // namespace kvr
