// A small PCM synthesiser for the game's sound effects and music: oscillators, envelopes, noise,
// filters and mixing on mono float buffers (-1..1), and conversion to the platform's 16-bit PCM.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "common/random.h"
#include "platform/sound_file.h"

namespace kvr::content {

using Samples = std::vector<float>;  // one channel, full scale -1..1

enum class Wave { Sine, Triangle, Saw, Square };

// The wave's value at `phase` cycles (any real; the fraction counts), -1..1.
float WaveValue(Wave wave, double phase);

// `seconds` of a wave whose frequency (Hz) the function gives at each time (seconds from 0).
Samples Oscillate(Wave wave, const std::function<double(double)>& frequency, double seconds, int rate);
// A tone gliding linearly from startHz to endHz.
Samples Tone(Wave wave, double startHz, double endHz, double seconds, int rate);
// White noise, uniform -1..1.
Samples WhiteNoise(double seconds, int rate, ContentRandom& random);

// Attack, decay and release in seconds, sustain level 0..1. Level(t, held) rises over the attack,
// falls to the sustain level over the decay, holds while t < held, then dies over the release.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;
  double Level(double t, double held) const;
};
// Multiplies the samples by the envelope's levels.
void ApplyEnvelope(Samples& samples, int rate, const Envelope& envelope, double held);
// Multiplies by an exponential fall that reaches -60 dB after `seconds`.
void ApplyDecay(Samples& samples, int rate, double seconds);

// A second-order filter (the audio cookbook's biquads), one sample at a time.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double frequency, double q, int rate);
  // Changes the corner frequency, keeping the state (for sweeps).
  void Tune(double frequency);
  float Process(float input);

 private:
  Kind kind_;
  double q_;
  int rate_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
void LowPass(Samples& samples, double frequency, int rate, double q = 0.707);
void HighPass(Samples& samples, double frequency, int rate, double q = 0.707);
void BandPass(Samples& samples, double frequency, int rate, double q = 1.0);

// Adds src times gain into dst from `offset`, growing dst as needed.
void Mix(Samples& dst, const Samples& src, size_t offset, float gain = 1.0f);
// The same, but what runs past the end of dst wraps round to its start: mixing into a loop.
void MixLooped(Samples& dst, const Samples& src, size_t offset, float gain = 1.0f);
void Scale(Samples& samples, float gain);
float Peak(const Samples& samples);
// Scales so the loudest sample is `peak` (nothing for silence).
void Normalise(Samples& samples, float peak = 0.9f);
// A soft saturation, tanh(drive x) / tanh(drive).
void SoftClip(Samples& samples, float drive);
// Linear fades over the first or last `count` samples.
void FadeIn(Samples& samples, size_t count);
void FadeOut(Samples& samples, size_t count);
// Makes the buffer loop without a click: its last `crossfade` samples are blended into its
// first ones and then dropped, so the end flows into the start.
void MakeSeamlessLoop(Samples& samples, size_t crossfade);

// 16-bit PCM (clamped), mono or with two channels interleaved.
PcmSound ToPcm(const Samples& mono, int rate);
PcmSound ToPcmStereo(const Samples& left, const Samples& right, int rate);

}  // namespace kvr::content
