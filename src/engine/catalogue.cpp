/*
 * Builds the tables of cars and drivers from a plain list of names and an INI file holding one
 * section per name. The list alone decides which entries exist and in what order; each name is
 * then the section key for that entry's values, so an INI section the list leaves out is not
 * loaded. Names are trimmed and counted before the INI file is opened, and a car's file names are
 * checked once its record is filled. A failed check throws, so a caller gets a whole catalogue or
 * none.
 */
#include "engine/catalogue.h"

#include <filesystem>
#include <utility>

#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr {
namespace {

// One name a line, blanks around it dropped. A blank line would become an entry without a
// section and fail much later, far from here: it is refused at its line.
std::vector<std::string> ReadList(const std::string& listFile) {
  auto lines = TextFile::ReadLines(listFile, TextEncoding::Windows1250, FileKind::Settings);
  if (lines.empty()) throw LoadError(listFile, 0, "the list names no entry");
  // Indexes run 0..255 in one byte, so entry 257 is the first without a place, and its line is the
  // one reported.
  if (lines.size() > kMaxCatalogueEntries) {
    throw LoadError(listFile, static_cast<int>(kMaxCatalogueEntries) + 1,
                    "the list holds " + std::to_string(lines.size()) + " entries; at most " +
                        std::to_string(kMaxCatalogueEntries) + " fit");
  }
  // The trimmed text replaces the line because it serves as both entry name and section name: "
  // Alfa " must look up [Alfa]. i counts from 0 and file lines from 1, hence the + 1 in the error.
  for (size_t i = 0; i < lines.size(); ++i) {
    lines[i] = std::string(TrimBlanks(lines[i]));
    if (lines[i].empty()) {
      throw LoadError(listFile, static_cast<int>(i) + 1, "a blank line names no entry");
    }
  }
  return lines;
}

// A catalogue number: read as text with "0" as the default, so an absent key is 0, while text
// that is no number gives 1.0.
float ReadNumber(const IniFile& ini, const std::string& section, const char* key) {
  return ParseSingle(ini.ReadString(section, key, "0")).value_or(1.0f);
}

std::string ReadText(const IniFile& ini, const std::string& section, const char* key) {
  return ini.ReadString(section, key, kNoData);
}

// A model's folders are dropped where it is loaded: only its file name is looked for in data/.
std::string ModelFileName(const std::string& model) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // kept. "models/a/body.x" gives "body.x"; a name ending in a slash gives an empty one.
  return model.substr(model.find_last_of("/\\") + 1);
}

// The files of data/ a car names must be there and nowhere else: its pictures, its models and
// its sounds, each as the game looks for it.
void CheckCarFiles(const IniFile& ini, const std::string& section, const TCarConfig& c) {
  const std::string folder = std::filesystem::path(ini.Path()).parent_path().string();
  // Pictures are passed with any folder they carry, while models lose theirs first. Sounds get
  // their extension here, so an absent SOUND_START is checked as "NODATA.wav".
  const std::pair<const char*, std::string> files[] = {
      {"BODY_TEXTURE", c.BodyTexture},
      {"WHEEL_TEXTURE", c.WheelTexture},
      {"BODY_MODEL", ModelFileName(c.BodyModel)},
      {"HOOD_MODEL", ModelFileName(c.HoodModel)},
      {"WHEEL_MODEL", ModelFileName(c.WheelModel)},
      {"FLAG_MODEL", ModelFileName(c.FlagModel)},
      {"WINDOW_MODEL", ModelFileName(c.WindowModel)},
      {"SOUND_START", c.SoundStart + ".wav"},
      {"SOUND_ENGINE", c.SoundEngine + ".wav"},
  };
  // The first refused name ends the load, reported at the line of its own key.
  for (const auto& [key, name] : files) {
    if (const auto why = WhyNameLeavesFolder(folder, name)) {
      throw LoadError(ini.Path(), ini.ValueLine(section, key),
                      "[" + LineExcerpt(section) + "] " + key + ": " + *why);
    }
  }
}

}  // namespace

std::vector<TCarConfig> LoadCarCatalogue(const std::string& listFile,
                                         const std::string& iniFile) {
  const auto names = ReadList(listFile);
  const IniFile ini(iniFile);
  // Sized once up front, so the reference c below stays valid and cars[i] belongs to names[i]. A
  // name listed twice fills two entries from the same section.
  std::vector<TCarConfig> cars(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& s = names[i];
    TCarConfig& c = cars[i];
    c.Name = s;
    c.Description = ReadText(ini, s, "DESCRIPTION");
    c.BodyModel = ReadText(ini, s, "BODY_MODEL");
    c.BodyTexture = ReadText(ini, s, "BODY_TEXTURE");
    c.BodyLength = ReadNumber(ini, s, "BODY_LENGTH");
    c.BodyWidth = ReadNumber(ini, s, "BODY_WIDTH");
    c.BodyHeight = ReadNumber(ini, s, "BODY_HEIGHT");
    c.HoodModel = ReadText(ini, s, "HOOD_MODEL");
    // Every integer other than 0 counts as a seat.
    c.HasDriverSeat = ini.ReadInteger(s, "HAS_DRIVER_SEAT", 0) != 0;
    c.SeatPosX = ReadNumber(ini, s, "SEAT_POS_X");
    c.SeatPosY = ReadNumber(ini, s, "SEAT_POS_Y");
    c.SeatPosZ = ReadNumber(ini, s, "SEAT_POS_Z");
    c.WheelModel = ReadText(ini, s, "WHEEL_MODEL");
    c.WheelTexture = ReadText(ini, s, "WHEEL_TEXTURE");
    c.WheelRadius = ReadNumber(ini, s, "WHEEL_RADIUS");
    c.WheelWidth = ReadNumber(ini, s, "WHEEL_WIDTH");
    c.WheelFrontPosX = ReadNumber(ini, s, "WHEEL_FRONT_POS_X");
    c.WheelRearPosX = ReadNumber(ini, s, "WHEEL_REAR_POS_X");
    c.WheelFrontPosZ = ReadNumber(ini, s, "WHEEL_FRONT_POS_Z");
    c.WheelRearPosZ = ReadNumber(ini, s, "WHEEL_REAR_POS_Z");
    c.SlideFactor = ReadNumber(ini, s, "SLIDE_FACTOR");
    c.Accel = ReadNumber(ini, s, "ACCEL");
    c.TopSpeed = ReadNumber(ini, s, "TOP_SPEED");
    c.TopReverseSpeed = ReadNumber(ini, s, "TOP_REVERSE_SPEED");
    c.SteerSpeed = ReadNumber(ini, s, "STEER_SPEED");
    c.Suspension = ReadNumber(ini, s, "SUSPENSION");
    c.BodyShaking = ReadNumber(ini, s, "BODY_SHAKING");
    c.MaxBank = ReadNumber(ini, s, "MAX_BANK");
    c.Weight = ReadNumber(ini, s, "WEIGHT");
    c.SoundStart = ReadText(ini, s, "SOUND_START");
    c.SoundEngine = ReadText(ini, s, "SOUND_ENGINE");
    c.NitroFX = ReadText(ini, s, "NITRO_FX");
    c.FlagModel = ReadText(ini, s, "FLAG_MODEL");
    c.WindowModel = ReadText(ini, s, "WINDOW_MODEL");
    c.Price = ini.ReadInteger(s, "PRICE", 0);
    // Comes after the reads because it checks the filled record, not the INI text.
    CheckCarFiles(ini, s, c);
  }
  return cars;
}

std::vector<TDriverConfig> LoadDriverCatalogue(const std::string& listFile,
                                               const std::string& iniFile) {
  const auto names = ReadList(listFile);
  const IniFile ini(iniFile);
  std::vector<TDriverConfig> drivers(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& s = names[i];
    TDriverConfig& d = drivers[i];
    d.Name = s;
    d.Description = ReadText(ini, s, "DESCRIPTION");
    d.ModelHigh = ReadText(ini, s, "MODEL_HIGH");
    d.ModelLow = ReadText(ini, s, "MODEL_LOW");
    d.Texture = ReadText(ini, s, "TEXTURE");
    d.AnimName = ReadText(ini, s, "ANIM_NAME");
    // Held as int until the range is checked: cast directly, 256 would become 0 and -1 would
    // become 255.
    const int frames = ini.ReadInteger(s, "ANIM_FRAMES", 1);
    if (frames < 0 || frames > 255) {
      throw LoadError(iniFile, ini.ValueLine(s, "ANIM_FRAMES"),
                      "[" + LineExcerpt(s) + "] ANIM_FRAMES " + std::to_string(frames) +
                          " is outside 0..255");
    }
    d.AnimFrames = static_cast<uint8_t>(frames);
  }
  return drivers;
}

std::optional<uint8_t> FindCar(const std::vector<TCarConfig>& catalogue, const std::string& name) {
  std::optional<uint8_t> found;
  // The search runs on after a match, so for the names A, B, A looking up A gives 2. The second
  // bound keeps the cast to one byte from wrapping for a longer vector.
  for (size_t i = 0; i < catalogue.size() && i < kMaxCatalogueEntries; ++i) {
    if (catalogue[i].Name == name) found = static_cast<uint8_t>(i);
  }
  return found;
}

}  // namespace kvr
