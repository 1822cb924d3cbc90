#include "platform/file_system.h"

#include <filesystem>

namespace kvr {

std::string FileSystem::ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

bool FileSystem::Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace kvr
