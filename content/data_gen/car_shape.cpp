// The catalogue reader for the car generator and the three body designs as cross-sections.
#include "data_gen/car_shape.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr::content {
namespace {

// A station in fractions: z of half the length (-1 nose, 1 tail), heights of BODY_HEIGHT, half
// widths of half of BODY_WIDTH. A roof of 0 means no cabin there.
struct StationFraction {
  // Rows in a table must run in rising z and start at -1 and end at 1, because At() searches the
  // scaled stations in order and clamps at the first and last. A negative bottom puts the
  // underside below wheel-centre height.
  float z, bottom, halfWidth, belt, roof, roofHalfWidth;
};

// The buggy: a low open tub with a flat deck; fenders, cage and bars are added by the model.
constexpr StationFraction kOffRoader[] = {
    {-1.00f, 0.19f, 0.60f, 0.28f, 0, 0}, {-0.93f, 0.07f, 0.68f, 0.35f, 0, 0}, {-0.50f, 0.03f, 0.70f, 0.41f, 0, 0},
    {-0.20f, 0.03f, 0.70f, 0.44f, 0, 0}, {0.60f, 0.03f, 0.70f, 0.44f, 0, 0},  {0.93f, 0.07f, 0.68f, 0.44f, 0, 0},
    {1.00f, 0.17f, 0.62f, 0.41f, 0, 0}};
// The coupe: bonnet, windscreen, roof and a fastback.
constexpr StationFraction kCoupe[] = {
    {-1.00f, 0.02f, 0.86f, 0.36f, 0, 0},         {-0.92f, -0.02f, 0.95f, 0.45f, 0, 0},
    {-0.30f, -0.02f, 0.98f, 0.54f, 0, 0},        {-0.17f, -0.02f, 0.98f, 0.56f, 0.57f, 0.90f},
    {0.17f, -0.02f, 0.98f, 0.58f, 0.98f, 0.72f}, {0.50f, -0.02f, 0.98f, 0.59f, 0.97f, 0.72f},
    {0.82f, -0.02f, 0.97f, 0.60f, 0.68f, 0.80f}, {0.96f, 0.02f, 0.95f, 0.56f, 0, 0},
    {1.00f, 0.08f, 0.88f, 0.46f, 0, 0}};
// The speedster: a wedge from a knife nose to high rear haunches, open cockpit.
constexpr StationFraction kSpeedster[] = {
    {-1.00f, 0.00f, 0.70f, 0.16f, 0, 0},  {-0.88f, -0.12f, 0.90f, 0.28f, 0, 0}, {-0.55f, -0.12f, 0.96f, 0.42f, 0, 0},
    {-0.25f, -0.12f, 0.92f, 0.50f, 0, 0}, {0.30f, -0.12f, 0.92f, 0.56f, 0, 0},  {0.55f, -0.12f, 0.98f, 0.63f, 0, 0},
    {0.95f, -0.08f, 0.96f, 0.62f, 0, 0},  {1.00f, 0.06f, 0.88f, 0.52f, 0, 0}};

// The racing numbers painted on the doors, by style.
constexpr int kNumbers[] = {7, 23, 88};

// The returned span views a constexpr table that lasts for the whole program, so callers may keep
// it. The return after the switch handles a value outside the three enumerators.
std::span<const StationFraction> Design(CarStyle style) {
  switch (style) {
    case CarStyle::OffRoader:
      return kOffRoader;
    case CarStyle::Coupe:
      return kCoupe;
    case CarStyle::Speedster:
      return kSpeedster;
  }
  return kCoupe;
}

// Missing and malformed entries end in the same throw, which names the file, section and key so
// that the entry can be found.
float Number(const IniFile& ini, const std::string& section, const char* key, const std::string& file) {
  const auto value = ParseReal(ini.ReadString(section, key, ""));
  if (!value) throw std::runtime_error(file + ": [" + section + "] " + key + " is missing or not a number");
  return static_cast<float>(*value);
}

// An empty value counts as missing, so no car gets through with a blank model, texture or sound
// name.
std::string Text(const IniFile& ini, const std::string& section, const char* key, const std::string& file) {
  const std::string value = ini.ReadString(section, key, "");
  if (value.empty()) throw std::runtime_error(file + ": [" + section + "] " + key + " is missing");
  return value;
}

}  // namespace

// The list supplies both the order of the cars and their section names. The first bad entry throws
// out of the loop, so a caller gets every listed car or none.
std::vector<CarSpec> ReadCarSpecs(const std::string& inputFolder) {
  const std::string listFile = inputFolder + "/CarList.txt";
  const std::string iniFile = inputFolder + "/cars.ini";
  const auto names = TextFile::ReadLines(listFile, TextEncoding::Utf8);
  const IniFile ini(iniFile);
  std::vector<CarSpec> cars;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& s = names[i];
    CarSpec c;
    c.name = s;
    // The zero-based position also picks the body style and the door number, so reordering the
    // list changes how cars look.
    c.index = static_cast<int>(i);
    c.bodyModel = Text(ini, s, "BODY_MODEL", iniFile);
    c.bodyTexture = Text(ini, s, "BODY_TEXTURE", iniFile);
    c.hoodModel = Text(ini, s, "HOOD_MODEL", iniFile);
    c.windowModel = Text(ini, s, "WINDOW_MODEL", iniFile);
    c.flagModel = Text(ini, s, "FLAG_MODEL", iniFile);
    c.wheelModel = Text(ini, s, "WHEEL_MODEL", iniFile);
    c.wheelTexture = Text(ini, s, "WHEEL_TEXTURE", iniFile);
    c.soundEngine = Text(ini, s, "SOUND_ENGINE", iniFile);
    c.soundStart = Text(ini, s, "SOUND_START", iniFile);
    c.length = Number(ini, s, "BODY_LENGTH", iniFile);
    c.width = Number(ini, s, "BODY_WIDTH", iniFile);
    c.height = Number(ini, s, "BODY_HEIGHT", iniFile);
    c.wheelRadius = Number(ini, s, "WHEEL_RADIUS", iniFile);
    c.wheelWidth = Number(ini, s, "WHEEL_WIDTH", iniFile);
    c.frontX = Number(ini, s, "WHEEL_FRONT_POS_X", iniFile);
    c.rearX = Number(ini, s, "WHEEL_REAR_POS_X", iniFile);
    c.frontZ = Number(ini, s, "WHEEL_FRONT_POS_Z", iniFile);
    c.rearZ = Number(ini, s, "WHEEL_REAR_POS_Z", iniFile);
    c.seat = {Number(ini, s, "SEAT_POS_X", iniFile), Number(ini, s, "SEAT_POS_Y", iniFile),
              Number(ini, s, "SEAT_POS_Z", iniFile)};
    cars.push_back(c);
  }
  return cars;
}

// Styles repeat every three cars, and the cast relies on the enumerator order of CarStyle.
// Fractions become scene units here: with length 4, width 1.8 and height 1.2, the coupe row at
// 0.17 gives z 0.34, half width 0.882, belt 0.696 and roof 1.176.
CarShape::CarShape(const CarSpec& design) : spec_(design), style_(static_cast<CarStyle>(design.index % 3)) {
  const float halfLength = design.length * 0.5f;
  const float halfWidth = design.width * 0.5f;
  for (const StationFraction& f : Design(style_)) {
    Station s;
    s.z = f.z * halfLength;
    s.bottom = f.bottom * design.height;
    s.halfWidth = f.halfWidth * halfWidth;
    s.belt = f.belt * design.height;
    if (f.roof > 0) {
      s.roof = f.roof * design.height;
      s.roofHalfWidth = f.roofHalfWidth * halfWidth;
    } else {
      // No cabin: the top is a deck a hair above the belt, its edge rounded in by the shoulder.
      s.roof = s.belt + 0.03f;
      s.roofHalfWidth = s.halfWidth * 0.9f;
    }
    stations_.push_back(s);
  }
  // Each style sets only the marks it has and the others stay 0, so check OpenCockpit() before
  // using cabin or cockpit marks. The coupe's -0.17 and 0.82 repeat the z of its first and last
  // roofed rows in kCoupe and must change with them.
  switch (style_) {
    case CarStyle::OffRoader:
      hoodEnd_ = -0.22f * halfLength;
      cockpitStart_ = -0.15f * halfLength;
      cockpitEnd_ = 0.55f * halfLength;
      break;
    case CarStyle::Coupe:
      hoodEnd_ = -0.19f * halfLength;
      cabinStart_ = -0.17f * halfLength;
      cabinEnd_ = 0.82f * halfLength;
      break;
    case CarStyle::Speedster:
      hoodEnd_ = -0.3f * halfLength;
      cockpitStart_ = -0.2f * halfLength;
      cockpitEnd_ = 0.45f * halfLength;
      break;
  }
}

// Beyond either end the end station comes back unchanged, so its z is the station's own and not
// the one asked for.
Station CarShape::At(float z) const {
  if (z <= stations_.front().z) return stations_.front();
  if (z >= stations_.back().z) return stations_.back();
  for (size_t i = 0; i + 1 < stations_.size(); ++i) {
    const Station& a = stations_[i];
    const Station& b = stations_[i + 1];
    // Skipping segments that end before z leaves the first one that contains it, which keeps t
    // between 0 and 1.
    if (z > b.z) continue;
    // The floor on the divisor guards against nearly coincident stations. On a coupe of length 4
    // and height 1.2, z = 0 lies midway between -0.34 and 0.34, so t is 0.5 and the roof is 0.93,
    // between 0.684 and 1.176.
    const float t = (z - a.z) / std::max(b.z - a.z, 1e-6f);
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    return Station{z, lerp(a.bottom, b.bottom), lerp(a.halfWidth, b.halfWidth), lerp(a.belt, b.belt),
                   lerp(a.roof, b.roof), lerp(a.roofHalfWidth, b.roofHalfWidth)};
  }
  return stations_.back();
}

// Every section yields its points in the same order, so point i on one ring matches point i on the
// next, with or without a cabin.
std::vector<glm::vec3> CarShape::Ring(const Station& s) const {
  // The lower edge is cut by 35% of the side's height, at most 0.12: a side 0.72 tall gets 0.12,
  // one 0.2 tall gets 0.07. The cut therefore stays below the belt.
  const float chamfer = std::min(0.12f, (s.belt - s.bottom) * 0.35f);
  const float shoulderWidth = s.halfWidth * 0.96f;
  // This is the same 0.03 that the constructor adds for a deck, so shoulder and deck top are level
  // where there is no cabin; change both together.
  const float shoulderHeight = s.belt + 0.03f;
  // Keeps the roof from dipping under the shoulder. At the coupe's windscreen base with height 1.2
  // the roof is 0.684 but the shoulder 0.702, so the cabin starts flush at 0.702.
  const float roof = std::max(s.roof, shoulderHeight);
  // The roof edge stays just inside the shoulder, so the cabin sides never lean outwards.
  const float roofWidth = std::min(s.roofHalfWidth, shoulderWidth * 0.99f);
  return {{-s.halfWidth * 0.9f, s.bottom, s.z},
          {s.halfWidth * 0.9f, s.bottom, s.z},
          {s.halfWidth, s.bottom + chamfer, s.z},
          {s.halfWidth, s.belt, s.z},
          {shoulderWidth, shoulderHeight, s.z},
          {roofWidth, roof, s.z},
          {-roofWidth, roof, s.z},
          {-shoulderWidth, shoulderHeight, s.z},
          {-s.halfWidth, s.belt, s.z},
          {-s.halfWidth, s.bottom + chamfer, s.z}};
}

glm::vec4 CarShape::Paint() const {
  switch (style_) {
    case CarStyle::OffRoader:
      return {0.93f, 0.62f, 0.16f, 1.0f};  // sand orange
    case CarStyle::Coupe:
      return {0.16f, 0.42f, 0.85f, 1.0f};  // bright blue
    case CarStyle::Speedster:
      return {0.85f, 0.10f, 0.12f, 1.0f};  // racing red
  }
  return glm::vec4(1.0f);
}

glm::vec4 CarShape::Accent() const {
  switch (style_) {
    case CarStyle::OffRoader:
      return {0.20f, 0.32f, 0.18f, 1.0f};  // dark olive
    case CarStyle::Coupe:
      return {0.95f, 0.95f, 0.92f, 1.0f};  // white
    case CarStyle::Speedster:
      return {0.98f, 0.85f, 0.15f, 1.0f};  // yellow
  }
  return glm::vec4(1.0f);
}

int CarShape::Number() const {
  // Each further round of three styles adds 100, which keeps numbers distinct: indexes 0 to 2 give
  // 7, 23 and 88, and index 4 gives 23 + 100 = 123.
  return kNumbers[spec_.index % 3] + 100 * (spec_.index / 3);
}

}  // namespace kvr::content
