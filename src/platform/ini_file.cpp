// INI files as the Windows profile functions treat them: the game's settings, catalogues and
// the last-save note.
#include "platform/ini_file.h"

#include <climits>
#include <optional>
#include <unordered_map>

#include "platform/file_system.h"
#include "platform/load_error.h"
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

// The file's lines; a missing or unreadable file has none. Something that is not a file (a pipe,
// a device) or is too large for one is an error: read as empty, a write would replace it.
std::vector<std::string> LoadLines(const std::string& path) {
  if (const auto why = FileSystem::WhyRefused(path, FileKind::Settings)) {
    throw LoadError(path, 0, *why);
  }
  return TextFile::TryReadLines(path, kIniEncoding, FileKind::Settings)
      .value_or(std::vector<std::string>{});
}

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

}  // namespace

// The file's lines with an index of its sections and keys, built in one pass. Only the first
// section of each name is indexed: a later one of the same name is never read.
struct IniFile::Content {
  struct Section {
    std::string name;      // in the spelling of its first appearance
    std::size_t header;    // the line of "[name]"
    std::size_t lastKey;   // the line of its last key, or the header when it has none
    std::vector<std::string> keyOrder;             // its keys in file order, each once
    std::unordered_map<std::string, std::size_t> keys;  // NameKey of a key -> line of the first
  };

  explicit Content(std::vector<std::string> fileLines) : lines(std::move(fileLines)) {
    std::optional<std::size_t> open;  // the indexed section the lines belong to, if any
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const IniLine line = Classify(lines[i]);
      if (line.kind == IniLine::Kind::Section) {
        const auto [at, fresh] = byName.emplace(NameKey(line.name), sections.size());
        open.reset();
        if (fresh) {
          sections.push_back(Section{std::string(line.name), i, i, {}, {}});
          open = sections.size() - 1;
        }
      } else if (line.kind == IniLine::Kind::Key && open) {
        Section& section = sections[*open];
        section.lastKey = i;
        if (section.keys.emplace(NameKey(line.name), i).second) {
          section.keyOrder.emplace_back(line.name);
        }
      }
    }
  }

  const Section* Find(std::string_view section) const {
    const auto at = byName.find(NameKey(section));
    return at == byName.end() ? nullptr : &sections[at->second];
  }

  // The line of the first matching key.
  std::optional<std::size_t> KeyLine(std::string_view section, std::string_view key) const {
    const Section* found = Find(section);
    if (found == nullptr) return std::nullopt;
    const auto at = found->keys.find(NameKey(key));
    if (at == found->keys.end()) return std::nullopt;
    return at->second;
  }

  // The value of the first matching key, unquoted.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const {
    const std::optional<std::size_t> line = KeyLine(section, key);
    if (!line) return std::nullopt;
    return std::string(Unquote(Classify(lines[*line]).value));
  }

  std::vector<std::string> lines;
  std::vector<Section> sections;  // file order
  std::unordered_map<std::string, std::size_t> byName;  // NameKey -> index in sections
};

const IniFile::Content& IniFile::Parsed() const {
  if (!content_) content_ = std::make_shared<const Content>(LoadLines(path_));
  return *content_;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  return Parsed().Value(section, key).value_or(std::string(defaultValue));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const std::optional<std::string> text = Parsed().Value(section, key);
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
  const std::optional<std::string> text = Parsed().Value(section, key);
  if (!text) return defaultValue;
  return ParseReal(*text).value_or(defaultValue);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Content::Section& section : Parsed().sections) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniFile::ReadSectionKeys(std::string_view section) const {
  const Content::Section* found = Parsed().Find(section);
  return found != nullptr ? found->keyOrder : std::vector<std::string>{};
}

bool IniFile::SectionExists(std::string_view section) const {
  return Parsed().Find(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Parsed().KeyLine(section, key).has_value();
}

int IniFile::ValueLine(std::string_view section, std::string_view key) const {
  const std::optional<std::size_t> line = Parsed().KeyLine(section, key);
  return line ? static_cast<int>(*line) + 1 : 0;
}

IniValue IniValue::String(std::string_view section, std::string_view key, std::string_view value) {
  return {std::string(section), std::string(key), std::string(value)};
}

IniValue IniValue::Integer(std::string_view section, std::string_view key, int value) {
  return String(section, key, std::to_string(value));
}

IniValue IniValue::Bool(std::string_view section, std::string_view key, bool value) {
  return String(section, key, value ? "1" : "0");
}

IniValue IniValue::Float(std::string_view section, std::string_view key, double value) {
  return String(section, key, FormatReal(value));
}

void IniFile::WriteValues(const std::vector<IniValue>& values) {
  // The file as it is now, not as this object first read it: another program's changes stay.
  std::vector<std::string> lines = LoadLines(path_);
  for (const IniValue& v : values) {
    // Each value sees the ones before it, as separate writes would.
    Content current(std::move(lines));
    const Content::Section* found = current.Find(v.section);
    if (found == nullptr) {
      if (!current.lines.empty() && !IsBlankLine(current.lines.back())) current.lines.emplace_back();
      current.lines.push_back("[" + v.section + "]");
      current.lines.push_back(v.key + "=" + v.value);
    } else if (const auto at = current.KeyLine(v.section, v.key)) {
      // The key keeps its line and its spelling.
      current.lines[*at] = std::string(Classify(current.lines[*at]).name) + "=" + v.value;
    } else {
      current.lines.insert(current.lines.begin() + static_cast<std::ptrdiff_t>(found->lastKey + 1),
                           v.key + "=" + v.value);
    }
    lines = std::move(current.lines);
  }
  TextFile::WriteLines(path_, lines, kIniEncoding);
  content_ = std::make_shared<const Content>(std::move(lines));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteValues({IniValue::String(section, key, value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteValues({IniValue::Integer(section, key, value)});
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteValues({IniValue::Bool(section, key, value)});
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteValues({IniValue::Float(section, key, value)});
}

}  // namespace kvr
