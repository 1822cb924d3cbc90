// Times a program's start as a player sees it on an X display (Xvfb with a black root window):
// from launch to the first picture (a tenth of the screen lit), and to the first picture that
// differs from that one (the scene running in place of the loading curtain). Prints JSON.
//
//   kvr_launch_timer [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kLitShare = 0.10;      // of the screen, for a first picture
constexpr double kChangedShare = 0.05;  // of the screen differing from the first picture
constexpr auto kPollPause = std::chrono::milliseconds(3);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The screen's pixels, RGB packed in 32 bits.
std::vector<uint32_t> Grab(Display* display, Window root, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(static_cast<size_t>(width) * height);
  const bool packed = image->bits_per_pixel == 32;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = packed ? row[x] : static_cast<uint32_t>(XGetPixel(image, x, y));
      pixels[static_cast<size_t>(y) * width + x] = pixel & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return pixels;
}

double LitShare(const std::vector<uint32_t>& pixels) {
  size_t lit = 0;
  for (uint32_t p : pixels) lit += p != 0 ? 1 : 0;
  return pixels.empty() ? 0.0 : static_cast<double>(lit) / pixels.size();
}

double ChangedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
  return static_cast<double>(changed) / a.size();
}

void Usage() {
  std::fprintf(stderr, "usage: kvr_launch_timer [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  double timeout = 20.0;
  int first = 1;
  for (; first < argc; ++first) {
    if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc) {
      timeout = std::atof(argv[++first]);
    } else if (std::strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      Usage();
    }
  }
  if (first >= argc) Usage();

  // A display that has just let a client go may refuse the next one for a moment.
  Display* display = XOpenDisplay(nullptr);
  for (int attempt = 0; display == nullptr && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    display = XOpenDisplay(nullptr);
  }
  if (display == nullptr) {
    std::fprintf(stderr, "kvr_launch_timer: no X display (set DISPLAY)\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  const int width = attributes.width, height = attributes.height;

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror("kvr_launch_timer: exec");
    _exit(127);
  }
  if (child < 0) {
    std::perror("kvr_launch_timer: fork");
    return 1;
  }

  double firstPicture = -1, scene = -1;
  std::vector<uint32_t> curtain;
  while (SecondsSince(start) < timeout && scene < 0) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    const double at = SecondsSince(start);
    std::vector<uint32_t> pixels = Grab(display, root, width, height);
    if (firstPicture < 0) {
      if (LitShare(pixels) >= kLitShare) {
        firstPicture = at;
        curtain = std::move(pixels);
      }
    } else if (ChangedShare(pixels, curtain) >= kChangedShare) {
      scene = at;
    }
    std::this_thread::sleep_for(kPollPause);
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  XCloseDisplay(display);

  const auto field = [](double seconds) { return seconds < 0 ? std::string("null") : std::to_string(seconds); };
  std::printf("{\"first_picture_s\":%s,\"scene_running_s\":%s}\n", field(firstPicture).c_str(),
              field(scene).c_str());
  return firstPicture >= 0 && scene >= 0 ? 0 : 1;
}
