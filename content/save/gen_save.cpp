// gen_save: writes the starting career, the game folder's save/start.kvr, from its UTF-8 source
// in the repository as the game's saves are written: Windows-1250 with CR LF lines.
//
//   gen_save <content/save/start.kvr> <game folder>
#include <cstdio>
#include <exception>
#include <string>

#include "common/content_output.h"
#include "common/text_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_save <start.kvr source> <game folder>\n");
    return 2;
  }
  try {
    kvr::content::ContentOutput out(argv[2]);
    out.Folder("save");
    out.TextLines("save/start.kvr", kvr::content::ReadWindows1250Source(argv[1]), kvr::TextEncoding::Windows1250);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_save: %s\n", e.what());
    return 1;
  }
  return 0;
}
