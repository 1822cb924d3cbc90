// A tiny music sequencer: notes in beats on parts played by a few synthesised instruments,
// rendered to a stereo loop whose length is a whole number of bars.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/synth.h"

namespace kvr::content {

// Drums ignore the pitch. Bass, Pluck, Lead, Pad, Bell and Organ are pitched.
enum class Instrument { Kick, Snare, HiHat, OpenHat, Bass, Pluck, Lead, Pad, Bell, Organ };

struct Note {
  double beat = 0;       // start, beats from the song's start
  double beats = 1;      // held length in beats (the instrument's release rings on after it)
  int pitch = 60;        // MIDI note number, 60 = middle C
  float velocity = 1.0f;  // 0..1
};

// One instrument's line through the song.
struct SongPart {
  Instrument instrument = Instrument::Lead;
  float gain = 0.5f;
  float pan = 0.0f;  // -1 left .. 1 right
  std::vector<Note> notes;

  // The pattern's notes again, shifted to start at `atBeat` and by `transpose` semitones.
  void Place(const std::vector<Note>& pattern, double atBeat, int transpose = 0);
};

struct Song {
  double bpm = 120;      // beats a minute
  int beatsPerBar = 4;
  int bars = 16;
  std::vector<SongPart> parts;

  // Frames of one bar at the rate, rounded; pick a tempo that makes it whole for exact bars.
  size_t FramesPerBar(int rate) const;
  size_t Frames(int rate) const { return FramesPerBar(rate) * static_cast<size_t>(bars); }
  double SecondsPerBeat() const { return 60.0 / bpm; }
};

struct StereoSamples {
  Samples left;
  Samples right;
};

// Frequency of a MIDI note (A4 = 69 = 440 Hz).
double MidiToHz(double pitch);

// One note of an instrument: held for `held` seconds, then its release; `seed` varies the noise
// of drums so repeated hits are not identical copies.
Samples RenderNote(Instrument instrument, double frequency, double held, float velocity, int rate, uint32_t seed);

// The whole song, exactly Frames(rate) long. Notes that ring past the end wrap round to the
// start, so the song loops without a gap or a click. Peaks are brought to 0.89 of full scale.
StereoSamples RenderSong(const Song& song, int rate);

}  // namespace kvr::content
