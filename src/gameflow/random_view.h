// The random views of the scenes filmed without a followed car (the attract race, the champion's
// scene): now and then the camera glides to one of VIEW_1 .. VIEW_10, chosen with the engine's
// seeded random, so kvrtool films the attract race as the game does.
#pragma once

namespace kvr {

class TEngine;

// Once a menu tick: with a small chance, a glide to a random view.
void MaybeGlideToRandomView(TEngine& engine);

}  // namespace kvr
