// TForm1: KVRSetup's only window. It shows the settings of the game's data/config.ini on five
// pages (sound, language, graphics, custom graphics, and the controls to read) in English or Czech and writes them back on
// "Save and exit"; "Cancel" leaves the file as it was. Every other line of the file stays.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class TControlsPage;
class TRadioGroup;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Reads the settings file (a missing one reads as all defaults) into the controls.
  explicit TForm1(std::string settingsFile, QWidget* parent = nullptr);

  // The controls, named as the game's documentation of the dialog names them; positions are in
  // pixels from their parent's corner.
  QFrame* Panel1;
  QTabWidget* PageControl1;
  QWidget* TabSheetSound;
  QLabel* LabelSoundVolume;
  QSlider* TrackBarSound;
  QCheckBox* CheckBoxMusic;
  QWidget* TabSheetLanguage;
  TRadioGroup* RadioGroupLanguage;
  QWidget* TabSheetGraphics;
  TRadioGroup* RadioGroupMasterDetail;
  TRadioGroup* RadioGroupResolution;
  QCheckBox* CheckBoxFullscreen;
  QCheckBox* CheckBoxTest;
  QWidget* TabSheetCustomGraphics;
  QCheckBox* CheckBoxDetailObjects;
  QCheckBox* CheckBoxAnimWater;
  QCheckBox* CheckBoxPFX;
  QCheckBox* CheckBoxSkyBox;
  QCheckBox* CheckBoxAnimObjects;
  QCheckBox* CheckBoxReflections;
  TRadioGroup* ViewDist;
  TControlsPage* TabSheetControls;  // the driving keys and buttons, to read
  QPushButton* ButtonCancel;
  QPushButton* ButtonSave;

  // The selected detail level's name, or the file's text when it names no level.
  QString DetailLevel;

 private:
  void BuildControls();
  void FormCreate();
  void ApplyLanguage();
  void RadioGroupLanguageClick();
  void RadioGroupMasterDetailClick();
  void TrackBarSoundChange();
  void ButtonSaveClick();
  void ButtonCancelClick();
  // Writes every setting; false, with the reason shown, when the file cannot be written.
  bool WriteSettings();
  void ShowSaveError(const QString& reason);
  bool Czech() const;

  std::string settingsFile_;
};
