// gen_data: writes the game folder's data/, flags/ and music from the hand-written inputs in
// content/data and procedural models, pictures and sounds. Files whose bytes would not change are
// left alone.
//
//   gen_data --out <game folder> --input <content/data> [--only text|cars|figures|interface|effects|flags|sounds|music]
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "data_gen/gen_data.h"
#include "platform/load_error.h"

namespace {

// Runs a table of named generator steps against one content output. The options are read in pairs,
// the target folders are set up, and the table is walked in order, with every step run and timed
// unless --only picks one by name. The lambdas give writers that need the input folder and writers
// that do not the same signature, so the loop can treat them alike. The exit code is 0 on success,
// 1 when an exception ends the run and 2 for a usage error.
struct Step {
  const char* name;
  std::function<void(kvr::content::ContentOutput&, const std::string&)> run;
};

int Usage() {
  std::fprintf(stderr, "usage: gen_data --out <game folder> --input <content/data> [--only <step>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvr::content;
  std::string outFolder, inputFolder, only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so an argument in last place is an error. This test also keeps
    // the argv[++i] reads below inside the array. A repeated option keeps its last value.
    if (i + 1 >= argc) return Usage();
    if (arg == "--out") {
      outFolder = argv[++i];
    } else if (arg == "--input") {
      inputFolder = argv[++i];
    } else if (arg == "--only") {
      only = argv[++i];
    } else {
      return Usage();
    }
  }
  if (outFolder.empty() || inputFolder.empty()) return Usage();

  const std::vector<Step> steps = {
      {"text", [](ContentOutput& o, const std::string& in) { WriteTextData(o, in); }},
      {"cars", [](ContentOutput& o, const std::string& in) { WriteCars(o, in); }},
      {"figures", [](ContentOutput& o, const std::string&) { WriteFigures(o); }},
      {"interface", [](ContentOutput& o, const std::string&) { WriteInterfacePictures(o); }},
      {"effects", [](ContentOutput& o, const std::string&) { WriteEffectPictures(o); }},
      {"flags", [](ContentOutput& o, const std::string&) { WriteFlags(o); }},
      {"sounds", [](ContentOutput& o, const std::string& in) { WriteSounds(o, in); }},
      {"music", [](ContentOutput& o, const std::string& in) { WriteMusic(o, in); }},
  };
  try {
    ContentOutput out(outFolder);
    // The game writes saves and replays into these; they start empty.
    out.Folder("data");
    out.Folder("flags");
    out.Folder("tracks");
    out.Folder("save");
    out.Folder("replays");
    const auto start = std::chrono::steady_clock::now();
    bool ran = false;
    for (const Step& step : steps) {
      // An empty filter lets every step through. Otherwise the name must match exactly, case
      // included.
      if (!only.empty() && only != step.name) continue;
      const auto stepStart = std::chrono::steady_clock::now();
      step.run(out, inputFolder);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stepStart;
      std::printf("gen_data: %-9s %6.2f s\n", step.name, took.count());
      ran = true;
    }
    // No step ran, so --only named none in the table. The folder calls above have already been
    // made by then.
    if (!ran) return Usage();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("gen_data: %d files written, %d unchanged, %.2f s\n", out.Written(), out.Unchanged(), took.count());
  } catch (const kvr::LoadError& e) {
    std::fprintf(stderr, "gen_data: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
