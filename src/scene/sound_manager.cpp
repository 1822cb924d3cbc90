// Sound in the scene: the sample library, the emitters that follow their objects and the listener.
#include "scene/sound_manager.h"

#include <utility>

#include "platform/audio.h"
#include "platform/name_compare.h"
#include "scene/scene_object.h"

namespace kvr {

// ---- TSoundLibrary ----

TSoundLibrary::TSoundLibrary(AudioDevice& device) : device_(device) {}

void TSoundLibrary::Add(const std::string& name, const std::string& path) {
  // Loaded before the map is touched, so a failed load leaves the old sample in place.
  std::shared_ptr<const SoundSample> sample = device_.LoadSample(path);
  samples_[NameKey(name)] = std::move(sample);
}

std::shared_ptr<const SoundSample> TSoundLibrary::Find(std::string_view name) const {
  const auto it = samples_.find(NameKey(name));
  return it != samples_.end() ? it->second : nullptr;
}

// ---- TSoundEmitter ----

TSoundEmitter::TSoundEmitter(const TSoundLibrary& library, TGLSceneObject* object,
                             std::unique_ptr<SoundSource> source)
    : library_(library), object_(object), source_(std::move(source)) {
  Follow();
}

TSoundEmitter::~TSoundEmitter() = default;

bool TSoundEmitter::Play(std::string_view sampleName, float volume, int loops, float frequency) {
  sampleName_ = std::string(sampleName);
  std::shared_ptr<const SoundSample> sample = library_.Find(sampleName);
  if (!sample) {
    source_->Stop();
    return false;
  }
  // A sound starts where its object is now, not where it stood at the last Update.
  Follow();
  source_->Play(std::move(sample), volume, loops, frequency);
  return true;
}

void TSoundEmitter::Stop() { source_->Stop(); }

bool TSoundEmitter::IsPlaying() const { return source_->IsPlaying(); }

void TSoundEmitter::SetVolume(float volume) { source_->SetVolume(volume); }

void TSoundEmitter::SetFrequency(float frequency) { source_->SetFrequency(frequency); }

float TSoundEmitter::Volume() const { return source_->Volume(); }

float TSoundEmitter::Frequency() const { return source_->Frequency(); }

const glm::vec3& TSoundEmitter::Position() const { return source_->Position(); }

void TSoundEmitter::Follow() { source_->SetPosition(object_->AbsolutePosition()); }

// ---- TSoundManager ----

TSoundManager::TSoundManager(AudioDevice& device) : device_(device), library_(device) {}

TSoundManager::~TSoundManager() {
  for (const auto& [object, emitter] : emitters_) emitter->Object()->RemoveFreeListener(this);
}

float TSoundManager::MasterVolume() const { return device_.MasterVolume(); }

void TSoundManager::SetMasterVolume(float volume) { device_.SetMasterVolume(volume); }

int TSoundManager::BusyChannels() const { return device_.BusyVoices(); }

TSoundEmitter* TSoundManager::EmitterFor(TGLSceneObject* object) {
  if (object == nullptr) return nullptr;
  if (TSoundEmitter* existing = FindEmitter(object)) return existing;
  auto emitter = std::unique_ptr<TSoundEmitter>(new TSoundEmitter(library_, object, device_.CreateSource()));
  TSoundEmitter* raw = emitter.get();
  emitters_.emplace(object, std::move(emitter));
  object->AddFreeListener(this);
  return raw;
}

TSoundEmitter* TSoundManager::FindEmitter(const TGLSceneObject* object) const {
  const auto it = emitters_.find(object);
  return it != emitters_.end() ? it->second.get() : nullptr;
}

void TSoundManager::FreeEmitter(const TGLSceneObject* object) {
  const auto it = emitters_.find(object);
  if (it == emitters_.end()) return;
  it->second->Object()->RemoveFreeListener(this);
  emitters_.erase(it);  // the source stops as it goes
}

void TSoundManager::Update() {
  for (const auto& [object, emitter] : emitters_) emitter->Follow();
  if (Listener) {
    device_.SetListener(Listener->AbsolutePosition(), Listener->AbsoluteDirection(), Listener->AbsoluteUp());
  }
  device_.Update();
}

// From the object's destructor: its emitter, and with it its sound, goes with it.
void TSoundManager::ObjectFreed(TGLSceneObject* object) { emitters_.erase(object); }

}  // namespace kvr
