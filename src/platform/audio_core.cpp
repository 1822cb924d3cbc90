// Inside the sound device: voices fed with queued copies of their sample, and the silent device's mixer.
#include "platform/audio_core.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock.h"

namespace kvr {
namespace {

// A looping sound is fed in copies of its sample queued ahead, so loop counts are exact and there is no
// gap between loops. The copies cover this much playing time, so a frame that comes late (or a stall
// while a track loads) does not let the queue run dry; when it does, Update restarts the sound.
constexpr double kQueueAheadSeconds = 1.0;
constexpr int kMinQueuedCopies = 2;
constexpr int kMaxQueuedCopies = 64;
// The silent device mixes in slices of this many frames and feeds the looping sounds between slices.
constexpr int kMixSliceFrames = 1024;
// After a stall longer than this the silent device mixes only the last kMaxCatchUpSeconds: a ManualClock
// moved on by an hour must not cost an hour of mixing. The sounds playing then end that much later.
constexpr double kMaxCatchUpSeconds = 10.0;

}  // namespace

AudioCore::AudioCore(ALCdevice* device, ALCcontext* context, bool silent, const Clock& clock)
    : device_(device), context_(context), silent_(silent), clock_(clock) {
  Bind();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.0F);  // emitters carry no velocity
  for (Voice& voice : voices_) {
    alGenSources(1, &voice.source);
    alSourcef(voice.source, AL_REFERENCE_DISTANCE, AudioDevice::kReferenceDistance);
    alSourcef(voice.source, AL_ROLLOFF_FACTOR, AudioDevice::kRolloffFactor);
    alSourcef(voice.source, AL_MAX_DISTANCE, AudioDevice::kMaxDistance);
  }
  mixStartSeconds_ = clock_.Seconds();
}

AudioCore::~AudioCore() {
  Bind();
  for (Voice& voice : voices_) {
    Release(voice);
    alDeleteSources(1, &voice.source);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void AudioCore::Bind() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool AudioCore::Holds(int voice, std::uint64_t serial) const {
  return voice >= 0 && voice < AudioDevice::kVoiceCount && serial != 0 && voices_[voice].serial == serial;
}

bool AudioCore::IsPlaying(int voice) const {
  const Voice& v = voices_[voice];
  if (v.serial == 0) return false;
  if (v.loopsToQueue > 0) return true;  // a queue that ran dry restarts at the next Update
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

int AudioCore::BusyVoices() const {
  int busy = 0;
  for (int i = 0; i < AudioDevice::kVoiceCount; ++i) busy += IsPlaying(i) ? 1 : 0;
  return busy;
}

int AudioCore::ChooseVoice() const {
  int oldest = 0;
  for (int i = 0; i < AudioDevice::kVoiceCount; ++i) {
    if (!IsPlaying(i)) return i;
    if (voices_[i].serial < voices_[oldest].serial) oldest = i;
  }
  return oldest;
}

int AudioCore::Start(int preferred, std::shared_ptr<const SoundSample> sample, float volume, int loops,
                     float pitch, const glm::vec3& position) {
  const int index = preferred >= 0 ? preferred : ChooseVoice();
  Voice& v = voices_[index];
  Release(v);
  v.serial = ++lastSerial_;
  v.sample = std::move(sample);
  v.loopsToQueue = std::max(loops, 1);
  v.volume = volume;
  v.pitch = pitch;
  alSourcef(v.source, AL_GAIN, volume * masterVolume_);
  alSourcef(v.source, AL_PITCH, pitch);
  alSource3f(v.source, AL_POSITION, position.x, position.y, position.z);
  Feed(v);
  return index;
}

void AudioCore::Stop(int voice) { Release(voices_[voice]); }

void AudioCore::SetVolume(int voice, float volume) {
  Voice& v = voices_[voice];
  v.volume = volume;
  alSourcef(v.source, AL_GAIN, volume * masterVolume_);
}

void AudioCore::SetPitch(int voice, float pitch) {
  voices_[voice].pitch = pitch;
  alSourcef(voices_[voice].source, AL_PITCH, pitch);
}

void AudioCore::SetPosition(int voice, const glm::vec3& position) {
  alSource3f(voices_[voice].source, AL_POSITION, position.x, position.y, position.z);
}

void AudioCore::SetMasterVolume(float volume) {
  masterVolume_ = volume;
  for (Voice& v : voices_) alSourcef(v.source, AL_GAIN, v.volume * masterVolume_);
}

int AudioCore::QueueTarget(const Voice& v) {
  const double copySeconds = v.sample->Duration() / v.pitch;
  const double copies = std::ceil(kQueueAheadSeconds / std::max(copySeconds, 1e-6));
  return static_cast<int>(std::clamp(copies, double{kMinQueuedCopies}, double{kMaxQueuedCopies}));
}

// Takes back the copies played, queues more while loops remain, restarts a queue that ran dry and frees
// the voice once the last copy has played.
void AudioCore::Feed(Voice& v) {
  if (v.serial == 0) return;
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  if (processed > 0) {
    std::vector<ALuint> played(static_cast<std::size_t>(processed));
    alSourceUnqueueBuffers(v.source, processed, played.data());
    v.queued -= processed;
  }
  const int target = QueueTarget(v);
  const ALuint buffer = v.sample->buffer_;
  while (v.loopsToQueue > 0 && v.queued < target) {
    alSourceQueueBuffers(v.source, 1, &buffer);
    --v.loopsToQueue;
    ++v.queued;
  }
  if (v.queued == 0) {
    Release(v);
    return;
  }
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(v.source);
}

void AudioCore::FeedAll() {
  for (Voice& v : voices_) Feed(v);
}

// Stops the voice's sound and empties its queue; the voice is free afterwards.
void AudioCore::Release(Voice& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  v.serial = 0;
  v.loopsToQueue = 0;
  v.queued = 0;
  v.sample.reset();  // after the queue let go of its buffer: the sample may delete it now
}

void AudioCore::Update() {
  Bind();
  if (silent_) Mix();
  FeedAll();
}

// The silent device: mixes the frames the clock has moved on by since the last call.
void AudioCore::Mix() {
  const double elapsed = clock_.Seconds() - mixStartSeconds_;
  const auto due = static_cast<std::int64_t>(std::floor(elapsed * AudioDevice::kSilentMixRate));
  const auto maxCatchUp = static_cast<std::int64_t>(kMaxCatchUpSeconds * AudioDevice::kSilentMixRate);
  if (due - mixedFrames_ > maxCatchUp) mixedFrames_ = due - maxCatchUp;
  std::array<float, kMixSliceFrames * 2> slice{};
  while (mixedFrames_ < due) {
    const auto frames = static_cast<ALCsizei>(std::min<std::int64_t>(due - mixedFrames_, kMixSliceFrames));
    alcRenderSamplesSOFT(device_, slice.data(), frames);
    if (recording_) {
      for (ALCsizei i = 0; i < 2 * frames; ++i) {
        const float value = std::clamp(slice[static_cast<std::size_t>(i)], -1.0F, 1.0F);
        recorded_.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0F)));
      }
    }
    mixedFrames_ += frames;
    FeedAll();
  }
}

void AudioCore::RecordMix(bool on) {
  recording_ = on;
  if (!on) recorded_.clear();
}

std::vector<std::int16_t> AudioCore::TakeRecordedMix() { return std::exchange(recorded_, {}); }

}  // namespace kvr
