// MP3 encoding through LAME 3.100, with the LAME tag frame written over the frame LAME reserves for it.
#include "platform/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/sound_file.h"

namespace kvr {
namespace {

constexpr std::array<int, 9> kMp3Rates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// LAME's "good" quality setting (0 best and slowest, 9 worst): music is made at build time.
constexpr int kLameQuality = 5;
// Frames handed to LAME at a time.
constexpr std::size_t kChunkFrames = 8192;

struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// LAME's worst case for the bytes a call may produce: 1.25 x samples + 7200.
std::size_t OutputBound(std::size_t frames) { return frames * 5 / 4 + 7200; }

}  // namespace

void EncodeMp3(const std::string& path, const PcmSound& sound, int bitrate) {
  if (sound.channels != 1 && sound.channels != 2) {
    throw std::invalid_argument("EncodeMp3: MP3 holds mono or stereo sound only");
  }
  if (std::find(kMp3Rates.begin(), kMp3Rates.end(), sound.sampleRate) == kMp3Rates.end()) {
    throw std::invalid_argument("EncodeMp3: MP3 cannot hold a rate of " + std::to_string(sound.sampleRate) +
                                " samples per second");
  }
  if (bitrate < 8 || bitrate > 320)
    throw std::invalid_argument("EncodeMp3: the bitrate must be 8..320 kbit/s");

  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("EncodeMp3: LAME cannot start");
  lame_set_in_samplerate(lame.get(), sound.sampleRate);
  lame_set_out_samplerate(lame.get(), sound.sampleRate);  // never resample: the frame count must hold
  lame_set_num_channels(lame.get(), sound.channels);
  lame_set_mode(lame.get(), sound.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame.get(), bitrate);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_quality(lame.get(), kLameQuality);
  lame_set_bWriteVbrTag(lame.get(), 1);
  lame_set_write_id3tag_automatic(lame.get(), 0);  // the tag frame must be the file's first bytes
  if (lame_init_params(lame.get()) < 0) {
    throw std::runtime_error("EncodeMp3: LAME refuses " + std::to_string(bitrate) + " kbit/s at " +
                             std::to_string(sound.sampleRate) + " samples per second");
  }

  std::string mp3;
  std::vector<unsigned char> out(OutputBound(kChunkFrames));
  const std::size_t frames = sound.Frames();
  for (std::size_t first = 0; first < frames; first += kChunkFrames) {
    const std::size_t count = std::min(kChunkFrames, frames - first);
    const std::int16_t* pcm = sound.samples.data() + first * static_cast<std::size_t>(sound.channels);
    // LAME's API takes mutable pointers; it does not write through them.
    auto* samples = const_cast<short*>(pcm);
    const int written = sound.channels == 2
                            ? lame_encode_buffer_interleaved(lame.get(), samples, static_cast<int>(count),
                                                             out.data(), static_cast<int>(out.size()))
                            : lame_encode_buffer(lame.get(), samples, samples, static_cast<int>(count),
                                                 out.data(), static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("EncodeMp3: LAME failed with code " + std::to_string(written));
    mp3.append(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
  }
  const int flushed = lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
  if (flushed < 0) throw std::runtime_error("EncodeMp3: LAME failed with code " + std::to_string(flushed));
  mp3.append(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(flushed));

  // LAME began the stream with an empty frame of the tag's size; the tag goes in its place.
  std::vector<unsigned char> tag(out.size());
  const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
  if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size()) {
    throw std::runtime_error("EncodeMp3: LAME gave no tag frame");
  }
  std::copy_n(tag.begin(), tagSize, mp3.begin());

  FileSystem::WriteFileAtomic(path, mp3);
}

}  // namespace kvr
