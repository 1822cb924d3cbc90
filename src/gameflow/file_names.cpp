#include "gameflow/file_names.h"

namespace kvr {

std::optional<std::string> WhyNotAFileName(std::string_view name) {
  if (name.find_first_of("/\\") != std::string_view::npos) return "the name holds a path separator";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
  return std::nullopt;
}

std::optional<std::string> WhyNotATypedFileName(std::string_view name) {
  if (name.empty()) return "no name was typed";
  return WhyNotAFileName(name);
}

}  // namespace kvr
