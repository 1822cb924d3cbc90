// Sound files through libsndfile: reading into 16-bit PCM, writing 16-bit WAV through an in-memory file.
#include "platform/sound_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/load_error.h"

namespace kvr {
namespace {

// A growable file in memory that libsndfile writes into (it seeks back to fill in the header sizes).
struct MemoryFile {
  std::string bytes;
  sf_count_t position = 0;
};

sf_count_t MemoryLength(void* userData) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(userData)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* userData) {
  auto* file = static_cast<MemoryFile*>(userData);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(file->bytes.size());
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  file->position = target;
  return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* userData) {
  auto* file = static_cast<MemoryFile*>(userData);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  const sf_count_t available = std::clamp<sf_count_t>(size - file->position, 0, count);
  std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(available));
  file->position += available;
  return available;
}

sf_count_t MemoryWrite(const void* source, sf_count_t count, void* userData) {
  auto* file = static_cast<MemoryFile*>(userData);
  const auto end = static_cast<std::size_t>(file->position + count);
  if (end > file->bytes.size()) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, source, static_cast<std::size_t>(count));
  file->position += count;
  return count;
}

sf_count_t MemoryTell(void* userData) { return static_cast<MemoryFile*>(userData)->position; }

// Closes a descriptor when the reading ends, by return or by throw.
struct FileCloser {
  int fd;
  ~FileCloser() { close(fd); }
};

// Frames read at a time.
constexpr sf_count_t kFramesPerBlock = 4096;

}  // namespace

PcmSound ReadSoundFile(const std::string& path) {
  SF_INFO info{};
  const int fd = FileSystem::OpenRegularFile(path, FileKind::Sound);
  // libsndfile leaves the descriptor open (SF_FALSE): it is closed here whatever happens.
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  const FileCloser closer{fd};
  if (file == nullptr) {
    throw LoadError(path, 0, std::string("cannot read the sound: ") + sf_strerror(nullptr));
  }
  PcmSound sound;
  sound.sampleRate = info.samplerate;
  sound.channels = info.channels;
  if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
    sf_close(file);
    throw LoadError(path, 0, "the sound has no sample rate or no channels");
  }
  // Read as floats in -1..1 whatever the file holds (libsndfile's short reading would truncate float
  // files, or scale them to their peak), then to 16 bits: exact for 8- and 16-bit files. A block at
  // a time, so memory follows what the file holds, not the frame count its header promises.
  std::vector<float> values(static_cast<std::size_t>(kFramesPerBlock) *
                            static_cast<std::size_t>(info.channels));
  sf_count_t read = 0;
  while ((read = sf_readf_float(file, values.data(), kFramesPerBlock)) > 0) {
    const auto count = static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels);
    for (std::size_t i = 0; i < count; ++i) {
      sound.samples.push_back(static_cast<std::int16_t>(
          std::clamp(std::lround(values[i] * 32768.0F), -32768L, 32767L)));
    }
  }
  const std::string error = sf_strerror(file);
  const bool failed = sf_error(file) != SF_ERR_NO_ERROR;
  sf_close(file);
  if (failed) throw LoadError(path, 0, "cannot read the sound: " + error);
  return sound;
}

void WriteWav(const std::string& path, const PcmSound& sound) {
  if (sound.sampleRate <= 0 || sound.channels <= 0) {
    throw std::invalid_argument("WriteWav: the sound needs a sample rate and at least one channel");
  }
  if (sound.samples.size() % static_cast<std::size_t>(sound.channels) != 0) {
    throw std::invalid_argument("WriteWav: the sample count is not a whole number of frames");
  }
  SF_INFO info{};
  info.samplerate = sound.sampleRate;
  info.channels = sound.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  MemoryFile memory;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
  if (file == nullptr) {
    throw std::runtime_error(path + ": cannot encode the WAV: " + sf_strerror(nullptr));
  }
  const auto frames = static_cast<sf_count_t>(sound.Frames());
  const sf_count_t written = sf_writef_short(file, sound.samples.data(), frames);
  const std::string error = sf_strerror(file);
  sf_close(file);
  if (written != frames) throw std::runtime_error(path + ": cannot encode the WAV: " + error);
  FileSystem::WriteFileAtomic(path, memory.bytes);
}

}  // namespace kvr
