#include "gameflow/random_view.h"

#include <string>

#include "engine/engine.h"
#include "gameflow/page_views.h"

namespace kvr {
namespace {

constexpr double kRandomViewChance = 0.02;  // per tick: a new view about every 50 ticks

}  // namespace

void MaybeGlideToRandomView(TEngine& engine) {
  if (engine.Random.Uniform() >= kRandomViewChance) return;
  engine.SetCameraView("VIEW_" + std::to_string(engine.Random.Below(kRandomViews) + 1), false);
}

}  // namespace kvr
