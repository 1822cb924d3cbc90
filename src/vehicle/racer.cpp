#include "vehicle/racer.h"

#include <cmath>

#include "engine/engine.h"
#include "fx/fx_manager.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/model_file.h"
#include "platform/name_in_folder.h"
#include "track/level.h"

namespace kvr {
namespace {

// Car models and their pictures lie in the game folder's data/.
constexpr const char* kCarFolder = "data/";
// Degrees of wheel spin per unit of Speed and second, per unit of wheel radius.
constexpr float kWheelSpinPerRadius = 100.53096491487338f;
// Collision boxes, units: how far the corner boxes reach beyond a quarter of the body's width, the
// corner boxes' width as a share of the body's and their depth, and how much shorter than the
// body the side boxes are.
constexpr float kBoxOverhang = 0.05f;
constexpr float kCornerBoxWidth = 0.3f;
constexpr float kCornerBoxDepth = 0.1f;
constexpr float kSideBoxShortening = 0.2f;
// The engine sound loops for as long as the car exists.
constexpr int kEngineSoundLoops = 100000;
// Visibility toggles after a reset, one every blink period of the frame update: six blinks.
constexpr uint8_t kResetBlinks = 12;
// Units above the car from which a reset looks for the ground under it.
constexpr float kResetProbeHeight = 10.0f;
// The shadow: how much larger than the body it spreads, how far above the ground it lies (over
// the road's own surface), and how dark its middle is.
constexpr float kShadowSpreadWidth = 1.7f;
constexpr float kShadowSpreadLength = 1.35f;
constexpr float kShadowAboveGround = 0.22f;
constexpr float kShadowDarkness = 0.7f;
constexpr int kShadowPictureSize = 64;

// A black patch, see-through at its rim: a rounded rectangle whose edge fades over its outer part.
Image ShadowPicture() {
  Image picture(kShadowPictureSize, kShadowPictureSize);
  for (int y = 0; y < kShadowPictureSize; ++y) {
    for (int x = 0; x < kShadowPictureSize; ++x) {
      const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kShadowPictureSize) * 2.0f - 1.0f;
      // Distance from a rounded rectangle's core, 0 inside it and 1 at the picture's edge.
      const glm::vec2 outside = glm::max(glm::abs(p) - glm::vec2(0.5f), glm::vec2(0.0f));
      const float r = std::min(glm::length(outside) / 0.5f, 1.0f);
      const float alpha = kShadowDarkness * (1.0f - r * r * (3.0f - 2.0f * r));
      picture.SetPixel(x, y, glm::u8vec4(0, 0, 0, static_cast<uint8_t>(std::lround(alpha * 255.0f))));
    }
  }
  return picture;
}

template <class T>
T* AddPart(TGLSceneObject& parent, const char* name) {
  T* part = parent.AddNewChild<T>();
  part->Name = name;
  return part;
}

}  // namespace

TRacer::TRacer(TEngine& engine, TLevel& level) : engine_(engine), level_(level) {
  Name = "Racer";
  Chassis = AddPart<TGLDummyCube>(*this, "Chassis");
  WheelRearLeft = AddPart<TGLProxyObject>(*Chassis, "WheelRearLeft");
  WheelRearRight = AddPart<TGLProxyObject>(*Chassis, "WheelRearRight");
  SteeringLeft = AddPart<TGLDummyCube>(*Chassis, "SteeringLeft");
  WheelFrontLeft = AddPart<TGLProxyObject>(*SteeringLeft, "WheelFrontLeft");
  SteeringRight = AddPart<TGLDummyCube>(*Chassis, "SteeringRight");
  WheelFrontRight = AddPart<TGLProxyObject>(*SteeringRight, "WheelFrontRight");
  DriverProxy = AddPart<TGLProxyObject>(*Chassis, "DriverProxy");
  BodyContainer = AddPart<TGLDummyCube>(*Chassis, "BodyContainer");
  BodyProxy = AddPart<TGLProxyObject>(*BodyContainer, "BodyProxy");
  FlagMesh = AddPart<TGLFreeForm>(*BodyProxy, "FlagMesh");
  HoodProxy = AddPart<TGLProxyObject>(*BodyProxy, "HoodProxy");
  WindowProxy = AddPart<TGLProxyObject>(*BodyProxy, "WindowProxy");
  const char* boxNames[kCollisionBoxCount] = {"BoxFrontLeft", "BoxFrontRight", "BoxRearLeft",
                                              "BoxRearRight", "BoxLeft",       "BoxRight"};
  for (int i = 0; i < kCollisionBoxCount; ++i) {
    CollisionBoxes[i] = AddPart<TGLDummyCube>(*BodyProxy, boxNames[i]);
  }
  Ready = false;
  AIPower = 1.0f;
  OnProgress = [this](double dt) { RacerProgress(dt); };
}

TRacer::~TRacer() {
  // The parts go with the racer, children before their parents.
  DeleteChildren();
}

const TCarConfig& TRacer::Car() const { return engine_.CarCatalogue[CarIndex]; }

bool TRacer::AssembleCar(const TCarSetup& setup) {
  if (Ready) return true;
  const auto carIndex = engine_.FindCar(setup.CarName);
  if (!carIndex) return false;
  Setup = setup;
  CarIndex = *carIndex;
  const TCarConfig& c = Car();
  AssembleBody(c);
  AttachFlag(c);
  AssembleWheels(c);
  SeatDriver(c);
  PlaceCollisionBoxes(c);
  if (engine_.Config.Shadows) CastShadow(c);
  PrepareToRace(c);
  StartSounds(c);
  Ready = true;
  return true;
}

void TRacer::AssembleBody(const TCarConfig& c) {
  BodyProxy->MasterObject =
      level_.AddMasterObject(c.BodyModel, c.BodyTexture, kCarFolder, 0, 0, 0, false);
  // The hood takes the setup's colour; the window is tinted blue and see-through.
  if (c.HoodModel != kNoData) {
    HoodProxy->MasterObject = level_.AddMasterObject(
        c.HoodModel, "NOTEXTURE", kCarFolder, Setup.HoodRed, Setup.HoodGreen, Setup.HoodBlue, false);
  }
  if (c.WindowModel != kNoData) {
    WindowProxy->MasterObject =
        level_.AddMasterObject(c.WindowModel, "NOTEXTURE", kCarFolder, 0, 0, 1, true);
  }
}

void TRacer::AttachFlag(const TCarConfig& c) {
  if (c.FlagModel == kNoData || Setup.Flag.empty()) return;
  const std::string flagModel = engine_.GamePath(kCarFolder + FileNamePart(c.FlagModel));
  const std::string flagPicture = engine_.GamePath("flags/" + Setup.Flag);
  // A flag whose model or picture is missing or broken is left off the car.
  try {
    if (const auto why = WhyNameLeavesFolder(engine_.GamePath("flags"), Setup.Flag)) {
      throw LoadError(flagPicture, 0, "the flag " + *why);
    }
    level_.AssignModelOnce(*FlagMesh, flagModel);
    TGLMaterial& m = FlagMesh->Material;
    m.SetTextureFile(flagPicture);
    m.SetTextureImage(std::make_shared<Image>(LoadImage(flagPicture)));
    m.SetBlending(TBlendingMode::AlphaTest50);
    m.SetTwoSided(true);
    m.SetTextureEnabled(true);
    m.SetImageAlpha(TGLTextureImageAlpha::SuperBlackTransparent);
    m.SetTextureMode(TGLTextureMode::Modulate);
    m.SetTextureWrap(false);
  } catch (const LoadError& e) {
    FlagMesh->Clear();
    engine_.Warn(e.what());
  }
}

void TRacer::AssembleWheels(const TCarConfig& c) {
  TGLFreeForm* wheel =
      level_.AddMasterObject(c.WheelModel, c.WheelTexture, kCarFolder, 0, 0, 0, false);
  const float rx = c.WheelRearPosX, rz = c.WheelRearPosZ;
  const float fx = c.WheelFrontPosX, fz = c.WheelFrontPosZ;
  Chassis->SetPosition(0, 0, -rz);
  WheelRearLeft->SetPosition(-rx, 0, rz);
  WheelRearRight->SetPosition(rx, 0, rz);
  SteeringLeft->SetPosition(-fx, 0, -fz);
  SteeringRight->SetPosition(fx, 0, -fz);
  // Each wheel's own up axis is its axle, so wide tyres scale Y and rolling turns about it.
  const float width = std::sqrt(Setup.UpgradeTyres);
  for (TGLProxyObject* w : {WheelRearLeft, WheelFrontLeft}) {
    w->SetUp(glm::vec3(1, 0, 0));
    w->SetScale(1, width, 1);
    w->MasterObject = wheel;
  }
  for (TGLProxyObject* w : {WheelRearRight, WheelFrontRight}) {
    w->SetUp(glm::vec3(-1, 0, 0));
    w->SetScale(1, width, 1);
    w->MasterObject = wheel;
  }
  WheelTurnFactor = c.WheelRadius * kWheelSpinPerRadius;
}

void TRacer::SeatDriver(const TCarConfig& c) {
  if (!c.HasDriverSeat) return;
  DriverProxy->MasterObject =
      level_.AddMasterObject("Driver.3ds", "Driver.jpg", kCarFolder, 0, 0, 0, false);
  DriverProxy->SetPosition(c.SeatPosX, c.SeatPosY, c.SeatPosZ);
}

void TRacer::PlaceCollisionBoxes(const TCarConfig& c) {
  // Four boxes at the corners, reaching a little beyond the body's sides, and one along each side.
  const float w = c.BodyWidth, l = c.BodyLength, h = c.BodyHeight;
  const float left = -w / 4 - kBoxOverhang, right = w / 4 + kBoxOverhang;
  const glm::vec3 positions[kCollisionBoxCount] = {{left, h / 2, -l / 2}, {right, h / 2, -l / 2},
                                                   {left, h / 2, l / 2},  {right, h / 2, l / 2},
                                                   {left, h / 2, 0},      {right, h / 2, 0}};
  const glm::vec3 corner(kCornerBoxWidth * w, h, kCornerBoxDepth);
  const glm::vec3 side(w / 2, h, l - kSideBoxShortening);
  // The ghost of a ghost race passes through everything.
  const bool collides = !(level_.GhostMode && RacerIndex == 1);
  for (int i = 0; i < kCollisionBoxCount; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    box->SetPosition(positions[i]);
    box->SetScale(i < kBoxLeft ? corner : side);
    if (collides) level_.CollisionManager->Register(box, CarCollisionGroup(RacerIndex));
    box->Tag = kTagCarBase + RacerIndex;
    box->TagObject = level_.CarMarkerClear.get();
  }
}

void TRacer::CastShadow(const TCarConfig& c) {
  // Under the body on the chassis, so it slides with the car and follows its tilt over the ground.
  Shadow = AddPart<TGLPlane>(*Chassis, "Shadow");
  Shadow->SetDirection(glm::vec3(0, 1, 0));
  Shadow->SetUp(glm::vec3(0, 0, 1));
  Shadow->SetPosition(0, kShadowAboveGround - c.WheelRadius, 0);
  Shadow->Width = c.BodyWidth * kShadowSpreadWidth;
  Shadow->Height = c.BodyLength * kShadowSpreadLength;
  TGLMaterial& m = Shadow->Material;
  m.SetTextureImage(std::make_shared<Image>(ShadowPicture()));
  m.SetTextureEnabled(true);
  m.SetTextureWrap(false);
  m.SetTextureMode(TGLTextureMode::Modulate);
  m.SetBlending(TBlendingMode::Transparency);
  m.SetDiffuseColor(glm::vec4(1));
  m.SetLit(false);
}

void TRacer::PrepareToRace(const TCarConfig& c) {
  // A driven car points its HUD arrow at the next checkpoint; a replayed one needs no pointer.
  if (Setup.ControlKind != kControlReplay) PointerDummy = AddPart<TGLDummyCube>(*this, "Pointer");
  if (engine_.FXManager) {
    NitroEmitter =
        engine_.FXManager->CreateEmitter(c.NitroFX, *this, glm::vec3(0, 0, c.BodyLength / 3), false);
  }
  Lap = 1;
  NextCheckpoint = 0;
  FinishTime = 0;
  if (Setup.ControlKind == kControlPlayer) {
    int& seatIndex = PlayerSeat == 0 ? level_.PlayerIndex : level_.SecondPlayerIndex;
    seatIndex = RacerIndex;
  }
  if (Setup.ControlKind == kControlComputer) ChooseAIPath();
  Waypoint = 1;
  PathIndex = RacerIndex;
  NitroPickups = 0;
}

void TRacer::StartSounds(const TCarConfig& c) {
  if (Setup.ControlKind == kControlPlayer) engine_.LoadSample(c.SoundStart);
  engine_.LoadSample(c.SoundEngine);
  engine_.PlaySound(c.SoundEngine, this, 1.0f, kEngineSoundLoops);
}

void TRacer::ResetMotion() {
  KeyAccelerate = KeyBrake = KeyLeft = KeyRight = KeyHandbrake = KeyNitro = false;
  LastSpeed = 0;
  LastSteer = 0;
  glm::vec3 hit(Position().x, LastHeight, Position().z), normal(0, 1, 0);
  level_.ProbeGround(Position(), kResetProbeHeight, hit, normal);
  LastHeight = hit.y;
  FallHeight.fill(0);
  AirTime.fill(0);
  Airborne.fill(false);
  BlinkTimer = 0;
  RecoverBlinks = 0;
  Slide = 0;
  Speed = 0;
  Steer = 0;
  ReplayDrift = glm::vec4(0);
  ResetRotations();
  if (Setup.ControlKind == kControlComputer) ChooseAIPath();
}

void TRacer::ResetToCheckpoint() {
  // The last checkpoint passed carries tag NextCheckpoint - 1, and checkpoint child i carries i + 1.
  const int i = std::max(NextCheckpoint - 2, 0);
  // A track without checkpoints keeps the car where it is.
  TGLSceneObject* checkpoint = level_.Checkpoints->Child(i);
  if (checkpoint != nullptr) SetPosition(checkpoint->Position());
  ResetMotion();
  if (checkpoint != nullptr) SetTurnAngle(checkpoint->TurnAngle());
  RecoverBlinks = kResetBlinks;
  ++ResetCount;
}

}  // namespace kvr
