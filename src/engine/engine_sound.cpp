// The engine's sound operations: the sample catalogue data/Sounds.txt with its categories, and
// playing samples on the emitters of scene objects.
#include "engine/engine.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/text_file.h"
#include "scene/sound_manager.h"
#include "vehicle/racer.h"

namespace kvr {

void TEngine::LoadSoundCategories() {
  if (!SoundManager) return;
  enum class Category { None, Crash, Slide, PickUp, NoPickUp, Fire };
  Category current = Category::None;
  const std::string listFile = GamePath("data/Sounds.txt");
  const std::vector<std::string> lines = TextFile::ReadLines(listFile, TextEncoding::Windows1250);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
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
      if (const auto why = WhyNameLeavesFolder(GamePath("data"), line + ".wav")) {
        throw LoadError(listFile, static_cast<int>(n) + 1, "sample " + *why);
      }
      try {
        SoundManager->Library().Add(line, GamePath("data/" + line + ".wav"));
      } catch (const LoadError& e) {
        throw NestedLoadError(listFile, static_cast<int>(n) + 1, "sample", e);
      }
      switch (current) {
        case Category::Crash: CrashSounds.push_back(line); break;
        case Category::Slide: SlideSounds.push_back(line); break;
        case Category::PickUp: PickUpSound = line; break;
        case Category::NoPickUp: NoPickUpSound = line; break;
        case Category::Fire: FireSound = line; break;
        case Category::None: break;
      }
    }
  }
}

void TEngine::LoadSample(const std::string& name) {
  if (!SoundManager || Config.SoundVolume == 0) return;
  if (SoundManager->Library().Find(name)) return;
  SoundManager->Library().Add(name, GamePath("data/" + name + ".wav"));
}

void TEngine::PlaySound(const std::string& name, TGLSceneObject* object, float volume,
                        int loops) {
  if (!SoundManager || Config.SoundVolume == 0 || object == nullptr) return;
  std::string sample = name;
  // An empty category plays nothing.
  if (name == "CATEGORY_CRASH") {
    if (CrashSounds.empty()) return;
    sample = CrashSounds[Random.Below(static_cast<int>(CrashSounds.size()))];
  } else if (name == "CATEGORY_SLIDE") {
    if (SlideSounds.empty()) return;
    sample = SlideSounds[Random.Below(static_cast<int>(SlideSounds.size()))];
  }
  SoundManager->EmitterFor(object)->Play(sample, volume * Config.SoundVolume,
                                         loops < 0 ? 0 : loops);
}

void TEngine::SetSlideSound(TGLSceneObject* object, float volume) {
  if (!SoundManager || Config.SoundVolume == 0 || object == nullptr) return;
  if (TSoundEmitter* emitter = SoundManager->FindEmitter(object)) {
    emitter->SetVolume(volume * Config.SoundVolume);
    if (volume == 0) SoundManager->FreeEmitter(object);
  } else {
    PlaySound("CATEGORY_SLIDE", object, volume, 99);
  }
}

void TEngine::SetEngineFrequency(TRacer& racer, int frequency) {
  if (!SoundManager || Config.SoundVolume == 0) return;
  if (TSoundEmitter* emitter = SoundManager->FindEmitter(&racer)) {
    emitter->SetFrequency(static_cast<float>(frequency));
  }
}

}  // namespace kvr
