// The game folder as the content generators write it: every file goes through here, and a file
// whose bytes would not change is left untouched, so its timestamp stays put and the build does
// not redo what depends on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/model_file.h"
#include "platform/sound_file.h"
#include "platform/text_file.h"

namespace kvr::content {

class ContentOutput {
 public:
  // `root` is the game folder; it is created when missing.
  explicit ContentOutput(std::string root);

  const std::string& Root() const { return root_; }
  // root + "/" + relative.
  std::string PathOf(const std::string& relative) const;
  // Creates the folder (and its parents) under the root.
  void Folder(const std::string& relative) const;

  // Each writer puts one file, relative to the root, in place only when its bytes differ from
  // what is there; the platform writer behind it throws std::runtime_error on failure.
  void Bytes(const std::string& relative, const std::string& bytes);
  // Lines ended with CR LF in the encoding (Windows-1250 for the game's 8-bit text files).
  void TextLines(const std::string& relative, const std::vector<std::string>& lines, TextEncoding encoding);
  void ModelFile(const std::string& relative, const Model& model);
  void Jpeg(const std::string& relative, const Image& image, int quality = 90);
  void Bmp(const std::string& relative, const Image& image);
  void Png(const std::string& relative, const Image& image);
  void Wav(const std::string& relative, const PcmSound& sound);
  void Mp3(const std::string& relative, const PcmSound& sound, int bitrate);

  // Files put in place and files found unchanged since this object was made.
  int Written() const { return written_; }
  int Unchanged() const { return unchanged_; }

 private:
  // Lets `write` make the file under a staging name beside it, then keeps the old file when the
  // bytes match, or renames the new one over it.
  void Staged(const std::string& relative, const std::function<void(const std::string&)>& write);

  std::string root_;
  int written_ = 0;
  int unchanged_ = 0;
};

}  // namespace kvr::content
