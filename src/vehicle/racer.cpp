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
  const char* boxNames[6] = {"BoxFrontLeft", "BoxFrontRight", "BoxRearLeft",
                             "BoxRearRight", "BoxLeft",       "BoxRight"};
  for (int i = 0; i < 6; ++i) CollisionBoxes[i] = AddPart<TGLDummyCube>(*BodyProxy, boxNames[i]);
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
  const std::string data = "data/";

  TGLFreeForm* body =
      level_.AddMasterObject(c.BodyModel, c.BodyTexture, data, 0, 0, 0, false);
  if (c.HoodModel != kNoData) {
    HoodProxy->MasterObject = level_.AddMasterObject(
        c.HoodModel, "NOTEXTURE", data, Setup.HoodRed, Setup.HoodGreen, Setup.HoodBlue, false);
  }
  if (c.WindowModel != kNoData) {
    WindowProxy->MasterObject =
        level_.AddMasterObject(c.WindowModel, "NOTEXTURE", data, 0, 0, 1, true);
  }
  if (c.FlagModel != kNoData && !Setup.Flag.empty()) {
    const std::string flagModel = engine_.GamePath(data + FileNamePart(c.FlagModel));
    const std::string flagPicture = engine_.GamePath("flags/" + Setup.Flag);
    // A flag whose model or picture is missing or broken is left off the car.
    try {
      if (const auto why = WhyNameLeavesFolder(engine_.GamePath("flags"), Setup.Flag)) {
        throw LoadError(flagPicture, 0, "the flag " + *why);
      }
      FlagMesh->AssignModel(LoadModel(flagModel));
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

  TGLFreeForm* wheel =
      level_.AddMasterObject(c.WheelModel, c.WheelTexture, data, 0, 0, 0, false);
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
  BodyProxy->MasterObject = body;
  if (c.HasDriverSeat) {
    DriverProxy->MasterObject =
        level_.AddMasterObject("Driver.3ds", "Driver.jpg", data, 0, 0, 0, false);
    DriverProxy->SetPosition(c.SeatPosX, c.SeatPosY, c.SeatPosZ);
  }

  const float w = c.BodyWidth, l = c.BodyLength, h = c.BodyHeight;
  const glm::vec3 positions[6] = {{-w / 4 - 0.05f, h / 2, -l / 2}, {w / 4 + 0.05f, h / 2, -l / 2},
                                  {-w / 4 - 0.05f, h / 2, l / 2},  {w / 4 + 0.05f, h / 2, l / 2},
                                  {-w / 4 - 0.05f, h / 2, 0},      {w / 4 + 0.05f, h / 2, 0}};
  const glm::vec3 end(0.3f * w, h, 0.1f), side(w / 2, h, l - 0.2f);
  // The ghost of a ghost race passes through everything.
  const bool collides = !(level_.GhostMode && RacerIndex == 1);
  for (int i = 0; i < 6; ++i) {
    TGLDummyCube* box = CollisionBoxes[i];
    box->SetPosition(positions[i]);
    box->SetScale(i < 4 ? end : side);
    if (collides) level_.CollisionManager->Register(box);
    box->Tag = kTagCarBase + RacerIndex;
    box->TagObject = level_.CarMarkerClear.get();
  }

  if (Setup.ControlKind != kControlReplay) PointerDummy = AddPart<TGLDummyCube>(*this, "Pointer");
  WheelTurnFactor = c.WheelRadius * 100.53096491487338f;
  if (engine_.FXManager) {
    NitroEmitter = engine_.FXManager->CreateEmitter(c.NitroFX, *this, glm::vec3(0, 0, l / 3), false);
  }
  Lap = 1;
  NextCheckpoint = 0;
  FinishTime = 0;
  if (Setup.ControlKind == kControlPlayer) {
    engine_.LoadSample(c.SoundStart);
    level_.PlayerIndex = RacerIndex;
  }
  if (Setup.ControlKind == kControlComputer) ChooseAIPath();
  Waypoint = 1;
  PathIndex = RacerIndex;
  engine_.LoadSample(c.SoundEngine);
  engine_.PlaySound(c.SoundEngine, this, 1.0f, 100000);
  NitroPickups = 0;
  Ready = true;
  return true;
}

void TRacer::ResetMotion() {
  KeyAccelerate = KeyBrake = KeyLeft = KeyRight = KeyHandbrake = KeyNitro = false;
  LastSpeed = 0;
  LastSteer = 0;
  glm::vec3 hit(Position().x, LastHeight, Position().z), normal(0, 1, 0);
  level_.ProbeGround(Position(), 10.0f, hit, normal);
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
  RecoverBlinks = 12;
  ++ResetCount;
}

}  // namespace kvr
