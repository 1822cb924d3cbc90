// KVR program entry. The window, the main form and the main loop arrive with the shell;
// until then the program only checks that it runs from a complete game folder.
#include <cstdio>
#include <filesystem>

#include "platform/file_system.h"

int main() {
  const auto folder = kvr::FileSystem::ProgramFolder();
  std::filesystem::current_path(folder);
  if (!kvr::FileSystem::Exists("data/config.ini")) {
    std::fprintf(stderr, "KVR: %s holds no game content yet (data/config.ini is missing).\n",
                 folder.c_str());
    return 1;
  }
  return 0;
}
