// Sound in the scene: samples by name, one sound emitter per scene object, and the listener, kept at
// their objects' absolute positions by the manager's Update.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "scene/object_ref.h"

namespace kvr {

class AudioDevice;
class SoundSample;
class SoundSource;
class TSoundManager;

// The samples a scene plays, by name. Names compare without regard to case ("Crash1" and "CRASH1" are
// one sample). The samples belong to the device they were loaded through.
class TSoundLibrary {
 public:
  explicit TSoundLibrary(AudioDevice& device);  // the device is not owned and must outlive the library
  TSoundLibrary(const TSoundLibrary&) = delete;
  TSoundLibrary& operator=(const TSoundLibrary&) = delete;

  // Loads a WAV file under the name; a sample already held under that name is replaced (sounds still
  // playing it play on). Throws LoadError when the file is missing or holds no sound; the library is
  // then unchanged.
  void Add(const std::string& name, const std::string& path);
  // Null when there is no sample of that name.
  std::shared_ptr<const SoundSample> Find(std::string_view name) const;
  int Count() const { return static_cast<int>(samples_.size()); }
  // Forgets every sample; sounds playing one play on to their end.
  void Clear() { samples_.clear(); }

 private:
  AudioDevice& device_;
  std::unordered_map<std::string, std::shared_ptr<const SoundSample>> samples_;  // by NameKey
};

// The sound of one scene object: plays one sample at a time at the object's absolute position (moved
// there when a sound starts and by every TSoundManager::Update). Made only by TSoundManager::EmitterFor;
// it lives until TSoundManager::FreeEmitter, the freeing of its object or the end of the manager.
// A sound that plays to its end leaves the emitter on its object, silent.
class TSoundEmitter {
 public:
  ~TSoundEmitter();
  TSoundEmitter(const TSoundEmitter&) = delete;
  TSoundEmitter& operator=(const TSoundEmitter&) = delete;

  TGLSceneObject* Object() const { return object_; }

  // Starts the library's sample of that name, replacing whatever this emitter plays. volume 0..1 (times
  // the master volume); loops = times the sample plays in a row (below 1: once); frequency in samples
  // per second, 0 = the sample's own rate. With no sample of that name the emitter falls silent and
  // false is returned.
  bool Play(std::string_view sampleName, float volume, int loops, float frequency = 0.0F);
  void Stop();
  // False once the sound has played to its end, was stopped, or gave its voice to a newer sound.
  bool IsPlaying() const;

  void SetVolume(float volume);        // 0..1, heard at once
  void SetFrequency(float frequency);  // samples per second, 0 = the sample's own rate; heard at once
  float Volume() const;
  float Frequency() const;
  const std::string& SampleName() const { return sampleName_; }  // as given to the last Play
  const glm::vec3& Position() const;  // world coordinates, as of the last Play or Update

 private:
  friend class TSoundManager;
  TSoundEmitter(const TSoundLibrary& library, TGLSceneObject* object, std::unique_ptr<SoundSource> source);
  void Follow();  // moves the source to the object's absolute position

  const TSoundLibrary& library_;
  TGLSceneObject* object_;  // the manager frees the emitter before the object is gone
  std::unique_ptr<SoundSource> source_;
  std::string sampleName_;
};

// The scene's sound: a library, the emitters of the scene objects and the listener, over a device of
// kMaxChannels voices. When every voice is busy a new sound takes the voice of the sound that started
// first, whichever emitter plays it. Main thread only.
class TSoundManager final : private FreeListener {
 public:
  static constexpr int kMaxChannels = 16;  // sounds heard at once (the device's voices)

  // The device is not owned and must outlive the manager.
  explicit TSoundManager(AudioDevice& device);
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // Where the sounds are heard from: the object's absolute position, facing its absolute Direction with
  // its absolute Up (a camera's view). Taken by Update; with none, the listener stays where it was
  // (at first the origin, facing -Z).
  ObjectRef<TGLSceneObject> Listener;

  TSoundLibrary& Library() { return library_; }
  const TSoundLibrary& Library() const { return library_; }

  float MasterVolume() const;            // 0..1
  void SetMasterVolume(float volume);    // scales every emitter, heard at once
  int MaxChannels() const { return kMaxChannels; }
  int BusyChannels() const;              // sounds playing now

  // The object's emitter, made when it has none. Null for a null object.
  TSoundEmitter* EmitterFor(TGLSceneObject* object);
  // The object's emitter, or null when it has none.
  TSoundEmitter* FindEmitter(const TGLSceneObject* object) const;
  // Stops the object's sound and frees its emitter (nothing when it has none).
  void FreeEmitter(const TGLSceneObject* object);
  int EmitterCount() const { return static_cast<int>(emitters_.size()); }

  // Once per frame, after the objects have moved (the main loop calls it after the cadencer's pass):
  // every emitter to its object's absolute position, the listener to its object, then the device's own
  // update (finished sounds free their voices; the silent device mixes the time gone by).
  void Update();

 private:
  void ObjectFreed(TGLSceneObject* object) override;

  AudioDevice& device_;
  TSoundLibrary library_;
  std::unordered_map<const TGLSceneObject*, std::unique_ptr<TSoundEmitter>> emitters_;
};

}  // namespace kvr
