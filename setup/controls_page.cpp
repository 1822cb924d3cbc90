/*
 * Fills a read-only table of the driving controls, with a column each for the control's name, its
 * key and its gamepad button. The constructor lays out empty labels once from pixel constants, and
 * Show puts the texts in, reading the settings file anew on each call. A table of rows ties each
 * control's name in the file to its default key, default button and captions, so row n of the
 * table feeds label n of every column.
 */
#include "controls_page.h"

#include <QLabel>

#include "platform/ini_file.h"
#include "platform/input.h"
#include "platform/key_names.h"

namespace {

// A control as the settings file names it in both sections, its default key, its captions.
struct TControlRow {
  // The same word is looked up in [Controls] for the key and in [Gamepad] for the button.
  const char* key;
  int defaultKey;  // a Windows virtual-key code
  // A pointer to the member of GamepadBindings that holds this control's button, so Show can take
  // the default from a fresh GamepadBindings without a switch.
  kvr::GamepadButton kvr::GamepadBindings::*button;
  const char* english;
  const char* czech;
};
// The order here is the order on the page. Raising kControlCount without adding a row still
// compiles, but leaves a row of null pointers for Show to read.
constexpr TControlRow kRows[TControlsPage::kControlCount] = {
    {"Acceleration", 'W', &kvr::GamepadBindings::accelerate, "Accelerate", "Plyn"},
    {"Break", 'S', &kvr::GamepadBindings::brake, "Brake and reverse", "Brzda a couvání"},
    {"Left", 'A', &kvr::GamepadBindings::left, "Steer left", "Zatáčení vlevo"},
    {"Right", 'D', &kvr::GamepadBindings::right, "Steer right", "Zatáčení vpravo"},
    {"Handbrake", kvr::kVkSpace, &kvr::GamepadBindings::handbrake, "Handbrake", "Ruční brzda"},
    {"Nitro", kvr::kVkControl, &kvr::GamepadBindings::nitro, "Tarvina (nitro)", "Tarvina"},
    {"KeyReset", 'R', &kvr::GamepadBindings::reset, "Back on the road", "Zpět na trať"},
};

// Row n starts at 40 + 24n, so the seventh (n = 6) is at 184. The column headings sit one row
// height above the first, at 16.
constexpr int kRowTop = 40;     // pixels from the page's top
constexpr int kRowHeight = 24;
constexpr int kNameLeft = 12;
constexpr int kKeyLeft = 132;
constexpr int kPadLeft = 186;

QLabel* Label(QWidget* parent, int x, int y, int width) {
  auto* label = new QLabel(parent);
  label->setGeometry(x, y, width, kRowHeight);
  return label;
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TControlsPage::TControlsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheetControls");
  LabelKeyColumn = Label(this, kKeyLeft, kRowTop - kRowHeight, 54);
  LabelPadColumn = Label(this, kPadLeft, kRowTop - kRowHeight, 80);
  for (int n = 0; n < kControlCount; ++n) {
    const int y = kRowTop + n * kRowHeight;
    ControlNames[static_cast<size_t>(n)] = Label(this, kNameLeft, y, kKeyLeft - kNameLeft - 4);
    Keys[static_cast<size_t>(n)] = Label(this, kKeyLeft, y, kPadLeft - kKeyLeft - 4);
    Buttons[static_cast<size_t>(n)] = Label(this, kPadLeft, y, 80);
  }
  // Below the last row: 40 + 7 * 24 + 8 = 216, two rows high for the wrapped sentence.
  LabelHint = Label(this, kNameLeft, kRowTop + kControlCount * kRowHeight + 8, 240);
  LabelHint->setWordWrap(true);
  LabelHint->setFixedHeight(2 * kRowHeight);
}

void TControlsPage::Show(const std::string& settingsFile, bool czech) {
  const kvr::IniFile ini(settingsFile);
  const kvr::GamepadBindings defaults;
  LabelKeyColumn->setText(QString::fromUtf8(czech ? "Klávesa" : "Key"));
  LabelPadColumn->setText(QString::fromUtf8(czech ? "Ovladač" : "Gamepad"));
  for (int n = 0; n < kControlCount; ++n) {
    const TControlRow& row = kRows[n];
    const size_t i = static_cast<size_t>(n);
    ControlNames[i]->setText(QString::fromUtf8(czech ? row.czech : row.english));
    int key = ini.ReadInteger("Controls", row.key, row.defaultKey);
    // A number outside 1 to 255 is no key code, so 300 stored for Left shows as A, its default.
    if (key <= 0 || key > 255) key = row.defaultKey;
    Keys[i]->setText(Utf8(kvr::KeyName(key, czech)));
    // An empty default stands for a missing entry; a name that gives no button falls back to this
    // row's member of the defaults.
    const kvr::GamepadButton button =
        kvr::GamepadButtonFromName(ini.ReadString("Gamepad", row.key, "")).value_or(defaults.*row.button);
    Buttons[i]->setText(Utf8(kvr::ButtonName(button, czech)));
  }
  LabelHint->setText(QString::fromUtf8(czech ? "Klávesy a tlačítka změníte v nastavení hry, na stránce Ovládání."
                                             : "The keys and buttons are changed in the game's options, on the page Controls."));
}
