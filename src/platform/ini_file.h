// INI files as the Windows profile functions treat them: the game's settings, catalogues and
// the last-save note.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr {

// One INI file on disk, in Windows-1250 (a file saved as UTF-8 is read as UTF-8) with CR LF lines.
// The first read reads and parses the whole file once; every later read of the same IniFile
// answers from that, however many keys it asks for. A write reads the file afresh, changes its one
// line, writes it back and keeps what it wrote, so reads see the object's own writes. A change
// made by another program is seen by the next IniFile made for the file.
//
// A line "[name]" opens a section; "key=value" holds a value; a line whose first non-blank
// character is ";" is a comment; other lines are kept but mean nothing. Section names and keys
// match without regard to ASCII case, blanks (spaces, tabs) around keys and values are trimmed, a
// value in matching double quotes loses them, and the first matching section and key win.
// A missing file, section or key, or a value that does not parse, gives the caller's default. A
// path that holds something other than a file or a folder (a pipe, a device), or a file larger
// than 1 MB, makes the reads and writes throw LoadError naming the file and the reason.
// One value to write, formatted as IniFile's typed writers format it.
struct IniValue {
  std::string section;
  std::string key;
  std::string value;

  static IniValue String(std::string_view section, std::string_view key, std::string_view value);
  static IniValue Integer(std::string_view section, std::string_view key, int value);
  // "1" or "0".
  static IniValue Bool(std::string_view section, std::string_view key, bool value);
  // FormatReal: up to 15 significant digits, whole values without a fraction ("128").
  static IniValue Float(std::string_view section, std::string_view key, double value);
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x"; a value outside the range of int is malformed.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // An integer; non-zero is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // "." or "," as the decimal mark, as ParseReal.
  double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;

  // Section names in file order, each once (in the spelling of its first appearance).
  std::vector<std::string> ReadSections() const;
  // Keys of the section in file order, each once; empty when the section is missing.
  std::vector<std::string> ReadSectionKeys(std::string_view section) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The line, from 1, of the value the readers above read; 0 when the key is missing. Errors
  // about a value name its line.
  int ValueLine(std::string_view section, std::string_view key) const;

  // Sets one value and leaves every other line exactly as it was and where it was. An existing key
  // keeps its line and its spelling; a new key goes right after the last key of its section; a
  // missing section is appended at the end after a blank line; a missing file is created. The file
  // is replaced through FileSystem::WriteFileAtomic, which throws std::runtime_error on failure and
  // keeps the old file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  // Sets the values in their order, each as WriteString does, with one replacement of the file:
  // when it fails, none of them is written.
  void WriteValues(const std::vector<IniValue>& values);

 private:
  struct Content;
  // The parsed file, read at the first read.
  const Content& Parsed() const;

  std::string path_;
  mutable std::shared_ptr<const Content> content_;
};

}  // namespace kvr
