#include "track/race_hud.h"

#include <cmath>
#include <numbers>

#include "track/level.h"
#include "vehicle/racer.h"

namespace kvr {

float ArrowAngle(float directionX, float directionZ) {
  return std::atan2(directionX, directionZ) * 180.0f / std::numbers::pi_v<float> + 180.0f;
}

void UpdateRaceHud(TRacer& car) {
  TLevel& level = car.OwnerLevel();
  TGLSceneObject* next =
      car.NextCheckpoint != 0 ? level.Checkpoints->Child(car.NextCheckpoint - 1) : nullptr;
  // The pointer turns to face the next checkpoint.
  if (next != nullptr && car.PointerDummy != nullptr) {
    car.PointerDummy->PointTo(next->AbsolutePosition(), glm::vec3(0, 1, 0));
  }
  // The arrow takes its bearing in the car's frame; green ahead, red behind, yellow off
  // the road whatever the bearing.
  if (car.PointerDummy != nullptr && level.ArrowSprite != nullptr) {
    const glm::vec3 d = car.PointerDummy->Direction();
    const float angle = ArrowAngle(d.x, d.z);
    level.ArrowSprite->Rotation = angle;
    glm::vec4 colour = (angle <= 90 || angle >= 270) ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
    if (car.OffTrack) colour = glm::vec4(1, 1, 0, 1);
    level.ArrowSprite->Material.SetEnvColor(colour);
  }
  // The marker stands on the next checkpoint: green when it closes the lap.
  if (next != nullptr && level.CheckpointMarker != nullptr) {
    TGLCube& marker = *level.CheckpointMarker;
    marker.SetPosition(next->Position());
    marker.SetTurnAngle(next->TurnAngle());
    marker.CubeWidth = next->Scale().x;
    marker.CubeDepth = next->Scale().z;
    const bool closesLap = car.NextCheckpoint + 1 == level.Checkpoints->Count();
    marker.Material.SetDiffuseColor(closesLap ? glm::vec4(0, 1, 0, 0.3f)
                                              : glm::vec4(1, 1, 0, 0.3f));
  }
}

}  // namespace kvr
