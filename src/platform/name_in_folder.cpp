// Names read from outside kept inside their folder: lexical checks first, then where links lead.
#include "platform/name_in_folder.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/load_error.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Linux's PATH_MAX: no longer path can be opened.
constexpr size_t kMaxPathBytes = 4096;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Quoted(const std::string& name) { return "\"" + LineExcerpt(name) + "\""; }

// A NUL byte ends the name where the system reads it; the part before it is what a reader sees.
std::optional<std::string> WhyNul(const std::string& name) {
  const size_t nul = name.find('\0');
  if (nul == std::string::npos) return std::nullopt;
  return Quoted(name.substr(0, nul)) + " is followed by a NUL byte";
}

// Whether a ".." of the name climbs above its start, counting its parts from left to right.
bool ClimbsOut(std::string_view name) {
  int depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

// Whether the name, with every link on its way that exists followed, ends outside the folder.
// A path the system cannot resolve (a loop of links, no permission) cannot be opened either, and
// is left to fail where it is opened.
bool LinkLeadsOut(const std::string& folder, const std::string& name) {
  std::error_code error;
  const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
  const fs::path root = fs::weakly_canonical(base, error);
  if (error) return false;
  const fs::path target = fs::weakly_canonical(base / name, error);
  if (error) return false;
  const fs::path inside = target.lexically_relative(root);
  return inside.empty() || *inside.begin() == "..";
}

}  // namespace

std::optional<std::string> WhyNameLeavesFolder(const std::string& folder, const std::string& name) {
  if (auto why = WhyNul(name)) return why;
  if (name.size() > kMaxPathBytes) return Quoted(name) + " is longer than any path";
  if (!name.empty() && IsSeparator(name.front())) {
    return Quoted(name) + " is an absolute path, not a name inside its folder";
  }
  if (ClimbsOut(name)) return Quoted(name) + " climbs out of its folder with \"..\"";
  if (LinkLeadsOut(folder, name)) return Quoted(name) + " is a link that leads outside its folder";
  return std::nullopt;
}

std::optional<std::string> WhyNameIsNotBare(const std::string& name) {
  if (auto why = WhyNul(name)) return why;
  for (char c : name) {
    if (IsSeparator(c)) return Quoted(name) + " holds a path separator";
  }
  return std::nullopt;
}

}  // namespace kvr
