// Names compare without regard to case (ASCII letters only, whatever the locale), as the game's data
// expects: objects, materials, sounds, INI sections and keys, track records, font families.
#pragma once

#include <string>
#include <string_view>

namespace kvr {

inline char NameFoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "Tarvina" and "TARVINA" name the same object; letters outside ASCII compare exactly.
inline bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (NameFoldChar(a[i]) != NameFoldChar(b[i])) return false;
  }
  return true;
}

// The key under which a name is looked up: its ASCII letters in lower case.
inline std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = NameFoldChar(c);
  return key;
}

}  // namespace kvr
