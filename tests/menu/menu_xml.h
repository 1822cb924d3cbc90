// Menu definition files written by tests: every attribute a menu or an item needs, with values
// that load, each one replaceable, and one element per line so errors land on known lines.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvr::test {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// A centred 400 x 300 menu, closed at first, no Esc target, never closing itself.
inline XmlAttributes MenuAttributes(const std::string& name) {
  return {{"Name", name},           {"Layout", "0"},          {"Width", "400"},
          {"Height", "300"},        {"Top", "0.25"},          {"Bottom", "0.75"},
          {"Left", "0.25"},         {"Right", "0.75"},        {"maLeft", "False"},
          {"maRight", "False"},     {"maTop", "False"},       {"maBottom", "False"},
          {"maVertCenter", "True"}, {"maHorizCenter", "True"}, {"maVertStretch", "False"},
          {"maHorizStretch", "False"}, {"SelfDestroy", "-1"}, {"EscIndex", "-1"},
          {"FirstDisplay", "False"}};
}

// A centred, plain text at the frame's centre, scale 1.
inline XmlAttributes ItemAttributes(const std::string& text) {
  return {{"Text", text},           {"TextCZE", ""},         {"PosX", "0"},
          {"PosY", "0"},            {"FontScale", "1"},      {"maTop", "False"},
          {"maBottom", "False"},    {"maVertCenter", "True"}, {"maLeft", "False"},
          {"maRight", "False"},     {"maHorizCenter", "True"}, {"Selectable", "False"},
          {"SelfDestroy", "False"}, {"OpenMenu", "-1"},      {"AnswerString", ""}};
}

// The attributes with name set to value (added when absent), or removed for nullopt.
inline XmlAttributes With(XmlAttributes attributes, const std::string& name,
                          std::optional<std::string> value) {
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    if (it->first != name) continue;
    if (value) {
      it->second = *value;
    } else {
      attributes.erase(it);
    }
    return attributes;
  }
  if (value) attributes.emplace_back(name, *value);
  return attributes;
}

inline std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string XmlOpenTag(const std::string& tag, const XmlAttributes& attributes) {
  std::string text = "<" + tag;
  for (const auto& [name, value] : attributes) text += " " + name + "=\"" + XmlEscaped(value) + "\"";
  return text;
}

struct MenuXml {
  XmlAttributes menu;
  std::vector<XmlAttributes> items;
};

// The file: "<menus>" on line 1, then each menu's start tag on a line, each item on the next
// lines, and "</menu>" after them: the first menu is on line 2, its first item on line 3.
inline std::string MenuFileText(const std::vector<MenuXml>& menus) {
  std::string text = "<menus>\n";
  for (const MenuXml& m : menus) {
    text += XmlOpenTag("menu", m.menu) + ">\n";
    for (const XmlAttributes& item : m.items) text += "  " + XmlOpenTag("item", item) + "/>\n";
    text += "</menu>\n";
  }
  return text + "</menus>\n";
}

}  // namespace kvr::test
