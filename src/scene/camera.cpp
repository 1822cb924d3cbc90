// Camera view and projection matrices.
#include "scene/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/design_area.h"

namespace kvr {
namespace {

// Pixels per focal-length unit that give half the view width: 2 * 96 dpi / 25.4 mm, doubled for
// the half width (a 50 mm lens on an 800-pixel screen: tan = 800 / (15.118 * 50) = 1.058).
constexpr float kFocalPixels = 4.0f * 96.0f / 25.4f;

}  // namespace

glm::mat4 TGLCamera::ViewMatrix() const {
  const glm::vec3 eye = AbsolutePosition();
  glm::vec3 forward = AbsoluteDirection();
  if (TargetObject) {
    const glm::vec3 toTarget = TargetObject->AbsolutePosition() - eye;
    if (glm::length(toTarget) > 1e-6f) forward = glm::normalize(toTarget);
  }
  glm::vec3 up = AbsoluteUp();
  // An up along the line of sight gives no roll; take the camera's own sideways axis instead.
  if (glm::length(glm::cross(forward, up)) < 1e-4f) up = glm::cross(forward, glm::mat3(AbsoluteMatrix())[0]);
  if (glm::length(glm::cross(forward, up)) < 1e-4f)
    up = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::lookAt(eye, eye + forward, glm::normalize(up));
}

float TGLCamera::HalfViewTangent(int viewportWidth) const {
  const float focal = std::max(FocalLength, 1e-3f) * std::max(SceneScale, 1e-3f);
  return static_cast<float>(std::max(viewportWidth, 1)) / (kFocalPixels * focal);
}

float DesignFocalLength(int viewportWidth, int viewportHeight) {
  return static_cast<float>(DesignAreaOf(viewportWidth, viewportHeight).Width) / 800.0f * 50.0f;
}

glm::mat4 TGLCamera::ProjectionMatrix(int viewportWidth, int viewportHeight) const {
  const float tanX = HalfViewTangent(viewportWidth);
  const float tanY =
      tanX * static_cast<float>(std::max(viewportHeight, 1)) / static_cast<float>(std::max(viewportWidth, 1));
  const float nearPlane = std::max(NearPlane, 1e-4f);
  const float farPlane = std::max(DepthOfView, nearPlane * 2.0f);
  return glm::frustum(-tanX * nearPlane, tanX * nearPlane, -tanY * nearPlane, tanY * nearPlane, nearPlane,
                      farPlane);
}

}  // namespace kvr
