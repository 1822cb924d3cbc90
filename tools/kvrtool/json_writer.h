// A small streaming JSON writer for kvrtool's reports: objects, arrays, strings, numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace kvrtool {

// The float as the shortest decimal that reads back as the same float, so 0.2 prints "0.2" and
// not the double of the float (0.200000003).
double ShortestFloat(float value);

class JsonWriter {
 public:
  // Containers; Key() names the next value inside an object.
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view text);
  JsonWriter& Number(double value);  // NaN and infinities become null
  JsonWriter& Integer(long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  JsonWriter& Vec(const glm::vec3& v);  // [x, y, z]

  // Shorthands for a key and its value.
  JsonWriter& Field(std::string_view key, std::string_view text) { return Key(key).String(text); }
  JsonWriter& Field(std::string_view key, const char* text) { return Key(key).String(text); }
  JsonWriter& Field(std::string_view key, double value) { return Key(key).Number(value); }
  JsonWriter& Field(std::string_view key, int value) { return Key(key).Integer(value); }
  JsonWriter& Field(std::string_view key, long long value) { return Key(key).Integer(value); }
  JsonWriter& Field(std::string_view key, bool value) { return Key(key).Bool(value); }
  JsonWriter& Field(std::string_view key, const glm::vec3& v) { return Key(key).Vec(v); }

  const std::string& Text() const { return out_; }

 private:
  void BeforeValue();
  std::string out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool afterKey_ = false;
};

}  // namespace kvrtool
