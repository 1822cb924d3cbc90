// The sample catalogue data/Sounds.txt: one sample name a line (the file data/<name>.wav), grouped
// by category lines. Read apart from loading the samples, so a broken list is refused before any
// sound is touched and the reader can be tried on any text.
#pragma once

#include <string>
#include <vector>

namespace kvr {

struct TSoundCatalogue {
  struct Sample {
    std::string Name;  // loaded from data/<Name>.wav
    int Line = 0;      // its line in the list, for errors about the file
  };
  std::vector<Sample> Samples;  // in file order, each named once per line it stands on
  // The categories the game plays from; a category the file leaves out is empty.
  std::vector<std::string> CrashSounds, SlideSounds;
  std::string PickUpSound, NoPickUpSound, FireSound;
};

// Reads the list (Windows-1250). Lines "CATEGORY_CRASH", "CATEGORY_SLIDE",
// "CATEGORY_PICK_UP_NITRO", "CATEGORY_NO_PICK_UP_NITRO" and "CATEGORY_FIRE_NITRO" open a category;
// every other line names a sample of the open one (or of none before the first). Throws LoadError
// when the list cannot be read, and at its line for a name whose file would lie outside dataFolder.
TSoundCatalogue ReadSoundCatalogue(const std::string& listFile, const std::string& dataFolder);

}  // namespace kvr
