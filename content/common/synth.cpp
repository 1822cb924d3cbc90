// Oscillators, envelopes, biquad filters, mixing and PCM conversion for the synthesiser.
#include "common/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvr::content {

float WaveValue(Wave wave, double phase) {
  // Floor rather than truncation lets a negative phase wrap correctly: -0.25 gives 0.75.
  const double f = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * f));
    case Wave::Triangle:
      // The two halves meet at 1 when f is 0.5, and the wave starts at its trough, -1, where the
      // sine starts at 0.
      return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    case Wave::Saw:
      return static_cast<float>(2.0 * f - 1.0);
    case Wave::Square:
      return f < 0.5 ? 1.0f : -1.0f;
  }
  return 0.0f;
}

Samples Oscillate(Wave wave, const std::function<double(double)>& frequency, double seconds, int rate) {
  // The maximum with 0 turns a negative duration into an empty buffer; a negative double cannot be
  // cast to size_t. Part of a sample is dropped.
  const auto count = static_cast<size_t>(std::max(0.0, seconds * rate));
  Samples out(count);
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    out[i] = WaveValue(wave, phase);
    // The phase is summed from the frequency of the moment instead of being computed as frequency
    // times time, so the wave stays continuous while the pitch sweeps. A steady 100 Hz at a rate
    // of 1000 adds 0.1 cycle a sample.
    phase += frequency(static_cast<double>(i) / rate) / rate;
    phase -= std::floor(phase);
  }
  return out;
}

Samples Tone(Wave wave, double startHz, double endHz, double seconds, int rate) {
  return Oscillate(wave, [=](double t) { return startHz + (endHz - startHz) * (seconds > 0 ? t / seconds : 0.0); },
                   seconds, rate);
}

Samples WhiteNoise(double seconds, int rate, ContentRandom& random) {
  const auto count = static_cast<size_t>(std::max(0.0, seconds * rate));
  Samples out(count);
  // One draw a sample comes from the caller's generator, so changing the length or rate also
  // shifts what the caller draws from it afterwards.
  for (float& s : out) s = random.Uniform() * 2.0f - 1.0f;
  return out;
}

// The release starts from whatever level the attack and decay had reached at `held`, so a short
// note does not jump. With the default envelope and held = 0.0025, the level climbs to 0.5 and
// then falls from 0.5 to 0 over the next 0.1 s.
double Envelope::Level(double t, double held) const {
  auto attackDecay = [&](double time) {
    if (time < attack) return attack > 0 ? time / attack : 1.0;
    // With a decay of 0 this test fails once the one above has failed, so the division by decay is
    // not reached.
    if (time < attack + decay) return 1.0 - (1.0 - sustain) * (time - attack) / decay;
    return sustain;
  };
  if (t < held) return attackDecay(t);
  const double from = attackDecay(held);
  const double after = t - held;
  if (release <= 0 || after >= release) return 0.0;
  return from * (1.0 - after / release);
}

// The buffer is not lengthened. It must already last held plus release seconds, or the sound ends
// before its level reaches 0.
void ApplyEnvelope(Samples& samples, int rate, const Envelope& envelope, double held) {
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] *= static_cast<float>(envelope.Level(static_cast<double>(i) / rate, held));
  }
}

void ApplyDecay(Samples& samples, int rate, double seconds) {
  // -60 dB is a factor of 1/1000.
  const double perSample = std::exp(std::log(0.001) / std::max(seconds * rate, 1.0));
  // Kept in double because rounding errors would build up over thousands of multiplications. The
  // level goes on falling past -60 dB if the buffer outlasts `seconds`.
  double level = 1.0;
  for (float& s : samples) {
    s = static_cast<float>(s * level);
    level *= perSample;
  }
}

// Tune reads the kind, q and rate, so they have to be set before it runs.
Biquad::Biquad(Kind kind, double frequency, double q, int rate) : kind_(kind), q_(q), rate_(rate) { Tune(frequency); }

void Biquad::Tune(double frequency) {
  // From half the rate upwards sin(w) is no longer positive, and a negative alpha would make the
  // filter unstable. At a rate of 44100 the ceiling is 21609 Hz.
  const double nyquistSafe = std::clamp(frequency, 1.0, rate_ * 0.49);
  const double w = 2.0 * std::numbers::pi * nyquistSafe / rate_;
  const double alpha = std::sin(w) / (2.0 * q_);
  const double c = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1 - c) / 2;
      b1 = 1 - c;
      b2 = (1 - c) / 2;
      break;
    case Kind::HighPass:
      b0 = (1 + c) / 2;
      b1 = -(1 + c);
      b2 = (1 + c) / 2;
      break;
    case Kind::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
  }
  // Dividing by a0 here spares Process from scaling its output for each sample.
  const double a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float input) {
  const double y = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older values must be shifted first; the other way round x2_ and y2_ would receive the new
  // sample.
  x2_ = x1_;
  x1_ = input;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

namespace {
void Filter(Samples& samples, Biquad::Kind kind, double frequency, int rate, double q) {
  // The filter starts with an empty history on each call, so pass a whole sound: filtering it in
  // pieces would restart at each joint.
  Biquad filter(kind, frequency, q, rate);
  for (float& s : samples) s = filter.Process(s);
}
}  // namespace

void LowPass(Samples& samples, double frequency, int rate, double q) {
  Filter(samples, Biquad::Kind::LowPass, frequency, rate, q);
}
void HighPass(Samples& samples, double frequency, int rate, double q) {
  Filter(samples, Biquad::Kind::HighPass, frequency, rate, q);
}
void BandPass(Samples& samples, double frequency, int rate, double q) {
  Filter(samples, Biquad::Kind::BandPass, frequency, rate, q);
}

void Mix(Samples& dst, const Samples& src, size_t offset, float gain) {
  // A dst of 100 samples with 50 mixed in at offset 80 grows to 130; a gap before the offset is
  // filled with silence.
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void MixLooped(Samples& dst, const Samples& src, size_t offset, float gain) {
  if (dst.empty()) return;
  // The offset may lie beyond the loop: 250 in a loop of 100 starts at 50. A src longer than the
  // loop is layered over itself.
  size_t at = offset % dst.size();
  for (const float s : src) {
    dst[at] += s * gain;
    if (++at == dst.size()) at = 0;
  }
}

void Scale(Samples& samples, float gain) {
  for (float& s : samples) s *= gain;
}

float Peak(const Samples& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

void Normalise(Samples& samples, float peak) {
  const float current = Peak(samples);
  if (current > 1e-9f) Scale(samples, peak / current);
}

void SoftClip(Samples& samples, float drive) {
  // Dividing by tanh(drive) keeps full scale at 1, so drive must not be 0. With drive 2, an input
  // of 0.5 becomes about 0.79.
  const float norm = std::tanh(drive);
  for (float& s : samples) s = std::tanh(s * drive) / norm;
}

void FadeIn(Samples& samples, size_t count) {
  count = std::min(count, samples.size());
  for (size_t i = 0; i < count; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(count);
}

void FadeOut(Samples& samples, size_t count) {
  count = std::min(count, samples.size());
  const size_t start = samples.size() - count;
  // With count 4 the factors are 1, 0.75, 0.5 and 0.25, so the last sample is quiet but not zero.
  for (size_t i = 0; i < count; ++i) samples[start + i] *= static_cast<float>(count - i) / static_cast<float>(count);
}

void MakeSeamlessLoop(Samples& samples, size_t crossfade) {
  // At most half the buffer, so that head and tail do not overlap.
  crossfade = std::min(crossfade, samples.size() / 2);
  if (crossfade == 0) return;
  const size_t tail = samples.size() - crossfade;
  for (size_t i = 0; i < crossfade; ++i) {
    // A linear blend: periodic content that already matches across the joint passes through
    // unchanged, and the tail fades out as the head fades in.
    const double in = (static_cast<double>(i) + 0.5) / static_cast<double>(crossfade);
    // The first sample is now mainly the old samples[tail], which used to follow the last sample
    // kept, so the jump back to the start sounds continuous. With a crossfade of 4 the head's
    // weights are 0.125, 0.375, 0.625 and 0.875.
    samples[i] = static_cast<float>(samples[i] * in + samples[tail + i] * (1.0 - in));
  }
  samples.resize(tail);
}

namespace {
int16_t ToSample(float s) {
  // Values beyond full scale would not fit in 16 bits.
  const float clamped = std::clamp(s, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}
}  // namespace

PcmSound ToPcm(const Samples& mono, int rate) {
  PcmSound sound;
  sound.sampleRate = rate;
  sound.channels = 1;
  sound.samples.reserve(mono.size());
  for (const float s : mono) sound.samples.push_back(ToSample(s));
  return sound;
}

PcmSound ToPcmStereo(const Samples& left, const Samples& right, int rate) {
  PcmSound sound;
  sound.sampleRate = rate;
  sound.channels = 2;
  // The longer channel is cut so that each left sample has its right partner.
  const size_t frames = std::min(left.size(), right.size());
  sound.samples.reserve(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    sound.samples.push_back(ToSample(left[i]));
    sound.samples.push_back(ToSample(right[i]));
  }
  return sound;
}

}  // namespace kvr::content
