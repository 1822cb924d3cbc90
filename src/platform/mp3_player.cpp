// The music player: an MP3 decoder feeding a stream of the sound device, its end reported from Poll().
#include "platform/mp3_player.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/load_error.h"

namespace kvr {

Mp3Player::Mp3Player(AudioDevice& device, const std::string& path)
    : device_(device), path_(path), decoder_(path) {}

Mp3Player::~Mp3Player() = default;

void Mp3Player::Play() {
  if (stream_) {
    stream_->Stop();
  } else {
    stream_ = device_.CreateStream();
    stream_->SetVolume(volume_);
  }
  decoder_.Rewind();
  decodedAll_ = false;
  playing_ = true;
  Feed();
}

void Mp3Player::Close() {
  stream_.reset();
  playing_ = false;
}

double Mp3Player::Position() const {
  if (!stream_) return 0.0;
  const double seconds = static_cast<double>(stream_->PlayedFrames()) / decoder_.SampleRate();
  return std::min(seconds, Length());
}

double Mp3Player::Length() const {
  return static_cast<double>(decoder_.LengthFrames()) / decoder_.SampleRate();
}

void Mp3Player::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0F, 1.0F);
  if (stream_) stream_->SetVolume(volume_);
}

// Decodes into every free block and (re)starts the stream when it has something to play, also after it
// ran dry because a frame came late.
void Mp3Player::Feed() {
  while (!decodedAll_ && stream_->CanQueue()) {
    std::size_t frames = 0;
    try {
      frames = decoder_.Read(block_, kBlockFrames);
    } catch (const LoadError&) {
      frames = 0;  // a file broken part way plays up to the break and ends there
    }
    if (frames == 0) {
      decodedAll_ = true;
      break;
    }
    stream_->Queue(block_.data(), frames, decoder_.Channels(), decoder_.SampleRate());
  }
  if (!stream_->IsPlaying() && stream_->PendingBlocks() > 0) stream_->Play();
}

void Mp3Player::Poll() {
  if (!playing_) return;
  Feed();
  if (!decodedAll_ || stream_->PendingBlocks() > 0 || stream_->IsPlaying()) return;
  Close();
  // Last thing we do: the handler may play again or free this player. A copy keeps the handler alive
  // while it runs even if it replaces itself.
  const std::function<void()> handler = onEnd_;
  if (handler) handler();
}

}  // namespace kvr
