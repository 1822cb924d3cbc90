// Writing the game folder's files only when their bytes change.
#include "common/content_output.h"

#include <cstdio>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/mp3_encoder.h"

namespace kvr::content {

ContentOutput::ContentOutput(std::string root) : root_(std::move(root)) {
  if (!FileSystem::CreateFolders(root_)) throw std::runtime_error(root_ + ": the game folder cannot be made");
}

std::string ContentOutput::PathOf(const std::string& relative) const { return root_ + "/" + relative; }

void ContentOutput::Folder(const std::string& relative) const {
  const std::string path = PathOf(relative);
  if (!FileSystem::CreateFolders(path)) throw std::runtime_error(path + ": the folder cannot be made");
}

// Loads the current file whole and compares it with the new bytes, so a call costs a read even
// when nothing is written. A file that cannot be read counts as different and is written.
void ContentOutput::Bytes(const std::string& relative, const std::string& bytes) {
  const std::string path = PathOf(relative);
  const auto old = FileSystem::TryReadFile(path);
  if (old && *old == bytes) {
    ++unchanged_;
    return;
  }
  // `relative` may name a subfolder that does not exist yet, so callers need not call Folder
  // first.
  FileSystem::CreateFolders(std::filesystem::path(path).parent_path().string());
  FileSystem::WriteFileAtomic(path, bytes);
  ++written_;
}

void ContentOutput::TextLines(const std::string& relative, const std::vector<std::string>& lines,
                              TextEncoding encoding) {
  std::string text;
  // The last line gets its CR LF too: "a", "b" becomes "a\r\nb\r\n", and an empty list gives an
  // empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  Bytes(relative, EncodeText(text, encoding));
}

// Serves the writers that take a path instead of returning bytes: the old file stays as it was
// until the new one is complete and known to differ.
void ContentOutput::Staged(const std::string& relative, const std::function<void(const std::string&)>& write) {
  const std::filesystem::path path(PathOf(relative));
  FileSystem::CreateFolders(path.parent_path().string());
  // A dot name keeps the staging file out of the game's folder listings (flags/ lists *.bmp).
  const std::string staging = (path.parent_path() / ("." + path.filename().string() + ".new")).string();
  try {
    write(staging);
  } catch (...) {
    // A writer may throw with its file half made, so that is removed before the error goes on to
    // the caller. Neither counter moves.
    FileSystem::Delete(staging);
    throw;
  }
  const auto fresh = FileSystem::TryReadFile(staging);
  const auto old = FileSystem::TryReadFile(path.string());
  // Without an old file there is nothing to match, and the new one goes on to the rename.
  if (fresh && old && *fresh == *old) {
    FileSystem::Delete(staging);
    ++unchanged_;
    return;
  }
  // Both names are in the same folder, so the rename does not have to cross file systems.
  if (std::rename(staging.c_str(), path.c_str()) != 0) {
    FileSystem::Delete(staging);
    throw std::runtime_error(path.string() + ": the new file cannot be put in place");
  }
  // Counted only once the file is in place.
  ++written_;
}

void ContentOutput::ModelFile(const std::string& relative, const Model& model) {
  Staged(relative, [&](const std::string& path) { SaveModel(path, model); });
}

void ContentOutput::Jpeg(const std::string& relative, const Image& image, int quality) {
  Staged(relative, [&](const std::string& path) { SaveImageJpeg(path, image, quality); });
}

void ContentOutput::Bmp(const std::string& relative, const Image& image) {
  Staged(relative, [&](const std::string& path) { SaveImageBmp(path, image); });
}

void ContentOutput::Png(const std::string& relative, const Image& image) {
  Staged(relative, [&](const std::string& path) { SaveImagePng(path, image); });
}

void ContentOutput::Wav(const std::string& relative, const PcmSound& sound) {
  Staged(relative, [&](const std::string& path) { WriteWav(path, sound); });
}

void ContentOutput::Mp3(const std::string& relative, const PcmSound& sound, int bitrate) {
  Staged(relative, [&](const std::string& path) { EncodeMp3(path, sound, bitrate); });
}

}  // namespace kvr::content
