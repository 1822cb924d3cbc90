// The per-frame update of one car: contacts, bottles, checkpoints and laps, input, steering,
// speed, ground following, sliding, turning, body motion, collision response and engine sound.
// An arcade model integrated with the frame's raw delta time: the game's feel.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/player_controls.h"
#include "fx/fx_manager.h"
#include "platform/input.h"
#include "track/level.h"
#include "track/race_hud.h"
#include "vehicle/racer.h"
#include "vehicle/steering.h"

namespace kvr {
namespace {

// The tuning of the arcade model. A rate "per second" is multiplied by the frame's delta time.

// Race progress: a lap outweighs any checkpoint, a checkpoint any distance on the track.
constexpr float kProgressPerLap = 100000.0f;
constexpr float kProgressPerCheckpoint = 1000.0f;

constexpr float kBlinkPeriod = 0.15f;  // seconds between the visibility toggles after a reset

// Nitro.
constexpr float kNitroBurnTime = 1.0f;           // seconds one bottle burns
constexpr float kNitroLeanBack = 10.0f;          // degrees the driver leans back per second left
constexpr float kBottlesFullMessageTime = 3.0f;  // seconds "bottles full" shows

// Sliding and turning.
constexpr float kSlideBuildUp = 0.1f;       // slide gained per unit of speed, per second
constexpr float kPlayerMaxSlide = 2.0f;     // the player's car may slide further
constexpr float kComputerMaxSlide = 1.0f;   // than a computer car
constexpr float kSlideDrag = 6.0f;          // speed lost per unit of slide, per second (player)
constexpr float kSlideRecovery = 4.0f;      // share of the slide lost per second while the tyres grip
constexpr float kMaxDriftSpeed = 10.0f;     // units per second; faster, the drift carries no more
constexpr float kDriftCarry = 0.5f;         // sideways per unit of slide and of drift speed, per second
constexpr float kDriftTurn = 0.2f;          // yaw per degree of steering and unit of slide, per second
constexpr float kChassisDriftAngle = 30.0f; // degrees the chassis turns per unit of slide
constexpr float kSmokePeriod = 0.05f;       // seconds between two puffs of tyre smoke

// Body motion, visual only.
constexpr float kPitchPerSpeedChange = 15.0f;  // degrees of pitch per unit of speed change
constexpr float kRollGain = 10.0f;             // roll per degree of steering change and unit of speed,
constexpr float kRollShare = 0.2f;             // of which this share is taken
constexpr float kBodyFollowRate = 30.0f;       // degrees per second the body follows its target
constexpr float kMaxBodyStep = 0.5f;           // degrees: at most this far in one frame
constexpr float kMaxBodyPitch = 10.0f;         // degrees either way
constexpr float kDriverLean = 0.5f;            // degrees of the driver's roll per degree of steering

// Engine sound, Hz: the pitch rises while accelerating and falls otherwise, between idle and full.
constexpr double kEnginePitchRise = 30000;  // Hz per second
constexpr double kEnginePitchFall = 10000;  // Hz per second
constexpr int32_t kEnginePitchIdle = 10000;
constexpr int32_t kEnginePitchFull = 11025;

// The player's camera pulls back while the nitro burns (by the seconds of nitro left, per second)
// and closes in again afterwards.
constexpr float kCameraReturnRate = 0.5f;  // scene scale per second
constexpr float kCameraMinScale = 0.5f;

// Ground following.
constexpr float kWheelProbeHeight = 3.0f;  // units above a wheel where its ground probe starts
constexpr float kSteepShare = 0.5f;        // of the wheelbase: a taller height difference is steep,
                                           // and only the higher end falls
constexpr float kTippedShare = 0.9f;       // of the wheelbase: taller, the car is put back
constexpr float kLowestGround = -1000.0f;  // units: lower ground, or none, puts the car back

// Collisions.
constexpr float kCrashSpeedShare = 0.5f;  // of its top speeds, the most a car keeps after a crash
constexpr float kSpeedHandedOn = 0.1f;    // share of its speed a car hands to the car it hits
constexpr float kBounceBack = 4.0f;       // frames' travel a car is thrown back from a block
constexpr float kRearPush = 2.0f;         // frames' travel a car is pushed on from behind
constexpr float kSideShove = 5.0f;        // units per second sideways from a side hit
constexpr float kSideSpin = 200.0f;       // degrees per second of yaw from a side hit

}  // namespace

void TRacer::RacerProgress(double dt) {
  // Cars wait for the start and stand still while the race is paused.
  if (!Ready || level_.RaceState == kRaceIdle || level_.RaceState == kRacePaused) return;
  const float fdt = static_cast<float>(dt);
  bool resetRequested = false;

  // The race step: contacts, bottles, checkpoints and laps, progress.
  std::array<int16_t, kCollisionBoxCount> values{};
  std::array<bool, kCollisionBoxCount> hit{};
  ReadContacts(values, hit);
  PickUpNitro(values);
  CountCheckpoints(values);
  UpdateProgress();

  // Driving: who holds the controls, then steering, drive and the wheels.
  ReadInput(dt, resetRequested);
  BlinkAfterReset(dt);
  UpdateSteering(dt);
  Drive(dt, BurnNitro(dt));
  RollWheels(dt);

  // Motion: on the ground inside the world, along the heading, sliding and turning.
  KeepInsideWorld();
  FollowGround(dt, resetRequested);
  const float height = Position().y;
  Move(Speed * fdt);
  SlideAndTurn(dt, height);
  MoveBody(dt);
  RespondToCollisions(dt, values, hit);
  DriverProxy->SetRollAngle(Steer * kDriverLean);  // the driver leans into the turn
  UpdateEngineSound(dt);

  // What the next frame compares with: the height for slopes, speed and steering for the body.
  LastHeight = height;
  LastSpeed = Speed;
  LastSteer = Steer;

  // Reset: no ground, too steep, the player asked, or the computer driver is stuck.
  if (resetRequested) ResetToCheckpoint();
}

void TRacer::UpdateProgress() {
  Progress = Lap * kProgressPerLap + NextCheckpoint * kProgressPerCheckpoint;
  if (NextCheckpoint > 1) {
    if (TGLSceneObject* last = level_.Checkpoints->Child(NextCheckpoint - 2)) {
      Progress += glm::distance(AbsolutePosition(), last->AbsolutePosition());
    }
  }
}

void TRacer::ReadInput(double dt, bool& resetRequested) {
  switch (Setup.ControlKind) {
    case kControlPlayer:
      PlayerInput(resetRequested);
      PlayerFeedback(dt);
      break;
    case kControlComputer: ComputerInput(dt, resetRequested); break;
    case kControlReplay: ReplayedInput(dt); break;
    default: break;
  }
}

void TRacer::BlinkAfterReset(double dt) {
  // Ghosting after a reset: no drive input, blinking, out of the collisions.
  if (RecoverBlinks > 0) {
    BlinkTimer += static_cast<float>(dt);
    KeyAccelerate = KeyBrake = KeyLeft = KeyRight = false;
    if (BlinkTimer > kBlinkPeriod) {
      Visible = !Visible;
      --RecoverBlinks;
      BlinkTimer = 0;
    }
    for (TGLDummyCube* box : CollisionBoxes) box->Tag = kTagBottleTaken;
  } else {
    for (TGLDummyCube* box : CollisionBoxes) box->Tag = kTagCarBase + RacerIndex;
    Visible = true;
  }
}

void TRacer::UpdateSteering(double dt) {
  const float fdt = static_cast<float>(dt);
  const float s = Car().SteerSpeed * Setup.UpgradeSteering * fdt;
  if (KeyRight && Steer > -kSteerLock) Steer -= s;
  if (KeyLeft && Steer < kSteerLock) Steer += s;
  // The wheel centres itself: gently near the middle, at half the steering speed further out.
  if (std::fabs(Steer) < kSteerCentringZone) {
    Steer *= 1 - kSteerCentringRate * fdt;
  } else {
    Steer += Steer > 0 ? -s * kSteerReturnShare : s * kSteerReturnShare;
  }
}

float TRacer::BurnNitro(double dt) {
  // The nitro multiplies top speed and acceleration while it burns; the driver leans back with a
  // strong nitro.
  float thrust = 1.0f;
  if (NitroTimer > 0) {
    NitroTimer -= static_cast<float>(dt);
    thrust = Setup.UpgradeNitro;
    if (Setup.UpgradeNitro > 1.0f) DriverProxy->SetPitchAngle(-NitroTimer * kNitroLeanBack);
  }
  if (NitroTimer <= 0) DriverProxy->SetPitchAngle(0);
  if (NitroEmitter != nullptr) NitroEmitter->Emitting = NitroTimer > 0;
  return thrust;
}

void TRacer::Drive(double dt, float nitro) {
  // The rear wheels drive and brake only on the ground, and rolling there costs speed.
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  const bool rearGrounded = !Airborne[1] && !Airborne[2];
  if (KeyAccelerate && Speed > -(cat.TopSpeed * Setup.UpgradeTopSpeed * nitro) && rearGrounded) {
    Speed -= fdt * cat.Accel * Setup.UpgradeAcceleration * nitro * AIPower;
  }
  if (KeyBrake && Speed < cat.TopReverseSpeed && rearGrounded) {
    Speed += fdt * cat.Accel * Setup.UpgradeBrakes;
  }
  if (rearGrounded) Speed *= 1 - fdt;
}

void TRacer::RollWheels(double dt) {
  // Wheels roll about their axles; the front ones steer.
  const float w = Speed * WheelTurnFactor * static_cast<float>(dt);
  WheelFrontLeft->Turn(-w);
  WheelRearLeft->Turn(-w);
  WheelFrontRight->Turn(w);
  WheelRearRight->Turn(w);
  SteeringLeft->SetTurnAngle(Steer);
  SteeringRight->SetTurnAngle(Steer);
}

void TRacer::KeepInsideWorld() {
  glm::vec3 p = Position();
  p.x = std::clamp(p.x, 0.0f, kWorldSize);
  p.z = std::clamp(p.z, 0.0f, kWorldSize);
  SetPosition(p);
  // Off the road is wherever the surface map has no road.
  OffTrack = level_.RoadCell(p.x, p.z) == 0;
}

void TRacer::SlideAndTurn(double dt, float height) {
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  // Sliding: the handbrake, or steering harder than the tyres hold at this speed.
  const float grip = cat.SlideFactor * Setup.UpgradeTyres + kSteerLock - std::fabs(Speed);
  const bool sliding = KeyHandbrake || std::fabs(Steer) > grip;
  if (sliding) {
    Slide += (Steer > 0 ? 1 : -1) * std::fabs(Speed) * fdt * kSlideBuildUp;
    if (Setup.ControlKind == kControlPlayer) {
      Slide = std::clamp(Slide, -kPlayerMaxSlide, kPlayerMaxSlide);
      Speed += std::fabs(Slide * kSlideDrag) * fdt;
    } else {
      Slide = std::clamp(Slide, -kComputerMaxSlide, kComputerMaxSlide);
      Speed *= 1 - fdt;
    }
    EmitTyreSmoke(dt);
  } else {
    Slide *= 1 - kSlideRecovery * fdt;
  }
  const float driftSpeed = std::clamp(Speed, -kMaxDriftSpeed, 0.0f);
  engine_.SetSlideSound(Chassis, std::fabs(Slide));

  // Slopes: downhill speeds a forward-moving car up, uphill slows it.
  if (!Airborne[0] && !Airborne[1] && !Airborne[2]) Speed -= (LastHeight - height) * cat.Weight;

  // Turning; a yaw turns the nose to the right, the opposite of a heading.
  Turn(-(Steer * Speed * fdt * kTurnRate));
  TGLSceneObject::Slide(Slide * driftSpeed * fdt * kDriftCarry);
  Turn(-(Steer * Slide * fdt * kDriftTurn));

  // Off the road the car bogs down.
  if (OffTrack) Speed *= (1 - fdt) * (1 - fdt);

  // The drift shows in the chassis.
  Chassis->SetTurnAngle(Slide * kChassisDriftAngle);
}

void TRacer::MoveBody(double dt) {
  // The body pitches with shaking and with the change of speed, and rolls with the change of
  // steering; it follows at a limited rate. Visual only.
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  const float r = static_cast<float>(engine_.Random.Uniform());
  TargetPitch =
      ((r - 0.5f) * cat.BodyShaking + (Speed - LastSpeed) * kPitchPerSpeedChange * cat.Suspension) * fdt;
  TargetRoll = (LastSteer - Steer) * (-Speed) * kRollGain * fdt * kRollShare * cat.Suspension;
  const float step = std::min(fdt * kBodyFollowRate, kMaxBodyStep);
  BodyPitch += BodyPitch < TargetPitch ? step : -step;
  BodyRoll += BodyRoll < TargetRoll ? step : -step;
  BodyPitch = std::clamp(BodyPitch, -kMaxBodyPitch, kMaxBodyPitch);
  BodyRoll = std::clamp(BodyRoll, -cat.MaxBank, std::max(cat.MaxBank, -cat.MaxBank));
  BodyContainer->SetPitchAngle(BodyPitch);
  BodyProxy->SetRollAngle(BodyRoll);
}

void TRacer::UpdateEngineSound(double dt) {
  if (KeyAccelerate) {
    EnginePitch += static_cast<int32_t>(std::trunc(dt * kEnginePitchRise));
  } else {
    EnginePitch -= static_cast<int32_t>(std::trunc(dt * kEnginePitchFall));
  }
  EnginePitch = std::clamp(EnginePitch, kEnginePitchIdle, kEnginePitchFull);
  engine_.SetEngineFrequency(*this, EnginePitch);
}

void TRacer::ReadContacts(std::array<int16_t, kCollisionBoxCount>& values,
                          std::array<bool, kCollisionBoxCount>& hit) {
  TGLSceneObject* touched = level_.CarMarkerTouched.get();
  TGLSceneObject* clear = level_.CarMarkerClear.get();
  for (int i = 0; i < kCollisionBoxCount; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    if (RecoverBlinks == 0) {
      values[i] = static_cast<int16_t>(std::trunc(box->TagFloat));
    } else {
      values[i] = 0;
      box->TagObject = clear;
    }
    box->TagFloat = 0;
  }
  for (int i = 0; i < kCollisionBoxCount; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    hit[i] = box->TagObject.Get() == touched;
    if (hit[i]) engine_.PlaySound("CATEGORY_CRASH", box, 1.0f, 1);
    box->TagObject = clear;
  }
}

void TRacer::PickUpNitro(const std::array<int16_t, kCollisionBoxCount>& values) {
  if (RecoverBlinks != 0) return;
  if (std::find(values.begin(), values.end(), kTagBottleThere) == values.end()) return;
  // Once per frame, however many boxes touch the bottle.
  ++NitroPickups;
  // The "full" message is the first player's.
  const bool isPlayer = Setup.ControlKind == kControlPlayer && PlayerSeat == 0;
  if (Setup.NitroBottles < Setup.MaxNitroBottles) {
    ++Setup.NitroBottles;
    engine_.PlaySound(engine_.PickUpSound, BodyProxy, 1.0f, 1);
    if (isPlayer) level_.BottleMessageTime = -1.0f;
  } else {
    engine_.PlaySound(engine_.NoPickUpSound, BodyProxy, 1.0f, 1);
    if (isPlayer) level_.BottleMessageTime = kBottlesFullMessageTime;
  }
}

void TRacer::CountCheckpoints(const std::array<int16_t, kCollisionBoxCount>& values) {
  // Untouched boxes read 0, so a car heading for 0 moves on to 1 on its first frame.
  if (std::find(values.begin(), values.end(), NextCheckpoint) != values.end()) ++NextCheckpoint;
  if (NextCheckpoint != level_.Checkpoints->Count()) return;
  // Touching checkpoint N - 1 closes the lap; checkpoint N is never needed.
  ++Lap;
  NextCheckpoint = 0;
  if (level_.GhostMode && RacerIndex == 0) level_.CloseGhostLap();
  if (level_.LapsToRace != 0 && Lap > level_.LapsToRace && FinishTime == 0 &&
      level_.RaceState == kRaceRunning) {
    FinishTime = engine_.Now() - level_.RaceStartTime;
  }
}

void TRacer::EmitTyreSmoke(double dt) {
  TFXEmmiter* dust = level_.DustEmitter;
  if (dust == nullptr) return;
  // The rear-left wheel keeps the smoke timer in its float tag.
  WheelRearLeft->TagFloat -= static_cast<float>(dt);
  if (WheelRearLeft->TagFloat < 0) {
    dust->EmitParticle(WheelRearLeft->AbsolutePosition());
    dust->EmitParticle(WheelRearRight->AbsolutePosition());
    WheelRearLeft->TagFloat = kSmokePeriod;
  }
}

void TRacer::FireNitro(bool playSound) {
  if (!KeyNitro || Setup.NitroBottles == 0 || NitroTimer > 0) return;
  NitroTimer = kNitroBurnTime;
  --Setup.NitroBottles;
  if (playSound) engine_.PlaySound(engine_.FireSound, BodyContainer, 1.0f, 1);
}

void TRacer::PlayerInput(bool& resetRequested) {
  const bool twoPlayers = level_.TwoPlayers();
  const TKeySet c = SeatKeys(engine_.Config, PlayerSeat, twoPlayers);
  GamepadControls pad;
  // The controller connected first drives, with the player's buttons; in a two-player race each
  // player has a controller of their own.
  if (engine_.Keys() != nullptr) pad = SeatGamepad(*engine_.Keys(), PlayerSeat, twoPlayers, engine_.Config.PadButtons);
  KeyAccelerate = engine_.IsKeyDown(c.Acceleration) || pad.accelerate;
  KeyBrake = engine_.IsKeyDown(c.Break) || pad.brake;
  KeyLeft = engine_.IsKeyDown(c.Left) || pad.left;
  KeyRight = engine_.IsKeyDown(c.Right) || pad.right;
  KeyHandbrake = engine_.IsKeyDown(c.Handbrake) || pad.handbrake;
  // A ghost race is driven without nitro.
  KeyNitro = !level_.GhostMode && (engine_.IsKeyDown(c.Nitro) || pad.nitro);
  FireNitro(true);
  // The player's way out when scenery holds the car: once per press, not while still blinking.
  const bool resetKey = engine_.IsKeyDown(c.KeyReset) || pad.reset;
  if (resetKey && !ResetKeyHeld && RecoverBlinks == 0) resetRequested = true;
  ResetKeyHeld = resetKey;
}

void TRacer::PlayerFeedback(double dt) {
  // The HUD is the first player's between the split screen's views; each has its own camera.
  if (PlayerSeat == 0) UpdateRaceHud(*this);
  // The camera pulls back while the nitro burns and closes in again after it.
  TGLCamera& camera = PlayerSeat == 0 ? *engine_.Camera : *engine_.SecondCamera;
  float scale = camera.SceneScale;
  scale = NitroTimer > 0 ? scale - static_cast<float>(dt) * NitroTimer
                         : scale + static_cast<float>(dt) * kCameraReturnRate;
  camera.SceneScale = std::clamp(scale, kCameraMinScale, 1.0f);
}

void TRacer::FollowGround(double dt, bool& resetRequested) {
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  // A: front-left steering point, B: rear-left wheel, C: rear-right wheel.
  TGLSceneObject* points[3] = {SteeringLeft, WheelRearLeft, WheelRearRight};
  glm::vec3 at[3];
  float y[3], g[3], h[3];
  for (int i = 0; i < 3; ++i) {
    at[i] = points[i]->AbsolutePosition();
    y[i] = at[i].y;
    glm::vec3 hit(at[i].x, kGroundMissHeight, at[i].z), normal(0, 1, 0);
    level_.ProbeGround(at[i], kWheelProbeHeight, hit, normal);
    g[i] = hit.y + cat.WheelRadius;
    if (g[i] < kLowestGround) resetRequested = true;
  }
  const float wheelbase = cat.WheelFrontPosZ + cat.WheelRearPosZ;
  const bool steep = std::fabs(y[0] - y[2]) > wheelbase * kSteepShare;
  const float gravity = level_.Gravity;
  for (int i = 0; i < 3; ++i) {
    if (y[i] - g[i] > level_.BounceFactor) {
      if (!Airborne[i]) {
        FallHeight[i] = y[i];
        AirTime[i] = 0;
      }
      Airborne[i] = true;
      if (AirTime[i] < gravity) AirTime[i] += fdt;
      // On a steep stand only the higher end falls.
      const bool falls = !steep || (i == 0 ? y[0] > y[2] : y[0] < y[2]);
      if (falls) FallHeight[i] -= gravity * fdt * AirTime[i];
    } else {
      if (i == 1 && Airborne[1]) {
        engine_.PlaySound("CATEGORY_CRASH", CollisionBoxes[kBoxRearLeft], 1.0f, 1);
      }
      Airborne[i] = false;
    }
    h[i] = Airborne[i] ? FallHeight[i] : g[i];
  }
  if (std::fabs(h[0] - h[2]) > wheelbase * kTippedShare) resetRequested = true;
  glm::vec3 a(at[0].x, h[0], at[0].z), b(at[1].x, h[1], at[1].z), c(at[2].x, h[2], at[2].z);
  const glm::vec3 up = glm::cross(b - a, c - a);
  if (glm::length(up) > 0) SetUp(glm::normalize(up));
  glm::vec3 p = Position();
  p.y = (h[1] + h[2]) / 2;
  SetPosition(p);
}

void TRacer::RespondToCollisions(double dt, const std::array<int16_t, kCollisionBoxCount>& values,
                                 const std::array<bool, kCollisionBoxCount>& hit) {
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  auto clampSpeed = [&] {
    Speed = std::clamp(Speed, -kCrashSpeedShare * cat.TopSpeed,
                       std::max(kCrashSpeedShare * cat.TopReverseSpeed, -kCrashSpeedShare * cat.TopSpeed));
  };
  if (hit[kBoxFrontLeft] || hit[kBoxFrontRight]) {
    if (Setup.ControlKind == kControlComputer) AIPower *= 1 - fdt;
    const int v = hit[kBoxFrontLeft] ? values[kBoxFrontLeft] : values[kBoxFrontRight];
    TGLSceneObject* other = IsCarTag(v) ? level_.Racers->Child(v - kTagCarBase) : nullptr;
    if (auto* car = dynamic_cast<TRacer*>(other)) {
      // Hitting a car hands it some of our speed.
      const float own = Speed;
      Speed = car->Speed * (1 - fdt);
      car->Speed += kSpeedHandedOn * own;
    } else {
      // A block: bounce back.
      if (Speed < 0) {
        Move(-Speed * fdt * kBounceBack);
        Speed = std::fabs(Speed);
      } else {
        Move(Speed * fdt * kBounceBack);
        Speed = -std::fabs(Speed);
      }
    }
    clampSpeed();
  }
  if (hit[kBoxRearLeft] || hit[kBoxRearRight]) {
    // Pushed forward either way; the speed is kept.
    Move(Speed > 0 ? -Speed * fdt * kRearPush : Speed * fdt * kRearPush);
    clampSpeed();
  }
  if (hit[kBoxLeft]) {
    TGLSceneObject::Slide(-kSideShove * fdt);
    Turn(-kSideSpin * fdt);
  }
  if (hit[kBoxRight]) {
    TGLSceneObject::Slide(kSideShove * fdt);
    Turn(kSideSpin * fdt);
  }
}

}  // namespace kvr
