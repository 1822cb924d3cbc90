// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace kvr::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Path of a file inside the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes bytes exactly as given (no line-ending conversion) and returns the path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // Reads a file's bytes exactly.
  static std::string Read(const std::string& path);

 private:
  std::filesystem::path path_;
};

// The build's folder for pictures written by tests (KVR_TEST_OUTPUT), or the temp folder.
std::filesystem::path TestOutputDir();

}  // namespace kvr::test
