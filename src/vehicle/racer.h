// TRacer: one car in the scene: its part tree and the driving state its per-frame update and the
// computer driver work on. The car frame: origin at the rear axle's centre at wheel-centre height,
// +Y up, nose along -Z, +X on the right; Speed is along +Z, so a car moving forward has a negative
// Speed; angles in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/car_setup.h"
#include "scene/free_form.h"
#include "scene/objects.h"

namespace kvr {

class TEngine;
class TFXEmmiter;
class TLevel;
class TRandom;
struct TCarConfig;

// A car's collision boxes, by their index in TRacer::CollisionBoxes: four at the corners, then one
// along each side.
inline constexpr int kBoxFrontLeft = 0, kBoxFrontRight = 1, kBoxRearLeft = 2, kBoxRearRight = 3,
                     kBoxLeft = 4, kBoxRight = 5;
inline constexpr int kCollisionBoxCount = 6;

// An opponent's new mood, drawn now and then (on average 0.15 times a second) once its last one
// has faded: a push between 4 x difficulty - 20 (held back) and 4 x difficulty (pushed on).
// Nothing when no mood is drawn this frame.
std::optional<float> DrawAIMood(TRandom& random, float dt, float difficulty);

class TRacer : public TGLDummyCube {
 public:
  // Creates the parts; AssembleCar gives them their models. The racer is a child of the level's
  // Racers group.
  TRacer(TEngine& engine, TLevel& level);
  ~TRacer() override;

  // Builds the car from its catalogue entry and the setup; nothing when already Ready. False (and
  // nothing built) when the catalogue has no car of the setup's name. Throws LoadError when a model
  // or picture the catalogue names is missing.
  bool AssembleCar(const TCarSetup& setup);
  // Clears the driving state, keeping position and scale.
  void ResetMotion();
  // Back on the last checkpoint passed, blinking and ghosted for a while.
  void ResetToCheckpoint();
  // A computer car picks an AI path and the nearest waypoint on it.
  void ChooseAIPath();
  // The per-frame update, installed as the progress handler.
  void RacerProgress(double dt);

  const TCarConfig& Car() const;
  TEngine& OwnerEngine() const { return engine_; }
  TLevel& OwnerLevel() const { return level_; }

  uint8_t RacerIndex = 0;   // the racer slot; the collision boxes carry tag kTagCarBase + RacerIndex
  uint8_t PlayerSeat = 0;   // of a player's car: 0 the first player, 1 the second
  uint8_t CarIndex = 0;     // index in the engine's car catalogue
  uint8_t RecoverBlinks = 0;  // visibility toggles left after a reset; ghosted while above 0
  uint8_t PathIndex = 0;    // AI path followed
  float Steer = 0;          // degrees, positive = left
  float Speed = 0;          // units per second, negative = forward
  float WheelTurnFactor = 0;  // degrees of wheel spin per unit of Speed and second
  float LastHeight = 0;
  std::array<float, 3> FallHeight{};  // front-left, rear-left, rear-right probe points
  std::array<float, 3> AirTime{};
  float Slide = 0;          // signed like Steer
  float BlinkTimer = 0;
  float NitroTimer = 0;     // seconds of nitro thrust left
  float BodyRoll = 0, BodyPitch = 0;
  float TargetRoll = 0, TargetPitch = 0;
  float LastSpeed = 0, LastSteer = 0;
  float Progress = 0;       // lap x 100000 + checkpoint x 1000 + distance: larger is further ahead
  float AIPower = 1.0f;     // computer car's acceleration multiplier
  float StuckTimer = 0, AIMood = 0;
  glm::vec4 ReplayDrift{0};
  glm::vec4 StuckCheckPos{0};
  int32_t EnginePitch = 0;  // engine sound frequency, 10000 .. 11025
  int32_t NitroPickups = 0;
  uint16_t Waypoint = 1;
  bool Ready = false;
  bool OffTrack = false;
  std::array<bool, 3> Airborne{};
  bool ResetKeyHeld = false;  // the player's reset acts once per press
  bool KeyAccelerate = false, KeyBrake = false, KeyLeft = false, KeyRight = false,
       KeyHandbrake = false, KeyNitro = false;
  uint8_t Lap = 1;
  uint8_t NextCheckpoint = 0;
  double FinishTime = 0;  // race time (day fraction) at the finish; 0 while racing
  int32_t ResetCount = 0;  // times put back on a checkpoint (reported by kvrtool race)

  TGLProxyObject* HoodProxy = nullptr;
  TGLProxyObject* DriverProxy = nullptr;
  TGLProxyObject* BodyProxy = nullptr;
  TGLProxyObject* WindowProxy = nullptr;
  TGLProxyObject* WheelFrontLeft = nullptr;
  TGLProxyObject* WheelFrontRight = nullptr;
  TGLProxyObject* WheelRearLeft = nullptr;
  TGLProxyObject* WheelRearRight = nullptr;
  TGLFreeForm* FlagMesh = nullptr;
  TGLDummyCube* Chassis = nullptr;
  TGLDummyCube* SteeringLeft = nullptr;
  TGLDummyCube* SteeringRight = nullptr;
  TGLDummyCube* BodyContainer = nullptr;
  std::array<TGLDummyCube*, kCollisionBoxCount> CollisionBoxes{};  // by kBoxFrontLeft ...
  TGLDummyCube* PointerDummy = nullptr;  // only for cars someone drives
  TFXEmmiter* NitroEmitter = nullptr;  // only with particle effects
  TGLPlane* Shadow = nullptr;          // a soft dark patch under the car; only with Shadows

  TCarSetup Setup;

 private:
  // The steps of assembling the car, in order.
  void AssembleBody(const TCarConfig& c);
  void AttachFlag(const TCarConfig& c);
  void AssembleWheels(const TCarConfig& c);
  void SeatDriver(const TCarConfig& c);
  void PlaceCollisionBoxes(const TCarConfig& c);
  void CastShadow(const TCarConfig& c);
  void PrepareToRace(const TCarConfig& c);
  void StartSounds(const TCarConfig& c);

  // The steps of the frame update, in order.
  void ReadContacts(std::array<int16_t, kCollisionBoxCount>& values,
                    std::array<bool, kCollisionBoxCount>& hit);
  void PickUpNitro(const std::array<int16_t, kCollisionBoxCount>& values);
  void CountCheckpoints(const std::array<int16_t, kCollisionBoxCount>& values);
  void UpdateProgress();
  void ReadInput(double dt, bool& resetRequested);
  void BlinkAfterReset(double dt);
  void UpdateSteering(double dt);
  // Returns the nitro's thrust factor this frame (1 without nitro).
  float BurnNitro(double dt);
  void Drive(double dt, float nitro);
  void RollWheels(double dt);
  void KeepInsideWorld();
  void FollowGround(double dt, bool& resetRequested);
  // Sliding, slopes, turning, the drag off the road and the chassis's drift; height is the car's
  // after following the ground.
  void SlideAndTurn(double dt, float height);
  void MoveBody(double dt);
  void RespondToCollisions(double dt, const std::array<int16_t, kCollisionBoxCount>& values,
                           const std::array<bool, kCollisionBoxCount>& hit);
  void UpdateEngineSound(double dt);
  // Inputs by who drives the car, and what they call.
  void PlayerInput(bool& resetRequested);
  void PlayerFeedback(double dt);
  void ComputerInput(double dt, bool& resetRequested);
  void ReplayedInput(double dt);
  void FireNitro(bool playSound);
  void EmitTyreSmoke(double dt);

  TEngine& engine_;
  TLevel& level_;
};

}  // namespace kvr
