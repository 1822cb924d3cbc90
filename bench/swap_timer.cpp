// Times a game's frames by their buffer swaps, as a player sees them: loaded into the game with
// LD_PRELOAD, it stands in front of SDL_GL_SwapWindow and writes one line a frame to the file named
// by KVR_SWAP_LOG:
//
//   <swap start> <swap end> <slept>
//
// seconds since the library was loaded (about when the program started), and the seconds the
// swapping thread slept since the previous swap (the game's frame limiter), so the frame's own
// cost is told apart from the wait. Lines are flushed as written: the bench ends the game by a
// signal. Nothing else of the program is changed.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapFunction = void (*)(void*);
using NanosleepFunction = int (*)(const timespec*, timespec*);

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

const double gLoaded = Now();
FILE* gLog = nullptr;
pid_t gSwapThread = 0;  // the thread that swaps; other threads' sleeps are not the limiter's
double gSlept = 0.0;

FILE* Log() {
  if (gLog == nullptr) {
    const char* path = std::getenv("KVR_SWAP_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    gLog = std::fopen(path, "w");
    if (gLog != nullptr) setvbuf(gLog, nullptr, _IOLBF, 0);
  }
  return gLog;
}

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(void* window) {
  static const auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  gSwapThread = gettid();
  const double start = Now();
  real(window);
  const double end = Now();
  if (FILE* log = Log()) std::fprintf(log, "%.6f %.6f %.6f\n", start - gLoaded, end - gLoaded, gSlept);
  gSlept = 0.0;
}

int nanosleep(const timespec* duration, timespec* remaining) {
  static const auto real = reinterpret_cast<NanosleepFunction>(dlsym(RTLD_NEXT, "nanosleep"));
  if (gettid() != gSwapThread) return real(duration, remaining);
  const double start = Now();
  const int result = real(duration, remaining);
  gSlept += Now() - start;
  return result;
}

}  // extern "C"
