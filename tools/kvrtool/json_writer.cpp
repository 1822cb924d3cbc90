/*
 * Appends JSON text to one string as the calls arrive, with no tree in between. Each value passes
 * through BeforeValue, which places the commas from a stack holding one "still empty" mark per
 * open container. Nesting is not checked, so callers must pair each Begin with its End and follow
 * each Key with one value.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kvrtool {

// In [1,2] the first value finds the mark true and only clears it; the second finds it false and
// writes the comma. A value right after a key gets none, since the key already had its comma.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  // Written as a string value, so the key itself gets any comma due before it.
  String(key);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  out_ += '"';
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
  // characters below.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out_ += buffer;
        } else {
          out_ += static_cast<char>(c);  // UTF-8 passes through
        }
    }
  }
  out_ += '"';
  return *this;
}

double ShortestFloat(float value) {
  char buffer[32];
  // Tries 6, 7, then 8 digits and stops at the first that reads back equal. If none does, the
  // float itself is returned, and the nine digits Number prints are enough to restore any float.
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) return std::strtod(buffer, nullptr);
  }
  return value;
}

JsonWriter& JsonWriter::Number(double value) {
  // Returns before BeforeValue because Null calls it too; running it twice would add a second
  // comma.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  out_ += buffer;
  return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Vec(const glm::vec3& v) {
  BeginArray();
  Number(v.x).Number(v.y).Number(v.z);
  return EndArray();
}

}  // namespace kvrtool
