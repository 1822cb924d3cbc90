// KVR program entry. Until the shell's main form and main loop arrive, KVR opens its window and
// shows a small test scene every frame until Esc is pressed or the window is closed.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "test_scene.h"

namespace {

// Frames closer together than this wait: no need to draw faster than a screen shows.
constexpr double kShortestFrame = 1.0 / 60.0;  // seconds

}  // namespace

int main() {
  try {
    // Every program works relative to its own folder.
    std::filesystem::current_path(kvr::FileSystem::ProgramFolder());
    kvr::WindowOptions options;
    options.width = 800;
    options.height = 600;
    options.borderless = true;
    options.centred = true;
    kvr::Window window(options);
    kvr::SystemClock clock;
    // Made after the window (it needs its GL context) and so destroyed before it.
    kvr::TRenderer renderer(clock);
    kvr::TestScene scene(window.PixelWidth(), window.PixelHeight());
    double last = clock.Seconds();
    for (bool running = true; running;) {
      for (const kvr::Event& event : window.PumpEvents()) {
        if (event.type == kvr::EventType::Quit) running = false;
        if (event.type == kvr::EventType::KeyDown && event.key == kvr::kVkEscape) running = false;
        if (event.type == kvr::EventType::Resized) scene.Resize(event.width, event.height);
      }
      const double now = clock.Seconds();
      scene.Advance(now - last);
      last = now;
      renderer.Render(scene.Scene(), scene.Viewer());
      window.SwapBuffers();
      const double spare = kShortestFrame - (clock.Seconds() - now);
      if (spare > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "KVR: %s\n", error.what());
    return 1;
  }
  return 0;
}
