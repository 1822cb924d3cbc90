// The readers of pictures, models, fonts and menus given a pipe or a device in place of their
// file: each refuses it at once with the file and the reason, never waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/font.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/model_file.h"
#include "platform/xml.h"
#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using test::TempDir;

TEST(MediaReaders, RefuseAPipeOrADeviceInPlaceOfTheirFile) {
  alarm(20);  // a reader that waits on the pipe fails the test instead of hanging it
  const test::MemoryLimit bounded(256u << 20);  // and one that reads /dev/zero runs out
  const struct {
    const char* reader;
    std::function<void(const std::string&)> read;
  } readers[] = {
      {"LoadImage", [](const std::string& path) { LoadImage(path); }},
      {"LoadModel", [](const std::string& path) { LoadModel(path); }},
      {"Font", [](const std::string& path) { Font(path, 16); }},
      {"XmlDocument::Load", [](const std::string& path) { XmlDocument::Load(path); }},
  };
  TempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string zero = dir.File("zero");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const auto& r : readers) {
    for (const std::string& path : {pipe, zero}) {
      try {
        r.read(path);
        ADD_FAILURE() << r.reader << " read " << path;
      } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": not a regular file") << r.reader;
      }
    }
  }
  alarm(0);
}

}  // namespace
}  // namespace kvr
