// Sounds made by the sound tests, and measures of what comes back: loudness and pitch.
#pragma once

#include <cmath>
#include <numbers>
#include <cstddef>
#include <cstdint>

#include "platform/sound_file.h"

namespace kvr::test {

// A sine tone; every channel carries the same wave. amplitude 0..1 of full scale.
inline PcmSound SineSound(int sampleRate, int channels, double seconds, double hertz,
                          double amplitude = 0.5) {
  PcmSound sound;
  sound.sampleRate = sampleRate;
  sound.channels = channels;
  const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  sound.samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double value = amplitude * 32767.0 *
                         std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(frame) / sampleRate);
    for (int channel = 0; channel < channels; ++channel)
      sound.samples.push_back(static_cast<int16_t>(std::lround(value)));
  }
  return sound;
}

// Root mean square of one channel over frames [first, first + count), in full-scale units (0..1).
inline double Rms(const PcmSound& sound, int channel, std::size_t first, std::size_t count) {
  double sum = 0.0;
  std::size_t used = 0;
  for (std::size_t frame = first; frame < first + count && frame < sound.Frames(); ++frame, ++used) {
    const double value =
        sound.samples[frame * static_cast<std::size_t>(sound.channels) + static_cast<std::size_t>(channel)] /
        32768.0;
    sum += value * value;
  }
  return used > 0 ? std::sqrt(sum / static_cast<double>(used)) : 0.0;
}

// The tone's frequency in hertz over frames [first, first + count) of one channel, from its sign changes.
inline double ToneHertz(const PcmSound& sound, int channel, std::size_t first, std::size_t count) {
  int crossings = 0;
  int previous = 0;
  std::size_t used = 0;
  for (std::size_t frame = first; frame < first + count && frame < sound.Frames(); ++frame, ++used) {
    const int value =
        sound.samples[frame * static_cast<std::size_t>(sound.channels) + static_cast<std::size_t>(channel)];
    const int sign = value > 0 ? 1 : (value < 0 ? -1 : 0);
    if (sign != 0 && previous != 0 && sign != previous) ++crossings;
    if (sign != 0) previous = sign;
  }
  return used > 0 ? crossings / 2.0 * sound.sampleRate / static_cast<double>(used) : 0.0;
}

}  // namespace kvr::test
