// The controls page's lines in English and Czech.
#include "gameflow/control_texts.h"

namespace kvr {
namespace {

constexpr TControlsTexts kEnglish = {
    "Choose a control, then press its new key or button.",
    "Press a key or a button (Esc cancels).",
    "?",
};
constexpr TControlsTexts kCzech = {
    "Vyberte ovládání a stiskněte novou klávesu nebo tlačítko.",
    "Stiskněte klávesu nebo tlačítko (Esc ruší).",
    "?",
};

}  // namespace

const TControlsTexts& ControlsTextsFor(TLanguage language) {
  return language == TLanguage::CZE ? kCzech : kEnglish;
}

}  // namespace kvr
