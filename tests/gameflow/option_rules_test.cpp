// The option pages' cycles, the volume steps and the names the pages show.
#include "gameflow/option_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameflow/page_texts.h"

namespace kvr {
namespace {

TEST(OptionCycles, StepThroughTheirValuesAndLeaveOthersAlone) {
  const struct {
    std::string from, to;
  } levels[] = {{"Lowest", "Low"},     {"Low", "Medium"},   {"Medium", "High"}, {"High", "Highest"},
                {"Highest", "Lowest"}, {"Custom", "Lowest"}, {"Ultra", "Ultra"}, {"medium", "medium"}};
  for (const auto& c : levels) EXPECT_EQ(NextDetailLevel(c.from), c.to) << c.from;

  const struct {
    float from, to;
  } distances[] = {{128, 256}, {256, 0}, {0, 128}, {500, 500}}, difficulties[] = {
                                                                   {2.0f, 2.5f}, {2.5f, 3.0f}, {3.0f, 2.0f},
                                                                   {2.75f, 2.75f}};
  for (const auto& c : distances) EXPECT_EQ(NextViewDistance(c.from), c.to) << c.from;
  for (const auto& c : difficulties) EXPECT_EQ(NextDifficulty(c.from), c.to) << c.from;
}

// The volume adds up in single precision: from the file's 80 % it reaches exactly 1.0 before
// switching off; once it has started again from 0 it reaches 0.95 and then switches off.
TEST(OptionCycles, TheVolumeWrapsToSilenceAboveOne) {
  std::vector<int> shown;  // trunc(volume x 100) after each step
  float volume = 0.8f;
  for (int i = 0; i < 26; ++i) {
    volume = NextSoundVolume(volume);
    shown.push_back(static_cast<int>(volume * 100.0));
  }
  const std::vector<int> expected = {85, 90, 95, 100, 0,  5,  10, 15, 20, 25, 30, 35, 40,
                                     45, 50, 55, 60,  65, 70, 75, 80, 85, 90, 95, 0,  5};
  EXPECT_EQ(shown, expected);
}

TEST(OptionTexts, CzechNamesOnlyForThePresetsAndSwitchesByTheExactLanguage) {
  EXPECT_EQ(DetailLevelName("Custom", kEnglishPageTexts), "Custom");
  EXPECT_EQ(DetailLevelName("Ultra", kEnglishPageTexts), "Ultra");
  EXPECT_EQ(DetailLevelName("Custom", kCzechPageTexts), "Vlastní");
  EXPECT_EQ(DetailLevelName("Lowest", kCzechPageTexts), "Nejnižší");
  EXPECT_EQ(DetailLevelName("Ultra", kCzechPageTexts), std::nullopt);
  EXPECT_EQ(OnOffText(true, TLanguage::ENG), "ON");
  EXPECT_EQ(OnOffText(false, TLanguage::ENG), "OFF");
  EXPECT_EQ(OnOffText(true, TLanguage::CZE), "ANO");
  EXPECT_EQ(OnOffText(false, TLanguage::CZE), "NE");
  EXPECT_EQ(&PageTextsFor(TLanguage::ENG), &kEnglishPageTexts);
  EXPECT_EQ(&PageTextsFor(TLanguage::CZE), &kCzechPageTexts);
}

}  // namespace
}  // namespace kvr
