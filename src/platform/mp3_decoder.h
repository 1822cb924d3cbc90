// MP3 decoding through libmpg123 in gapless mode: block by block for the music player, or a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_file.h"

struct mpg123_handle_struct;

namespace kvr {

class Mp3Decoder {
 public:
  // Opens the file and reads its format and length. Throws LoadError(path, 0, reason) when the file is
  // missing or holds no MP3 sound.
  explicit Mp3Decoder(const std::string& path);
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  int SampleRate() const { return sampleRate_; }  // frames per second
  int Channels() const { return channels_; }      // 1 or 2
  // Frames in the whole file after the encoder's delay and padding are trimmed.
  std::size_t LengthFrames() const { return lengthFrames_; }

  // Decodes up to maxFrames frames into `samples` (interleaved 16-bit, replaced). Returns the frames
  // decoded; 0 means the end. Throws LoadError when the stream is broken past the point of repair.
  std::size_t Read(std::vector<std::int16_t>& samples, std::size_t maxFrames);
  // Back to the first frame.
  void Rewind();

 private:
  std::string path_;
  mpg123_handle_struct* handle_ = nullptr;
  int fd_ = -1;  // the file, opened by the decoder and read by libmpg123
  int sampleRate_ = 0;
  int channels_ = 0;
  std::size_t lengthFrames_ = 0;
};

// The whole file as PCM. Throws LoadError like Mp3Decoder.
PcmSound DecodeMp3(const std::string& path);

}  // namespace kvr
