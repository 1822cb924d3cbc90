// The music loops: each tune of tunes.ini is composed from its key, mode, chord progression,
// style and seed (drums, bass, chords, an arpeggio and a motif-based melody, in eight-bar
// sections), rendered by the sequencer to a whole number of bars and written as a gapless MP3.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/content_output.h"
#include "common/random.h"
#include "common/sequencer.h"
#include "data_gen/gen_data.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

namespace kvr::content {
namespace {

// Turns each section of tunes.ini into an MP3 loop. The settings are read and checked first, then
// each tune becomes a song of eight parts that the drum, bass, chord, arpeggio and melody writers
// fill with notes timed in beats from the start of the song. Harmony is kept in scale steps and
// becomes pitches through one shared function, so key and mode apply everywhere alike. The writers
// address the parts by index and draw from one seeded generator, so both the part order and the
// order of draws shape the result.
constexpr int kMusicRate = 44100;
constexpr int kBitrate = 128;  // kilobits a second

// Semitones above the tonic for the seven scale steps.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// One section of tunes.ini. The key is the pitch of the tonic in semitones, to which the scale
// offsets are added.
struct TuneSpec {
  std::string name;
  double bpm = 120;
  int beatsPerBar = 4;
  int bars = 16;
  int key = 60;
  bool minor = false;
  std::vector<int> progression;  // scale degrees, 1-based, one chord a bar, repeating
  std::string style;
  uint32_t seed = 1;
};

// The pitch of a scale step (0 = tonic, may be negative or past an octave) above the key.
int ScalePitch(const TuneSpec& tune, int step) {
  const int* scale = tune.minor ? kMinor : kMajor;
  // Rounds the octave down for negative steps too, which keeps the index in 0..6. Step -1 gives
  // octave -1 and index 6, so in major with key 60 the pitch is 60 - 12 + 11 = 59.
  const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
  const int index = step - octave * 7;
  return tune.key + 12 * octave + scale[index];
}

// The triad on a degree as scale steps.
std::vector<int> ChordSteps(int degree) { return {degree - 1, degree + 1, degree + 3}; }

// The progression wraps round: with four chords, bar 5 takes entry 1. It must not be empty, which
// ReadTunes ensures.
int ChordOfBar(const TuneSpec& tune, int bar) {
  return tune.progression[static_cast<size_t>(bar) % tune.progression.size()];
}

std::vector<TuneSpec> ReadTunes(const std::string& path) {
  const IniFile ini(path);
  std::vector<TuneSpec> tunes;
  for (const std::string& section : ini.ReadSections()) {
    TuneSpec t;
    t.name = section;
    // Bpm and Bars default to 0 so that leaving them out fails the check below; the other settings
    // have usable defaults.
    t.bpm = ini.ReadFloat(section, "Bpm", 0);
    t.beatsPerBar = ini.ReadInteger(section, "BeatsPerBar", 4);
    t.bars = ini.ReadInteger(section, "Bars", 0);
    t.key = ini.ReadInteger(section, "Key", 60);
    t.minor = ini.ReadString(section, "Mode", "major") == "minor";
    t.style = ini.ReadString(section, "Style", "pop");
    t.seed = static_cast<uint32_t>(ini.ReadInteger(section, "Seed", 1));
    std::istringstream degrees(ini.ReadString(section, "Progression", "1"));
    for (int d = 0; degrees >> d;) {
      if (d < 1 || d > 7) throw std::runtime_error(path + ": [" + section + "] a chord degree is outside 1..7");
      t.progression.push_back(d);
    }
    if (t.bpm <= 0 || t.bars <= 0 || t.beatsPerBar <= 0 || t.progression.empty()) {
      throw std::runtime_error(path + ": [" + section + "] needs Bpm, Bars, BeatsPerBar and a Progression");
    }
    tunes.push_back(t);
  }
  if (tunes.empty()) throw std::runtime_error(path + ": no tune");
  return tunes;
}

SongPart MakePart(Instrument instrument, float gain, float pan) {
  SongPart part;
  part.instrument = instrument;
  part.gain = gain;
  part.pan = pan;
  return part;
}

// Appends one bar to parts 0 to 2. Beats count from the start of the song, hence the bar offset b.
void Drums(const TuneSpec& tune, Song& song, int bar, bool full) {
  SongPart& kick = song.parts[0];
  SongPart& snare = song.parts[1];
  SongPart& hat = song.parts[2];
  const double b = static_cast<double>(bar * tune.beatsPerBar);
  auto hit = [](SongPart& p, double beat, float velocity) { p.notes.push_back({beat, 0.25, 60, velocity}); };
  if (tune.style == "reggae") {
    hit(kick, b + 2, 1.0f);
    hit(snare, b + 2, 0.8f);
    // Odd hats come 0.08 of a beat late for a swung feel: the second falls on 0.58 instead of 0.5.
    for (int i = 0; i < 8; ++i) hit(hat, b + i * 0.5 + (i % 2 ? 0.08 : 0.0), i % 2 ? 0.6f : 0.9f);
  } else if (tune.style == "rock") {
    for (const double k : {0.0, 1.5, 2.0}) hit(kick, b + k, 1.0f);
    hit(snare, b + 1, 0.9f);
    hit(snare, b + 3, 0.9f);
    for (int i = 0; i < 8; ++i) hit(hat, b + i * 0.5, i % 2 ? 0.6f : 1.0f);
  } else if (tune.style == "drive") {
    for (int i = 0; i < 4; ++i) hit(kick, b + i, 1.0f);
    hit(snare, b + 1, 0.9f);
    hit(snare, b + 3, 0.9f);
    for (int i = 0; i < 16; ++i) hit(hat, b + i * 0.25, i % 2 ? 0.45f : 0.8f);
  } else if (tune.style == "anthem") {
    hit(kick, b, 1.0f);
    hit(kick, b + 2.5, 0.9f);
    hit(snare, b + 1, 0.9f);
    hit(snare, b + 3, 0.9f);
    for (int i = 0; i < 8; ++i) hit(hat, b + i * 0.5, i % 2 ? 0.55f : 0.9f);
  } else {
    hit(kick, b, 1.0f);
    hit(kick, b + 2, 1.0f);
    if (full) hit(kick, b + 2.5, 0.7f);
    hit(snare, b + 1, 0.9f);
    hit(snare, b + 3, 0.9f);
    for (int i = 0; i < 8; ++i) hit(hat, b + i * 0.5, i % 2 ? 0.55f : 0.9f);
  }
  if (!full) {
    // Lighter sections keep the hats and the kick, and drop every other snare.
    snare.notes.pop_back();
  }
}

void Bass(const TuneSpec& tune, SongPart& bass, int bar) {
  const double b = static_cast<double>(bar * tune.beatsPerBar);
  const int degree = ChordOfBar(tune, bar);
  // Two octaves below the chords. For degree 1 in major with key 60 the root is 36 and the fifth
  // 43.
  const int root = ScalePitch(tune, degree - 1) - 24;
  // Four scale steps above the root, so the interval follows the scale: it is a semitone narrower
  // on degree 7 of major.
  const int fifth = ScalePitch(tune, degree + 3) - 24;
  auto note = [&](double beat, double length, int pitch) { bass.notes.push_back({b + beat, length, pitch, 0.9f}); };
  if (tune.style == "reggae") {
    note(0, 0.75, root);
    note(1.5, 0.5, fifth);
    note(2.5, 0.5, root);
    note(3.0, 0.75, root + 12);
  } else if (tune.style == "rock") {
    for (int i = 0; i < 8; ++i) note(i * 0.5, 0.4, root);
  } else if (tune.style == "drive") {
    // The notes fall halfway between the kicks of this style, and the last one moves to the fifth.
    for (int i = 0; i < 4; ++i) note(i + 0.5, 0.4, i == 3 ? fifth : root);
  } else if (tune.style == "anthem") {
    note(0, 0.9, root);
    note(1, 0.9, root);
    note(2, 0.9, fifth);
    note(3, 0.9, root + 12);
  } else {
    // The fourth of each group of four eighths, on beats 1.5 and 3.5, jumps up an octave.
    for (int i = 0; i < 8; ++i) note(i * 0.5, 0.4, i % 4 == 3 ? root + 12 : root);
  }
}

void Chords(const TuneSpec& tune, SongPart& chords, int bar) {
  const double b = static_cast<double>(bar * tune.beatsPerBar);
  const std::vector<int> steps = ChordSteps(ChordOfBar(tune, bar));
  if (tune.style == "reggae") {
    // The skank: short chords on the off-beats.
    for (int i = 0; i < 4; ++i) {
      for (const int s : steps) chords.notes.push_back({b + i + 0.5, 0.2, ScalePitch(tune, s), 0.8f});
    }
    return;
  }
  // Held for the bar less a tenth of a beat, so the chord ends before the next one starts.
  for (const int s : steps) chords.notes.push_back({b, static_cast<double>(tune.beatsPerBar) - 0.1, ScalePitch(tune, s), 0.7f});
}

void Arpeggio(const TuneSpec& tune, SongPart& arp, int bar) {
  const double b = static_cast<double>(bar * tune.beatsPerBar);
  const std::vector<int> steps = ChordSteps(ChordOfBar(tune, bar));
  // Indices into the triad, where 3 stands for the root an octave above the others. Degree 1 in
  // major with key 60 plays 72 76 79 76 72 76 79 84.
  const int order[8] = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int i = 0; i < 8; ++i) {
    const int k = order[i];
    const int pitch = k < 3 ? ScalePitch(tune, steps[static_cast<size_t>(k)] + 7) : ScalePitch(tune, steps[0] + 14);
    arp.notes.push_back({b + i * 0.5, 0.4, pitch, i % 2 ? 0.6f : 0.85f});
  }
}

// A two-bar rhythm of eighth-note slots (true = a note starts), drawn once per tune.
std::vector<bool> MotifRhythm(ContentRandom& random, int slots) {
  std::vector<bool> onsets(static_cast<size_t>(slots), false);
  onsets[0] = true;
  // Slots on the beat are likelier to start a note than those between. The last two slots stay
  // empty, so the motif's final note rings on to its end.
  for (int i = 1; i < slots - 2; ++i) onsets[static_cast<size_t>(i)] = random.Chance(i % 2 == 0 ? 0.6f : 0.3f);
  return onsets;
}

// The melody over bars [first, first + count): the motif's rhythm with pitches walking by small
// steps and landing on chord tones on strong beats.
void Melody(const TuneSpec& tune, SongPart& lead, const std::vector<bool>& rhythm, int first, int count,
            ContentRandom& random) {
  int step = 7 + 2;  // start on the third above the octave
  const int slotsPerBar = tune.beatsPerBar * 2;
  // The rhythm spans two bars, so it is laid down again every second bar. The step is not reset,
  // so the pitch line carries on across the repeats.
  for (int bar = first; bar < first + count; bar += 2) {
    for (size_t i = 0; i < rhythm.size(); ++i) {
      if (!rhythm[i]) continue;
      const int slot = static_cast<int>(i);
      const int thisBar = bar + slot / slotsPerBar;
      // With an odd count the last repeat has only one bar left, and its second half is dropped.
      if (thisBar >= first + count) break;
      const std::vector<int> chord = ChordSteps(ChordOfBar(tune, thisBar));
      const bool strong = slot % 4 == 0;
      step += random.Below(5) - 2;
      // Keeps the walk in range before the snap. The snap itself may end just outside: step 15
      // over degree 3 becomes 16.
      step = std::clamp(step, 5, 15);
      if (strong) {
        // Snap to the nearest chord tone an octave up.
        int best = step, distance = 100;
        for (int c : chord) {
          for (const int octave : {7, 14}) {
            // Only a strictly closer tone replaces the best, so a tie keeps the earlier one. Step
            // 10 over degree 1 lies one from both 9 and 11 and becomes 9.
            const int candidate = c + octave;
            if (std::abs(candidate - step) < distance) {
              distance = std::abs(candidate - step);
              best = candidate;
            }
          }
        }
        step = best;
      }
      // Held until the next onset.
      size_t next = i + 1;
      while (next < rhythm.size() && !rhythm[next]) ++next;
      // A slot is half a beat, and the 0.05 leaves a small gap before the next note. An onset in
      // slot 0 with the next in slot 3 lasts 1.45 beats.
      const double length = static_cast<double>(next - i) * 0.5 - 0.05;
      const double beat = static_cast<double>(bar * tune.beatsPerBar) + static_cast<double>(slot) * 0.5;
      lead.notes.push_back({beat, length, ScalePitch(tune, step), strong ? 0.95f : 0.75f});
    }
  }
}

Song Compose(const TuneSpec& tune) {
  Song song;
  song.bpm = tune.bpm;
  song.beatsPerBar = tune.beatsPerBar;
  song.bars = tune.bars;
  const bool rocky = tune.style == "rock" || tune.style == "drive";
  // The order is fixed by the indices used elsewhere: 0 to 2 drums, 3 bass, 4 chords, 5 arpeggio,
  // 6 the lead of full sections, 7 the bell of light ones.
  song.parts = {MakePart(Instrument::Kick, 0.9f, 0.0f),
                MakePart(Instrument::Snare, 0.45f, 0.05f),
                MakePart(Instrument::HiHat, 0.14f, 0.3f),
                MakePart(Instrument::Bass, 0.5f, 0.0f),
                MakePart(tune.style == "reggae" ? Instrument::Organ : Instrument::Pad, 0.2f, -0.15f),
                MakePart(Instrument::Pluck, 0.16f, -0.4f),
                MakePart(rocky ? Instrument::Lead : Instrument::Bell, rocky ? 0.24f : 0.3f, 0.1f),
                MakePart(Instrument::Bell, 0.14f, 0.4f)};
  // The same seed and settings repeat the same draws. Both rhythms are drawn before any melody, so
  // an added draw changes all that follow it.
  ContentRandom random(tune.seed * 7919u + 17u);
  const std::vector<bool> rhythmA = MotifRhythm(random, tune.beatsPerBar * 4);
  const std::vector<bool> rhythmB = MotifRhythm(random, tune.beatsPerBar * 4);
  for (int bar = 0; bar < tune.bars; ++bar) {
    const int section = bar / 8;
    // Eight-bar sections alternate, light first. A tune of at most eight bars has no second
    // section, so its drums play in full.
    const bool full = section % 2 == 1 || tune.bars <= 8;
    Drums(tune, song, bar, full);
    Bass(tune, song.parts[3], bar);
    Chords(tune, song.parts[4], bar);
    if (!full || tune.style == "drive") Arpeggio(tune, song.parts[5], bar);
  }
  for (int first = 0; first < tune.bars; first += 8) {
    // The last section may be short: 20 bars split into 8, 8 and 4.
    const int count = std::min(8, tune.bars - first);
    const bool full = (first / 8) % 2 == 1;
    // Lead in the full sections; a quieter bell answer in the light ones.
    Melody(tune, full ? song.parts[6] : song.parts[7], full ? rhythmB : rhythmA, first, count, random);
  }
  return song;
}

}  // namespace

void WriteMusic(ContentOutput& out, const std::string& inputFolder) {
  // All tunes are read and checked before the first is composed, so a bad section stops the step
  // before it writes an MP3.
  for (const TuneSpec& tune : ReadTunes(inputFolder + "/tunes.ini")) {
    const Song song = Compose(tune);
    const StereoSamples mix = RenderSong(song, kMusicRate);
    // The section name becomes the file name. The rate given here must be the one the song was
    // rendered at.
    out.Mp3("tracks/" + tune.name + ".mp3", ToPcmStereo(mix.left, mix.right, kMusicRate), kBitrate);
  }
}

}  // namespace kvr::content
