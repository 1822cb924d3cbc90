// Files and folders. (Interface sketch; completed with its tests.)
#pragma once

#include <string>

namespace kvr {

class FileSystem {
 public:
  // The folder that holds the running program.
  static std::string ProgramFolder();
  static bool Exists(const std::string& path);
};

}  // namespace kvr
