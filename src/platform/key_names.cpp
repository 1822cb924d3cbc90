// Key and button names in English and Czech.
#include "platform/key_names.h"

namespace kvr {
namespace {

// One row per code. The strings are literals, so the table owns nothing.
struct TNamedKey {
  int Key;
  const char* English;
  const char* Czech;
};

// Letters, digits, keypad digits and F1 to F12 have no rows because KeyName computes their names.
// The order of the rows is free, as long as each code appears once: the search stops at the first
// match.
constexpr TNamedKey kNamedKeys[] = {
    {kVkBack, "Backspace", "Backspace"}, {kVkTab, "Tab", "Tab"}, {kVkReturn, "Enter", "Enter"},
    {kVkShift, "Shift", "Shift"},        {kVkControl, "Ctrl", "Ctrl"}, {kVkMenu, "Alt", "Alt"},
    {kVkPause, "Pause", "Pause"},        {kVkCapital, "Caps Lock", "Caps Lock"},
    {kVkSpace, "Space", "Mezerník"},     {kVkPrior, "Page Up", "Page Up"},
    {kVkNext, "Page Down", "Page Down"}, {kVkEnd, "End", "End"}, {kVkHome, "Home", "Home"},
    {kVkLeft, "Left", "Vlevo"},          {kVkUp, "Up", "Nahoru"}, {kVkRight, "Right", "Vpravo"},
    {kVkDown, "Down", "Dolů"},           {kVkInsert, "Insert", "Insert"},
    {kVkDelete, "Delete", "Delete"},     {kVkMultiply, "Num *", "Num *"}, {kVkAdd, "Num +", "Num +"},
    {kVkSubtract, "Num -", "Num -"},     {kVkDecimal, "Num .", "Num ."}, {kVkDivide, "Num /", "Num /"},
    {kVkOemSemicolon, ";", ";"},         {kVkOemPlus, "=", "="}, {kVkOemComma, ",", ","},
    {kVkOemMinus, "-", "-"},             {kVkOemPeriod, ".", "."}, {kVkOemSlash, "/", "/"},
    {kVkOemBacktick, "`", "`"},          {kVkOemOpenBracket, "[", "["}, {kVkOemBackslash, "\\", "\\"},
    {kVkOemCloseBracket, "]", "]"},      {kVkOemQuote, "'", "'"},
    {kVkLShift, "Left Shift", "Levý Shift"}, {kVkRShift, "Right Shift", "Pravý Shift"},
    {kVkLControl, "Left Ctrl", "Levý Ctrl"}, {kVkRControl, "Right Ctrl", "Pravý Ctrl"},
    {kVkLMenu, "Left Alt", "Levý Alt"},      {kVkRMenu, "Right Alt", "Pravý Alt"},
};

// In GamepadButton order.
constexpr const char* kButtonNames[kGamepadButtonCount][2] = {
    {"A", "A"},         {"B", "B"},         {"X", "X"},           {"Y", "Y"},
    {"Back", "Back"},   {"Guide", "Guide"}, {"Start", "Start"},   {"L stick", "L páčka"},
    {"R stick", "R páčka"}, {"LB", "LB"},   {"RB", "RB"},         {"D-pad up", "Kříž nahoru"},
    {"D-pad down", "Kříž dolů"}, {"D-pad left", "Kříž vlevo"}, {"D-pad right", "Kříž vpravo"},
};

}  // namespace

// Every code gets some text. The computed ranges are tried first, then the table, then the
// numbered fallback.
std::string KeyName(int virtualKey, bool czech) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    // These codes equal the ASCII characters, so 65 becomes "A" in both languages.
    return std::string(1, static_cast<char>(virtualKey));
  }
  // Code 103 is 96 + 7 and gives "Num 7".
  if (virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad0 + 9) return "Num " + std::to_string(virtualKey - kVkNumpad0);
  // F1 is at offset 0, hence the added 1: code 116 gives "F5".
  if (virtualKey >= kVkF1 && virtualKey <= kVkF1 + 11) return "F" + std::to_string(virtualKey - kVkF1 + 1);
  for (const TNamedKey& named : kNamedKeys) {
    if (named.Key == virtualKey) return czech ? named.Czech : named.English;
  }
  // Code 226 has no row and becomes "Key 226" or "Klávesa 226".
  return (czech ? "Klávesa " : "Key ") + std::to_string(virtualKey);
}

// These are labels for display and differ from the names GamepadButtonName gives for the settings
// file: LeftShoulder is "LB" here. A value past the last button gives an empty string, tested
// before the table is indexed.
std::string ButtonName(GamepadButton button, bool czech) {
  const int index = static_cast<int>(button);
  if (index >= kGamepadButtonCount) return "";
  return kButtonNames[index][czech ? 1 : 0];
}

}  // namespace kvr
