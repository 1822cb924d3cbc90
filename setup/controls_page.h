// KVRSetup's controls page: the seven driving controls with their keys ([Controls]) and
// controller buttons ([Gamepad]) as data/config.ini holds them, to read; the game's options
// change them.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class QLabel;

class TControlsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kControlCount = 7;

  explicit TControlsPage(QWidget* parent = nullptr);
  // The assignments of the settings file (a missing key or an unknown button: the game's default),
  // named in English or Czech.
  void Show(const std::string& settingsFile, bool czech);

  QLabel* LabelKeyColumn;
  QLabel* LabelPadColumn;
  std::array<QLabel*, kControlCount> ControlNames{};
  std::array<QLabel*, kControlCount> Keys{};
  std::array<QLabel*, kControlCount> Buttons{};
  QLabel* LabelHint;
};
