/*
 * Builds computer-driven car setups from a base car and picks the name and picture lists they draw
 * on. ReadOpponentNames and ListFlagNames supply plain string lists, and MakeOpponentSetup takes
 * one entry from each through Pick. Every random value comes from the caller's generator, so the
 * order of the draws decides which opponent a given generator state yields.
 */
#include "shell/opponents.h"

#include "engine/random.h"
#include "platform/file_system.h"
#include "platform/list_file.h"

namespace kvr {
namespace {

std::string Pick(const std::vector<std::string>& list, TRandom& random) {
  if (list.empty()) return "";
  return list[static_cast<size_t>(random.Below(static_cast<int>(list.size())))];
}

}  // namespace

std::vector<std::string> ReadOpponentNames(const std::string& path) {
  return ListNames(ReadListFile(path, BlankLines::Skipped));
}

TCarSetup MakeOpponentSetup(const TCarSetup& base, const std::vector<std::string>& driverNames,
                            const std::vector<std::string>& flagNames, float difficulty,
                            float difficultyFactor, TRandom& random) {
  // Adding, removing or reordering a draw shifts every later value taken from the same generator.
  TCarSetup s;
  s.DriverName = Pick(driverNames, random);
  s.CarName = base.CarName;
  s.DriverModel = base.DriverModel;
  s.Flag = Pick(flagNames, random);
  s.ControlKind = kControlComputer;
  s.HoodRed = static_cast<float>(random.Uniform());
  s.HoodGreen = static_cast<float>(random.Uniform());
  s.HoodBlue = static_cast<float>(random.Uniform());
  const float scale = difficulty * difficultyFactor;
  auto upgrade = [&](float factor) {
    // With a base factor of 0.5, difficulty 0.8 and difficultyFactor 1.5, scale is 1.2 and the
    // upgrade is 0.6 plus the random part.
    return static_cast<float>(random.Uniform()) * 0.1f + factor * scale;
  };
  s.UpgradeAcceleration = upgrade(base.UpgradeAcceleration);
  s.UpgradeTopSpeed = upgrade(base.UpgradeTopSpeed);
  s.UpgradeBrakes = upgrade(base.UpgradeBrakes);
  s.UpgradeTyres = upgrade(base.UpgradeTyres);
  s.UpgradeSteering = upgrade(base.UpgradeSteering);
  s.UpgradeNitro = upgrade(base.UpgradeNitro);
  s.MaxNitroBottles = static_cast<uint8_t>(random.Below(5) + 1);
  // The + 1 lets the rack come out full: a rack of 3 draws from 0 .. 3.
  s.NitroBottles = static_cast<uint8_t>(random.Below(s.MaxNitroBottles + 1));
  return s;
}

std::vector<std::string> ListFlagNames(const std::string& flagsFolder) {
  std::vector<std::string> names;
  for (const std::string& entry : FileSystem::ListFolder(flagsFolder)) {
    // The length test comes first because size() - 4 would wrap around on a shorter name; it also
    // drops an entry named just ".bmp".
    if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".bmp") == 0) names.push_back(entry);
  }
  return names;
}

}  // namespace kvr
