// Playing one MP3 file as music, with an end-of-playback event the main loop delivers on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mp3_decoder.h"

namespace kvr {

class AudioDevice;
class AudioStream;

// Decodes with libmpg123 (gapless) into a streaming source of the device, a few blocks ahead. Nothing
// runs on another thread: the main loop calls the device's Update() and then Poll() once per frame;
// Poll() keeps the stream fed and, when the tune has played to its end, closes the output and calls the
// end handler there. On the silent device the tune still plays in the device clock's time and ends.
class Mp3Player {
 public:
  // Decoded in blocks of this many frames (0.19 s at 44100 Hz); AudioStream::kBlockCount wait ahead.
  static constexpr std::size_t kBlockFrames = 8192;

  // Opens the file for the device, which must outlive the player. Throws LoadError(path, 0, reason)
  // when the file is missing or cannot be decoded.
  Mp3Player(AudioDevice& device, const std::string& path);
  ~Mp3Player();
  Mp3Player(const Mp3Player&) = delete;
  Mp3Player& operator=(const Mp3Player&) = delete;

  // Plays from the start, stopping a playback that runs.
  void Play();
  // Stops and frees the output. No end event follows; Play() starts again from the start.
  void Close();
  bool IsPlaying() const { return playing_; }

  // Seconds played since Play() (0 when closed), and the tune's length in seconds.
  double Position() const;
  double Length() const;

  void SetVolume(float volume);  // 0..1, the music's own volume: the sound effects' volume does not touch it
  float Volume() const { return volume_; }

  // Called from Poll() once per playback that reaches its end. It may Play() again, Close() or free the
  // player.
  void SetOnEnd(std::function<void()> handler) { onEnd_ = std::move(handler); }
  void Poll();

  const std::string& Path() const { return path_; }

 private:
  void Feed();

  AudioDevice& device_;
  std::string path_;
  Mp3Decoder decoder_;
  std::unique_ptr<AudioStream> stream_;  // the output while open
  bool playing_ = false;
  bool decodedAll_ = false;  // the decoder reached the end of the file for this playback
  float volume_ = 1.0F;
  std::function<void()> onEnd_;
  std::vector<std::int16_t> block_;
};

}  // namespace kvr
