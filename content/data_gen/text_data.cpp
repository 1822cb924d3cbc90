// The hand-written text files of data/: read as UTF-8 from the repository, written as the game's
// 8-bit files (Windows-1250, CR LF).
#include <string>
#include <vector>

#include "common/content_output.h"
#include "common/text_source.h"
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
    out.TextLines(std::string("data/") + name, ReadWindows1250Source(inputFolder + "/" + name),
                  TextEncoding::Windows1250);
  }
}

}  // namespace kvr::content
