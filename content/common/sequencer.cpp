// The sequencer's instruments (simple subtractive and FM voices and noise drums) and the song
// renderer.
#include "common/sequencer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvr::content {
namespace {

Samples Kick(double, int rate) {
  // A sine falling fast in pitch, with a click at the front.
  const double seconds = 0.45;
  // The pitch starts at 155 Hz and settles towards 45; after 0.1 s it is already near 52.
  Samples out = Oscillate(Wave::Sine, [](double t) { return 45.0 + 110.0 * std::exp(-t * 28.0); }, seconds, rate);
  ApplyDecay(out, rate, seconds);
  // The first 1/400 s is made louder, 120 samples at 48000 Hz. The size test covers a buffer
  // shorter than that.
  for (size_t i = 0; i < out.size() && i < static_cast<size_t>(rate / 400); ++i) out[i] *= 1.4f;
  return out;
}

// Band-passed noise gives the rattle and a falling triangle the drum's body. The body decays over
// 0.12 s against 0.22 s for the noise, so the tail is mostly noise.
Samples Snare(int rate, ContentRandom& random) {
  const double seconds = 0.3;
  Samples noise = WhiteNoise(seconds, rate, random);
  BandPass(noise, 2400, rate, 0.6);
  ApplyDecay(noise, rate, 0.22);
  Samples body = Tone(Wave::Triangle, 230, 170, seconds, rate);
  ApplyDecay(body, rate, 0.12);
  Mix(noise, body, 0, 0.5f);
  Scale(noise, 1.6f);
  return noise;
}

Samples Hat(int rate, ContentRandom& random, double seconds) {
  Samples noise = WhiteNoise(seconds, rate, random);
  HighPass(noise, 7000, rate, 0.8);
  ApplyDecay(noise, rate, seconds);
  return noise;
}

// Two detuned saws through a low-pass whose corner falls from `open` to `closed` Hz.
Samples FilteredSaw(double frequency, double seconds, int rate, double open, double closed, double q) {
  // The detuning makes the two saws drift in and out of phase: at 440 Hz they run at 441.32 and
  // 438.68, a beat of about 2.6 per second.
  Samples a = Oscillate(Wave::Saw, [=](double) { return frequency * 1.003; }, seconds, rate);
  const Samples b = Oscillate(Wave::Saw, [=](double) { return frequency * 0.997; }, seconds, rate);
  Mix(a, b, 0, 1.0f);
  Biquad filter(Biquad::Kind::LowPass, open, q, rate);
  for (size_t i = 0; i < a.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The corner moves in steps of 32 samples, which saves an exponential and a retuning on every
    // sample. From 1400 to 260 Hz it has reached about 886 after 0.1 s.
    if (i % 32 == 0) filter.Tune(closed + (open - closed) * std::exp(-t * 6.0));
    a[i] = filter.Process(a[i]) * 0.5f;
  }
  return a;
}

// Two-operator FM: a sine carrier whose phase a sine modulator bends; the index decays.
Samples Fm(double frequency, double seconds, int rate, double ratio, double index, double indexDecay) {
  const auto count = static_cast<size_t>(seconds * rate);
  Samples out(count);
  double carrier = 0, modulator = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    // As the depth shrinks the tone loses its overtones and ends close to a plain sine.
    const double depth = index * std::exp(-t * indexDecay);
    out[i] = static_cast<float>(
        std::sin(2 * std::numbers::pi * carrier + depth * std::sin(2 * std::numbers::pi * modulator)));
    carrier += frequency / rate;
    modulator += frequency * ratio / rate;
    // Phases are counted in cycles, so dropping whole cycles does not change the sine and keeps
    // precision in long notes.
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
  }
  return out;
}

}  // namespace

// Works on a copy of each note, so one pattern can be placed many times. The pattern must not be
// this part's own `notes`, because push_back could move the list during the loop.
void SongPart::Place(const std::vector<Note>& pattern, double atBeat, int transpose) {
  for (Note n : pattern) {
    n.beat += atBeat;
    n.pitch += transpose;
    notes.push_back(n);
  }
}

size_t Song::FramesPerBar(int rate) const {
  // Rounded to whole frames: 4 beats at 120 bpm and 48000 Hz make 96000. The tempo must not be
  // zero.
  return static_cast<size_t>(std::llround(static_cast<double>(rate) * beatsPerBar * 60.0 / bpm));
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880; fractional pitches work too.
double MidiToHz(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

// `held` is the time the key is down; most voices render longer so that the sound can die away.
// The drums have fixed lengths. Only the snare and hats draw from `random`, so the other voices do
// not depend on the seed.
Samples RenderNote(Instrument instrument, double frequency, double held, float velocity, int rate, uint32_t seed) {
  ContentRandom random(seed);
  Samples out;
  switch (instrument) {
    case Instrument::Kick:
      out = Kick(held, rate);
      break;
    case Instrument::Snare:
      out = Snare(rate, random);
      break;
    case Instrument::HiHat:
      out = Hat(rate, random, 0.06);
      break;
    case Instrument::OpenHat:
      out = Hat(rate, random, 0.3);
      break;
    case Instrument::Bass: {
      const Envelope env{0.004, 0.15, 0.6, 0.05};
      // The release is added to the length so that the buffer still has samples after the key is
      // let go. The sine is mixed in before the envelope, so both layers fade together.
      out = FilteredSaw(frequency, held + env.release, rate, 1400, 260, 1.2);
      const Samples sub = Tone(Wave::Sine, frequency, frequency, held + env.release, rate);
      Mix(out, sub, 0, 0.6f);
      ApplyEnvelope(out, rate, env, held);
      break;
    }
    case Instrument::Pluck: {
      out = FilteredSaw(frequency, held + 0.5, rate, 4000, 500, 1.0);
      ApplyDecay(out, rate, 0.6);
      const Envelope env{0.002, 0.0, 1.0, 0.5};
      ApplyEnvelope(out, rate, env, held);
      break;
    }
    case Instrument::Lead: {
      const Envelope env{0.01, 0.2, 0.75, 0.12};
      const double seconds = held + env.release;
      // A square with a gentle vibrato arriving after the attack.
      out = Oscillate(Wave::Square, [=](double t) {
        // The vibrato grows to 0.6 % of the pitch over the first quarter second, about 2.6 Hz
        // either way at 440.
        const double depth = std::min(1.0, t / 0.25) * 0.006;
        return frequency * (1.0 + depth * std::sin(2 * std::numbers::pi * 5.5 * t));
      }, seconds, rate);
      // The corner follows the pitch: 2640 Hz for a 440 Hz note, limited to 5000 for high ones.
      LowPass(out, std::min(5000.0, frequency * 6), rate, 0.9);
      Scale(out, 0.5f);
      ApplyEnvelope(out, rate, env, held);
      break;
    }
    case Instrument::Pad: {
      const Envelope env{0.35, 0.3, 0.8, 0.6};
      const double seconds = held + env.release;
      out = FilteredSaw(frequency, seconds, rate, 1800, 1200, 0.7);
      // This layer runs at twice the frequency, an octave above the first.
      const Samples fifth = FilteredSaw(frequency * 2.0, seconds, rate, 1500, 1000, 0.7);
      Mix(out, fifth, 0, 0.35f);
      Scale(out, 0.6f);
      ApplyEnvelope(out, rate, env, held);
      break;
    }
    case Instrument::Bell: {
      // The ratio of 3.5 is not a whole number, so the overtones do not line up with the note's
      // harmonics, which gives the metallic colour.
      out = Fm(frequency, held + 1.2, rate, 3.5, 2.5, 3.0);
      ApplyDecay(out, rate, 1.2 + held);
      Scale(out, 0.6f);
      break;
    }
    case Instrument::Organ: {
      const Envelope env{0.01, 0.05, 0.9, 0.08};
      const double seconds = held + env.release;
      out = Tone(Wave::Sine, frequency, frequency, seconds, rate);
      const Samples octave = Tone(Wave::Sine, frequency * 2, frequency * 2, seconds, rate);
      const Samples twelfth = Tone(Wave::Sine, frequency * 3, frequency * 3, seconds, rate);
      Mix(out, octave, 0, 0.5f);
      Mix(out, twelfth, 0, 0.25f);
      Scale(out, 0.5f);
      ApplyEnvelope(out, rate, env, held);
      break;
    }
  }
  Scale(out, velocity);
  return out;
}

StereoSamples RenderSong(const Song& song, int rate) {
  const size_t frames = song.Frames(rate);
  StereoSamples mix{Samples(frames, 0.0f), Samples(frames, 0.0f)};
  if (frames == 0) return mix;
  // Taken from the rounded bar length, so that the first beat of every bar falls on a whole
  // multiple of FramesPerBar.
  const double framesPerBeat = static_cast<double>(song.FramesPerBar(rate)) / song.beatsPerBar;
  uint32_t seed = 1;
  for (const SongPart& part : song.parts) {
    // Constant-power pan.
    const double angle = (std::clamp(part.pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    // The squares of cosine and sine add up to 1: pan 0 gives about 0.707 on both sides, and -1
    // gives 1 and 0.
    const auto leftGain = static_cast<float>(std::cos(angle) * part.gain);
    const auto rightGain = static_cast<float>(std::sin(angle) * part.gain);
    for (const Note& note : part.notes) {
      // The seed counts up across all parts, so repeated snare hits differ while the same song
      // renders the same way each time. Inserting a note shifts the seeds of those after it.
      const Samples voice = RenderNote(part.instrument, MidiToHz(note.pitch), note.beats * song.SecondsPerBeat(),
                                       note.velocity, rate, seed++);
      const auto start = static_cast<size_t>(std::llround(note.beat * framesPerBeat));
      MixLooped(mix.left, voice, start, leftGain);
      MixLooped(mix.right, voice, start, rightGain);
    }
  }
  const float peak = std::max(Peak(mix.left), Peak(mix.right));
  // Both channels get the same factor, which keeps the stereo balance while the louder one peaks
  // at 0.89. A silent mix is left alone, as dividing by its peak would blow up.
  if (peak > 1e-9f) {
    Scale(mix.left, 0.89f / peak);
    Scale(mix.right, 0.89f / peak);
  }
  return mix;
}

}  // namespace kvr::content
