// Scene sound on the silent device with a ManualClock: the sample library, emitters that follow their
// objects and go with them, one sound per object, volume and frequency, the shared voices, the listener.
#include "scene/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/load_error.h"
#include "platform/sound_file.h"
#include "platform/sound_test_util.h"
#include "scene/scene_object.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

constexpr int kRate = AudioDevice::kSilentMixRate;

class SceneSound : public ::testing::Test {
 protected:
  SceneSound() {
    // "Tone": 1 s of 441 Hz at the mix rate, for loudness. "Blip": 0.1 s at 22050 frames per second, for
    // lengths.
    WriteWav(dir_.File("tone.wav"), test::SineSound(kRate, 1, 1.0, 441.0));
    WriteWav(dir_.File("blip.wav"), test::SineSound(22050, 1, 0.1, 441.0));
    manager_.Library().Add("Tone", dir_.File("tone.wav"));
    manager_.Library().Add("Blip", dir_.File("blip.wav"));
  }

  // Frames of `step` seconds, each ending with the manager's Update, as the main loop runs them.
  void Run(double seconds, double step = 0.005) {
    for (double done = 0.0; done < seconds - 1e-9; done += step) {
      clock_.Advance(step);
      manager_.Update();
    }
  }

  double SecondsUntilStopped(const TSoundEmitter& emitter, double limit = 5.0) {
    double elapsed = 0.0;
    while (emitter.IsPlaying() && elapsed < limit) {
      Run(0.005);
      elapsed += 0.005;
    }
    return elapsed;
  }

  // Loudness of the left (channel 0) and right (1) side over the next 0.1 s, once gains have settled.
  std::pair<double, double> Listen() {
    device_->RecordMix(true);
    Run(0.02);
    device_->TakeRecordedMix();
    Run(0.1);
    const PcmSound mix = device_->TakeRecordedMix();
    return {test::Rms(mix, 0, 0, mix.Frames()), test::Rms(mix, 1, 0, mix.Frames())};
  }

  test::TempDir dir_;
  ManualClock clock_;
  std::unique_ptr<AudioDevice> device_ = AudioDevice::OpenSilent(clock_);
  TSoundManager manager_{*device_};
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4F);
  EXPECT_NEAR(actual.y, expected.y, 1e-4F);
  EXPECT_NEAR(actual.z, expected.z, 1e-4F);
}

TEST_F(SceneSound, LibraryFindsSamplesByNameInAnyCase) {
  TSoundLibrary& library = manager_.Library();
  EXPECT_EQ(library.Count(), 2);
  ASSERT_TRUE(library.Find("BLIP"));
  EXPECT_EQ(library.Find("blip"), library.Find("Blip"));
  EXPECT_EQ(library.Find("Blip")->Frames(), 2205U);
  EXPECT_FALSE(library.Find("Blip2"));

  // The same name again takes the new file's sample.
  library.Add("bLIP", dir_.File("tone.wav"));
  EXPECT_EQ(library.Count(), 2);
  EXPECT_EQ(library.Find("Blip")->Frames(), static_cast<std::size_t>(kRate));

  // A missing file is a load error naming it, and the old sample stays.
  const std::string missing = dir_.File("missing.wav");
  try {
    library.Add("Blip", missing);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const LoadError& error) {
    EXPECT_EQ(error.File(), missing);
  }
  EXPECT_EQ(library.Find("Blip")->Frames(), static_cast<std::size_t>(kRate));

  library.Clear();
  EXPECT_EQ(library.Count(), 0);
  EXPECT_FALSE(library.Find("Tone"));
}

TEST_F(SceneSound, EmitterFollowsItsObjectWhenTheParentMoves) {
  // The listener stands at the origin facing +Z, so +X is on its left.
  TGLSceneObject root;
  TGLSceneObject* ears = root.AddNewChild<TGLSceneObject>();
  manager_.Listener = ears;
  TGLSceneObject* car = root.AddNewChild<TGLSceneObject>();
  TGLSceneObject* box = car->AddNewChild<TGLSceneObject>();
  box->SetPosition(2.0F, 0.0F, 0.0F);

  TSoundEmitter* emitter = manager_.EmitterFor(box);
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->Object(), box);
  ASSERT_TRUE(emitter->Play("Tone", 1.0F, 100000));
  ExpectNear(emitter->Position(), {2.0F, 0.0F, 0.0F});
  const auto [leftBefore, rightBefore] = Listen();
  EXPECT_GT(leftBefore, 2.0 * rightBefore);

  // Turning the car round carries the box to the listener's right.
  car->Turn(180.0F);
  manager_.Update();
  ExpectNear(emitter->Position(), box->AbsolutePosition());
  ExpectNear(emitter->Position(), {-2.0F, 0.0F, 0.0F});
  const auto [leftAfter, rightAfter] = Listen();
  EXPECT_GT(rightAfter, 2.0 * leftAfter);

  // A new sound starts where the object is now, before any Update.
  car->SetPosition(0.0F, 0.0F, 50.0F);
  emitter->Play("Blip", 1.0F, 1);
  ExpectNear(emitter->Position(), {-2.0F, 0.0F, 50.0F});
}

TEST_F(SceneSound, OneEmitterPerObjectAndANewSoundReplacesTheOld) {
  TGLSceneObject box;
  TGLSceneObject other;
  EXPECT_EQ(manager_.FindEmitter(&box), nullptr);
  EXPECT_EQ(manager_.EmitterFor(nullptr), nullptr);
  TSoundEmitter* emitter = manager_.EmitterFor(&box);
  EXPECT_EQ(manager_.EmitterFor(&box), emitter);
  EXPECT_EQ(manager_.FindEmitter(&box), emitter);
  EXPECT_EQ(manager_.FindEmitter(&other), nullptr);
  EXPECT_EQ(manager_.EmitterCount(), 1);

  emitter->Play("Tone", 1.0F, 100000);
  Run(0.1);
  emitter->Play("blip", 1.0F, 1);  // a crash on a box that still plays the previous one
  EXPECT_EQ(emitter->SampleName(), "blip");
  EXPECT_EQ(manager_.BusyChannels(), 1);
  EXPECT_NEAR(SecondsUntilStopped(*emitter), 0.1, 0.011);
  EXPECT_EQ(manager_.BusyChannels(), 0);
  EXPECT_EQ(manager_.FindEmitter(&box), emitter);  // a finished sound leaves the emitter in place

  // An unknown sample silences the emitter.
  emitter->Play("Tone", 1.0F, 100000);
  EXPECT_FALSE(emitter->Play("NoSuchSound", 1.0F, 1));
  EXPECT_FALSE(emitter->IsPlaying());
  EXPECT_EQ(manager_.BusyChannels(), 0);
}

TEST_F(SceneSound, EmittersGoWithTheirObjects) {
  auto car = std::make_unique<TGLSceneObject>();
  TGLSceneObject* body = car->AddNewChild<TGLSceneObject>();
  TGLSceneObject* wheel = body->AddNewChild<TGLSceneObject>();
  TGLSceneObject* chassis = car->AddNewChild<TGLSceneObject>();
  TGLSceneObject kept;
  for (TGLSceneObject* object : {car.get(), body, wheel, chassis, &kept})
    manager_.EmitterFor(object)->Play("Tone", 1.0F, 100000);
  EXPECT_EQ(manager_.BusyChannels(), 5);

  // Freed alone: the sound stops and the emitter is gone.
  car->DeleteChild(chassis);
  EXPECT_EQ(manager_.EmitterCount(), 4);
  EXPECT_EQ(manager_.BusyChannels(), 4);

  // Freed with a parent: the children's emitters go too.
  car.reset();
  EXPECT_EQ(manager_.EmitterCount(), 1);
  EXPECT_EQ(manager_.BusyChannels(), 1);
  Run(0.05);

  // Freed by hand: stopped, and the object can get a new one.
  manager_.FreeEmitter(&kept);
  manager_.FreeEmitter(&kept);
  EXPECT_EQ(manager_.FindEmitter(&kept), nullptr);
  EXPECT_EQ(manager_.BusyChannels(), 0);
  EXPECT_NE(manager_.EmitterFor(&kept), nullptr);
}

TEST_F(SceneSound, AManagerFreedBeforeItsObjectsSilencesThem) {
  TGLSceneObject object;
  {
    TSoundManager shortLived(*device_);
    shortLived.Library().Add("Tone", dir_.File("tone.wav"));
    shortLived.EmitterFor(&object)->Play("Tone", 1.0F, 100000);
    EXPECT_EQ(device_->BusyVoices(), 1);
  }
  EXPECT_EQ(device_->BusyVoices(), 0);
  // Freeing the object later must not reach the manager that is gone (the sanitizers would see it).
}

TEST_F(SceneSound, VolumeAndFrequencyReachTheSound) {
  TGLSceneObject box;
  box.SetPosition(0.0F, 0.0F, -2.0F);  // straight ahead of the listener, within full-volume distance
  TSoundEmitter* emitter = manager_.EmitterFor(&box);
  emitter->Play("Tone", 1.0F, 100000);
  const double full = Listen().first;
  ASSERT_GT(full, 0.05);

  const struct {
    float volume, master;
    double expected;
  } volumes[] = {{0.5F, 1.0F, 0.5}, {1.0F, 0.5F, 0.5}, {0.5F, 0.5F, 0.25}, {0.0F, 1.0F, 0.0}};
  for (const auto& c : volumes) {
    manager_.SetMasterVolume(c.master);
    emitter->Play("Tone", c.volume, 100000);
    EXPECT_EQ(emitter->Volume(), c.volume);
    EXPECT_NEAR(Listen().first / full, c.expected, 0.02) << c.volume << " x " << c.master;
  }
  EXPECT_EQ(manager_.MasterVolume(), 1.0F);
  EXPECT_EQ(device_->MasterVolume(), 1.0F);

  // A slide loop fading out while it plays.
  emitter->Play("Tone", 1.0F, 99);
  emitter->SetVolume(0.25F);
  EXPECT_NEAR(Listen().first / full, 0.25, 0.02);

  // Frequency in samples per second: the 0.1 s blip at 22050 plays faster or slower.
  const struct {
    float frequency;
    double seconds;
  } frequencies[] = {{0.0F, 0.1}, {44100.0F, 0.05}, {11025.0F, 0.2}};
  for (const auto& c : frequencies) {
    emitter->Play("Blip", 1.0F, 1, c.frequency);
    EXPECT_EQ(emitter->Frequency(), c.frequency);
    EXPECT_NEAR(SecondsUntilStopped(*emitter), c.seconds, 0.011) << c.frequency;
  }
  // The engine's pitch changing halfway: the second half at half the rate takes twice as long.
  emitter->Play("Blip", 1.0F, 1);
  Run(0.05);
  emitter->SetFrequency(11025.0F);
  EXPECT_NEAR(0.05 + SecondsUntilStopped(*emitter), 0.15, 0.011);
}

TEST_F(SceneSound, SixteenChannelsSharedByAllEmitters) {
  EXPECT_EQ(manager_.MaxChannels(), AudioDevice::kVoiceCount);
  TGLSceneObject root;
  std::vector<TSoundEmitter*> emitters;
  for (int i = 0; i < TSoundManager::kMaxChannels + 1; ++i)
    emitters.push_back(manager_.EmitterFor(root.AddNewChild<TGLSceneObject>()));
  for (TSoundEmitter* emitter : emitters) {
    emitter->Play("Tone", 1.0F, 100000);
    Run(0.005);  // each sound starts at its own time
  }
  // The seventeenth sound took the voice of the first.
  EXPECT_EQ(manager_.BusyChannels(), 16);
  EXPECT_FALSE(emitters[0]->IsPlaying());
  for (int i = 1; i <= 16; ++i) EXPECT_TRUE(emitters[i]->IsPlaying()) << i;

  // Played again, the first takes the voice of the second, now the oldest.
  emitters[0]->Play("Tone", 1.0F, 100000);
  EXPECT_TRUE(emitters[0]->IsPlaying());
  EXPECT_FALSE(emitters[1]->IsPlaying());
  EXPECT_EQ(manager_.BusyChannels(), 16);

  // An emitter that lost its voice leaves the new sound on it alone.
  emitters[1]->SetVolume(0.0F);
  emitters[1]->Stop();
  EXPECT_TRUE(emitters[0]->IsPlaying());
  EXPECT_EQ(manager_.BusyChannels(), 16);
}

TEST_F(SceneSound, ListenerFollowsItsObject) {
  // The listener rides on a camera target, as the chase view's does.
  TGLSceneObject root;
  TGLSceneObject* target = root.AddNewChild<TGLSceneObject>();
  TGLSceneObject* ears = target->AddNewChild<TGLSceneObject>();
  manager_.Listener = ears;
  TGLSceneObject* ahead = root.AddNewChild<TGLSceneObject>();
  ahead->SetPosition(0.0F, 0.0F, 8.0F);
  TSoundEmitter* emitter = manager_.EmitterFor(ahead);
  emitter->Play("Tone", 1.0F, 100000);

  // Four times the full-volume distance away, a quarter as loud; straight ahead, both sides alike.
  const auto [nearLeft, nearRight] = Listen();
  target->SetPosition(0.0F, 0.0F, -24.0F);
  const auto [farLeft, farRight] = Listen();
  EXPECT_NEAR(farLeft / nearLeft, 0.25, 0.01);
  EXPECT_NEAR(farLeft, farRight, 0.001);
  EXPECT_NEAR(nearLeft, nearRight, 0.001);

  // The listener faces its object's direction: at the origin facing +Z a sound at +X is on the left,
  // and turning the target round puts it on the right.
  target->SetPosition(0.0F, 0.0F, 0.0F);
  ahead->SetPosition(8.0F, 0.0F, 0.0F);
  const auto [left, right] = Listen();
  EXPECT_GT(left, 2.0 * right);
  target->Turn(180.0F);
  const auto [turnedLeft, turnedRight] = Listen();
  EXPECT_GT(turnedRight, 2.0 * turnedLeft);

  // The listener's object freed: the listener stays where it was last.
  target->DeleteChild(ears);
  EXPECT_FALSE(manager_.Listener);
  target->Turn(180.0F);
  const auto [afterLeft, afterRight] = Listen();
  EXPECT_NEAR(afterLeft, turnedLeft, 0.001);
  EXPECT_NEAR(afterRight, turnedRight, 0.001);
}

}  // namespace
}  // namespace kvr
