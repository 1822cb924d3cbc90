// The sound device: samples, positioned sources on a fixed set of voices, the listener and music streams.
//
// Built on OpenAL Soft. Open() takes the sound card; on a machine without one (alcOpenDevice fails,
// and OpenAL Soft never falls back to its own null output by itself) it opens a silent device instead:
// OpenAL Soft's loopback device, which mixes only when asked. Update() then mixes exactly the time the
// given Clock has moved on since the last call and throws the result away (or keeps it, see
// RecordMix). Every OpenAL feature the game uses therefore works unchanged without a card: sources
// play, loop, change pitch, stop at their end and stream music in the clock's time, so a headless race
// on a ManualClock hears "the same" sounds as a real one. We chose this over deciding ALSOFT_DRIVERS
// before the first OpenAL call because that cannot know whether a card is there, and over a hand-made
// imitation of OpenAL because the loopback device runs the real mixer, whose output can be checked.
//
// Positioned sound: the inverse distance model, clamped. Within kReferenceDistance (two car lengths,
// where the chase camera sits behind the player's car) a sound plays at its full volume; beyond it the
// gain is kReferenceDistance / (kReferenceDistance + kRolloffFactor * (d - kReferenceDistance)): half
// at 16 units, an eighth at 64 units, and it stops falling at kMaxDistance (the world's size, 1.6 %).
// Stereo samples are mixed down to mono when they are loaded, so every sample is positioned.
//
// Everything here runs on the main thread; call Update() once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace kvr {

class AudioCore;
class Clock;
struct PcmSound;

// A sample held by the device (an OpenAL buffer), shared by the sources that play it.
class SoundSample {
 public:
  ~SoundSample();
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;

  int SampleRate() const { return sampleRate_; }  // the sample's own rate, frames per second
  std::size_t Frames() const { return frames_; }
  double Duration() const { return static_cast<double>(frames_) / sampleRate_; }  // seconds at own rate

 private:
  friend class AudioCore;
  friend class AudioDevice;
  friend class SoundSource;
  SoundSample(std::shared_ptr<AudioCore> core, unsigned int buffer, int sampleRate, std::size_t frames);

  std::shared_ptr<AudioCore> core_;
  unsigned int buffer_;  // OpenAL buffer name
  int sampleRate_;
  std::size_t frames_;
};

// One emitter: plays one sound at a time at its position. A new Play replaces what it plays; freeing the
// source stops its sound. A playing source holds one of the device's voices; when all voices are busy,
// a new sound takes the voice of the sound that started first, and that sound's source stops.
class SoundSource {
 public:
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  // volume 0..1 (times the device's master volume); loops = times the sample plays in a row (1 = once,
  // values below 1 play once); frequency in samples per second, 0 = the sample's own rate (the pitch is
  // frequency / the sample's own rate). The sample must come from this source's device
  // (std::invalid_argument otherwise); a null sample plays nothing.
  void Play(std::shared_ptr<const SoundSample> sample, float volume, int loops, float frequency = 0.0F);
  void Stop();
  bool IsPlaying() const;

  void SetVolume(float volume);                 // 0..1, applied at once to a playing sound
  void SetFrequency(float frequency);           // samples per second, 0 = the sample's own rate
  void SetPosition(const glm::vec3& position);  // world coordinates

  float Volume() const { return volume_; }
  float Frequency() const { return frequency_; }
  const glm::vec3& Position() const { return position_; }

 private:
  friend class AudioDevice;
  explicit SoundSource(std::shared_ptr<AudioCore> core);

  std::shared_ptr<AudioCore> core_;
  int voice_ = -1;            // the voice this source last played on, -1 = none
  std::uint64_t ticket_ = 0;  // the voice's sound serial when it was started; another serial = voice lost
  float volume_ = 1.0F;
  float frequency_ = 0.0F;
  glm::vec3 position_{0.0F};
};

// A stream of PCM blocks played one after another without gaps (music). Its volume is its own: the
// master volume of the sound effects does not touch it. Streams are not positioned and use no voice.
class AudioStream {
 public:
  static constexpr int kBlockCount = 6;  // blocks that can wait to be played at once

  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // True when a block can be queued now (reclaims the blocks played since the last call).
  bool CanQueue();
  // Appends a block: frames * channels interleaved samples, 1 or 2 channels. Call only when CanQueue().
  void Queue(const std::int16_t* samples, std::size_t frames, int channels, int sampleRate);
  // Blocks queued and not yet played to their end.
  int PendingBlocks() const;
  // Frames played since the stream was created or last stopped, at the blocks' own rate.
  std::size_t PlayedFrames() const;

  // Starts playing the queued blocks, or resumes after the queue ran dry.
  void Play();
  // Stops and drops every queued block; PlayedFrames() starts again from 0.
  void Stop();
  bool IsPlaying() const;
  void SetVolume(float volume);  // 0..1

 private:
  friend class AudioDevice;
  explicit AudioStream(std::shared_ptr<AudioCore> core);
  void Reclaim();

  std::shared_ptr<AudioCore> core_;
  unsigned int source_ = 0;                    // OpenAL source name
  unsigned int buffers_[kBlockCount] = {};     // OpenAL buffer names
  std::size_t blockFrames_[kBlockCount] = {};  // frames in each buffer's block
  int queueStart_ = 0;                         // index of the oldest queued block (ring order)
  int queued_ = 0;                             // blocks in the OpenAL queue
  std::size_t reclaimedFrames_ = 0;            // frames of the blocks already taken back
};

class AudioDevice {
 public:
  static constexpr int kVoiceCount = 16;             // sounds that can play at once
  static constexpr float kReferenceDistance = 8.0F;  // world units of full volume
  static constexpr float kRolloffFactor = 1.0F;
  static constexpr float kMaxDistance = 512.0F;  // world units; attenuation stops growing beyond
  static constexpr int kSilentMixRate = 44100;   // frames per second of the silent device's mix

  // The sound card, or the silent device when none opens. The clock paces the silent device and must
  // outlive it. Throws std::runtime_error only when not even the silent device can start.
  static std::unique_ptr<AudioDevice> Open(const Clock& clock);
  // Always the silent device (tests, headless races, a "no sound" setting).
  static std::unique_ptr<AudioDevice> OpenSilent(const Clock& clock);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True on the silent device. OpenAL Soft's own null output (ALSOFT_DRIVERS=null) passes for a card.
  bool IsSilent() const;

  // Loads a WAV (mono or stereo, 8 or 16 bits, any rate). Throws LoadError(path, 0, reason) when the file
  // is missing or unreadable or holds no sound.
  std::shared_ptr<const SoundSample> LoadSample(const std::string& path);
  // A sample from sound made in memory (1 or 2 channels). Throws std::invalid_argument for an empty sound.
  std::shared_ptr<const SoundSample> CreateSample(const PcmSound& sound);

  std::unique_ptr<SoundSource> CreateSource();
  std::unique_ptr<AudioStream> CreateStream();

  void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  void SetMasterVolume(float volume);  // 0..1, scales every source (not streams)
  float MasterVolume() const;

  // Once per frame: keeps looping sounds fed, frees the voices of finished sounds and, on the silent
  // device, mixes the time that has passed on the clock.
  void Update();
  // Voices playing a sound now.
  int BusyVoices() const;

  // The silent device can keep what it mixes (stereo, kSilentMixRate) for checks and tools.
  void RecordMix(bool on);
  // The mix recorded since the last call (empty on a sound card).
  PcmSound TakeRecordedMix();

 private:
  explicit AudioDevice(std::shared_ptr<AudioCore> core);

  std::shared_ptr<AudioCore> core_;
};

}  // namespace kvr
