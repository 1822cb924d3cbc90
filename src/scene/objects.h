// The simple kinds of scene object: groups, proxies, boxes, planes, water, sky and lights.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "scene/material.h"
#include "scene/scene_object.h"

namespace kvr {

// A visible object drawn with one material: the library material named LibMaterialName when the
// library has it, else its own Material.
class TGLCustomSceneObject : public TGLSceneObject {
 public:
  TGLMaterialLibrary* MaterialLibrary = nullptr;  // not owned; must outlive the object
  std::string LibMaterialName;
  TGLMaterial Material;  // own material, used when no library material is named or found

  // The library material named LibMaterialName; nullptr without library, name or such material.
  TGLMaterial* LibMaterial() const;
  const TGLMaterial& ResolvedMaterial() const;
};

// How the renderer orders a group's children.
enum class TGLObjectsSorting {
  None,           // in child order
  FarthestFirst,  // the farthest from the camera first (translucent effects)
};

// An invisible box that holds and places children. A dummy box has edge length 1, so its scale
// is its size (the collision manager tests this unit cube).
class TGLDummyCube : public TGLSceneObject {
 public:
  float CubeSize = 1.0f;          // edge shown by editing tools only
  bool VisibleAtRunTime = false;  // the game never draws its groups
  TGLObjectsSorting ObjectsSorting = TGLObjectsSorting::None;
};

// Draws its master object (with the master's children and materials) under its own transform
// instead of the master's. A master that is freed is forgotten and the proxy draws nothing.
class TGLProxyObject : public TGLSceneObject {
 public:
  ObjectRef<TGLSceneObject> MasterObject;
};

// A box centred on the origin with its edges along the local axes.
class TGLCube : public TGLCustomSceneObject {
 public:
  float CubeWidth = 1.0f;   // along X
  float CubeHeight = 1.0f;  // along Y
  float CubeDepth = 1.0f;   // along Z
};

// A rectangle in the local XY plane, centred on the origin, facing +Z (its front is seen from +Z).
// A floor is a plane turned so its Direction points up.
class TGLPlane : public TGLCustomSceneObject {
 public:
  float Width = 1.0f;   // along X
  float Height = 1.0f;  // along Y
  int XTiles = 1;       // texture repeats across the width
  int YTiles = 1;       // texture repeats across the height
};

// A water surface in the local XZ plane, centred on the origin, facing +Y, with rain-drop waves
// the renderer simulates from Time and the parameters below.
class TGLWaterPlane : public TGLCustomSceneObject {
 public:
  float Width = 1.0f;                  // extent along X
  float Height = 1.0f;                 // extent along Z
  bool Animated = true;                // false: a still surface
  int Resolution = 64;                 // grid cells along each side of the wave simulation
  float RainForce = 5000.0f;           // strength of one rain drop
  int RainTimeInterval = 500;          // milliseconds between rain drops
  float SimulationFrequency = 100.0f;  // wave simulation steps per second
  float Viscosity = 0.99f;             // 0..1, how long waves last
  float Elastic = 10.0f;               // wave speed
  double Time = 0.0;                   // seconds; advanced by the cadencer pass while Animated

  bool HasOwnProgress() const override { return Animated; }
  bool MayHaveOwnProgress() const override { return true; }
  void DoProgress(double dt) override;
};

// A sky cube drawn around the camera before everything else, each side with a material of
// MaterialLibrary (a side whose material is missing or has no picture shows nothing).
class TGLSkyBox : public TGLCustomSceneObject {
 public:
  std::string MatNameRight;   // +X
  std::string MatNameLeft;    // -X
  std::string MatNameTop;     // +Y
  std::string MatNameBottom;  // -Y
  std::string MatNameBack;    // +Z
  std::string MatNameFront;   // -Z
};

enum class TLightStyle {
  Omni,      // a point light at the object's position
  Spot,      // a point light shining along SpotDirection
  Parallel,  // a sun: parallel rays, the object's position is ignored
};

class TGLLightSource : public TGLSceneObject {
 public:
  TLightStyle LightStyle = TLightStyle::Omni;
  // Unit vector. Spot: the way the light shines. Parallel: from the lit surface toward the light.
  glm::vec3 SpotDirection{0.0f, 0.0f, -1.0f};
  glm::vec4 Ambient{0.0f, 0.0f, 0.0f, 1.0f};   // RGBA 0..1
  glm::vec4 Diffuse{1.0f, 1.0f, 1.0f, 1.0f};   // RGBA 0..1
  glm::vec4 Specular{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA 0..1
  bool Shining = true;                         // false: switched off
};

}  // namespace kvr
