// A bound on what the test process may add to its memory for one scope: a reader that reads
// without end (a link to /dev/zero) or keeps far more than it should fails with std::bad_alloc
// instead of taking the machine's memory.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace kvr::test {

class MemoryLimit {
 public:
  // The process may map at most this many more bytes of data (heap and private mappings).
  explicit MemoryLimit(std::size_t moreBytes) {
    getrlimit(RLIMIT_DATA, &saved_);
    rlimit bounded = saved_;
    bounded.rlim_cur = static_cast<rlim_t>(DataBytesNow() + moreBytes);
    if (saved_.rlim_max != RLIM_INFINITY && bounded.rlim_cur > saved_.rlim_max) {
      bounded.rlim_cur = saved_.rlim_max;
    }
    setrlimit(RLIMIT_DATA, &bounded);
  }
  ~MemoryLimit() { setrlimit(RLIMIT_DATA, &saved_); }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;

 private:
  // VmData of /proc/self/status: what RLIMIT_DATA counts.
  static std::size_t DataBytesNow() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
      if (key == "VmData:") {
        std::size_t kilobytes = 0;
        status >> kilobytes;
        return kilobytes * 1024;
      }
    }
    return 0;
  }

  rlimit saved_{};
};

}  // namespace kvr::test
