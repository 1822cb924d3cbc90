/*
 * Reads the sample list in a single pass. The current category is the only state: a category line
 * changes it, and any other line is taken as a sample name and filed under it. A name is checked
 * before it is stored, and a throw leaves the caller with no half-filled catalogue.
 */
#include "engine/sound_catalogue.h"

#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/text_file.h"

namespace kvr {

TSoundCatalogue ReadSoundCatalogue(const std::string& listFile, const std::string& dataFolder) {
  enum class Category { None, Crash, Slide, PickUp, NoPickUp, Fire };
  Category current = Category::None;
  TSoundCatalogue catalogue;
  const std::vector<std::string> lines =
      TextFile::ReadLines(listFile, TextEncoding::Windows1250, FileKind::Settings);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const int lineNumber = static_cast<int>(n) + 1;
    if (line == "CATEGORY_CRASH") {
      current = Category::Crash;
    } else if (line == "CATEGORY_SLIDE") {
      current = Category::Slide;
    } else if (line == "CATEGORY_PICK_UP_NITRO") {
      current = Category::PickUp;
    } else if (line == "CATEGORY_NO_PICK_UP_NITRO") {
      current = Category::NoPickUp;
    } else if (line == "CATEGORY_FIRE_NITRO") {
      current = Category::Fire;
    } else {
      if (const auto why = WhyNameLeavesFolder(dataFolder, line + ".wav")) {
        throw LoadError(listFile, lineNumber, "sample " + *why);
      }
      // Stored whatever the category, so a name above the first category line still reaches
      // Samples.
      catalogue.Samples.push_back({line, lineNumber});
      switch (current) {
        case Category::Crash: catalogue.CrashSounds.push_back(line); break;
        case Category::Slide: catalogue.SlideSounds.push_back(line); break;
        // These three categories hold one name, not a list: a later sample under the same category
        // replaces the earlier one.
        case Category::PickUp: catalogue.PickUpSound = line; break;
        case Category::NoPickUp: catalogue.NoPickUpSound = line; break;
        case Category::Fire: catalogue.FireSound = line; break;
        case Category::None: break;
      }
    }
  }
  return catalogue;
}

}  // namespace kvr
