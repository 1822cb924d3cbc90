// The race on a loaded level, frame by frame: cameras, the end of the race, bottles, animations,
// water, and the collision test whose contacts the cars read on their next update.
#include <cmath>

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "track/level.h"
#include "track/view_sight.h"
#include "vehicle/racer.h"

namespace kvr {

// Moves current a part h of the way to target, with h = rate * dt * (1 - dt). At rate 5 and dt
// 0.02 that is 5 * 0.02 * 0.98 = 0.098, so a frame covers 9.8 % of the gap and the move slows as
// the gap closes.
glm::vec3 SmoothApproach(const glm::vec3& current, const glm::vec3& target, double dt,
                         float rate) {
  const float h = rate * static_cast<float>(dt) * (1.0f - static_cast<float>(dt));
  return current + (target - current) * h;
}

// Null when there is no racer list and also when the child is no TRacer, so callers test the
// result before using it.
TRacer* TLevel::Racer(int index) const {
  return Racers != nullptr ? dynamic_cast<TRacer*>(Racers->Child(index)) : nullptr;
}

int TLevel::PlayerSlot(int seat) const {
  if (seat == 0) return PlayerIndex;
  return seat == 1 ? SecondPlayerIndex : -1;
}

void TLevel::HandleCollision(TGLSceneObject* a, TGLSceneObject* b) {
  // Objects with equal tags ignore each other, and a hidden object takes part in no contact.
  if (a->Tag == b->Tag || !a->Visible || !b->Visible) return;
  // Each side keeps the other's tag in its TagFloat. This overwrites the box's own TagFloat, which
  // is why a bottle's countdown lives in the child and not in the box.
  a->TagFloat = static_cast<float>(b->Tag);
  b->TagFloat = static_cast<float>(a->Tag);
  if (IsSolidTag(b->Tag)) a->TagObject = CarMarkerTouched.get();
  if (IsSolidTag(a->Tag)) b->TagObject = CarMarkerTouched.get();
  // A car takes a bottle that is there: the bottle hides for its respawn time.
  auto takeBottle = [](TGLSceneObject* box, TGLSceneObject* car) {
    if (box->Tag == kTagBottleThere && IsCarTag(car->Tag) &&
        box->Count() > 0) {
      TGLSceneObject* bottle = box->Child(0);
      // The bottle's Tag holds its respawn time in whole seconds. Copying it to TagFloat starts
      // the countdown; StepBottles hides the bottle and retags the box on the next frame.
      bottle->TagFloat = static_cast<float>(bottle->Tag);
    }
  };
  // The pair can come in either order, so both roles are tried.
  takeBottle(a, b);
  takeBottle(b, a);
}

namespace {

// The idle camera's unhurried drift between views: what is left of the way after t seconds is
// about exp(-rate t), so the 200 units between the menu scene's farthest views close to a unit in
// about 21 s, most of it in the first few.
constexpr float kViewGlideRate = 0.25f;

// A gliding camera never enters the ground or a solid block, nor passes through one between two
// frames: where the straight way from `from` would take it in, it rises over.
glm::vec3 ClearOfScenery(const TLevel& level, const glm::vec3& from, glm::vec3 p) {
  constexpr float kRiseStep = 0.25f;
  constexpr int kMostSteps = 400;  // 100 units: higher than any scenery
  // From inside (a camera the last scene left there) every way out passes through: only the
  // new place counts then.
  const bool sweep = !InsideSolid(level, from) && !UnderGround(level, from);
  for (int i = 0; i < kMostSteps; ++i, p.y += kRiseStep) {
    if (InsideSolid(level, p) || UnderGround(level, p)) continue;
    if (!sweep || SightBlockedBy(level, from, p) == TSightBlock::None) break;
  }
  return p;
}

}  // namespace

void TLevel::IdleCamera(double dt) {
  TEngine& e = OwnerEngine;
  TGLSceneObject* camera = ViewCameras->Child(ViewIndex);
  TGLSceneObject* target = ViewTargets->Child(ViewIndex);
  if (camera == nullptr || target == nullptr) return;  // no views: the camera stays
  if (CutToView) {
    e.CameraTarget->SetPosition(target->Position());
    e.Camera->SetPosition(camera->Position());
  } else {
    e.CameraTarget->SetPosition(SmoothApproach(e.CameraTarget->Position(), target->Position(), dt, kViewGlideRate));
    const glm::vec3 next = SmoothApproach(e.Camera->Position(), camera->Position(), dt, kViewGlideRate);
    e.Camera->SetPosition(next == camera->Position() ? next : ClearOfScenery(*this, e.Camera->Position(), next));
  }
}

// The camera target takes the car's place and attitude.
static void FollowCar(TGLDummyCube& target, const TRacer& car) {
  target.SetPosition(car.Position());
  target.SetDirection(car.Direction());
  target.SetUp(car.Up());
}

static void FollowCar(TEngine& e, const TRacer& car) { FollowCar(*e.CameraTarget, car); }

// The camera closes in on its spot behind and above the followed car.
static void Chase(TGLDummyCube& target, TGLSceneObject& spot, TGLCamera& camera, const TRacer& car, double dt,
                  bool cut) {
  FollowCar(target, car);
  camera.SetPosition(cut ? spot.AbsolutePosition() : SmoothApproach(camera.Position(), spot.AbsolutePosition(), dt, 5));
}

void TLevel::ChaseCamera(double dt, bool cut) {
  TEngine& e = OwnerEngine;
  const TRacer* car = Racer(PlayerIndex);
  if (car == nullptr) return;
  Chase(*e.CameraTarget, *e.Listener, *e.Camera, *car, dt, cut);
  // The split screen's second view follows the second player's car the same way.
  if (const TRacer* second = Racer(SecondPlayerIndex)) {
    Chase(*e.SecondCameraTarget, *e.SecondCameraSpot, *e.SecondCamera, *second, dt, cut);
  }
}

void TLevel::TvCamera(double dt) {
  TEngine& e = OwnerEngine;
  const int count = Racers->Count();
  // Keys are sampled once the timer passes 0.2 s, so a held key steps through the cars a little
  // under five times a second instead of once a frame.
  TvSwitchTimer += static_cast<float>(dt);
  if (TvSwitchTimer > 0.2f) {
    if (e.IsKeyDown(e.Config.Acceleration)) ++TvRacerIndex;
    if (e.IsKeyDown(e.Config.Break)) --TvRacerIndex;
    TvSwitchTimer = 0;
  }
  // Wraps at both ends. It also brings an index set elsewhere, such as the one LoadReplay takes
  // from the file, back into range. The caller makes sure that there is a racer.
  if (TvRacerIndex > count - 1) TvRacerIndex = 0;
  if (TvRacerIndex < 0) TvRacerIndex = count - 1;
  const TRacer* car = Racer(TvRacerIndex);
  if (car == nullptr) return;
  FollowCar(e, *car);
  const int n = Checkpoints->Count();
  if (n >= 2) {
    // NextCheckpoint counts from 1, with 0 for none. With 5 checkpoints k stays in 0..3: a value
    // of 0 gives k = 0, and 4 gives k = 3.
    const int k = std::clamp(car->NextCheckpoint - 1, 0, n - 2);
    TGLSceneObject* point = Checkpoints->Child(k)->Child(0);
    // An x of exactly 0 marks a checkpoint without a TV camera; the view then falls back to
    // trailing the car as in ChaseCamera.
    if (point != nullptr && point->Position().x != 0) {
      e.Camera->SetPosition(point->AbsolutePosition());
      return;
    }
  }
  e.Camera->SetPosition(SmoothApproach(e.Camera->Position(), e.Listener->AbsolutePosition(), dt, 5));
}

bool TLevel::PlayerDone(TRacer& p, double now) const {
  bool lapsDone = LapsToRace == 0 || p.FinishTime != 0;
  bool bottlesDone = BottlesToCollect == 0 || p.NitroPickups >= BottlesToCollect || p.FinishTime != 0;
  bool timeDone = TimeLimit == 0 || now - RaceStartTime < TimeLimit || p.FinishTime != 0;
  if (OwnerEngine.Config.CHEAT_AllWin) {
    lapsDone = bottlesDone = timeDone = true;
    p.NitroPickups = BottlesToCollect;
  }
  return lapsDone && bottlesDone && timeDone;
}

bool TLevel::BothPlayersDone(double now) {
  // Each player's time is kept from the frame that player is done; the first to be done starts
  // the wait for the other.
  bool both = true;
  for (const int seat : {0, 1}) {
    TRacer* p = Racer(PlayerSlot(seat));
    if (p == nullptr) continue;
    if (!PlayerDone(*p, now)) {
      both = false;
      continue;
    }
    if (p->FinishTime == 0) p->FinishTime = now - RaceStartTime;
    if (FirstFinishTime == 0) FirstFinishTime = p->FinishTime;
  }
  return both || (FirstFinishTime != 0 && now - RaceStartTime - FirstFinishTime >= kSecondPlayerWait);
}

bool TLevel::CheckRaceEnd() {
  TEngine& e = OwnerEngine;
  TRacer* p = Racer(PlayerIndex);
  if (p == nullptr) return false;
  const double now = e.Now();
  if (TwoPlayers()) {
    if (!BothPlayersDone(now)) return false;
  } else {
    if (!PlayerDone(*p, now)) return false;
    p->FinishTime = now - RaceStartTime;
  }
  // Cars without a time come after all others, in slot order.
  for (int i = 0; i < static_cast<int>(e.FinalTimes.size()); ++i) {
    const TRacer* car = Racer(i);
    e.FinalTimes[i] = (car != nullptr && car->FinishTime != 0) ? car->FinishTime : kNoFinalTime + i;
  }
  if (e.RecordingRace) SaveReplay(e.GamePath("replays/LastRace.rpl"));
  RaceState = kRaceFinished;
  return true;
}

void TLevel::StepBottles(double dt) {
  for (int i = 0; i < Bottles->Count(); ++i) {
    TGLSceneObject* box = Bottles->Child(i);
    TGLSceneObject* bottle = box->Child(0);
    if (bottle == nullptr) continue;
    // The child's TagFloat is the time left in seconds. The box's tag follows it, and
    // HandleCollision reads that tag to decide whether a car can take the bottle.
    if (bottle->TagFloat > 0) {
      bottle->Visible = false;
      box->Tag = kTagBottleTaken;
      bottle->TagFloat -= static_cast<float>(dt);
    } else {
      bottle->Visible = true;
      box->Tag = kTagBottleThere;
      bottle->Turn(100 * static_cast<float>(dt));
      glm::vec3 p = bottle->Position();
      // The height follows the turning: for a unit direction x runs from -1 to 1, so y swings
      // between about -0.034 and 0.134.
      p.y = (std::sin(bottle->Direction().x) + 0.5f) * 0.1f;
      bottle->SetPosition(p);
    }
  }
}

// Shows the master's next child as the proxy's model. With 5 children a looped proxy runs 0, 1, 2,
// 3, 0, while one that is not looped swings 0 to 4 and back.
void TLevel::StepAnimation(TProxy& proxy) {
  TKObject* master = proxy.AnimationMaster.Get();
  if (master == nullptr || master->Count() == 0) return;
  const int last = master->Count() - 1;
  proxy.Frame = static_cast<int8_t>(proxy.Frame + proxy.FrameStep);
  if (proxy.Frame >= last) {
    if (proxy.Looped) {
      proxy.Frame = 0;
    } else {
      proxy.FrameStep = -1;
    }
  }
  // Comes after the test at the upper end, so with a single child, where both apply, the step ends
  // as 1.
  if (proxy.Frame <= 0) proxy.FrameStep = 1;
  proxy.Frame = static_cast<int8_t>(std::clamp<int>(proxy.Frame, 0, last));
  proxy.MasterObject = master->Child(proxy.Frame);
}

void TLevel::LevelProgress(double dt) {
  TEngine& e = OwnerEngine;
  // The camera and the end of the race, by state.
  if (RaceState == kRaceIdle) {
    // Before a two-player start each view stands behind its player's car.
    if (TwoPlayers() && !e.PlaybackRunning) {
      ChaseCamera(dt, true);
    } else if (Loaded) {
      IdleCamera(dt);
    }
  } else if (RaceState == kRaceRunning && !e.PlaybackRunning) {
    if (PlayerIndex == -1) {
      IdleCamera(dt);
    } else {
      ChaseCamera(dt);
      if (CheckRaceEnd()) return;
    }
  }
  // The TV camera follows a car from the checkpoints' camera points.
  if ((e.PlaybackRunning || SpectatorRace) && Racers->Count() > 0) TvCamera(dt);
  // Animated scenery, 25 steps a second.
  if (e.Config.AnimatedObjects) {
    AnimationTimer += static_cast<float>(dt);
    if (AnimationTimer > 0.04f) {
      AnimationTimer = 0;
      for (TProxy* proxy : AnimatedProxies) {
        if (proxy->Animated) StepAnimation(*proxy);
      }
    }
  }
  // Taken bottles wait out their delay, the others turn.
  StepBottles(dt);
  // The water picture drifts along a small ellipse.
  if (WaterLevel != 0 && e.Config.Reflections == 0) {
    WaterPhase += static_cast<float>(dt);
    if (TGLMaterial* water = MaterialLibrary->Find("waterMAT")) {
      water->SetTextureOffset(glm::vec2(0.02f * std::sin(WaterPhase), 0.04f * std::cos(WaterPhase)));
    }
  }
  // The "bottles full" message shows for its time.
  if (BottleMessageTime > 0) BottleMessageTime -= static_cast<float>(dt);
  // Contacts for the cars' next update.
  CollisionManager->CheckCollisions();
}

void TLevel::ResetForReplay() {
  RaceState = kRaceIdle;
  if (Racers != nullptr) {
    for (int i = Racers->Count() - 1; i >= 0; --i) Racers->DeleteChild(Racers->Child(i));
  }
  RaceStartTime = 0;
  for (int i = 0; i < StartPoints->Count(); ++i) StartPoints->Child(i)->Tag = 0;
  for (auto& list : SampleLists) list.clear();
  PlayerIndex = -1;
  SecondPlayerIndex = -1;
  FirstFinishTime = 0;
  PlaybackIndex = 0;
}

}  // namespace kvr
