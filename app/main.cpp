// KVR program entry: the game's main loop runs in GameApp.
#include "game_app.h"

int main() {
  kvr::GameApp app;
  return app.Run();
}
