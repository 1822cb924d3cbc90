// Sound files: WAVs written and read back sample for sample, 8-bit WAVs, and the errors of a bad file.
#include "platform/sound_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/load_error.h"
#include "platform/mp3_decoder.h"
#include "sound_test_util.h"
#include "support/memory_limit.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using test::TempDir;

// A WAV file built byte by byte, so the reader is checked against the format and not against itself.
// formatTag: 1 integer PCM, 3 IEEE float.
std::string WavBytes(int channels, int sampleRate, int bits, const std::string& data, int formatTag = 1) {
  auto le = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  };
  const int blockAlign = channels * bits / 8;
  std::string fmt = le(formatTag, 2) + le(channels, 2) + le(sampleRate, 4) + le(sampleRate * blockAlign, 4) +
                    le(blockAlign, 2) + le(bits, 2);
  std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(data.size(), 4) + data;
  if (data.size() % 2 == 1) body.push_back('\0');
  return "RIFF" + le(body.size(), 4) + body;
}

TEST(SoundFile, WavRoundTripIsExact) {
  TempDir dir;
  PcmSound stereo = test::SineSound(22050, 2, 0.05, 440.0, 0.9);
  stereo.samples[0] = -32768;  // both ends of the range survive
  stereo.samples[1] = 32767;
  const PcmSound cases[] = {stereo, test::SineSound(11025, 1, 0.3, 100.0), PcmSound{12345, 1, {1, -1, 7}},
                            PcmSound{44100, 2, {}}};
  for (const PcmSound& sound : cases) {
    const std::string path = dir.File("tone.wav");
    WriteWav(path, sound);
    const PcmSound back = ReadSoundFile(path);
    EXPECT_EQ(back.sampleRate, sound.sampleRate);
    EXPECT_EQ(back.channels, sound.channels);
    EXPECT_EQ(back.samples, sound.samples) << sound.sampleRate << " Hz, " << sound.channels << " channels";
  }
  // The write replaced the file each time and left nothing else beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SoundFile, ReadsEightBitWavsAsSixteenBits) {
  TempDir dir;
  const std::string path = dir.Write("crash.wav", WavBytes(1, 8000, 8, std::string("\x00\x80\xFF", 3)));
  const PcmSound sound = ReadSoundFile(path);
  EXPECT_EQ(sound.sampleRate, 8000);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{-32768, 0, 32512}));
  EXPECT_DOUBLE_EQ(sound.Duration(), 3.0 / 8000.0);
}

TEST(SoundFile, ReadsFloatWavsAtFullScale) {
  // -1..1 maps to the 16-bit range whatever the file's loudest sample; beyond it is clipped.
  const float values[] = {0.5F, -1.0F, 2.0F, 0.0F};
  std::string data(reinterpret_cast<const char*>(values), sizeof(values));
  TempDir dir;
  const PcmSound sound = ReadSoundFile(dir.Write("mix.wav", WavBytes(2, 44100, 32, data, 3)));
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{16384, -32768, 32767, 0}));
}

TEST(SoundFile, ReadErrorsNameTheFile) {
  TempDir dir;
  const std::string paths[] = {dir.File("missing.wav"), dir.Write("notes.wav", "not a sound at all"),
                               dir.Write("cut.wav", WavBytes(1, 8000, 16, "").substr(0, 20))};
  for (const std::string& path : paths) {
    try {
      ReadSoundFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& error) {
      EXPECT_EQ(error.File(), path);
      EXPECT_EQ(error.Line(), 0);
      EXPECT_FALSE(error.Reason().empty());
    }
  }
}

TEST(SoundFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("tone.wav");
  const PcmSound sound = test::SineSound(8000, 1, 0.01, 300.0);
  WriteWav(path, sound);
  const std::string before = TempDir::Read(path);

  EXPECT_THROW(WriteWav(dir.File("missing/tone.wav"), sound), std::runtime_error);
  EXPECT_THROW(WriteWav(path, PcmSound{0, 1, {1}}), std::invalid_argument);
  EXPECT_THROW(WriteWav(path, PcmSound{8000, 2, {1, 2, 3}}), std::invalid_argument);
  EXPECT_EQ(TempDir::Read(path), before);
}

TEST(SoundFile, SoundsAndMusicRefuseAPipeOrADeviceInPlaceOfTheirFile) {
  alarm(20);  // a reader that waits on the pipe fails the test instead of hanging it
  const test::MemoryLimit bounded(256u << 20);  // and one that reads /dev/zero runs out
  TempDir dir;
  const std::string pipe = dir.File("tune.mp3");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string zero = dir.File("engine.wav");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {pipe, zero}) {
    for (const auto& read : {+[](const std::string& p) { ReadSoundFile(p); },
                             +[](const std::string& p) { DecodeMp3(p); }}) {
      try {
        read(path);
        ADD_FAILURE() << "read " << path;
      } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
      }
    }
  }
  alarm(0);
}

}  // namespace
}  // namespace kvr
