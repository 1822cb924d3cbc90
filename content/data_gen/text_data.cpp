// The hand-written text files of data/: read as UTF-8 from the repository, written as the game's
// 8-bit files (Windows-1250, CR LF).
#include <stdexcept>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "data_gen/gen_data.h"
#include "platform/text_file.h"

namespace kvr::content {
namespace {

// Every text file the game reads from data/ that is written by hand.
constexpr const char* kTextFiles[] = {
    "config.ini", "CarList.txt", "cars.ini",  "DriverList.txt", "Drivers.ini",
    "names.txt",  "Sounds.txt",  "FXlist.txt", "FX.ini",        "CURList.txt",
};

}  // namespace

void WriteTextData(ContentOutput& out, const std::string& inputFolder) {
  for (const char* name : kTextFiles) {
    const std::string source = inputFolder + "/" + name;
    const std::vector<std::string> lines = TextFile::ReadLines(source, TextEncoding::Utf8);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::string where = source + ":" + std::to_string(i + 1) + ": ";
      if (!IsValidUtf8(line)) throw std::runtime_error(where + "the line is not UTF-8");
      // A character the code page lacks would come out as "?": refuse it here rather than ship it.
      if (Windows1250ToUtf8(Utf8ToWindows1250(line)) != line) {
        throw std::runtime_error(where + "the line holds a character Windows-1250 cannot write");
      }
    }
    out.TextLines(std::string("data/") + name, lines, TextEncoding::Windows1250);
  }
}

}  // namespace kvr::content
