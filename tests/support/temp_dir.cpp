/*
 * Gives a test its own randomly named folder, reads and writes files byte for byte, and picks the
 * folder for test pictures.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace kvr::test {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("kvr-test-" + std::to_string(rd()));
    // create_directory returns false when the folder already exists, so another number is drawn;
    // other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // With an error code, a failed removal doesn't throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.string();
}

std::string TempDir::Read(const std::string& path) {
  // A file that can't be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path TestOutputDir() {
  const char* dir = std::getenv("KVR_TEST_OUTPUT");
  // An empty variable counts as unset.
  std::filesystem::path p = dir && *dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace kvr::test
