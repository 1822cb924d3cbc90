// The sound effects: each car's engine loop (11025 samples a second, one second long, every
// part periodic so the loop has no seam) and start sound, and the samples Sounds.txt names by
// category (crashes, tyre squeals that loop, bottle pick-up, full rack, nitro fire).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "common/random.h"
#include "common/sequencer.h"
#include "common/synth.h"
#include "data_gen/car_shape.h"
#include "data_gen/gen_data.h"
#include "platform/text_file.h"

namespace kvr::content {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kEngineRate = 11025;  // the game plays the loop at 10000 .. 11025 samples a second
constexpr int kEffectRate = 22050;

// Runs a filter over a loop as if it had been playing for one round already, so its state at
// the end matches its state at the start and the loop stays seamless.
void LoopFilter(Samples& loop, Biquad::Kind kind, double frequency, int rate, double q) {
  Biquad filter(kind, frequency, q, rate);
  for (const float s : loop) filter.Process(s);
  for (float& s : loop) s = filter.Process(s);
}

// Noise that loops: white noise filtered round the loop.
Samples LoopNoise(size_t count, Biquad::Kind kind, double frequency, double q, int rate, ContentRandom& random) {
  Samples noise(count);
  for (float& s : noise) s = random.Uniform() * 2.0f - 1.0f;
  LoopFilter(noise, kind, frequency, rate, q);
  return noise;
}

struct EngineVoice {
  int firing;          // Hz, whole so every harmonic fits the one-second loop exactly
  int harmonics;       // how many
  double brightness;   // harmonic k has amplitude brightness^(k-1)
  double lowPass;      // Hz
  double drive;        // saturation
  double rumble;       // level of the filtered noise under it
  int whine;           // Hz of a turbo whine, 0 for none
};

EngineVoice VoiceFor(CarStyle style) {
  switch (style) {
    case CarStyle::OffRoader:
      return {38, 14, 0.78, 900, 2.2, 0.35, 0};
    case CarStyle::Coupe:
      return {62, 12, 0.72, 1800, 1.8, 0.2, 0};
    case CarStyle::Speedster:
      return {96, 16, 0.82, 3400, 2.6, 0.18, 1420};
  }
  return {60, 10, 0.7, 1500, 2.0, 0.2, 0};
}

Samples EngineLoop(const CarSpec& design) {
  const EngineVoice voice = VoiceFor(CarShape(design).Style());
  ContentRandom random("engine/" + design.name);
  const size_t count = kEngineRate;  // one second
  Samples loop(count, 0.0f);
  std::vector<double> phases(static_cast<size_t>(voice.harmonics) + 1);
  for (double& p : phases) p = random.Uniform();
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kEngineRate;
    double s = 0.0;
    double amplitude = 1.0;
    for (int k = 1; k <= voice.harmonics; ++k) {
      s += amplitude * std::sin(kTwoPi * (voice.firing * k * t + phases[static_cast<size_t>(k)]));
      amplitude *= voice.brightness;
    }
    // The uneven beat of the cylinders: a swell at half the firing rate.
    s *= 0.75 + 0.25 * std::sin(kTwoPi * (voice.firing / 2) * t);
    // A half-order thump under it.
    s += 0.5 * std::sin(kTwoPi * (voice.firing / 2) * t + phases[0]);
    if (voice.whine > 0) s += 0.06 * std::sin(kTwoPi * voice.whine * t);
    loop[i] = static_cast<float>(s * 0.3);
  }
  SoftClip(loop, static_cast<float>(voice.drive));
  const Samples rumble = LoopNoise(count, Biquad::Kind::BandPass, voice.firing * 3.0, 1.5, kEngineRate, random);
  Mix(loop, rumble, 0, static_cast<float>(voice.rumble));
  LoopFilter(loop, Biquad::Kind::LowPass, voice.lowPass, kEngineRate, 0.8);
  LoopFilter(loop, Biquad::Kind::HighPass, 25.0, kEngineRate, 0.7);
  Normalise(loop, 0.8f);
  return loop;
}

// The starter turns the engine over, it catches, revs once and settles to idle.
Samples StartSound(const CarSpec& design) {
  const EngineVoice voice = VoiceFor(CarShape(design).Style());
  ContentRandom random("start/" + design.name);
  const double seconds = 1.8;
  const auto count = static_cast<size_t>(seconds * kEffectRate);
  Samples out(count, 0.0f);
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    double s = 0.0;
    if (t < 0.55) {
      // Starter: a pulsing buzz at about 8 turns a second.
      const double pulse = 0.5 + 0.5 * std::sin(kTwoPi * 8.0 * t);
      s += 0.35 * pulse * (std::fmod(t * 140.0, 1.0) < 0.5 ? 1.0 : -1.0);
    }
    if (t > 0.45) {
      // The engine: firing rate rises to a blip and falls back to idle.
      const double e = t - 0.45;
      const double rev = voice.firing * (0.55 + 0.9 * std::exp(-std::pow((e - 0.35) / 0.18, 2.0)) + 0.1 * (1 - std::exp(-e * 4)));
      phase += rev / kEffectRate;
      double harmonic = 0.0, amplitude = 1.0;
      for (int k = 1; k <= 8; ++k) {
        harmonic += amplitude * std::sin(kTwoPi * phase * k);
        amplitude *= voice.brightness;
      }
      const double level = std::min(1.0, e / 0.05) * (t > seconds - 0.3 ? (seconds - t) / 0.3 : 1.0);
      s += 0.45 * harmonic * level;
    }
    out[i] = static_cast<float>(s);
  }
  SoftClip(out, static_cast<float>(voice.drive));
  Samples noise = WhiteNoise(seconds, kEffectRate, random);
  LowPass(noise, 600, kEffectRate);
  Mix(out, noise, 0, 0.15f);
  LowPass(out, voice.lowPass * 1.5, kEffectRate);
  FadeOut(out, 200);
  Normalise(out, 0.85f);
  return out;
}

// Crashes: 0 a heavy thump and crunch, 1 a metallic clang, 2 a short crunch with rattles.
Samples Crash(int variant, ContentRandom& random) {
  Samples out;
  switch (variant % 3) {
    case 0: {
      out = Tone(Wave::Sine, 110, 40, 0.6, kEffectRate);
      ApplyDecay(out, kEffectRate, 0.4);
      Samples crunch = WhiteNoise(0.6, kEffectRate, random);
      LowPass(crunch, 2500, kEffectRate);
      ApplyDecay(crunch, kEffectRate, 0.35);
      Mix(out, crunch, 0, 0.8f);
      break;
    }
    case 1: {
      out = RenderNote(Instrument::Bell, 330, 0.05, 1.0f, kEffectRate, random.NextU32());
      const Samples second = RenderNote(Instrument::Bell, 467, 0.05, 0.7f, kEffectRate, random.NextU32());
      Mix(out, second, 0, 1.0f);
      out.resize(static_cast<size_t>(0.8 * kEffectRate), 0.0f);
      Samples hit = WhiteNoise(0.15, kEffectRate, random);
      HighPass(hit, 1500, kEffectRate);
      ApplyDecay(hit, kEffectRate, 0.1);
      Mix(out, hit, 0, 0.9f);
      ApplyDecay(out, kEffectRate, 0.8);
      break;
    }
    default: {
      out.assign(static_cast<size_t>(0.5 * kEffectRate), 0.0f);
      for (int k = 0; k < 6; ++k) {
        Samples burst = WhiteNoise(0.08, kEffectRate, random);
        BandPass(burst, 800 + 500 * k, kEffectRate, 1.2);
        ApplyDecay(burst, kEffectRate, 0.07);
        Mix(out, burst, static_cast<size_t>(random.Range(0.0f, 0.3f) * kEffectRate), 1.0f - 0.12f * k);
      }
      Samples thump = Tone(Wave::Sine, 90, 50, 0.25, kEffectRate);
      ApplyDecay(thump, kEffectRate, 0.2);
      Mix(out, thump, 0, 0.8f);
      break;
    }
  }
  FadeOut(out, 300);
  Normalise(out, 0.9f);
  return out;
}

// Tyre squeal that loops: a whistling tone with a slow vibrato over narrow-band hiss. Every
// frequency is a whole number of cycles a second, so the one-second loop meets itself.
Samples Slide(int variant, ContentRandom& random) {
  const int rate = kEffectRate;
  const size_t count = static_cast<size_t>(rate);
  const double tone = variant % 2 == 0 ? 1100 : 1450;
  const double vibratoRate = variant % 2 == 0 ? 3 : 5;
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Phase of tone + 25 Hz x sin(2 pi v t): its integral over the loop is a whole number.
    const double phase = tone * t - 25.0 / (kTwoPi * vibratoRate) * std::cos(kTwoPi * vibratoRate * t);
    out[i] = static_cast<float>(0.5 * std::sin(kTwoPi * phase) + 0.15 * std::sin(kTwoPi * 2 * phase));
  }
  const Samples hiss = LoopNoise(count, Biquad::Kind::BandPass, tone * 1.6, 6.0, rate, random);
  Mix(out, hiss, 0, 1.2f);
  LoopFilter(out, Biquad::Kind::LowPass, 5000, rate, 0.7);
  Normalise(out, 0.75f);
  return out;
}

Samples BottlePickUp() {
  Samples out;
  const int notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    const Samples bell = RenderNote(Instrument::Bell, MidiToHz(notes[i]), 0.05, 0.8f, kEffectRate, 700u + i);
    Mix(out, bell, static_cast<size_t>(i * 0.07 * kEffectRate), 1.0f);
  }
  out.resize(static_cast<size_t>(0.9 * kEffectRate), 0.0f);
  FadeOut(out, 2000);
  Normalise(out, 0.85f);
  return out;
}

Samples RackFull() {
  Samples out;
  for (int i = 0; i < 2; ++i) {
    Samples bonk = Tone(Wave::Square, i == 0 ? 220 : 165, i == 0 ? 210 : 150, 0.18, kEffectRate);
    LowPass(bonk, 900, kEffectRate);
    const Envelope env{0.005, 0.05, 0.6, 0.05};
    ApplyEnvelope(bonk, kEffectRate, env, 0.13);
    Mix(out, bonk, static_cast<size_t>(i * 0.2 * kEffectRate), 1.0f);
  }
  Normalise(out, 0.8f);
  return out;
}

Samples NitroFire(ContentRandom& random) {
  const double seconds = 1.2;
  Samples noise = WhiteNoise(seconds, kEffectRate, random);
  Biquad sweep(Biquad::Kind::BandPass, 300, 1.2, kEffectRate);
  for (size_t i = 0; i < noise.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    if (i % 64 == 0) sweep.Tune(300 + 2700 * std::min(1.0, t / 0.5));
    noise[i] = sweep.Process(noise[i]);
  }
  Samples rumble = Tone(Wave::Saw, 55, 70, seconds, kEffectRate);
  LowPass(rumble, 300, kEffectRate);
  Mix(noise, rumble, 0, 0.5f);
  const Envelope env{0.03, 0.3, 0.6, 0.6};
  ApplyEnvelope(noise, kEffectRate, env, 0.6);
  Normalise(noise, 0.85f);
  return noise;
}

}  // namespace

void WriteSounds(ContentOutput& out, const std::string& inputFolder) {
  for (const CarSpec& design : ReadCarSpecs(inputFolder)) {
    out.Wav("data/" + design.soundEngine + ".wav", ToPcm(EngineLoop(design), kEngineRate));
    out.Wav("data/" + design.soundStart + ".wav", ToPcm(StartSound(design), kEffectRate));
  }
  // The samples Sounds.txt lists, made by their category; the n-th of a category is variant n.
  const std::string list = inputFolder + "/Sounds.txt";
  std::string category;
  int variant = 0;
  for (const std::string& line : TextFile::ReadLines(list, TextEncoding::Utf8)) {
    if (line.rfind("CATEGORY_", 0) == 0) {
      category = line;
      variant = 0;
      continue;
    }
    if (line.empty()) continue;
    ContentRandom random("sound/" + line);
    Samples sound;
    if (category == "CATEGORY_CRASH") {
      sound = Crash(variant, random);
    } else if (category == "CATEGORY_SLIDE") {
      sound = Slide(variant, random);
    } else if (category == "CATEGORY_PICK_UP_NITRO") {
      sound = BottlePickUp();
    } else if (category == "CATEGORY_NO_PICK_UP_NITRO") {
      sound = RackFull();
    } else if (category == "CATEGORY_FIRE_NITRO") {
      sound = NitroFire(random);
    } else {
      throw std::runtime_error(list + ": " + line + " stands under no category");
    }
    ++variant;
    out.Wav("data/" + line + ".wav", ToPcm(sound, kEffectRate));
  }
}

}  // namespace kvr::content
