// The sound device on its silent mixer driven by a ManualClock: loops, frequency, volume, replacement,
// freeing, the 16-voice limit and positioned sound heard in the recorded mix; and the device Open() gives.
#include "platform/audio.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/load_error.h"
#include "platform/sound_file.h"
#include "sound_test_util.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kvr {
namespace {

using test::TempDir;

constexpr int kRate = AudioDevice::kSilentMixRate;

class SilentAudio : public ::testing::Test {
 protected:
  // Moves the clock on in frame-sized steps, letting the device mix after each, as the main loop does.
  void Run(double seconds, double step = 0.005) {
    for (double done = 0.0; done < seconds - 1e-9; done += step) {
      clock_.Advance(step);
      device_->Update();
    }
  }

  // Seconds until the source stops, in 5 ms steps; `limit` when it still plays then.
  double SecondsUntilStopped(const SoundSource& source, double limit = 5.0) {
    double elapsed = 0.0;
    while (source.IsPlaying() && elapsed < limit) {
      Run(0.005);
      elapsed += 0.005;
    }
    return elapsed;
  }

  std::shared_ptr<const SoundSample> Tone(double seconds, int rate = 22050, double hertz = 441.0) {
    return device_->CreateSample(test::SineSound(rate, 1, seconds, hertz));
  }

  // The mix of the next `seconds`, after letting gain changes settle for 20 ms.
  PcmSound Listen(double seconds) {
    Run(0.02);
    device_->TakeRecordedMix();
    Run(seconds);
    return device_->TakeRecordedMix();
  }

  static double Loudness(const PcmSound& mix, int channel) {
    return test::Rms(mix, channel, 0, mix.Frames());
  }

  ManualClock clock_;
  std::unique_ptr<AudioDevice> device_ = AudioDevice::OpenSilent(clock_);
};

TEST_F(SilentAudio, IsSilentAndStartsQuiet) {
  EXPECT_TRUE(device_->IsSilent());
  EXPECT_EQ(device_->BusyVoices(), 0);
  device_->RecordMix(true);
  const PcmSound mix = Listen(0.05);
  EXPECT_EQ(mix.channels, 2);
  EXPECT_EQ(mix.sampleRate, kRate);
  EXPECT_NEAR(static_cast<double>(mix.Frames()), 0.05 * kRate, 2.0);
  EXPECT_EQ(Loudness(mix, 0), 0.0);
}

TEST_F(SilentAudio, PlaysTheSampleLoopsTimesInARow) {
  const auto tone = Tone(0.1);
  auto source = device_->CreateSource();
  const struct {
    int loops;
    double seconds;
  } cases[] = {{1, 0.1}, {3, 0.3}, {0, 0.1}, {12, 1.2}};
  for (const auto& c : cases) {
    source->Play(tone, 1.0F, c.loops);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(SecondsUntilStopped(*source), c.seconds, 0.011) << c.loops << " loops";
    EXPECT_EQ(device_->BusyVoices(), 0);
  }
}

TEST_F(SilentAudio, LoopsCountAcrossLongFrames) {
  // A 3 s run of loops survives a 2 s frame (a stall while a track loads) and still ends on time.
  auto source = device_->CreateSource();
  source->Play(Tone(0.1), 1.0F, 30);
  clock_.Advance(2.0);
  device_->Update();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(2.0 + SecondsUntilStopped(*source), 3.0, 0.011);

  // The engine's endless loop keeps going over any stall.
  source->Play(Tone(0.2), 1.0F, 100000);
  clock_.Advance(30.0);
  device_->Update();
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SilentAudio, FrequencySetsThePitchAndTheLength) {
  auto source = device_->CreateSource();
  const auto tone = Tone(0.1, 22050);
  const struct {
    float frequency;
    double seconds;
  } cases[] = {{0.0F, 0.1}, {22050.0F, 0.1}, {44100.0F, 0.05}, {11025.0F, 0.2}};
  for (const auto& c : cases) {
    source->Play(tone, 1.0F, 1, c.frequency);
    EXPECT_NEAR(SecondsUntilStopped(*source), c.seconds, 0.011) << c.frequency << " samples per second";
  }

  // Halfway through, half the frequency: the second half takes twice as long.
  source->Play(tone, 1.0F, 1);
  Run(0.05);
  source->SetFrequency(11025.0F);
  EXPECT_EQ(source->Frequency(), 11025.0F);
  EXPECT_NEAR(0.05 + SecondsUntilStopped(*source), 0.15, 0.011);

  // What is heard: a 441 Hz tone played at twice its rate sounds at 882 Hz.
  device_->RecordMix(true);
  source->Play(Tone(1.0, 22050, 441.0), 1.0F, 1, 44100.0F);
  EXPECT_NEAR(test::ToneHertz(Listen(0.2), 0, 0, 0.2 * kRate), 882.0, 10.0);
}

TEST_F(SilentAudio, VolumeAndMasterVolumeScaleTheSound) {
  device_->RecordMix(true);
  auto source = device_->CreateSource();
  source->Play(Tone(1.0, kRate), 1.0F, 100000);
  const double full = Loudness(Listen(0.1), 0);
  ASSERT_GT(full, 0.05);

  const struct {
    float volume, master;
    double expected;
  } cases[] = {
      {0.5F, 1.0F, 0.5}, {1.0F, 0.5F, 0.5}, {0.5F, 0.5F, 0.25}, {0.0F, 1.0F, 0.0}, {1.0F, 1.0F, 1.0}};
  for (const auto& c : cases) {
    source->SetVolume(c.volume);
    device_->SetMasterVolume(c.master);
    EXPECT_NEAR(Loudness(Listen(0.1), 0) / full, c.expected, 0.02) << c.volume << " x " << c.master;
  }
  // The volume given to Play is the sound's volume too, and it is kept in 0..1.
  source->Play(Tone(1.0, kRate), 2.0F, 100000);
  EXPECT_EQ(source->Volume(), 1.0F);
  source->Play(Tone(1.0, kRate), 0.25F, 100000);
  EXPECT_NEAR(Loudness(Listen(0.1), 0) / full, 0.25, 0.02);
}

TEST_F(SilentAudio, NewSoundOnASourceReplacesTheOld) {
  auto source = device_->CreateSource();
  source->Play(Tone(1.0), 1.0F, 100000);
  Run(0.1);
  source->Play(Tone(0.1), 1.0F, 1);
  EXPECT_EQ(device_->BusyVoices(), 1);
  EXPECT_NEAR(SecondsUntilStopped(*source), 0.1, 0.011);
  EXPECT_EQ(device_->BusyVoices(), 0);
}

TEST_F(SilentAudio, FreeingOrStoppingASourceSilencesIt) {
  device_->RecordMix(true);
  auto kept = device_->CreateSource();
  auto freed = device_->CreateSource();
  freed->Play(Tone(1.0), 1.0F, 100000);
  kept->Play(Tone(1.0), 1.0F, 100000);
  EXPECT_EQ(device_->BusyVoices(), 2);
  freed.reset();
  EXPECT_EQ(device_->BusyVoices(), 1);
  kept->Stop();
  EXPECT_FALSE(kept->IsPlaying());
  EXPECT_EQ(device_->BusyVoices(), 0);
  EXPECT_EQ(Loudness(Listen(0.05), 0), 0.0);
}

TEST_F(SilentAudio, SixteenVoicesAndTheOldestSoundGivesWay) {
  const auto tone = Tone(0.5);
  std::vector<std::unique_ptr<SoundSource>> sources;
  for (int i = 0; i < AudioDevice::kVoiceCount + 3; ++i) sources.push_back(device_->CreateSource());
  auto play = [&](int i) {
    sources[i]->Play(tone, 1.0F, 100000);
    Run(0.005);  // every sound starts at its own time
  };
  auto playing = [&] {
    std::vector<int> which;
    for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
      if (sources[i]->IsPlaying()) which.push_back(i);
    }
    return which;
  };
  for (int i = 0; i < AudioDevice::kVoiceCount; ++i) play(i);
  EXPECT_EQ(device_->BusyVoices(), 16);

  play(16);  // takes the voice of source 0, whose sound started first
  EXPECT_EQ(device_->BusyVoices(), 16);
  EXPECT_FALSE(sources[0]->IsPlaying());
  EXPECT_TRUE(sources[16]->IsPlaying());

  sources[5]->Stop();
  play(17);  // a free voice: nobody gives way
  EXPECT_TRUE(sources[1]->IsPlaying());
  EXPECT_TRUE(sources[17]->IsPlaying());

  play(1);   // a new sound on source 1 makes it the newest
  play(18);  // so source 2 gives way
  std::vector<int> expected = {1};
  for (int i = 3; i <= 18; ++i) {
    if (i != 5) expected.push_back(i);
  }
  EXPECT_EQ(playing(), expected);
  EXPECT_EQ(device_->BusyVoices(), 16);

  // A source that lost its voice does not touch the sound now on it.
  sources[0]->Stop();
  sources[0]->SetVolume(0.0F);
  EXPECT_EQ(device_->BusyVoices(), 16);
}

TEST_F(SilentAudio, PositionedSoundPansAndFadesWithDistance) {
  device_->RecordMix(true);
  device_->SetListener({100.0F, 0.0F, 100.0F}, {0.0F, 0.0F, -1.0F}, {0.0F, 1.0F, 0.0F});
  auto source = device_->CreateSource();
  auto listenAt = [&](glm::vec3 offset) {
    source->SetPosition(glm::vec3(100.0F, 0.0F, 100.0F) + offset);
    return Listen(0.1);
  };
  source->Play(Tone(1.0, kRate), 1.0F, 100000);

  const PcmSound left = listenAt({-8.0F, 0.0F, 0.0F});
  EXPECT_GT(Loudness(left, 0), 2.0 * Loudness(left, 1));
  const PcmSound right = listenAt({8.0F, 0.0F, 0.0F});
  EXPECT_GT(Loudness(right, 1), 2.0 * Loudness(right, 0));

  // Full volume within the reference distance, a quarter at four times it.
  const PcmSound touching = listenAt({0.0F, 0.0F, -2.0F});
  const PcmSound near = listenAt({0.0F, 0.0F, -8.0F});
  const PcmSound far = listenAt({0.0F, 0.0F, -32.0F});
  EXPECT_NEAR(Loudness(near, 0) / Loudness(touching, 0), 1.0, 0.02);
  EXPECT_NEAR(Loudness(far, 0) / Loudness(near, 0), 0.25, 0.01);
  EXPECT_NEAR(Loudness(far, 0), Loudness(far, 1), 0.001);  // straight ahead: both sides alike

  // The listener turning round puts the left-hand sound on the right.
  device_->SetListener({100.0F, 0.0F, 100.0F}, {0.0F, 0.0F, 1.0F}, {0.0F, 1.0F, 0.0F});
  const PcmSound turned = listenAt({-8.0F, 0.0F, 0.0F});
  EXPECT_GT(Loudness(turned, 1), 2.0 * Loudness(turned, 0));
}

TEST_F(SilentAudio, LoadsMonoAndStereoWavs) {
  TempDir dir;
  const std::string mono = dir.File("start.wav");
  const std::string stereo = dir.File("engine.wav");
  WriteWav(mono, test::SineSound(11025, 1, 0.2, 300.0));
  WriteWav(stereo, test::SineSound(44100, 2, 0.5, 300.0));
  const auto monoSample = device_->LoadSample(mono);
  const auto stereoSample = device_->LoadSample(stereo);
  EXPECT_EQ(monoSample->SampleRate(), 11025);
  EXPECT_EQ(monoSample->Frames(), 2205U);
  EXPECT_EQ(stereoSample->SampleRate(), 44100);
  EXPECT_EQ(stereoSample->Frames(), 22050U);
  EXPECT_DOUBLE_EQ(stereoSample->Duration(), 0.5);

  auto source = device_->CreateSource();
  source->Play(stereoSample, 1.0F, 1);
  EXPECT_NEAR(SecondsUntilStopped(*source), 0.5, 0.011);
}

TEST_F(SilentAudio, LoadErrorsNameTheFile) {
  TempDir dir;
  const std::string threeChannels = dir.File("surround.wav");
  WriteWav(threeChannels, test::SineSound(8000, 3, 0.01, 300.0));
  const std::string empty = dir.File("empty.wav");
  WriteWav(empty, PcmSound{8000, 1, {}});
  for (const std::string& path :
       {dir.File("missing.wav"), dir.Write("text.wav", "RIFF?"), threeChannels, empty}) {
    try {
      device_->LoadSample(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& error) {
      EXPECT_EQ(error.File(), path);
      EXPECT_EQ(error.Line(), 0);
    }
  }
  EXPECT_THROW(device_->CreateSample(PcmSound{8000, 1, {}}), std::invalid_argument);

  ManualClock otherClock;
  auto other = AudioDevice::OpenSilent(otherClock);
  EXPECT_THROW(
      device_->CreateSource()->Play(other->CreateSample(test::SineSound(8000, 1, 0.1, 300.0)), 1.0F, 1),
      std::invalid_argument);
}

TEST_F(SilentAudio, SamplesAndSourcesMayOutliveTheDevice) {
  const auto tone = Tone(0.1);
  auto source = device_->CreateSource();
  source->Play(tone, 1.0F, 100000);
  device_.reset();
  EXPECT_TRUE(source->IsPlaying());
  source->Play(tone, 0.5F, 1);
  source->SetPosition({1.0F, 2.0F, 3.0F});
  source.reset();
}

// The device Open() gives: the card when there is one, OpenAL Soft's null output under ALSOFT_DRIVERS=null
// (as the tests run), or the silent device. Every one of them plays sounds to their end in real time.
TEST(AudioDevice, OpenGivesADeviceThatPlaysInRealTime) {
  SystemClock clock;
  auto device = AudioDevice::Open(clock);
  ASSERT_TRUE(device);
  auto source = device->CreateSource();
  source->SetPosition({3.0F, 0.0F, 0.0F});
  source->Play(device->CreateSample(test::SineSound(22050, 1, 0.05, 441.0)), 0.5F, 2);
  const double start = clock.Seconds();
  while (source->IsPlaying() && clock.Seconds() - start < 3.0) {
    device->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double played = clock.Seconds() - start;
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_GE(played, 0.09);
  EXPECT_LT(played, 2.0);
}

// OpenAL Soft reads ALSOFT_DRIVERS once per process, at its first call: the wave back end is tried in a
// child process (this program again, running only WaveBackEndChild) that records its mix to a WAV file.
TEST(WaveBackEndChild, PlaysNearOnTheLeftThenFarOnTheRight) {
  if (std::getenv("KVR_WAVE_CHILD") == nullptr)
    GTEST_SKIP() << "run by WaveBackEnd.RecordsPanningAndDistance";
  SystemClock clock;
  auto device = AudioDevice::Open(clock);
  if (device->IsSilent()) GTEST_SKIP() << "no wave back end: nothing recorded";
  const auto tone = device->CreateSample(test::SineSound(44100, 1, 0.1, 441.0));
  auto source = device->CreateSource();
  for (const glm::vec3 position : {glm::vec3(-8.0F, 0.0F, 0.0F), glm::vec3(32.0F, 0.0F, 0.0F)}) {
    source->SetPosition(position);
    source->Play(tone, 1.0F, 2);
    const double start = clock.Seconds();
    while (source->IsPlaying() && clock.Seconds() - start < 3.0) {
      device->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(source->IsPlaying());
    // A gap, so no 10 ms window of the recording holds the end of one sound and the start of the next.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(WaveBackEnd, RecordsPanningAndDistance) {
  TempDir dir;
  const std::string recording = dir.File("mix.wav");
  const std::string config = dir.Write("alsoft.conf",
                                       "[general]\nchannels=stereo\nfrequency=44100\nhrtf=false\n"
                                       "[wave]\nfile=" +
                                           recording + "\n");
  std::vector<std::string> environment = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config, "KVR_WAVE_CHILD=1"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.rfind("ALSOFT_", 0) != 0 && variable.rfind("KVR_WAVE_CHILD=", 0) != 0)
      environment.push_back(variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=WaveBackEndChild.*";
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child test failed";
  if (!std::filesystem::exists(recording)) GTEST_SKIP() << "OpenAL Soft has no wave back end here";

  // In 10 ms windows: the near sound on the left only, then the far one on the right only, a quarter
  // as loud (reference distance 8, four times that away).
  const PcmSound mix = ReadSoundFile(recording);
  ASSERT_EQ(mix.channels, 2);
  std::vector<double> left;
  std::vector<double> right;
  const std::size_t window = static_cast<std::size_t>(mix.sampleRate) / 100;
  for (std::size_t first = 0; first + window <= mix.Frames(); first += window) {
    const double l = test::Rms(mix, 0, first, window);
    const double r = test::Rms(mix, 1, first, window);
    if (l > 0.01) {
      EXPECT_LT(r, 0.001);
      EXPECT_TRUE(right.empty()) << "the left-hand sound came first";
      left.push_back(l);
    } else if (r > 0.01) {
      right.push_back(r);
    }
  }
  ASSERT_GE(left.size(), 10U);
  ASSERT_GE(right.size(), 10U);
  // The windows in the middle of each sound, clear of its start and end.
  std::sort(left.begin(), left.end());
  std::sort(right.begin(), right.end());
  EXPECT_NEAR(right[right.size() / 2] / left[left.size() / 2], 0.25, 0.02);
}

}  // namespace
}  // namespace kvr
