// Aiming a view so that what it shows sits where the pages leave the picture free: the menus
// stand on the left or the right of the screen, the countdown at the top, and the subject of the
// view goes into the rest.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kvr::content {

// The game's lens: tan of half the picture's width (a 50 mm lens on 800 pixels, scaled with the
// screen), and of half its height on the tallest screen it offers (1280 x 1024).
inline constexpr float kHalfViewWidthTan = 1.0583f;
inline constexpr float kHalfViewHeightTan = kHalfViewWidthTan * 1024.0f / 1280.0f;

// The point a camera at camera looks at for subject to appear at picture (x right, y up, each
// -1 .. 1 from the middle), at the subject's distance.
glm::vec3 AimWithSubjectAt(const glm::vec3& camera, const glm::vec3& subject, glm::vec2 picture);

}  // namespace kvr::content
