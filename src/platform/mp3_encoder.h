// Encoding PCM to MP3 with LAME: the content generator writes the game's music with it.
#pragma once

#include <string>

namespace kvr {

struct PcmSound;

// Encodes a mono or stereo sound at a constant `bitrate` (kilobits per second, e.g. 128) and writes the
// MP3 atomically (built in memory, then FileSystem's atomic write). The file starts with a LAME tag
// frame that records the encoder delay and padding, so a gapless decoder (libmpg123) gives back exactly
// the sound's frame count and the music loops without a gap. The sound keeps its rate, which must be
// one MP3 knows (8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000).
// Throws std::invalid_argument for a sound or bitrate MP3 cannot hold, std::runtime_error when LAME
// fails or the file cannot be written.
void EncodeMp3(const std::string& path, const PcmSound& sound, int bitrate);

}  // namespace kvr
