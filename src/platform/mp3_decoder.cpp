// MP3 decoding through libmpg123: gapless, 16-bit, at the file's own rate and channel count.
#include "platform/mp3_decoder.h"

#include <mpg123.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/load_error.h"

namespace kvr {
namespace {

std::string Mp3Error(mpg123_handle* handle, int code) {
  if (handle != nullptr && code == MPG123_ERR) return mpg123_strerror(handle);
  return mpg123_plain_strerror(code);
}

}  // namespace

Mp3Decoder::Mp3Decoder(const std::string& path) : path_(path) {
  mpg123_init();  // a no-op since libmpg123 1.27, needed before it
  int code = MPG123_OK;
  handle_ = mpg123_new(nullptr, &code);
  if (handle_ == nullptr)
    throw LoadError(path, 0, "cannot start the MP3 decoder: " + Mp3Error(nullptr, code));
  // Gapless: the encoder's delay and padding recorded in the LAME tag are cut, so a loop has no gap.
  mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
  // 16-bit output at whatever rate and channel count the file has.
  mpg123_format_none(handle_);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  // libmpg123 reads through the descriptor and leaves it open: the destructor closes it.
  try {
    fd_ = FileSystem::OpenRegularFile(path, FileKind::Sound);
  } catch (const LoadError&) {
    mpg123_delete(handle_);
    throw;
  }
  code = mpg123_open_fd(handle_, fd_);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (code == MPG123_OK) code = mpg123_getformat(handle_, &rate, &channels, &encoding);
  if (code == MPG123_OK) code = mpg123_scan(handle_);  // exact length, also for files without a tag
  const off_t length = code == MPG123_OK ? mpg123_length(handle_) : off_t{MPG123_ERR};
  if (code != MPG123_OK || length < 0 || (channels != 1 && channels != 2)) {
    const std::string reason = code != MPG123_OK ? Mp3Error(handle_, code) : "no MP3 sound in the file";
    mpg123_close(handle_);
    mpg123_delete(handle_);
    close(fd_);
    throw LoadError(path, 0, "cannot decode the MP3: " + reason);
  }
  sampleRate_ = static_cast<int>(rate);
  channels_ = channels;
  lengthFrames_ = static_cast<std::size_t>(length);
}

Mp3Decoder::~Mp3Decoder() {
  mpg123_close(handle_);
  mpg123_delete(handle_);
  close(fd_);
}

std::size_t Mp3Decoder::Read(std::vector<std::int16_t>& samples, std::size_t maxFrames) {
  samples.resize(maxFrames * static_cast<std::size_t>(channels_));
  const std::size_t bytes = samples.size() * sizeof(std::int16_t);
  std::size_t filled = 0;
  while (filled < bytes) {
    std::size_t done = 0;
    const int code = mpg123_read(handle_, reinterpret_cast<unsigned char*>(samples.data()) + filled,
                                 bytes - filled, &done);
    filled += done;
    if (code == MPG123_DONE) break;
    if (code == MPG123_NEW_FORMAT) continue;  // only 16-bit at the file's format is allowed: nothing changes
    if (code != MPG123_OK) throw LoadError(path_, 0, "cannot decode the MP3: " + Mp3Error(handle_, code));
  }
  const std::size_t frames = filled / (sizeof(std::int16_t) * static_cast<std::size_t>(channels_));
  samples.resize(frames * static_cast<std::size_t>(channels_));
  return frames;
}

void Mp3Decoder::Rewind() { mpg123_seek(handle_, 0, SEEK_SET); }

PcmSound DecodeMp3(const std::string& path) {
  Mp3Decoder decoder(path);
  PcmSound sound;
  sound.sampleRate = decoder.SampleRate();
  sound.channels = decoder.Channels();
  sound.samples.reserve(decoder.LengthFrames() * static_cast<std::size_t>(decoder.Channels()));
  std::vector<std::int16_t> block;
  while (decoder.Read(block, 16384) > 0)
    sound.samples.insert(sound.samples.end(), block.begin(), block.end());
  return sound;
}

}  // namespace kvr
