// Sound files on disk: reading any WAV (or other libsndfile format) into 16-bit PCM, writing WAV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvr {

// Uncompressed sound in memory: 16-bit signed samples, channels interleaved (L R L R ... for stereo).
struct PcmSound {
  int sampleRate = 0;            // frames per second (a frame holds one sample per channel)
  int channels = 0;              // 1 mono, 2 stereo, ...
  std::vector<int16_t> samples;  // Frames() * channels values

  std::size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  // Length in seconds at the sound's own rate.
  double Duration() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Reads a sound file (WAV of 8, 16, 24 or 32 bits, integer or float, any rate and channel count) as
// 16-bit PCM. Throws LoadError(path, 0, reason) when the file is missing or is no sound libsndfile knows.
PcmSound ReadSoundFile(const std::string& path);

// Writes a 16-bit PCM WAV holding exactly the sound's samples. The file is built in memory and put in
// place through FileSystem's atomic write, so a reader never sees half a file and a failed write leaves
// the old file as it was. Throws std::invalid_argument for a sound without a rate or channels, and
// std::runtime_error when the file cannot be written.
void WriteWav(const std::string& path, const PcmSound& sound);

}  // namespace kvr
