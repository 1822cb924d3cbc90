// Animated sprites' frame stepping and sheet layout; HUD text lines.
#include "scene/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kvr {

void TGLAnimatedSprite::AdvanceAnimation(double dt) {
  // The negated test also turns away a NaN dt, which would otherwise stay in elapsedMs_ for good.
  if (AnimationMode == TSpriteAnimationMode::None || Interval <= 0 || !(dt > 0.0)) return;
  // In 64 bits: any two frame numbers, however far apart, make a count that fits.
  const int64_t frames = static_cast<int64_t>(EndFrame) - StartFrame + 1;
  if (frames <= 1) {
    CurrentFrame = StartFrame;
    return;
  }
  elapsedMs_ += dt * 1000.0;
  double steps = std::floor(elapsedMs_ / Interval);
  // The unused part of a frame waits for the next call: 50 ms at an Interval of 40 gives one step
  // and keeps 10.
  elapsedMs_ -= steps * Interval;
  // A long pause needs no more steps than one turn of the animation.
  const int64_t period =
      AnimationMode == TSpriteAnimationMode::BounceForward ? 2 * (frames - 1) : frames;
  const auto turn = static_cast<double>(period);
  // One whole turn is kept so that PlayOnce still reaches EndFrame: over 4 frames, 24 steps would
  // shrink to 0 by the remainder alone, but become 4 this way.
  if (steps > turn) steps = turn + std::fmod(steps, turn);
  for (int64_t i = 0; i < static_cast<int64_t>(steps); ++i) StepFrame();
}

void TGLAnimatedSprite::StepFrame() {
  if (EndFrame <= StartFrame) {
    CurrentFrame = StartFrame;
    return;
  }
  // CurrentFrame is public and may have been set outside the range; the equality tests below need
  // it inside.
  CurrentFrame = std::clamp(CurrentFrame, StartFrame, EndFrame);
  switch (AnimationMode) {
    case TSpriteAnimationMode::None:
      break;
    case TSpriteAnimationMode::Loop:
      CurrentFrame = CurrentFrame == EndFrame ? StartFrame : CurrentFrame + 1;
      break;
    case TSpriteAnimationMode::BounceForward:
      // The direction turns before the move, so frames 0 to 2 run 0, 1, 2, 1, 0, 1.
      if (frameStep_ > 0 && CurrentFrame == EndFrame) frameStep_ = -1;
      if (frameStep_ < 0 && CurrentFrame == StartFrame) frameStep_ = 1;
      CurrentFrame += frameStep_;
      break;
    case TSpriteAnimationMode::PlayOnce:
      if (CurrentFrame < EndFrame) ++CurrentFrame;
      break;
  }
}

void TGLAnimatedSprite::DoProgress(double dt) {
  AdvanceAnimation(dt);
  TGLSceneObject::DoProgress(dt);
}

glm::vec4 TGLAnimatedSprite::FrameRect(int pictureWidth, int pictureHeight) const {
  int columns = Columns;
  int rows = Rows;
  // Whole frames only: a sheet 130 pixels wide with 32 pixel frames has 4 columns and a margin of
  // 2 pixels.
  if (columns <= 0 && FrameWidth > 0) columns = pictureWidth / FrameWidth;
  if (rows <= 0 && FrameHeight > 0) rows = pictureHeight / FrameHeight;
  if (columns <= 0 || rows <= 0) return glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  // With the frame size known, a frame covers exactly its pixels even when the sheet has a margin.
  const float cellWidth =
      FrameWidth > 0 && pictureWidth > 0 ? static_cast<float>(FrameWidth) / pictureWidth : 1.0f / columns;
  const float cellHeight =
      FrameHeight > 0 && pictureHeight > 0 ? static_cast<float>(FrameHeight) / pictureHeight : 1.0f / rows;
  const int64_t last = static_cast<int64_t>(columns) * rows - 1;
  const int64_t frame = std::clamp<int64_t>(CurrentFrame, 0, last);
  // In 4 columns, frame 5 sits in column 1 of row 1, both counted from 0.
  const float left = static_cast<float>(frame % columns) * cellWidth;
  const float top = static_cast<float>(frame / columns) * cellHeight;
  return glm::vec4(left, top, left + cellWidth, top + cellHeight);
}

std::vector<std::string> TGLHUDText::Lines() const {
  // Starting with one line gives empty text a single empty line, and back() something to append
  // to.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace kvr
