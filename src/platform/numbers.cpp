#include "platform/numbers.h"

#include <charconv>
#include <string>

namespace kvr {

std::optional<double> ParseReal(std::string_view text) {
  std::string s(text);
  for (char& c : s) if (c == ',') c = '.';
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<long long> ParseInteger(std::string_view text) {
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace kvr
