// The sound device's public face: opening a card or the silent device, samples, sources and streams.
#include "platform/audio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/audio_core.h"
#include "platform/load_error.h"
#include "platform/sound_file.h"

namespace kvr {
namespace {

// Pitch range OpenAL Soft mixes (it clamps above 255).
constexpr float kMinPitch = 0.001F;
constexpr float kMaxPitch = 255.0F;

float ClampUnit(float value) { return std::clamp(value, 0.0F, 1.0F); }

// Playback pitch of a sample played at `frequency` samples per second; 0 or below means its own rate.
float PitchFor(float frequency, int sampleRate) {
  // Zero must leave before the clamp, which would otherwise raise it to kMinPitch and nearly
  // freeze the sound. A 44100 Hz sample asked for at 22050 gets pitch 0.5, so it plays an octave
  // lower and lasts twice as long.
  if (frequency <= 0.0F) return 1.0F;
  return std::clamp(frequency / static_cast<float>(sampleRate), kMinPitch, kMaxPitch);
}

// Mono samples for a positioned source: a stereo sound is mixed down to the mean of its channels.
std::vector<std::int16_t> MonoSamples(const PcmSound& sound) {
  // Only 1 or 2 channels work here: whatever is not mono is read as left/right pairs. CreateSample
  // checks the count before it calls.
  if (sound.channels == 1) return sound.samples;
  std::vector<std::int16_t> mono(sound.Frames());
  for (std::size_t frame = 0; frame < mono.size(); ++frame) {
    // The sum is made in int because two loud samples overflow 16 bits: 30000 + 30000 = 60000,
    // halved to 30000, which fits again. Odd sums round toward zero.
    const int left = sound.samples[2 * frame];
    const int right = sound.samples[2 * frame + 1];
    mono[frame] = static_cast<std::int16_t>((left + right) / 2);
  }
  return mono;
}

}  // namespace

// ---- SoundSample ----

SoundSample::SoundSample(std::shared_ptr<AudioCore> core, unsigned int buffer, int sampleRate,
                         std::size_t frames)
    : core_(std::move(core)), buffer_(buffer), sampleRate_(sampleRate), frames_(frames) {}

SoundSample::~SoundSample() {
  // OpenAL calls act on the current context, so the core is bound first. core_ is released after
  // this body has run, so the core is still there for the delete.
  core_->Bind();
  alDeleteBuffers(1, &buffer_);
}

// ---- SoundSource ----

SoundSource::SoundSource(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {}

SoundSource::~SoundSource() { Stop(); }

void SoundSource::Play(std::shared_ptr<const SoundSample> sample, float volume, int loops, float frequency) {
  if (!sample) return;
  // A buffer name means something only on the device that made it, so sample and source must share
  // one core.
  if (sample->core_ != core_)
    throw std::invalid_argument("SoundSource::Play: the sample is another device's");
  core_->Bind();
  volume_ = ClampUnit(volume);
  frequency_ = frequency;
  // The pitch is worked out before the call to Start because sample is moved away there.
  const float pitch = PitchFor(frequency, sample->SampleRate());
  // A voice still held is handed back to Start for the new sound; -1 says this source has none,
  // either because it never played or because its voice went to another sound.
  const int ownVoice = core_->Holds(voice_, ticket_) ? voice_ : -1;
  voice_ = core_->Start(ownVoice, std::move(sample), volume_, loops, pitch, position_);
  // Read after Start, so the ticket belongs to the sound just started. Once the voice carries
  // another serial, Holds fails and this source leaves it alone.
  ticket_ = core_->SerialOf(voice_);
}

void SoundSource::Stop() {
  // Without this check a source that lost its voice would silence the sound now playing on it.
  if (!core_->Holds(voice_, ticket_)) return;
  core_->Bind();
  core_->Stop(voice_);
  voice_ = -1;
  ticket_ = 0;
}

bool SoundSource::IsPlaying() const {
  if (!core_->Holds(voice_, ticket_)) return false;
  core_->Bind();
  return core_->IsPlaying(voice_);
}

void SoundSource::SetVolume(float volume) {
  // Kept even when nothing plays, so Volume() reports it, but the next Play replaces it with its
  // own argument. The frequency behaves the same way.
  volume_ = ClampUnit(volume);
  if (!core_->Holds(voice_, ticket_)) return;
  core_->Bind();
  core_->SetVolume(voice_, volume_);
}

void SoundSource::SetFrequency(float frequency) {
  frequency_ = frequency;
  if (!core_->Holds(voice_, ticket_)) return;
  core_->Bind();
  core_->SetPitch(voice_, PitchFor(frequency, core_->SampleOf(voice_).SampleRate()));
}

void SoundSource::SetPosition(const glm::vec3& position) {
  // Unlike volume and frequency, the position is not an argument of Play: the value stored here is
  // where the next sound starts.
  position_ = position;
  if (!core_->Holds(voice_, ticket_)) return;
  core_->Bind();
  core_->SetPosition(voice_, position);
}

// ---- AudioStream ----

AudioStream::AudioStream(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {
  core_->Bind();
  alGenSources(1, &source_);
  alGenBuffers(kBlockCount, buffers_);
  // Music sits on the listener: no distance, no panning.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0F, 0.0F, 0.0F);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0F);
}

AudioStream::~AudioStream() {
  core_->Bind();
  // The order matters: a buffer cannot be deleted while it is attached to a source, and the queue
  // cannot be detached while the source plays. So stop, detach, then delete.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  alDeleteBuffers(kBlockCount, buffers_);
}

// Takes back the blocks played to their end (always the oldest ones), counting their frames.
void AudioStream::Reclaim() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    // OpenAL gives buffers back oldest first, so the one returned is the block at queueStart_ and
    // its length is found there. The start then wraps: after slot 5 comes slot 0.
    reclaimedFrames_ += blockFrames_[queueStart_];
    queueStart_ = (queueStart_ + 1) % kBlockCount;
    --queued_;
  }
  // OpenAL counts every block queued on a stopped source as played; back in its initial state the source
  // counts the blocks queued next as waiting.
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // The source can run dry between the two queries above. A finished block is then still queued,
  // and rewinding would make it wait to be played again; queued_ above 0 prevents that, and a
  // later call takes the block back.
  if (queued_ == 0 && state == AL_STOPPED) alSourceRewind(source_);
}

bool AudioStream::CanQueue() {
  core_->Bind();
  Reclaim();
  return queued_ < kBlockCount;
}

void AudioStream::Queue(const std::int16_t* samples, std::size_t frames, int channels, int sampleRate) {
  if (frames == 0 || (channels != 1 && channels != 2) || sampleRate <= 0) return;
  core_->Bind();
  // Frees finished slots even if the caller skipped CanQueue. If the ring is still full, the block
  // is dropped without notice.
  Reclaim();
  if (queued_ >= kBlockCount) return;
  // The first free slot follows the queued ones: with queueStart_ 4 and 3 blocks queued, slots 4,
  // 5 and 0 are taken and (4 + 3) % 6 gives 1.
  const int slot = (queueStart_ + queued_) % kBlockCount;
  const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  const auto bytes = static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * sizeof(std::int16_t));
  // OpenAL copies the samples here, so the caller may reuse its array as soon as Queue returns.
  alBufferData(buffers_[slot], format, samples, bytes, sampleRate);
  alSourceQueueBuffers(source_, 1, &buffers_[slot]);
  blockFrames_[slot] = frames;
  ++queued_;
}

int AudioStream::PendingBlocks() const {
  core_->Bind();
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  // Being const, this cannot reclaim, so blocks finished but still in the queue are subtracted: 3
  // queued with 1 processed leaves 2.
  return queued_ - processed;
}

std::size_t AudioStream::PlayedFrames() const {
  core_->Bind();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING || state == AL_PAUSED) {
    // The offset counts from the head of the queue, blocks played but not yet taken back included.
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return reclaimedFrames_ + static_cast<std::size_t>(std::max(offset, 0));
  }
  // A stopped source reports offset 0, so the finished blocks still in the queue are added up by
  // their stored lengths. Otherwise the count would jump back when the music runs dry.
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  std::size_t played = reclaimedFrames_;
  for (int i = 0; i < processed; ++i) played += blockFrames_[(queueStart_ + i) % kBlockCount];
  return played;
}

void AudioStream::Play() {
  core_->Bind();
  Reclaim();  // a stopped source would otherwise play its finished blocks again
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // alSourcePlay on a source already playing would restart it from the head of its queue, hence
  // the state check.
  if (queued_ > 0 && state != AL_PLAYING) alSourcePlay(source_);
}

void AudioStream::Stop() {
  core_->Bind();
  alSourceStop(source_);
  // Setting buffer 0 drops the whole queue at once, which OpenAL allows only on a source that is
  // not playing. The ring counters below are cleared to match; the buffers themselves stay for
  // reuse.
  alSourcei(source_, AL_BUFFER, 0);
  alSourceRewind(source_);  // see Reclaim
  queueStart_ = 0;
  queued_ = 0;
  reclaimedFrames_ = 0;
}

bool AudioStream::IsPlaying() const {
  core_->Bind();
  ALint state = AL_STOPPED;
  // Turns false when the queue runs dry; blocks queued after that wait until Play is called again.
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioStream::SetVolume(float volume) {
  core_->Bind();
  alSourcef(source_, AL_GAIN, ClampUnit(volume));
}

// ---- AudioDevice ----

AudioDevice::AudioDevice(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {}

// Samples, sources and streams each hold their own share of the core, so it outlives this object
// while one of them exists.
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(const Clock& clock) {
  if (ALCdevice* device = alcOpenDevice(nullptr)) {
    if (ALCcontext* context = alcCreateContext(device, nullptr)) {
      return std::unique_ptr<AudioDevice>(
          new AudioDevice(std::make_shared<AudioCore>(device, context, false, clock)));
    }
    // A device that opens but gives no context is closed before the silent one takes its place.
    alcCloseDevice(device);
  }
  return OpenSilent(clock);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent(const Clock& clock) {
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr) throw std::runtime_error("OpenAL Soft cannot open its loopback device");
  // Plain stereo in floats: no HRTF, no dither, no limiter, so the mix is exact and alike everywhere.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kSilentMixRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  // A loopback device has no hardware to take a format from, so channels, sample type and rate
  // must be given when its context is made.
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    throw std::runtime_error("OpenAL Soft cannot mix on its loopback device");
  }
  return std::unique_ptr<AudioDevice>(
      new AudioDevice(std::make_shared<AudioCore>(device, context, true, clock)));
}

bool AudioDevice::IsSilent() const { return core_->IsSilent(); }

std::shared_ptr<const SoundSample> AudioDevice::LoadSample(const std::string& path) {
  const PcmSound sound = ReadSoundFile(path);
  // CreateSample would refuse these sounds too, but with std::invalid_argument; checking here
  // gives a LoadError that names the file.
  if (sound.channels > 2) {
    throw LoadError(
        path, 0,
        "only mono and stereo sounds can play, this one has " + std::to_string(sound.channels) + " channels");
  }
  if (sound.samples.empty()) throw LoadError(path, 0, "the sound holds no samples");
  return CreateSample(sound);
}

std::shared_ptr<const SoundSample> AudioDevice::CreateSample(const PcmSound& sound) {
  // The rate must be above 0 because PitchFor and Duration divide by it.
  if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate <= 0 || sound.Frames() == 0) {
    throw std::invalid_argument("CreateSample: a sample needs 1 or 2 channels, a rate and some frames");
  }
  const std::vector<std::int16_t> mono = MonoSamples(sound);
  core_->Bind();
  ALuint buffer = 0;
  // OpenAL keeps the first error until it is read. Clearing an old one here makes the check below
  // speak only for the two calls between.
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, mono.data(),
               static_cast<ALsizei>(mono.size() * sizeof(std::int16_t)), sound.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    // If no buffer could be generated the name is still 0, which alDeleteBuffers ignores.
    alDeleteBuffers(1, &buffer);
    throw std::runtime_error("the sound device cannot hold a sample of " + std::to_string(mono.size()) +
                             " frames");
  }
  return std::shared_ptr<const SoundSample>(new SoundSample(core_, buffer, sound.sampleRate, mono.size()));
}

std::unique_ptr<SoundSource> AudioDevice::CreateSource() {
  return std::unique_ptr<SoundSource>(new SoundSource(core_));
}

std::unique_ptr<AudioStream> AudioDevice::CreateStream() {
  return std::unique_ptr<AudioStream>(new AudioStream(core_));
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
  core_->Bind();
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  // OpenAL expects six floats in this order: the forward vector, then the up vector.
  const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::SetMasterVolume(float volume) {
  core_->Bind();
  core_->SetMasterVolume(ClampUnit(volume));
}

float AudioDevice::MasterVolume() const { return core_->MasterVolume(); }

void AudioDevice::Update() { core_->Update(); }

int AudioDevice::BusyVoices() const {
  core_->Bind();
  return core_->BusyVoices();
}

void AudioDevice::RecordMix(bool on) { core_->RecordMix(on); }

PcmSound AudioDevice::TakeRecordedMix() {
  PcmSound mix;
  // Rate and channel count are not stored with the recording; they must agree with the attributes
  // OpenSilent gives its context.
  mix.sampleRate = kSilentMixRate;
  mix.channels = 2;
  mix.samples = core_->TakeRecordedMix();
  return mix;
}

}  // namespace kvr
