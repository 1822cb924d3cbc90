/*
 * Holds the screen texts as two constant tables, one per language, and picks between them; it also
 * puts the sign on race times, around the platform's FormatTime.
 */
#include "gameflow/screen_texts.h"

#include "platform/numbers.h"

namespace kvr {

// Filled by position: entry i is field i of TScreenTexts, so a text added there must be put at the
// same place in both tables.
const TScreenTexts kEnglishTexts = {
    "Time: ",
    "Position: ",
    "Lap: ",
    "Tarvina: ",
    "Tarvina: FULL!!!",
    "Best lap: ",
    "New lap record time !!!",
    "Too slow.",
    "FPS: ",
    "Time: ",
    "Tarvina bottles: ",
    "You placed: ",
    ".",
    "You failed to place at least ",
    ".",
    " You failed to collect at least ",
    " Tarvina bottles.",
    " You failed to finish in time less than ",
    ".",
    "Congratulations ! You qualified for next race in championchip.",
    "Accept",
    "Prize money: ",
    "Sorry, you did not qualify for next race. ",
    "DNF",
    "Player 1",
    "Player 2",
    "Select language",
};

const TScreenTexts kCzechTexts = {
    "Čas: ",
    "Umístění: ",
    "Kolo: ",
    "Tarvina: ",
    "Tarvina: PLNO!!!",
    "Nejrychlejší kolo: ",
    "Nový časový rekord !!!",
    "Příliš pomalu.",
    "FPS: ",
    "Čas: ",
    "Tarviny: ",
    "Vaše umístění: ",
    ".",
    "Nedojel jste alespoň na ",
    ". místě.",
    " Nesebral jste alespoň ",
    " Tarvin.",
    " Nedojel jste v čase lepším než ",
    ".",
    "Výborně ! Kvalifikoval jste se do dalšího závodu.",
    "Pokračuj",
    "Výhra: ",
    "Bohužel, nepodařilo se vám kvalifikovat do dalšího závodu. ",
    "DNF",
    "Hráč 1",
    "Hráč 2",
    "Výběr jazyka",
};

const TScreenTexts& TextsFor(TLanguage language) {
  // Any language other than CZE gets the English texts.
  return language == TLanguage::CZE ? kCzechTexts : kEnglishTexts;
}

std::string FormatRaceTime(double dayFraction) {
  // The sign is taken off first and written in front: 90 seconds over, about -0.00104 of a day,
  // reads -0:01:30.
  if (dayFraction < 0) return "-" + FormatTime(-dayFraction);
  return FormatTime(dayFraction);
}

}  // namespace kvr
