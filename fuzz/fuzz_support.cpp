/*
 * Turns one fuzz input into text, into several parts or into files below a folder named after the
 * process id, and ends the process when a check fails. WriteScratchFile reaches that folder
 * through ScratchFolder, whose first call makes it and registers its removal. The views from
 * AsText and SplitParts point into the caller's bytes, which must outlive them.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvr::fuzz {

std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

namespace {

std::string MakeScratchFolder() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("kvr-fuzz-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(path);
  return path.string();
}

void RemoveScratchFolder() {
  // With an error code passed in, a failed removal does not throw out of an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  static const std::string folder = MakeScratchFolder();
  // Registered after the folder's name is made, so it runs before the name is destroyed: a run
  // that ends normally (time or run count reached) leaves nothing behind.
  [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
  return folder;
}

std::string WriteScratchFile(const std::string& relativeName, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(ScratchFolder()) / relativeName;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails late still shows in the check below.
  out.close();
  Check(out.good(), "the scratch file could not be written");
  return path.string();
}

std::vector<std::string_view> SplitParts(std::string_view input, size_t count) {
  std::vector<std::string_view> parts;
  // Stops one short of count so that the last part keeps later NULs: for 2, "a\0b\0c" gives "a"
  // and "b\0c".
  while (parts.size() + 1 < count) {
    const size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  parts.push_back(input);
  parts.resize(count);
  return parts;
}

void Check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  // Abort runs no exit handlers, so the scratch folder stays after a failed check.
  std::abort();
}

}  // namespace kvr::fuzz
