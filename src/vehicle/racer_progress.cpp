// The per-frame update of one car: contacts, bottles, checkpoints and laps, input, steering,
// speed, ground following, sliding, turning, body motion, collision response and engine sound.
// An arcade model integrated with the frame's raw delta time: the game's feel.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/input.h"
#include "track/level.h"
#include "track/race_hud.h"
#include "vehicle/racer.h"

namespace kvr {
namespace {

constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3, kLeft = 4,
              kRight = 5;

}  // namespace

void TRacer::RacerProgress(double dt) {
  // 1. Gate: cars wait for the start (0) and stand still while paused (4).
  if (!Ready || level_.RaceState == 0 || level_.RaceState == 4) return;
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  bool resetRequested = false;

  // 2-5. The race step: contacts, bottles, checkpoints and laps, progress.
  std::array<int16_t, 6> values{};
  std::array<bool, 6> hit{};
  ReadContacts(values, hit);
  PickUpNitro(values);
  CountCheckpoints(values);
  Progress = Lap * 100000.0f + NextCheckpoint * 1000.0f;
  if (NextCheckpoint > 1) {
    if (TGLSceneObject* last = level_.Checkpoints->Child(NextCheckpoint - 2)) {
      Progress += glm::distance(AbsolutePosition(), last->AbsolutePosition());
    }
  }

  // 6, 7. Input by who drives the car.
  switch (Setup.ControlKind) {
    case kControlPlayer:
      PlayerInput(resetRequested);
      PlayerFeedback(dt);
      break;
    case kControlComputer: ComputerInput(dt, resetRequested); break;
    case kControlReplay: ReplayedInput(dt); break;
    default: break;
  }

  // 8. Ghosting after a reset: no drive input, blinking, out of the collisions.
  if (RecoverBlinks > 0) {
    BlinkTimer += fdt;
    KeyAccelerate = KeyBrake = KeyLeft = KeyRight = false;
    if (BlinkTimer > 0.15f) {
      Visible = !Visible;
      --RecoverBlinks;
      BlinkTimer = 0;
    }
    for (TGLDummyCube* box : CollisionBoxes) box->Tag = kTagBottleTaken;
  } else {
    for (TGLDummyCube* box : CollisionBoxes) box->Tag = kTagCarBase + RacerIndex;
    Visible = true;
  }

  // 9. Steering, with self-centring.
  const float s = cat.SteerSpeed * Setup.UpgradeSteering * fdt;
  if (KeyRight && Steer > -45) Steer -= s;
  if (KeyLeft && Steer < 45) Steer += s;
  if (std::fabs(Steer) < 10) {
    Steer *= 1 - 2 * fdt;
  } else {
    Steer += Steer > 0 ? -s * 0.5f : s * 0.5f;
  }

  // 10. Nitro thrust; the driver leans back with a strong nitro.
  float n = 1.0f;
  if (NitroTimer > 0) {
    NitroTimer -= fdt;
    n = Setup.UpgradeNitro;
    if (Setup.UpgradeNitro > 1.0f) DriverProxy->SetPitchAngle(-NitroTimer * 10);
  }
  if (NitroTimer <= 0) DriverProxy->SetPitchAngle(0);
  if (NitroEmitter != nullptr) NitroEmitter->Emitting = NitroTimer > 0;

  // 11. Speed: the rear wheels drive and brake only on the ground.
  const bool rearGrounded = !Airborne[1] && !Airborne[2];
  if (KeyAccelerate && Speed > -(cat.TopSpeed * Setup.UpgradeTopSpeed * n) && rearGrounded) {
    Speed -= fdt * cat.Accel * Setup.UpgradeAcceleration * n * AIPower;
  }
  if (KeyBrake && Speed < cat.TopReverseSpeed && rearGrounded) {
    Speed += fdt * cat.Accel * Setup.UpgradeBrakes;
  }
  if (rearGrounded) Speed *= 1 - fdt;

  // 12. Wheels roll about their axles; the front ones steer.
  const float w = Speed * WheelTurnFactor * fdt;
  WheelFrontLeft->Turn(-w);
  WheelRearLeft->Turn(-w);
  WheelFrontRight->Turn(w);
  WheelRearRight->Turn(w);
  SteeringLeft->SetTurnAngle(Steer);
  SteeringRight->SetTurnAngle(Steer);

  // 13. The world ends at its edges.
  glm::vec3 p = Position();
  p.x = std::clamp(p.x, 0.0f, 512.0f);
  p.z = std::clamp(p.z, 0.0f, 512.0f);
  SetPosition(p);

  // 14. Surface.
  OffTrack = level_.RoadCell(p.x, p.z) == 0;

  // 15. Ground following.
  FollowGround(dt, resetRequested);
  const float height = Position().y;

  // 16. Motion.
  Move(Speed * fdt);

  // 17. Sliding: the handbrake, or steering harder than the tyres hold at this speed.
  const bool sliding =
      KeyHandbrake || std::fabs(Steer) > cat.SlideFactor * Setup.UpgradeTyres + 45 - std::fabs(Speed);
  if (sliding) {
    Slide += (Steer > 0 ? 1 : -1) * std::fabs(Speed) * fdt * 0.1f;
    if (Setup.ControlKind == kControlPlayer) {
      Slide = std::clamp(Slide, -2.0f, 2.0f);
      Speed += std::fabs(Slide * 6) * fdt;
    } else {
      Slide = std::clamp(Slide, -1.0f, 1.0f);
      Speed *= 1 - fdt;
    }
    EmitTyreSmoke(dt);
  } else {
    Slide *= 1 - 4 * fdt;
  }
  const float driftSpeed = std::clamp(Speed, -10.0f, 0.0f);
  engine_.SetSlideSound(Chassis, std::fabs(Slide));

  // 18. Slopes: downhill speeds a forward-moving car up, uphill slows it.
  if (!Airborne[0] && !Airborne[1] && !Airborne[2]) Speed -= (LastHeight - height) * cat.Weight;

  // 19. Turning; a yaw turns the nose to the right, the opposite of a heading.
  Turn(-(Steer * Speed * fdt * 0.1f));
  TGLSceneObject::Slide(Slide * driftSpeed * fdt * 0.5f);
  Turn(-(Steer * Slide * fdt * 0.2f));

  // 20. Off the road the car bogs down.
  if (OffTrack) Speed *= (1 - fdt) * (1 - fdt);

  // 21. The drift shows in the chassis.
  Chassis->SetTurnAngle(Slide * 30);

  // 22. Body motion, visual only.
  const float r = static_cast<float>(engine_.Random.Uniform());
  TargetPitch = ((r - 0.5f) * cat.BodyShaking + (Speed - LastSpeed) * 15 * cat.Suspension) * fdt;
  TargetRoll = (LastSteer - Steer) * (-Speed) * 10 * fdt * 0.2f * cat.Suspension;
  const float step = std::min(fdt * 30, 0.5f);
  BodyPitch += BodyPitch < TargetPitch ? step : -step;
  BodyRoll += BodyRoll < TargetRoll ? step : -step;
  BodyPitch = std::clamp(BodyPitch, -10.0f, 10.0f);
  BodyRoll = std::clamp(BodyRoll, -cat.MaxBank, std::max(cat.MaxBank, -cat.MaxBank));
  BodyContainer->SetPitchAngle(BodyPitch);
  BodyProxy->SetRollAngle(BodyRoll);

  // 23. Collision response.
  RespondToCollisions(dt, values, hit);

  // 24. The driver leans into the turn.
  DriverProxy->SetRollAngle(Steer * 0.5f);

  // 25. Engine sound.
  if (KeyAccelerate) {
    EnginePitch += static_cast<int32_t>(std::trunc(dt * 30000));
  } else {
    EnginePitch -= static_cast<int32_t>(std::trunc(dt * 10000));
  }
  EnginePitch = std::clamp(EnginePitch, 10000, 11025);
  engine_.SetEngineFrequency(*this, EnginePitch);

  // 26. Remember.
  LastHeight = height;
  LastSpeed = Speed;
  LastSteer = Steer;

  // 27. Reset: no ground, too steep, or the computer driver is stuck.
  if (resetRequested) ResetToCheckpoint();
}

void TRacer::ReadContacts(std::array<int16_t, 6>& values, std::array<bool, 6>& hit) {
  TGLSceneObject* touched = level_.CarMarkerTouched.get();
  TGLSceneObject* clear = level_.CarMarkerClear.get();
  for (int i = 0; i < 6; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    if (RecoverBlinks == 0) {
      values[i] = static_cast<int16_t>(std::trunc(box->TagFloat));
    } else {
      values[i] = 0;
      box->TagObject = clear;
    }
    box->TagFloat = 0;
  }
  for (int i = 0; i < 6; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    hit[i] = box->TagObject.Get() == touched;
    if (hit[i]) engine_.PlaySound("CATEGORY_CRASH", box, 1.0f, 1);
    box->TagObject = clear;
  }
}

void TRacer::PickUpNitro(const std::array<int16_t, 6>& values) {
  if (RecoverBlinks != 0) return;
  if (std::find(values.begin(), values.end(), kTagBottleThere) == values.end()) return;
  // Once per frame, however many boxes touch the bottle.
  ++NitroPickups;
  const bool isPlayer = Setup.ControlKind == kControlPlayer;
  if (Setup.NitroBottles < Setup.MaxNitroBottles) {
    ++Setup.NitroBottles;
    engine_.PlaySound(engine_.PickUpSound, BodyProxy, 1.0f, 1);
    if (isPlayer) level_.BottleMessageTime = -1.0f;
  } else {
    engine_.PlaySound(engine_.NoPickUpSound, BodyProxy, 1.0f, 1);
    if (isPlayer) level_.BottleMessageTime = 3.0f;
  }
}

void TRacer::CountCheckpoints(const std::array<int16_t, 6>& values) {
  // Untouched boxes read 0, so a car heading for 0 moves on to 1 on its first frame.
  if (std::find(values.begin(), values.end(), NextCheckpoint) != values.end()) ++NextCheckpoint;
  if (NextCheckpoint != level_.Checkpoints->Count()) return;
  // Touching checkpoint N - 1 closes the lap; checkpoint N is never needed.
  ++Lap;
  NextCheckpoint = 0;
  if (level_.GhostMode && RacerIndex == 0) level_.CloseGhostLap();
  if (level_.LapsToRace != 0 && Lap > level_.LapsToRace && FinishTime == 0 &&
      level_.RaceState == 1) {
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
    WheelRearLeft->TagFloat = 0.05f;
  }
}

void TRacer::FireNitro(bool playSound) {
  if (!KeyNitro || Setup.NitroBottles == 0 || NitroTimer > 0) return;
  NitroTimer = 1.0f;
  --Setup.NitroBottles;
  if (playSound) engine_.PlaySound(engine_.FireSound, BodyContainer, 1.0f, 1);
}

void TRacer::PlayerInput(bool& resetRequested) {
  const TConfig& c = engine_.Config;
  GamepadControls pad;
  if (engine_.Keys() != nullptr) pad = engine_.Keys()->Gamepad();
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
  UpdateRaceHud(*this);
  // The camera pulls back while the nitro burns and closes in again after it.
  TGLCamera& camera = *engine_.Camera;
  float scale = camera.SceneScale;
  scale = NitroTimer > 0 ? scale - static_cast<float>(dt) * NitroTimer
                         : scale + static_cast<float>(dt) * 0.5f;
  camera.SceneScale = std::clamp(scale, 0.5f, 1.0f);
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
    glm::vec3 hit(at[i].x, -11000.0f, at[i].z), normal(0, 1, 0);
    level_.ProbeGround(at[i], 3.0f, hit, normal);
    g[i] = hit.y + cat.WheelRadius;
    if (g[i] < -1000) resetRequested = true;
  }
  const float wheelbase = cat.WheelFrontPosZ + cat.WheelRearPosZ;
  const bool steep = std::fabs(y[0] - y[2]) > wheelbase * 0.5f;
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
        engine_.PlaySound("CATEGORY_CRASH", CollisionBoxes[kRearLeft], 1.0f, 1);
      }
      Airborne[i] = false;
    }
    h[i] = Airborne[i] ? FallHeight[i] : g[i];
  }
  if (std::fabs(h[0] - h[2]) > wheelbase * 0.9f) resetRequested = true;
  glm::vec3 a(at[0].x, h[0], at[0].z), b(at[1].x, h[1], at[1].z), c(at[2].x, h[2], at[2].z);
  const glm::vec3 up = glm::cross(b - a, c - a);
  if (glm::length(up) > 0) SetUp(glm::normalize(up));
  glm::vec3 p = Position();
  p.y = (h[1] + h[2]) / 2;
  SetPosition(p);
}

void TRacer::RespondToCollisions(double dt, const std::array<int16_t, 6>& values,
                                 const std::array<bool, 6>& hit) {
  const TCarConfig& cat = Car();
  const float fdt = static_cast<float>(dt);
  auto clampSpeed = [&] {
    Speed = std::clamp(Speed, -0.5f * cat.TopSpeed, std::max(0.5f * cat.TopReverseSpeed,
                                                             -0.5f * cat.TopSpeed));
  };
  if (hit[kFrontLeft] || hit[kFrontRight]) {
    if (Setup.ControlKind == kControlComputer) AIPower *= 1 - fdt;
    const int v = hit[kFrontLeft] ? values[kFrontLeft] : values[kFrontRight];
    TGLSceneObject* other = (v > 99 && v < 200) ? level_.Racers->Child(v - kTagCarBase) : nullptr;
    if (auto* car = dynamic_cast<TRacer*>(other)) {
      // Hitting a car hands it some of our speed.
      const float own = Speed;
      Speed = car->Speed * (1 - fdt);
      car->Speed += 0.1f * own;
    } else {
      // A block: bounce back.
      if (Speed < 0) {
        Move(-Speed * fdt * 4);
        Speed = std::fabs(Speed);
      } else {
        Move(Speed * fdt * 4);
        Speed = -std::fabs(Speed);
      }
    }
    clampSpeed();
  }
  if (hit[kRearLeft] || hit[kRearRight]) {
    // Pushed forward either way; the speed is kept.
    Move(Speed > 0 ? -Speed * fdt * 2 : Speed * fdt * 2);
    clampSpeed();
  }
  if (hit[kLeft]) {
    TGLSceneObject::Slide(-5 * fdt);
    Turn(-200 * fdt);
  }
  if (hit[kRight]) {
    TGLSceneObject::Slide(5 * fdt);
    Turn(200 * fdt);
  }
}

}  // namespace kvr
