// The engine's sound operations: loading the samples of data/Sounds.txt with its categories, and
// playing samples on the emitters of scene objects.
#include "engine/engine.h"
#include "engine/sound_catalogue.h"
#include "platform/load_error.h"
#include "scene/sound_manager.h"
#include "vehicle/racer.h"

#include <utility>

namespace kvr {

// Loads every sample of the list first and takes over the category lists only afterwards, so a
// sample that fails to load leaves the categories as they were.
void TEngine::LoadSoundCategories() {
  if (!SoundManager) return;
  const std::string listFile = GamePath("data/Sounds.txt");
  TSoundCatalogue catalogue = ReadSoundCatalogue(listFile, GamePath("data"));
  for (const TSoundCatalogue::Sample& sample : catalogue.Samples) {
    try {
      SoundManager->Library().Add(sample.Name, GamePath("data/" + sample.Name + ".wav"));
    } catch (const LoadError& e) {
      // Wrapped so that the error points to the line of the list that names the sample, not just
      // to the WAV file.
      throw NestedLoadError(listFile, sample.Line, "sample", e);
    }
  }
  CrashSounds = std::move(catalogue.CrashSounds);
  SlideSounds = std::move(catalogue.SlideSounds);
  PickUpSound = std::move(catalogue.PickUpSound);
  NoPickUpSound = std::move(catalogue.NoPickUpSound);
  FireSound = std::move(catalogue.FireSound);
}

void TEngine::LoadSample(const std::string& name) {
  if (!SoundManager || Config.SoundVolume == 0) return;
  if (SoundManager->Library().Find(name) || silentSamples_.contains(name)) return;
  try {
    SoundManager->Library().Add(name, GamePath("data/" + name + ".wav"));
  } catch (const LoadError& e) {
    // A car sound that does not read leaves the car silent, not the game stopped; it is not read
    // again for every car and scene that asks for it.
    silentSamples_.insert(name);
    Warn(std::string(e.what()) + " (the game goes on without the sound)");
  }
}

void TEngine::PlaySound(const std::string& name, TGLSceneObject* object, float volume,
                        int loops) {
  if (!SoundManager || Config.SoundVolume == 0 || object == nullptr) return;
  std::string sample = name;
  // An empty category plays nothing.
  if (name == "CATEGORY_CRASH") {
    if (CrashSounds.empty()) return;
    // Below(n) gives 0 .. n - 1, a valid index only because the empty list was turned away above.
    sample = CrashSounds[Random.Below(static_cast<int>(CrashSounds.size()))];
  } else if (name == "CATEGORY_SLIDE") {
    if (SlideSounds.empty()) return;
    sample = SlideSounds[Random.Below(static_cast<int>(SlideSounds.size()))];
  }
  // A negative loop count is passed on as 0.
  SoundManager->EmitterFor(object)->Play(sample, volume * Config.SoundVolume,
                                         loops < 0 ? 0 : loops);
}

void TEngine::SetSlideSound(TGLSceneObject* object, float volume) {
  if (!SoundManager || Config.SoundVolume == 0 || object == nullptr) return;
  // The emitter is looked up by object, not by sample, so the volume change reaches whatever that
  // object is playing.
  if (TSoundEmitter* emitter = SoundManager->FindEmitter(object)) {
    emitter->SetVolume(volume * Config.SoundVolume);
    if (volume == 0) SoundManager->FreeEmitter(object);
  } else {
    // The random slide sample is drawn only here; later calls find the emitter and adjust its
    // volume, so one slide keeps one sample.
    PlaySound("CATEGORY_SLIDE", object, volume, 99);
  }
}

void TEngine::SetEngineFrequency(TRacer& racer, int frequency) {
  if (!SoundManager || Config.SoundVolume == 0) return;
  // Keyed by the racer itself, not its BodyProxy; no emitter is created here, so without one the
  // call does nothing.
  if (TSoundEmitter* emitter = SoundManager->FindEmitter(&racer)) {
    emitter->SetFrequency(static_cast<float>(frequency));
  }
}

}  // namespace kvr
