// Material textures: alpha rules, upload, the cube maps and the cache that frees them.
#include "render/texture_cache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace kvr {
namespace {

// Largest cube-map side, pixels: reflections need no more, and it bounds the memory of six sides.
constexpr int kMaxCubeSide = 512;

// Appends "@<address>" or "file:<path>" for one picture source to a key.
void AppendSource(std::string* key, const std::shared_ptr<const Image>& image, const std::string& file) {
  // The picture in memory wins over the file name, as it does in Source. An address can be used
  // again after its picture is freed, so the key alone does not prove identity; the weak pointers
  // checked in Find do.
  if (image != nullptr) {
    char address[32];
    std::snprintf(address, sizeof(address), "@%p", static_cast<const void*>(image.get()));
    key->append(address);
  } else {
    key->append("file:").append(file);
  }
}

// The picture scaled to side x side by nearest pixel (the same picture when it already fits).
Image SquareSide(const Image& image, int side) {
  if (image.width == side && image.height == side) return image;
  Image out(side, side);
  for (int y = 0; y < side; ++y) {
    // Integer division picks the source row: 4 rows scaled to 2 take rows 0 and 2, and 2 rows
    // scaled to 4 take 0, 0, 1, 1. Width and height are scaled separately, so a picture that is
    // not square is stretched.
    const int sy = std::min(image.height - 1, y * image.height / side);
    for (int x = 0; x < side; ++x) {
      const int sx = std::min(image.width - 1, x * image.width / side);
      out.SetPixel(x, y, image.Pixel(sx, sy));
    }
  }
  return out;
}

}  // namespace

// Works on a copy, since the source picture may be shared. Default keeps the picture's own alpha;
// the other modes overwrite it.
Image ApplyImageAlpha(const Image& image, TGLTextureImageAlpha mode) {
  Image out = image;
  if (mode == TGLTextureImageAlpha::Default) return out;
  const size_t pixels = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  // The second condition stops the loop at the last complete pixel when the buffer is shorter than
  // width and height promise.
  for (size_t i = 0; i < pixels && i * 4 + 3 < out.rgba.size(); ++i) {
    uint8_t* p = out.rgba.data() + i * 4;
    if (mode == TGLTextureImageAlpha::SuperBlackTransparent) {
      // Only exact black becomes transparent; a pixel of 1, 0, 0 is already fully opaque.
      p[3] = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 0 : 255;
    } else {
      // Alpha becomes the brightness. The weights add up to 1000 and the 500 rounds to nearest:
      // white gives 255, pure red (76245 + 500) / 1000 = 76.
      p[3] = static_cast<uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
    }
  }
  return out;
}

// The base level must be uploaded already, because the smaller levels are computed from it. The
// texture is left bound.
void AddMipmaps(GpuTexture* texture) {
  glBindTexture(GL_TEXTURE_2D, texture->name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  texture->mipmapped = true;
}

GpuTexture UploadTexture(GlObjects& gl, const Image& image, bool wrap, bool mipmaps) {
  GpuTexture texture;
  // The size check keeps glTexImage2D from reading past the end of the buffer. A rejected picture
  // comes back with name 0, which the cache treats as having no texture.
  if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) return texture;
  texture.name = gl.NewTexture();
  texture.width = image.width;
  texture.height = image.height;
  glBindTexture(GL_TEXTURE_2D, texture.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  const GLint edge = wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter expects mipmaps, and a texture without them would count as
  // incomplete, so the plain filter is set before any are added.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  if (mipmaps) AddMipmaps(&texture);
  return texture;
}

const Image* TextureCache::Source(const std::shared_ptr<const Image>& image, const std::string& file,
                                  Image* loaded) {
  // An empty picture in memory counts as no picture; the file is not tried in its place. A picture
  // read from a file is stored in *loaded, which must live as long as the returned pointer is
  // used.
  if (image != nullptr) return image->Empty() ? nullptr : image.get();
  if (file.empty()) return nullptr;
  try {
    *loaded = LoadImage(file);
    return loaded;
  } catch (const std::exception& error) {
    // A missing picture leaves the surface untextured; the game goes on.
    std::fprintf(stderr, "KVR renderer: %s\n", error.what());
    return nullptr;
  }
}

// Looks up key_, which the caller must have filled in first. A hit is stamped with the frame,
// which is what keeps textures from files alive in Sweep.
TextureCache::Entry* TextureCache::Find(uint64_t frame) {
  const auto it = entries_.find(key_);
  if (it == entries_.end()) return nullptr;
  // A picture from memory that died while its address was reused is a different picture.
  for (const std::weak_ptr<const Image>& image : it->second.images) {
    if (image.expired()) {
      // The stale texture goes at once, and the nullptr makes the caller upload the new picture
      // under the same key.
      gl_.DeleteTexture(&it->second.texture.name);
      entries_.erase(it);
      return nullptr;
    }
  }
  it->second.lastUsed = frame;
  return &it->second;
}

TextureCache::Entry& TextureCache::Insert(uint64_t frame) {
  Entry& entry = entries_[key_];
  entry.lastUsed = frame;
  return entry;
}

const GpuTexture* TextureCache::Picture(const TGLMaterial& material, uint64_t frame, bool mipmaps) {
  if (!material.TextureEnabled()) return nullptr;
  const std::shared_ptr<const Image>& image = material.TextureImage();
  if (image == nullptr && material.TextureFile().empty()) return nullptr;
  // The alpha mode and the wrapping are part of the key, because each changes the uploaded
  // texture. Mipmaps are not, since they can be added to an existing texture later.
  key_.assign("2d");
  key_.push_back(static_cast<char>('0' + static_cast<int>(material.ImageAlpha())));
  key_.push_back(material.TextureWrap() ? 'w' : 'c');
  // A file name decides the key even while the decoded picture is still in memory. The key
  // therefore stays the same after the decoded copy is let go, and the texture is found again.
  const bool fromFile = !material.TextureFile().empty();
  AppendSource(&key_, fromFile ? nullptr : image, material.TextureFile());
  Entry* entry = Find(frame);
  if (entry == nullptr) {
    Entry& added = Insert(frame);
    // Pictures with a file name are not watched: the decoded copy may be let go below, and Find
    // would then take the entry for dead and upload it again.
    if (!fromFile) added.images.push_back(image);
    Image loaded;
    if (const Image* source = Source(image, material.TextureFile(), &loaded)) {
      if (material.ImageAlpha() == TGLTextureImageAlpha::Default) {
        added.texture = UploadTexture(gl_, *source, material.TextureWrap(), mipmaps);
      } else {
        added.texture = UploadTexture(gl_, ApplyImageAlpha(*source, material.ImageAlpha()), material.TextureWrap(), mipmaps);
      }
    }
    entry = &added;
  }
  // A picture that failed to load keeps its entry with name 0, so the file is not read again on
  // every frame. It is tried again once the entry has been dropped.
  if (entry->texture.name == 0) return nullptr;
  // A picture first shown on the HUD and now in the world gets its mipmaps: one texture a picture.
  if (mipmaps && !entry->texture.mipmapped) AddMipmaps(&entry->texture);
  // The GPU holds the picture now: the decoded copy is not kept twice.
  if (fromFile && image != nullptr) material.LetDecodedPictureGo();
  return &entry->texture;
}

const GpuTexture* TextureCache::CubeMap(const TGLMaterial& material, uint64_t frame) {
  if (!material.HasCubeMap()) return nullptr;
  const TGLCubeMap& cubeMap = material.CubeMap();
  key_.assign("cube");
  // All six sources go into the key in face order, so changing or swapping a side gives another
  // cube map.
  for (int i = 0; i < kCubeMapFaceCount; ++i) {
    key_.push_back('|');
    AppendSource(&key_, cubeMap.images[static_cast<size_t>(i)], cubeMap.files[static_cast<size_t>(i)]);
  }
  Entry* entry = Find(frame);
  if (entry == nullptr) {
    Entry& added = Insert(frame);
    for (const auto& image : cubeMap.images) {
      // Every side held in memory is watched, so the whole cube map is replaced as soon as one of
      // them is freed.
      if (image != nullptr) added.images.push_back(image);
    }
    added.texture = UploadCubeMap(cubeMap);
    entry = &added;
  }
  return entry->texture.name != 0 ? &entry->texture : nullptr;
}

GpuTexture TextureCache::UploadCubeMap(const TGLCubeMap& cubeMap) const {
  std::array<Image, kCubeMapFaceCount> loaded;
  std::array<const Image*, kCubeMapFaceCount> sides{};
  // Starting at 1 gives a valid black cube map of one pixel a side even when no side can be
  // loaded.
  int side = 1;
  for (size_t i = 0; i < sides.size(); ++i) {
    sides[i] = Source(cubeMap.images[i], cubeMap.files[i], &loaded[i]);
    if (sides[i] != nullptr) side = std::max({side, sides[i]->width, sides[i]->height});
  }
  // GL needs six square sides of equal size, so the largest dimension found sets them all: sides
  // of 256 x 128 and 300 x 300 are all scaled to 300, while one of 1024 brings them to the limit
  // of 512.
  side = std::min(side, kMaxCubeSide);
  GpuTexture texture;
  texture.name = gl_.NewTexture();
  texture.width = side;
  texture.height = side;
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const Image black(side, side, glm::u8vec4(0, 0, 0, 255));
  for (size_t i = 0; i < sides.size(); ++i) {
    const Image square = sides[i] != nullptr ? SquareSide(*sides[i], side) : black;
    // GL numbers the face targets consecutively from positive X as +X, -X, +Y, -Y, +Z, -Z, so the
    // index of a side decides which face it becomes.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA8, side, side, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, square.rgba.data());
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  return texture;
}

// Texture pointers returned earlier by Picture or CubeMap may dangle after this call, so they
// should be fetched anew for each frame.
void TextureCache::Sweep(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    bool gone = false;
    for (const std::weak_ptr<const Image>& image : entry.images) gone = gone || image.expired();
    // Only textures made from files wait out the idle time: a picture from memory tells us when
    // it is freed, a file never does.
    const bool fromFilesOnly = entry.images.empty();
    // Adding to lastUsed avoids the unsigned wrap that frame - lastUsed would give if the entry
    // were stamped later than frame. An entry exactly kIdleFrames old is still kept.
    if (gone || (fromFilesOnly && frame > entry.lastUsed + kIdleFrames)) {
      gl_.DeleteTexture(&entry.texture.name);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

int TextureCache::Count() const {
  int count = 0;
  // Entries of pictures that could not be loaded hold name 0 and are left out.
  for (const auto& [key, entry] : entries_) count += entry.texture.name != 0 ? 1 : 0;
  return count;
}

// Every texture pointer handed out earlier is invalid after this. The cache itself can be used
// again and uploads afresh.
void TextureCache::ReleaseAll() {
  for (auto& [key, entry] : entries_) gl_.DeleteTexture(&entry.texture.name);
  entries_.clear();
}

}  // namespace kvr
