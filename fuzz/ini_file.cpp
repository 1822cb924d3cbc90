// INI files (the settings, the catalogues' INI files, the last-save note): every section and key
// read every way the game reads them, the settings read as the game and the setup dialog read
// them, then one value written and read back.
#include "engine/config.h"
#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("config.ini", fuzz::AsText(data, size));
  {
    const IniFile ini(path);
    for (const std::string& section : ini.ReadSections()) {
      fuzz::Check(ini.SectionExists(section), "a listed section does not exist");
      for (const std::string& key : ini.ReadSectionKeys(section)) {
        fuzz::Check(ini.ValueExists(section, key), "a listed key does not exist");
        fuzz::Check(ini.ValueLine(section, key) > 0, "a listed key has no line");
        ini.ReadString(section, key, "");
        ini.ReadInteger(section, key, 0);
        ini.ReadBool(section, key, false);
        ini.ReadFloat(section, key, 0);
      }
    }
  }
  ReadConfig(path);
  TGraphicsSettings screen;
  TConfig menuConfig;
  ReadGraphicsConfig(path, screen, menuConfig);

  IniFile ini(path);
  ini.WriteString("General", "Language", "Czech");
  fuzz::Check(IniFile(path).ReadString("General", "Language", "") == "Czech",
              "a written value does not read back");
  return 0;
}
