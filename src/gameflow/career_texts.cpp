/*
 * Holds the wording of the career pages as two constant tables with the same fields, one for each
 * language, and hands out the one that fits the language setting. The championship pages ask
 * CareerTextsFor whenever they fill in their lines, so a language switch shows the next time a
 * page is filled. Some entries are whole lines, others are beginnings to which a page appends a
 * name or a number. The entries point to string literals, which live as long as the program, so
 * nobody frees them.
 */
#include "gameflow/career_texts.h"

namespace kvr {

// The fields stand in the order TCareerTexts declares them, as C++20 requires; one left out would
// be a null pointer, which must not reach a std::string. The closing space of a beginning counts,
// because the pages append directly: "Credits: " and 500 give "Credits: 500".
const TCareerTexts kEnglishCareerTexts = {
    .GameWonTitle = "Congratulations !",
    .GameWon = "You completed all races in all locations. Game is finished. You can restart championship and "
               "play again.",
    .ThankYou = "Thank you for playing the game.",
    .Signature = "Vorkanest.",
    .Player = "Player: ",
    .Credits = "Credits: ",
    .SelectedCar = "Selected car: ",
    .Location = "Location: ",
    .NextRace = "Next race: ",
    .PositionPrefix = "Position:",
    .PositionNoLimit = "Position:no limit",
    .TimePrefix = "Time:",
    .TimeNoLimit = "Time:no limit",
    .TarvinaPrefix = "Tarvina:",
    .TarvinaNoLimit = "Tarvina:no limit",
    .Laps = "Laps: ",
    .Start = "Start",
    .Completed = "Completed !",
    .CompletedDescription = "Congratulations, you finished all races in this location.",
    .Sorry = "Sorry,",
    .FinalLocked = "you have to complete all races in all other locations to be allowed to enter this race !!!",
    .Last = "<<< Last",
    .Next = "Next >>>",
    .Select = "Select",
    .TrackLocked = "Locked !!! Win this race in championship mode to gain acces.",
    .PlayerTrackNote = "Your own track, made from ",
    .NoPlayerTracks = "No tracks of your own yet",
    .HowToMakeATrack = "Make one from a track description with kvrtool make-track: the README tells how.",
    .Players = "Players: ",
    .SecondPlayerCar = "Player 2: ",
    .CarLast = "<<<",
    .CarNext = ">>>",
    .LoadReplay = "Load replay",
    .GameLoaded = "Game loaded succesfully",
    .GameNotLoaded = "Failed to load game !!!",
};

// Adjacent literals join with nothing between them, so the space before the break in GameWon and
// FinalLocked keeps two words apart.
const TCareerTexts kCzechCareerTexts = {
    .GameWonTitle = "Gratuluji !",
    .GameWon = "Podařilo se vám dokončit všechny závody ve všech oblastech. Šampionát je u konce. Můžete ho "
               "restartovat a zahrát si znovu.",
    .ThankYou = "Děkuji, že jste hráli tuto hru.",
    .Signature = "Vorkanest.",
    .Player = "Hráč: ",
    .Credits = "Kredity: ",
    .SelectedCar = "Auto: ",
    .Location = "Lokalita: ",
    .NextRace = "Další závod: ",
    .PositionPrefix = "Umístění:",
    .PositionNoLimit = "Umístění:bez limitu",
    .TimePrefix = "Čas:",
    .TimeNoLimit = "Čas:bez limitu",
    .TarvinaPrefix = "Tarvina:",
    .TarvinaNoLimit = "Tarvina:bez limitu",
    .Laps = "Počet kol: ",
    .Start = "Start",
    .Completed = "Závody dokončeny !",
    .CompletedDescription = "Podařilo se vám ůspěšně dokončit všechny závody v této lokalitě.",
    .Sorry = "Bohužel,",
    .FinalLocked = "nejprve musíte dokončit všechny závody ve všech ostatních lokalitách, aby jste byl vpuštěn do "
                   "tohoto závodu !!!",
    .Last = "<<< Předchozí",
    .Next = "Další >>>",
    .Select = "Vyber",
    .TrackLocked = "Tento závod není přístupný !!! Nejprve ho musíte vyhrát v šampionátu.",
    .PlayerTrackNote = "Vaše vlastní trať z popisu ",
    .NoPlayerTracks = "Zatím nemáte vlastní tratě",
    .HowToMakeATrack = "Vytvořte si trať z popisu příkazem kvrtool make-track: návod je v README.",
    .Players = "Hráči: ",
    .SecondPlayerCar = "Hráč 2: ",
    .CarLast = "<<<",
    .CarNext = ">>>",
    .LoadReplay = "Nahraj záznam",
    .GameLoaded = "Hra nahrána",
    .GameNotLoaded = "Nelze nahrát hru !!!",
};

// A language other than CZE gets the English table. The reference stays valid, but a caller that
// keeps it would miss a later language switch.
const TCareerTexts& CareerTextsFor(TLanguage language) {
  return language == TLanguage::CZE ? kCzechCareerTexts : kEnglishCareerTexts;
}

}  // namespace kvr
