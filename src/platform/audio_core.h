// Inside the sound device (platform only): the OpenAL device and context, the voices and the silent mixer.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace kvr {

class Clock;

// Shared by the AudioDevice and everything made from it, so a sample, source or stream freed after the
// device still finds its context; the context closes with the last of them.
class AudioCore {
 public:
  // Takes ownership of the device and context. `silent`: a loopback device that Update() mixes itself.
  AudioCore(ALCdevice* device, ALCcontext* context, bool silent, const Clock& clock);
  ~AudioCore();
  AudioCore(const AudioCore&) = delete;
  AudioCore& operator=(const AudioCore&) = delete;

  // Makes this device's context the current one (tests may open more than one device).
  void Bind() const;
  bool IsSilent() const { return silent_; }

  // Voices. A sound's serial tells whether the voice still plays it (a later sound took it otherwise).
  bool Holds(int voice, std::uint64_t serial) const;
  bool IsPlaying(int voice) const;
  int BusyVoices() const;
  // Starts a sound on `preferred` (a source's own voice, whose sound it replaces) or, when that is -1,
  // on a free voice or else the voice whose sound started first. Returns the voice used.
  int Start(int preferred, std::shared_ptr<const SoundSample> sample, float volume, int loops, float pitch,
            const glm::vec3& position);
  std::uint64_t SerialOf(int voice) const { return voices_[voice].serial; }
  const SoundSample& SampleOf(int voice) const { return *voices_[voice].sample; }
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  void SetPitch(int voice, float pitch);
  void SetPosition(int voice, const glm::vec3& position);

  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  // Feeds the looping sounds and, on the silent device, mixes the time passed on the clock.
  void Update();

  void RecordMix(bool on);
  std::vector<std::int16_t> TakeRecordedMix();

 private:
  struct Voice {
    ALuint source = 0;
    std::uint64_t serial = 0;  // the sound on this voice, 0 = free; grows with every new sound
    std::shared_ptr<const SoundSample> sample;
    int loopsToQueue = 0;  // copies of the sample not queued yet
    int queued = 0;        // copies in the OpenAL queue
    float volume = 1.0F;   // the source's volume, before the master volume
    float pitch = 1.0F;
  };

  int ChooseVoice() const;
  static int QueueTarget(const Voice& voice);
  void Feed(Voice& voice);
  void FeedAll();
  void Release(Voice& voice);
  void Mix();

  ALCdevice* device_;
  ALCcontext* context_;
  bool silent_;
  const Clock& clock_;
  std::array<Voice, AudioDevice::kVoiceCount> voices_{};
  std::uint64_t lastSerial_ = 0;
  float masterVolume_ = 1.0F;
  double mixStartSeconds_ = 0.0;  // clock seconds when the silent device opened
  std::int64_t mixedFrames_ = 0;  // frames the silent device has mixed since then
  bool recording_ = false;
  std::vector<std::int16_t> recorded_;  // stereo, interleaved, AudioDevice::kSilentMixRate
};

}  // namespace kvr
