// INI files as the Windows profile functions treat them: the game's settings, catalogues and
// the last-save note.
#include "platform/ini_file.h"

#include <climits>
#include <optional>

#include "platform/name_compare.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr {
namespace {

constexpr TextEncoding kIniEncoding = TextEncoding::Windows1250;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What one line of the file means.
struct IniLine {
  enum class Kind { Section, Key, Other };
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // a key's value, trimmed, quotes kept
};

IniLine Classify(std::string_view line) {
  const std::string_view text = Trim(line);
  IniLine result;
  if (text.empty() || text.front() == ';') return result;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return result;
    result.kind = IniLine::Kind::Section;
    result.name = Trim(text.substr(1, close - 1));
    return result;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return result;
  result.name = Trim(text.substr(0, equals));
  if (result.name.empty()) return result;
  result.kind = IniLine::Kind::Key;
  result.value = Trim(text.substr(equals + 1));
  return result;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The file's lines; a missing or unreadable file has none.
std::vector<std::string> LoadLines(const std::string& path) {
  return TextFile::TryReadLines(path, kIniEncoding).value_or(std::vector<std::string>{});
}

// The first section with that name: its header line and the line after its last (the next
// header, or the end of the file).
struct SectionSpan {
  std::size_t Header = 0;
  std::size_t End = 0;
};

std::optional<SectionSpan> FindSection(const std::vector<std::string>& lines,
                                       std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IniLine header = Classify(lines[i]);
    if (header.kind != IniLine::Kind::Section || !NamesEqual(header.name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && Classify(lines[end]).kind != IniLine::Kind::Section) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

// The index of the first matching key's line; nullopt when the section or key is missing.
std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, std::string_view section,
                                   std::string_view key) {
  const std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) return std::nullopt;
  for (std::size_t i = span->Header + 1; i < span->End; ++i) {
    const IniLine line = Classify(lines[i]);
    if (line.kind == IniLine::Kind::Key && NamesEqual(line.name, key)) return i;
  }
  return std::nullopt;
}

// The value of the first matching key, unquoted; nullopt when the file, section or key is missing.
std::optional<std::string> FindValue(const std::string& path, std::string_view section,
                                     std::string_view key) {
  const std::vector<std::string> lines = LoadLines(path);
  const std::optional<std::size_t> at = FindKey(lines, section, key);
  if (!at) return std::nullopt;
  return std::string(Unquote(Classify(lines[*at]).value));
}

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  for (const std::string& known : names) {
    if (NamesEqual(known, name)) return;
  }
  names.emplace_back(name);
}

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  return FindValue(path_, section, key).value_or(std::string(defaultValue));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const std::optional<std::string> text = FindValue(path_, section, key);
  if (!text) return defaultValue;
  const std::optional<long long> value = ParseIniInteger(*text);
  if (!value || *value < INT_MIN || *value > INT_MAX) return defaultValue;
  return static_cast<int>(*value);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key,
                          double defaultValue) const {
  const std::optional<std::string> text = FindValue(path_, section, key);
  if (!text) return defaultValue;
  return ParseReal(*text).value_or(defaultValue);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const std::string& text : LoadLines(path_)) {
    const IniLine line = Classify(text);
    if (line.kind == IniLine::Kind::Section) AddOnce(names, line.name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSectionKeys(std::string_view section) const {
  const std::vector<std::string> lines = LoadLines(path_);
  std::vector<std::string> keys;
  const std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) return keys;
  for (std::size_t i = span->Header + 1; i < span->End; ++i) {
    const IniLine line = Classify(lines[i]);
    if (line.kind == IniLine::Kind::Key) AddOnce(keys, line.name);
  }
  return keys;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(LoadLines(path_), section).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindValue(path_, section, key).has_value();
}

int IniFile::ValueLine(std::string_view section, std::string_view key) const {
  const std::optional<std::size_t> at = FindKey(LoadLines(path_), section, key);
  return at ? static_cast<int>(*at) + 1 : 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::vector<std::string> lines = LoadLines(path_);
  const std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) {
    if (!lines.empty() && !IsBlankLine(lines.back())) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(key) + "=" + std::string(value));
  } else {
    std::size_t insertAt = span->Header + 1;
    bool replaced = false;
    for (std::size_t i = span->Header + 1; i < span->End && !replaced; ++i) {
      const IniLine line = Classify(lines[i]);
      if (line.kind != IniLine::Kind::Key) continue;
      if (NamesEqual(line.name, key)) {
        lines[i] = std::string(line.name) + "=" + std::string(value);
        replaced = true;
      }
      insertAt = i + 1;
    }
    if (!replaced) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   std::string(key) + "=" + std::string(value));
    }
  }
  TextFile::WriteLines(path_, lines, kIniEncoding);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatReal(value));
}

}  // namespace kvr
