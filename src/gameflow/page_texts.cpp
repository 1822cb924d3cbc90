/*
 * Supplies the wording of the garage and option pages from one constant table per language. A page
 * takes its table from PageTextsFor and reads the labels as fields. Detail presets go through
 * DetailLevelName, which uses the table's last flag to decide whether to translate. OnOffText
 * takes the language itself and holds its own words.
 */
#include "gameflow/page_texts.h"

namespace kvr {

// The values fill TPageTexts by position, and nearly all are plain strings, so two swapped lines
// still compile and show the wrong label. A new field needs its value at the same place in both
// tables. The two equal "Green: " lines are GreenOnOpening and GreenAfterStep.
const TPageTexts kEnglishPageTexts = {
    "Upgrade",
    "Buy new car",
    "You do not have this car.",
    "Acceleration: ",
    "Top speed: ",
    "Weight: ",
    {"Slowest car with low acceleration. Big wheels give good grip on the road. Good on slippery surface and "
     "stable in sharp turns. Very slow up the hill due to its big weight.",
     "Moderate car with balanced characteristics. Gives good performance on all types of tracks.",
     "A speeder. Has powerful engine which gives it fast acceleration and high top speed. The downside of this "
     "is its instability in sharp turns. It goes to slide very easily. Reverse driving speed is slow."},
    "Purchase",
    "You do not have enough credits !",
    "upgrade (",
    " credits)",
    "buy bottle (",
    "no upgrade",
    "Change painting (",
    "Red:     ",
    "Green: ",
    "Green: ",
    "Blue:    ",
    "fullscreen",
    "window",
    "Desktop",
    "ON",
    "OFF",
    "short",
    "long",
    "unlimited",
    "easy",
    "normal",
    "hard",
    "Sound volume:  ",
    "Sound volume:  sound OFF",
    "Music: ON",
    "Music: OFF",
    "Settings not saved!",
    false,
};

const TPageTexts kCzechPageTexts = {
    "Vylepšení",
    "Nákup auta",
    "Toto auto nevlastníte.",
    "Akcelerace: ",
    "Maximální rychlost: ",
    "Hmotnost: ",
    {"Nejpomalejší auto se slabou akcelerací. Velká kola mu dodávají dobrou přilnavost k povrchu. Vynikající na "
     "kluzkých površích a spolehlivé v ostrých zatáčkách. Díky své vysoké hmotnosti je pomalé v jízdě do vrchu.",
     "Dobré auto s vyváženými vlastnostmi. Má dobrý výkon na všech typech tratí.",
     "Silný motor mu dává dobrou akceleraci a vysokou rychlost. Jeho nevýhoda se projevuje v ostrých zatáčkách. "
     "Dostává se dosmyku velmi snadno. Také jízda dozadu je pomalá."},
    "Nákup",
    "Nemátek dostatek kreditů !",
    "nákup (",
    " kreditů)",
    "kup lahev (",
    "nelze",
    "Změň nátěr (",
    "Červená:  ",
    "Zelená:   ",
    "Zelená:    ",
    "Modrá:    ",
    "celá obrazovka",
    "okno",
    "Plocha",
    "ANO",
    "NE",
    "krátká",
    "dlouhá",
    "neomezená",
    "jednoduchá",
    "střední",
    "těžká",
    "Hlasitost:  ",
    "Hlasitost:  zvuk vypnut",
    "Hudba: zapnuta",
    "Hudba: vypnuta",
    "Nastavení neuloženo!",
    true,
};

const TPageTexts& PageTextsFor(TLanguage language) {
  return language == TLanguage::CZE ? kCzechPageTexts : kEnglishPageTexts;
}

// The match is exact and case-sensitive: with the Czech table "Low" gives "Nízká", while "low"
// gives no value, so a caller must handle the empty result.
std::optional<std::string> DetailLevelName(const std::string& stored, const TPageTexts& texts) {
  if (!texts.TranslatesDetailLevels) return stored;
  static const struct {
    const char* stored;
    const char* czech;
  } kNames[] = {{"Lowest", "Nejnižší"}, {"Low", "Nízká"},       {"Medium", "Střední"},
                {"High", "Vysoká"},     {"Highest", "Nejvyšší"}, {"Custom", "Vlastní"}};
  for (const auto& n : kNames) {
    if (stored == n.stored) return n.czech;
  }
  return std::nullopt;
}

// These words repeat the tables' On and Off fields, so a change of wording has to be made in both
// places.
std::string OnOffText(bool on, TLanguage language) {
  if (language == TLanguage::ENG) return on ? "ON" : "OFF";
  return on ? "ANO" : "NE";
}

}  // namespace kvr
