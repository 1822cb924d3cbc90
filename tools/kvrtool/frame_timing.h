// Frame times collected while drawing, reported as mean, 95th percentile and maximum.
#pragma once

#include <algorithm>
#include <vector>

#include "json_writer.h"

namespace kvrtool {

class FrameTiming {
 public:
  void Add(double milliseconds) { times_.push_back(milliseconds); }
  int Count() const { return static_cast<int>(times_.size()); }

  // {"frames", "mean_ms", "p95_ms", "max_ms"}
  void Write(JsonWriter& j) const {
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : sorted) sum += t;
    const size_t n = sorted.size();
    j.BeginObject();
    j.Field("frames", static_cast<int>(n));
    j.Field("mean_ms", n ? sum / static_cast<double>(n) : 0.0);
    j.Field("p95_ms", n ? sorted[std::min(n - 1, (n * 95 + 99) / 100 - 1)] : 0.0);
    j.Field("max_ms", n ? sorted.back() : 0.0);
    j.EndObject();
  }

 private:
  std::vector<double> times_;
};

}  // namespace kvrtool
