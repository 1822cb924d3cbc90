#include "track_gen/view_aim.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace kvr::content {

glm::vec3 AimWithSubjectAt(const glm::vec3& camera, const glm::vec3& subject, glm::vec2 picture) {
  const glm::vec3 to = subject - camera;
  const float distance = glm::length(to);
  const glm::vec2 flat(to.x, to.z);
  const float across = glm::length(flat);
  if (distance < 1e-3f || across < 1e-3f) return subject;
  const glm::vec2 ahead = flat / across;
  const glm::vec2 right(-ahead.y, ahead.x);  // the picture's right, as the camera's look-at makes it
  // Turned away from the subject by the angle at which the lens shows it where asked.
  const float turn = std::atan(picture.x * kHalfViewWidthTan);
  const float pitch = std::atan2(to.y, across) - std::atan(picture.y * kHalfViewHeightTan);
  const glm::vec2 axis = ahead * std::cos(turn) - right * std::sin(turn);
  return camera + glm::vec3(axis.x * std::cos(pitch), std::sin(pitch), axis.y * std::cos(pitch)) * distance;
}

}  // namespace kvr::content
