// The camera the scene is seen through: view and projection as plain matrices, no drawing.
#pragma once

#include <glm/glm.hpp>

#include "scene/scene_object.h"

namespace kvr {

// Looks along its absolute Direction with its absolute Up, or, while TargetObject is set, at the
// target's absolute position.
class TGLCamera : public TGLSceneObject {
 public:
  float DepthOfView = 100.0f;  // far clipping distance, scene units
  float NearPlane = 0.25f;     // near clipping distance, scene units
  // Lens focal length. The horizontal view angle depends on FocalLength against the viewport's
  // width in pixels, as for a 96 dpi screen and a lens in millimetres: 50 at 800 pixels gives
  // about 93 degrees, and a focal length scaled with the width keeps the angle.
  float FocalLength = 50.0f;
  float SceneScale = 1.0f;                 // zoom: 0.5 shows the scene half as large (a wider view)
  ObjectRef<TGLSceneObject> TargetObject;  // not owned; forgotten when freed

  // World to view space (OpenGL convention: the camera looks down its -Z).
  glm::mat4 ViewMatrix() const;
  // Perspective projection for a viewport of that size in pixels (OpenGL clip space).
  glm::mat4 ProjectionMatrix(int viewportWidth, int viewportHeight) const;
  // tan of half the horizontal view angle for a viewport that many pixels wide.
  float HalfViewTangent(int viewportWidth) const;
};

// The focal length that keeps the 4:3 design's vertical view angle on a viewport of any shape: 50
// on the design area's width at 800 pixels. A wider screen sees more to the sides, never less
// above and below.
float DesignFocalLength(int viewportWidth, int viewportHeight);

}  // namespace kvr
