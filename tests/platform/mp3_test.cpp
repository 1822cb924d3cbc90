// MP3: tunes encoded and decoded back without a gap, and the music player's end-of-playback event.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "platform/mp3_decoder.h"
#include "platform/mp3_encoder.h"
#include "platform/mp3_player.h"
#include "platform/sound_file.h"
#include "sound_test_util.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using test::TempDir;

TEST(Mp3, EncodedTunesDecodeToTheirExactLength) {
  TempDir dir;
  const struct {
    int rate, channels;
    double seconds, hertz;
    int bitrate;
  } cases[] = {{44100, 2, 2.0, 440.0, 128},
               {44100, 1, 0.3, 1000.0, 96},
               {22050, 1, 1.0, 220.0, 64},
               {48000, 2, 0.5, 3000.0, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const std::string path = dir.File("tune.mp3");
    const PcmSound tune = test::SineSound(c.rate, c.channels, c.seconds, c.hertz);
    EncodeMp3(path, tune, c.bitrate);
    const PcmSound back = DecodeMp3(path);
    EXPECT_EQ(back.sampleRate, c.rate);
    EXPECT_EQ(back.channels, c.channels);
    EXPECT_EQ(back.Frames(), tune.Frames());
    EXPECT_EQ(Mp3Decoder(path).LengthFrames(), tune.Frames());
    // The tone is kept, and it starts and ends in place: no encoder delay in front, no silence behind.
    const std::size_t tenth = tune.Frames() / 10;
    EXPECT_NEAR(test::ToneHertz(back, 0, tenth, 8 * tenth), c.hertz, c.hertz * 0.01);
    for (int channel = 0; channel < c.channels; ++channel) {
      EXPECT_NEAR(test::Rms(back, channel, 0, tenth), test::Rms(tune, 0, 0, tenth), 0.03);
      EXPECT_NEAR(test::Rms(back, channel, 9 * tenth, tenth), test::Rms(tune, 0, 9 * tenth, tenth), 0.03);
    }
  }
}

TEST(Mp3, EncoderRefusesWhatMp3CannotHold) {
  TempDir dir;
  const std::string path = dir.File("tune.mp3");
  EXPECT_THROW(EncodeMp3(path, test::SineSound(44100, 3, 0.1, 440.0), 128), std::invalid_argument);
  EXPECT_THROW(EncodeMp3(path, test::SineSound(12345, 1, 0.1, 440.0), 128), std::invalid_argument);
  EXPECT_THROW(EncodeMp3(path, test::SineSound(44100, 1, 0.1, 440.0), 1000), std::invalid_argument);
  EXPECT_THROW(EncodeMp3(dir.File("missing/tune.mp3"), test::SineSound(44100, 1, 0.1, 440.0), 128),
               std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Mp3, FilesThatAreNoMp3GiveALoadError) {
  TempDir dir;
  ManualClock clock;
  auto device = AudioDevice::OpenSilent(clock);
  const std::string paths[] = {dir.File("missing.mp3"), dir.Write("text.mp3", "no music in here\n"),
                               dir.Write("empty.mp3", "")};
  for (const std::string& path : paths) {
    try {
      Mp3Player player(*device, path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& error) {
      EXPECT_EQ(error.File(), path);
      EXPECT_EQ(error.Line(), 0);
    }
    EXPECT_THROW(DecodeMp3(path), LoadError);
  }
}

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    EncodeMp3(path_, test::SineSound(44100, 2, 0.3, 440.0), 128);
    player_ = std::make_unique<Mp3Player>(*device_, path_);
    player_->SetOnEnd([this] { ++ends_; });
  }

  // The main loop: the device mixes, then the player is polled, every 10 ms.
  void Run(double seconds) {
    for (double done = 0.0; done < seconds - 1e-9; done += 0.01) {
      clock_.Advance(0.01);
      device_->Update();
      player_->Poll();
    }
  }

  // Seconds until the end is reported, in 10 ms frames; `limit` when it is not.
  double SecondsUntilEnd(double limit = 3.0) {
    const int before = ends_;
    double elapsed = 0.0;
    while (ends_ == before && elapsed < limit) {
      Run(0.01);
      elapsed += 0.01;
    }
    return elapsed;
  }

  TempDir dir_;
  std::string path_ = dir_.File("tune.mp3");
  ManualClock clock_;
  std::unique_ptr<AudioDevice> device_ = AudioDevice::OpenSilent(clock_);
  std::unique_ptr<Mp3Player> player_;
  int ends_ = 0;
};

TEST_F(MusicPlayer, ReportsTheEndOnceAfterTheTune) {
  EXPECT_NEAR(player_->Length(), 0.3, 1e-9);
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
  Run(0.15);
  EXPECT_NEAR(player_->Position(), 0.15, 0.011);
  EXPECT_EQ(ends_, 0);
  EXPECT_NEAR(0.15 + SecondsUntilEnd(), 0.3, 0.021);
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(player_->Position(), 0.0);  // closed
  Run(1.0);
  EXPECT_EQ(ends_, 1);
}

TEST_F(MusicPlayer, CloseBeforeTheEndReportsNothing) {
  player_->Play();
  Run(0.2);
  player_->Close();
  EXPECT_FALSE(player_->IsPlaying());
  Run(1.0);
  EXPECT_EQ(ends_, 0);
}

TEST_F(MusicPlayer, PlayingAgainFromTheEndHandlerLoopsTheTune) {
  // As the game restarts its music: close, then play from the start.
  player_->SetOnEnd([this] {
    ++ends_;
    player_->Close();
    player_->Play();
  });
  player_->Play();
  Run(0.25);
  player_->Play();  // a second Play starts over
  EXPECT_NEAR(player_->Position(), 0.0, 1e-9);
  EXPECT_NEAR(SecondsUntilEnd(), 0.3, 0.021);
  EXPECT_NEAR(SecondsUntilEnd(), 0.3, 0.021);
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(MusicPlayer, MusicVolumeIsIndependentOfTheSoundVolume) {
  EncodeMp3(path_, test::SineSound(44100, 2, 2.0, 440.0), 128);
  player_ = std::make_unique<Mp3Player>(*device_, path_);
  device_->RecordMix(true);
  device_->SetMasterVolume(0.0F);
  player_->Play();
  Run(0.2);
  device_->TakeRecordedMix();
  Run(0.2);
  const PcmSound loud = device_->TakeRecordedMix();
  EXPECT_GT(test::Rms(loud, 0, 0, loud.Frames()), 0.1);

  player_->SetVolume(0.5F);
  Run(0.05);
  device_->TakeRecordedMix();
  Run(0.2);
  const PcmSound half = device_->TakeRecordedMix();
  EXPECT_NEAR(test::Rms(half, 0, 0, half.Frames()) / test::Rms(loud, 0, 0, loud.Frames()), 0.5, 0.02);
}

TEST_F(MusicPlayer, FeedsLongTunesAcrossManyBlocks) {
  // 4 s is 22 blocks: the stream is refilled while it plays, and the position keeps pace with the clock.
  EncodeMp3(path_, test::SineSound(44100, 1, 4.0, 440.0), 96);
  player_ = std::make_unique<Mp3Player>(*device_, path_);
  player_->SetOnEnd([this] { ++ends_; });
  player_->Play();
  Run(1.0);
  EXPECT_NEAR(player_->Position(), 1.0, 0.011);

  // A 2 s frame (a track loading) outlasts the blocks queued ahead: the music stops where they end and
  // goes on from there at the next Poll.
  clock_.Advance(2.0);
  device_->Update();
  player_->Poll();
  EXPECT_TRUE(player_->IsPlaying());
  const double resumedAt = player_->Position();
  EXPECT_GT(resumedAt, 1.5);
  EXPECT_LT(resumedAt, 2.5);
  EXPECT_EQ(ends_, 0);
  EXPECT_NEAR(SecondsUntilEnd(), 4.0 - resumedAt, 0.021);
  EXPECT_EQ(ends_, 1);
}

// On whatever device Open() gives (OpenAL Soft's null output as the tests run), in real time.
TEST(Mp3PlayerRealTime, ReportsTheEndOnTheCallingThread) {
  TempDir dir;
  const std::string path = dir.File("tune.mp3");
  EncodeMp3(path, test::SineSound(44100, 2, 0.3, 440.0), 128);
  SystemClock clock;
  auto device = AudioDevice::Open(clock);
  Mp3Player player(*device, path);
  const std::thread::id mainThread = std::this_thread::get_id();
  int ends = 0;
  player.SetOnEnd([&] {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++ends;
  });
  player.Play();
  const double start = clock.Seconds();
  while (ends == 0 && clock.Seconds() - start < 3.0) {
    device->Update();
    player.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(ends, 1);
  EXPECT_GE(clock.Seconds() - start, 0.28);
}

}  // namespace
}  // namespace kvr
