// KVRSetup's dialog driven as a player drives it: clicks on its tabs, groups, boxes and buttons,
// the slider dragged, and the settings file it leaves behind read back byte for byte.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/config.h"
#include "platform/ini_file.h"
#include "controls_page.h"
#include "platform/screen_modes.h"
#include "radio_group.h"
#include "settings_form.h"
#include "support/game_folder.h"
#include "support/temp_dir.h"

namespace {

using kvr::test::CrLfLines;
using kvr::test::TempDir;

// A game folder with data/ and, when text is given, data/config.ini holding it.
class SetupFolder {
 public:
  // Makes data/ whether or not the file is wanted, because saving needs the folder to be there.
  // With withFile true an empty text still leaves an empty config.ini; a missing file is asked for
  // with false.
  explicit SetupFolder(const std::string& text = "", bool withFile = true) {
    std::filesystem::create_directories(dir_.Path() / "data");
    if (withFile) dir_.Write("data/config.ini", text);
  }
  std::string Settings() const { return dir_.File("data/config.ini"); }
  std::string Text() const { return TempDir::Read(Settings()); }
  const TempDir& Dir() const { return dir_; }

 private:
  // The tests declare the SetupFolder before the form, so the form is destroyed first and the
  // folder is still held while the dialog lives.
  TempDir dir_;
};

// Hands the caller a shown form that it owns. The wait lets the window be laid out before a test
// computes click positions from widget geometry. A timeout merely warns, and the test then goes on
// with its own checks.
std::unique_ptr<TForm1> OpenDialog(const std::string& settings) {
  auto form = std::make_unique<TForm1>(settings);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) qWarning("the dialog was not shown");
  return form;
}

// Clicks where a player would: a check box or radio button on its box, anything else mid-way.
void Click(QWidget* widget) {
  // The middle suits push buttons. Check boxes and radio buttons can be wider than their caption,
  // and Qt ignores a press outside the indicator and text, so those two take their point from the
  // style instead.
  QPoint at = widget->rect().center();
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    QStyleOptionButton option;
    // The style places the indicator from the option's rectangle and text direction, so the option
    // must be filled from the live widget before the style is asked.
    option.initFrom(radio);
    at = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
  }
  // The event goes straight to the widget given, in that widget's own coordinates. No tab is
  // opened on the way, so a test calls ClickTab first where the widget lies on another page.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Takes the page rather than a number, since indexOf also counts hidden tabs and so stays right
// whether or not the custom page is shown. The page's tab must be visible: Qt gives a hidden tab a
// null rectangle, which leaves nothing to click.
void ClickTab(TForm1& form, QWidget* page) {
  QTabBar* bar = form.PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                    bar->tabRect(form.PageControl1->indexOf(page)).center());
}

// Drags the slider's thumb with the mouse until it shows value.
void DragSlider(QSlider* slider, int value) {
  // QSlider's own initStyleOption is protected, so the option is put together by hand. initFrom
  // covers just the general widget state; without the range and position below, the style would
  // place the handle for some other value.
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.subControls = QStyle::SC_All;
  const QRect handle =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  const QRect groove =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  // The handle's left edge can travel the groove's width less its own. With a range of 0 to 100, a
  // groove 210 wide and a handle 10 wide, span is 200 and value 35 lies 70 along it, so target is
  // the groove's x plus 5 plus 70. The sum uses widths and x alone, so it fits a horizontal
  // slider.
  const int span = groove.width() - handle.width();
  const int target = groove.x() + handle.width() / 2 +
                     QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span);
  // The press must land on the handle to begin a drag. Taking it by the middle matches target,
  // which is also where the handle's middle should end, so the grip adds no offset to the value.
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
  QTest::mouseMove(slider, QPoint(target, handle.center().y()));
  // Released at the point of the last move, so letting go does not shift the value again.
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(target, handle.center().y()));
}

// Opens the file anew on each call, so it sees what the last save left on disk. The marker
// "<absent>" tells a missing key from one with an empty value.
std::string Read(const std::string& settings, const char* section, const char* key) {
  return kvr::IniFile(settings).ReadString(section, key, "<absent>");
}

// A file with comments, a key the dialog does not know, the presets and the Custom section.
const std::string kShippedLike = CrLfLines({
    "; the player's settings",
    "[General]",
    "LevelOfDetail=Custom",
    "Resolution=1024",
    "FullScreen=0",
    "Language=ENG",
    "MusicOn=1",
    "SoundVolume=60",
    "Difficulty=250",
    "AutoConfig=0",
    "",
    "[Controls]",
    "Acceleration=87",
    "",
    "[High]",
    "SkyBox=1",
    "",
    "[Custom]",
    "DetailObjects=1",
    "Shadows=1",
    "AnimatedWater=0",
    "PFX=1",
    "SkyBox=0",
    "ViewDistance=256",
    "ColorDepth=0",
    "Reflections=0",
    "AnimatedObjects=1",
});

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name then runs once for each row. Each test builds its own
// folder and dialog, so none relies on what an earlier one saved.
class SettingsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowIsABorderlessCentredDialogOfFivePages();
  void AMissingFileOpensWithTheDefaultsInCzechAndSavingMakesIt();
  void TheLanguageClickedChangesEveryCaptionAtOnce_data();
  void TheLanguageClickedChangesEveryCaptionAtOnce();
  void SavingRewritesOnlyItsKeysAndEveryOtherLineStays();
  void AnUnknownLevelSelectsNoneKeepsTheCustomPageAndIsWrittenBack();
  void HighAfterCustomHidesTheCustomPageAndLeavesItsSection();
  void AValueMatchingNoItemSelectsNoneAndIsNotWritten_data();
  void AValueMatchingNoItemSelectsNoneAndIsNotWritten();
  void TheViewDistanceClickedIsWritten();
  void TheVolumeLabelFollowsTheSliderAndTheVolumeIsWritten_data();
  void TheVolumeLabelFollowsTheSliderAndTheVolumeIsWritten();
  void ReflectionsOfAnyNonZeroValueTickTheBoxAndAreWrittenAsOne_data();
  void ReflectionsOfAnyNonZeroValueTickTheBoxAndAreWrittenAsOne();
  void TheGameReadsWhatTheDialogWrote();
  void TheDesktopResolutionIsReadAndWrittenAsZeroInBothLanguages();
  void CancelLeavesTheFileUntouched();
  void SavingWithNoDataFolderReportsItAndWritesNothing();
  void AFileThatCannotBeWrittenIsReportedAndTheDialogStays();
  void TheDialogIsDrawnInBothLanguages();
  void EveryTabIsInSightWithItsWholeCaptionInBothLanguages();
  void TheControlsPageShowsTheFilesKeysAndButtonsAndTheDefaultsForTheRest();
};

// Checks the frame, size, place and page order that other tests lean on: tab 3 is the custom page,
// and Language is the page open at the start, which is why its buttons can be clicked without
// ClickTab.
void SettingsFormTest::TheWindowIsABorderlessCentredDialogOfFivePages() {
  SetupFolder folder(kShippedLike);
  const auto form = OpenDialog(folder.Settings());
  QCOMPARE(form->windowTitle(), QString("KVR Setup"));
  QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  QCOMPARE(form->size(), QSize(336, 399));
  // Compared with the available area, which leaves out panels and docks, and not with the full
  // screen.
  QCOMPARE(form->geometry().center(), form->screen()->availableGeometry().center());
  // count() includes hidden tabs, so it gives five even when the level hides the custom page.
  QCOMPARE(form->PageControl1->count(), 5);
  const QStringList pages = {"Sound", "Language", "Graphics", "Custom graphics", "Controls"};
  for (int i = 0; i < pages.size(); ++i) QCOMPARE(form->PageControl1->tabText(i), pages[i]);
  QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetLanguage);
}

// The data folder exists but holds no config.ini, so what is shown here comes from the dialog's
// own defaults and the save has to create the file.
void SettingsFormTest::AMissingFileOpensWithTheDefaultsInCzechAndSavingMakesIt() {
  SetupFolder folder("", false);
  const auto form = OpenDialog(folder.Settings());
  QCOMPARE(form->RadioGroupLanguage->ItemIndex(), 1);
  QCOMPARE(form->ButtonSave->text(), QString::fromUtf8("Ulož a konec"));
  QCOMPARE(form->DetailLevel, QString("Medium"));
  // The level is Medium and not Custom, so the page is hidden. For the same reason the saved text
  // below has no [Custom] section.
  QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheetCustomGraphics)));
  QVERIFY(form->CheckBoxFullscreen->isChecked());
  Click(form->ButtonSave);
  // A save that succeeds closes the dialog. The failing saves further down check the opposite,
  // that it stays open.
  QVERIFY(!form->isVisible());
  // The game's defaults differ: a window and English. The dialog's own are written out.
  QCOMPARE(folder.Text(), CrLfLines({"[General]", "LevelOfDetail=Medium", "Language=CZE",
                                     "Resolution=800", "FullScreen=1", "SoundVolume=80",
                                     "MusicOn=1", "AutoConfig=0"}));
}

// Each row holds an item of the language group, 0 for English and 1 for Czech, and the captions
// expected after clicking it. Their order must match the list named shown in the test: a caption
// added to one needs its partner at the same place in the other.
void SettingsFormTest::TheLanguageClickedChangesEveryCaptionAtOnce_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QStringList>("captions");  // save, cancel, the four tabs, volume, the custom ones
  QTest::newRow("English") << 0
                           << QStringList{"Save and exit", "Cancel", "Sound", "Language", "Graphics",
                                          "Custom graphics", "Sound volume: 60%", "Play music",
                                          "Master detail", "Highest", "Screen resolution",
                                          "Fullscreen", "Run auto detect test", "Detail objects",
                                          "Animated objects", "Animated water", "Particle effects",
                                          "Sky box", "Reflections", "View distance", "Unlimited"};
  QTest::newRow("Czech") << 1
                         << QStringList{QString::fromUtf8("Ulož a konec"), "Storno", "Zvuk", "Jazyk",
                                        "Grafika", QString::fromUtf8("Vlastní nastavení grafiky"),
                                        "Hlasitost: 60%", "Hudba", QString::fromUtf8("Úroveň detailu"),
                                        QString::fromUtf8("Nejvyšší"),
                                        QString::fromUtf8("Rozlišení obrazovky"),
                                        QString::fromUtf8("Celá obrazovka"),
                                        QString::fromUtf8("Spusť automatický test grafiky"),
                                        QString::fromUtf8("Detailní objekty"),
                                        QString::fromUtf8("Animované objekty"),
                                        QString::fromUtf8("Animovaná voda"),
                                        QString::fromUtf8("Částicové efekty"), "Obloha", "Odlesky",
                                        QString::fromUtf8("Vzdálenost dohledu"),
                                        QString::fromUtf8("Neomezená")};
}

void SettingsFormTest::TheLanguageClickedChangesEveryCaptionAtOnce() {
  QFETCH(int, item);
  QFETCH(QStringList, captions);
  // Opens in the other language, so the click is what changes the captions.
  SetupFolder folder(item == 0 ? CrLfLines({"[General]", "Language=CZE", "SoundVolume=60"})
                               : CrLfLines({"[General]", "Language=ENG", "SoundVolume=60"}));
  const auto form = OpenDialog(folder.Settings());
  // The dialog opens on the Language page, so the item can be clicked at once.
  Click(form->RadioGroupLanguage->Item(item));
  QCOMPARE(form->RadioGroupLanguage->ItemIndex(), item);
  QTabWidget* pages = form->PageControl1;
  // Gathered into one list so that a single comparison covers the captions. The 60% comes from
  // SoundVolume=60 in the file and shows that changing the language rebuilds the volume label with
  // its number kept.
  const QStringList shown = {
      form->ButtonSave->text(), form->ButtonCancel->text(), pages->tabText(0), pages->tabText(1),
      pages->tabText(2), pages->tabText(3), form->LabelSoundVolume->text(),
      form->CheckBoxMusic->text(), form->RadioGroupMasterDetail->title(),
      form->RadioGroupMasterDetail->Item(4)->text(), form->RadioGroupResolution->title(),
      form->CheckBoxFullscreen->text(), form->CheckBoxTest->text(),
      form->CheckBoxDetailObjects->text(), form->CheckBoxAnimObjects->text(),
      form->CheckBoxAnimWater->text(), form->CheckBoxPFX->text(), form->CheckBoxSkyBox->text(),
      form->CheckBoxReflections->text(), form->ViewDist->title(), form->ViewDist->Item(2)->text()};
  QCOMPARE(shown, captions);
  // The group on the Language page has the same title as that page's tab, which is entry 3 of the
  // list.
  QCOMPARE(form->RadioGroupLanguage->title(), captions[3]);
  // The languages keep their own names.
  QCOMPARE(form->RadioGroupLanguage->Item(1)->text(), QString::fromUtf8("Česky"));
  Click(form->ButtonSave);
  // Saving stores the code of the clicked language, so the file that began with the other code
  // must now hold this one.
  QCOMPARE(Read(folder.Settings(), "General", "Language"), std::string(item == 0 ? "ENG" : "CZE"));
}

// Changes something on three pages, then compares the whole file. The comment, the blank lines,
// the order of keys and the entries that were not changed must all come back as they were, not
// merely the new values.
void SettingsFormTest::SavingRewritesOnlyItsKeysAndEveryOtherLineStays() {
  SetupFolder folder(kShippedLike);
  const auto form = OpenDialog(folder.Settings());
  // Opened on Custom: its page is shown and its switches read from the Custom section.
  QVERIFY(form->PageControl1->isTabVisible(3));
  QVERIFY(form->CheckBoxDetailObjects->isChecked());
  QVERIFY(!form->CheckBoxSkyBox->isChecked());
  // ViewDistance=256 is item 1 of the group; item 0, clicked later, stands for 128.
  QCOMPARE(form->ViewDist->ItemIndex(), 1);
  ClickTab(*form, form->TabSheetGraphics);
  Click(form->RadioGroupResolution->Item(3));
  Click(form->CheckBoxFullscreen);
  // This box is stored as AutoConfig, which goes from 0 to 1 in the text expected below.
  Click(form->CheckBoxTest);
  ClickTab(*form, form->TabSheetSound);
  Click(form->CheckBoxMusic);
  ClickTab(*form, form->TabSheetCustomGraphics);
  Click(form->CheckBoxSkyBox);
  Click(form->CheckBoxDetailObjects);
  Click(form->ViewDist->Item(0));
  Click(form->ButtonSave);
  // Traced from the clicks: resolution item 3 gives 1600, FullScreen goes 0 to 1, MusicOn 1 to 0,
  // and in [Custom] SkyBox goes 0 to 1 and DetailObjects 1 to 0. The SkyBox under [High] has the
  // same key name and must not move, which shows that the write goes by section.
  QCOMPARE(folder.Text(), CrLfLines({
                              "; the player's settings",
                              "[General]",
                              "LevelOfDetail=Custom",
                              "Resolution=1600",
                              "FullScreen=1",
                              "Language=ENG",
                              "MusicOn=0",
                              "SoundVolume=60",
                              "Difficulty=250",
                              "AutoConfig=1",
                              "",
                              "[Controls]",
                              "Acceleration=87",
                              "",
                              "[High]",
                              "SkyBox=1",
                              "",
                              "[Custom]",
                              "DetailObjects=0",
                              "Shadows=1",
                              "AnimatedWater=0",
                              "PFX=1",
                              "SkyBox=1",
                              "ViewDistance=128",
                              "ColorDepth=0",
                              "Reflections=0",
                              "AnimatedObjects=1",
                          }));
}

// A level the dialog has no item for must survive a save. It is kept as text in DetailLevel, since
// the group's index is -1 and could not give the name back.
void SettingsFormTest::AnUnknownLevelSelectsNoneKeepsTheCustomPageAndIsWrittenBack() {
  const std::string text = CrLfLines({"[General]", "LevelOfDetail=Ultra", "Language=ENG",
                                      "[Custom]", "SkyBox=1", "ViewDistance=256"});
  SetupFolder folder(text);
  const auto form = OpenDialog(folder.Settings());
  QCOMPARE(form->RadioGroupMasterDetail->ItemIndex(), -1);
  QCOMPARE(form->DetailLevel, QString("Ultra"));
  QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheetCustomGraphics)));
  // The custom switches change on screen but are not the chosen level, so they are not written.
  ClickTab(*form, form->TabSheetCustomGraphics);
  // SkyBox starts at 1, so this click unticks it. Were the section written, the file would hold
  // SkyBox=0 and the last comparison would fail.
  Click(form->CheckBoxSkyBox);
  Click(form->ButtonSave);
  const std::string saved = folder.Text();
  QCOMPARE(Read(folder.Settings(), "General", "LevelOfDetail"), std::string("Ultra"));
  // [Custom] is the last section, so the text from its heading to the end of the file is the
  // section alone. An added key would show up as well as a changed one.
  QCOMPARE(saved.substr(saved.find("[Custom]")), CrLfLines({"[Custom]", "SkyBox=1", "ViewDistance=256"}));
}

// Edits made on the custom page must be dropped when another level is saved. The test goes from
// Custom to High, back to Custom and to High again, so that hiding and showing the page are both
// exercised before the save.
void SettingsFormTest::HighAfterCustomHidesTheCustomPageAndLeavesItsSection() {
  SetupFolder folder(kShippedLike);
  // [Custom] closes the sample text, so this tail is the section as it stood before the dialog
  // opened.
  const std::string custom = kShippedLike.substr(kShippedLike.find("[Custom]"));
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetCustomGraphics);
  // PFX goes from 1 to 0 and the view distance from 256 to unlimited, so a section written by
  // mistake would differ from the copy taken above.
  Click(form->CheckBoxPFX);
  Click(form->ViewDist->Item(2));
  ClickTab(*form, form->TabSheetGraphics);
  // Item 3 of the master detail group is High and item 5 is Custom.
  Click(form->RadioGroupMasterDetail->Item(3));
  QCOMPARE(form->DetailLevel, QString("High"));
  QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheetCustomGraphics)));
  // Custom again shows its page at once.
  Click(form->RadioGroupMasterDetail->Item(5));
  QVERIFY(form->PageControl1->isTabVisible(3));
  QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetCustomGraphics);
  // Choosing Custom has just moved the dialog to the custom page, so the Graphics page has to be
  // opened again before its group is clicked.
  ClickTab(*form, form->TabSheetGraphics);
  Click(form->RadioGroupMasterDetail->Item(3));
  Click(form->ButtonSave);
  const std::string saved = folder.Text();
  QCOMPARE(Read(folder.Settings(), "General", "LevelOfDetail"), std::string("High"));
  QCOMPARE(saved.substr(saved.find("[Custom]")), custom);
}

// Three rows over two groups: numbers that no item stands for, which must stay in the file, and a
// text that cannot be read as a number, which falls back to the default.
void SettingsFormTest::AValueMatchingNoItemSelectsNoneAndIsNotWritten_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::newRow("a resolution of no item") << "General" << "Resolution" << "1000";
  QTest::newRow("a resolution that is no number") << "General" << "Resolution" << "wide";
  QTest::newRow("a view distance of no item") << "Custom" << "ViewDistance" << "300";
}

void SettingsFormTest::AValueMatchingNoItemSelectsNoneAndIsNotWritten() {
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  // The line under test goes under [General] or [Custom] as the row asks. Both texts choose the
  // Custom level, since [Custom] is written for that level alone.
  const std::string line = key.toStdString() + "=" + value.toStdString();
  const std::string text =
      section == "General"
          ? CrLfLines({"[General]", "LevelOfDetail=Custom", line, "[Custom]", "PFX=0"})
          : CrLfLines({"[General]", "LevelOfDetail=Custom", "[Custom]", "PFX=0", line});
  SetupFolder folder(text);
  const auto form = OpenDialog(folder.Settings());
  TRadioGroup* group = key == "Resolution" ? form->RadioGroupResolution : form->ViewDist;
  // A text that is no number reads as the default, 800, which is an item.
  const bool number = value != "wide";
  // For 1000 and for 300 the index is -1. For "wide" the default is used, and that is item 0 of
  // the resolutions.
  QCOMPARE(group->ItemIndex(), number ? -1 : 0);
  Click(form->ButtonSave);
  // With Custom chosen the rest of its section is written, the key itself only when selected.
  QCOMPARE(Read(folder.Settings(), "Custom", "PFX"), std::string("0"));
  // Reflections was not in the file at all, so finding "0" here proves that the section was
  // written and that an untouched ViewDistance was left alone on purpose.
  QCOMPARE(Read(folder.Settings(), "Custom", "Reflections"), std::string("0"));
  // Resolution=1000 and ViewDistance=300 come back unchanged, as no item was selected.
  // Resolution=wide comes back as 800, because its fallback did select one.
  QCOMPARE(Read(folder.Settings(), section.toUtf8().constData(), key.toUtf8().constData()),
           number ? value.toStdString() : std::string("800"));
}

// Starts from 300, which selects no item, so a value is written only once an item has been
// clicked. Item 2, unlimited, is stored as 0.
void SettingsFormTest::TheViewDistanceClickedIsWritten() {
  SetupFolder folder(CrLfLines({"[General]", "LevelOfDetail=Custom", "[Custom]", "ViewDistance=300"}));
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetCustomGraphics);
  // Each step expects a value other than the one before it, so a save that wrote nothing would be
  // caught. The first pair is spelled out so that the type of the list can be deduced from it.
  for (const auto& [item, written] : {std::pair{2, "0"}, {1, "256"}, {0, "128"}}) {
    Click(form->ViewDist->Item(item));
    Click(form->ButtonSave);
    QCOMPARE(Read(folder.Settings(), "Custom", "ViewDistance"), std::string(written));
    // Saving has hidden the form. It is shown again so that the same dialog can be clicked in the
    // next round.
    form->show();
  }
}

void SettingsFormTest::TheVolumeLabelFollowsTheSliderAndTheVolumeIsWritten_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("label");
  QTest::newRow("English") << "ENG" << "Sound volume: 35%";
  QTest::newRow("Czech") << "CZE" << "Hlasitost: 35%";
}

// Starts at 90 so that the drag to 35 must change the slider, the label and the file. Both rows
// make the same drag; they differ in the text around the number.
void SettingsFormTest::TheVolumeLabelFollowsTheSliderAndTheVolumeIsWritten() {
  QFETCH(QString, language);
  QFETCH(QString, label);
  SetupFolder folder(CrLfLines({"[General]", "Language=" + language.toStdString(), "SoundVolume=90"}));
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetSound);
  DragSlider(form->TrackBarSound, 35);
  // Checks the drag itself first, so that a thumb that missed its mark is not mistaken for a fault
  // in the label or in saving.
  QCOMPARE(form->TrackBarSound->value(), 35);
  QCOMPARE(form->LabelSoundVolume->text(), label);
  // The label grows with its text, clear of the slider below it.
  QVERIFY(form->LabelSoundVolume->width() >= form->LabelSoundVolume->sizeHint().width());
  Click(form->ButtonSave);
  QCOMPARE(Read(folder.Settings(), "General", "SoundVolume"), std::string("35"));
}

// The box has two states but the file may hold any number: 2 and -1 both tick it and are saved as
// 1, while 0 and a missing key leave it clear and are saved as 0.
void SettingsFormTest::ReflectionsOfAnyNonZeroValueTickTheBoxAndAreWrittenAsOne_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<QString>("written");
  QTest::newRow("2") << "2" << true << "1";
  QTest::newRow("-1") << "-1" << true << "1";
  QTest::newRow("0") << "0" << false << "0";
  QTest::newRow("absent") << "" << false << "0";
}

void SettingsFormTest::ReflectionsOfAnyNonZeroValueTickTheBoxAndAreWrittenAsOne() {
  QFETCH(QString, value);
  QFETCH(bool, ticked);
  QFETCH(QString, written);
  // The "absent" row puts an empty line where the key would be, so [Custom] exists without
  // Reflections.
  const std::string reflections = value.isEmpty() ? "" : "Reflections=" + value.toStdString();
  SetupFolder folder(CrLfLines({"[General]", "LevelOfDetail=Custom", "[Custom]", reflections}));
  // The box is not clicked before saving, so the value written is what the dialog made of the
  // value it read.
  const auto form = OpenDialog(folder.Settings());
  QCOMPARE(form->CheckBoxReflections->isChecked(), ticked);
  Click(form->ButtonSave);
  QCOMPARE(Read(folder.Settings(), "Custom", "Reflections"), written.toStdString());
}

// Passes the saved file to the game's own readers, ReadConfig and ReadGraphicsConfig, so that the
// two programs must agree on key names, sections and the meaning of each value.
void SettingsFormTest::TheGameReadsWhatTheDialogWrote() {
  SetupFolder folder(CrLfLines({"[General]", "LevelOfDetail=Medium", "Language=ENG"}));
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetGraphics);
  Click(form->RadioGroupResolution->Item(2));
  // FullScreen is not in the file and the dialog ticks the box by default, so this click clears it
  // and the game must end up in a window.
  Click(form->CheckBoxFullscreen);
  // Choosing Custom opens its page, so the boxes that follow can be clicked without ClickTab.
  Click(form->RadioGroupMasterDetail->Item(5));
  Click(form->CheckBoxPFX);
  Click(form->CheckBoxReflections);
  Click(form->ViewDist->Item(2));
  ClickTab(*form, form->TabSheetSound);
  DragSlider(form->TrackBarSound, 35);
  Click(form->ButtonSave);

  // The game reads the switches from the section the level names, and the screen beside them.
  const kvr::TConfig config = kvr::ReadConfig(folder.Settings());
  // PFX and Reflections had no entry and were clear, so one click each turned them on. SkyBox was
  // not clicked and must read as off.
  QVERIFY(config.PFX);
  QCOMPARE(config.Reflections, uint8_t{1});
  QVERIFY(!config.SkyBox);
  // Unlimited is stored as 0 and reaches the game as that same 0.
  QCOMPARE(config.ViewDistance, 0.0f);
  // The file holds whole per cents and the game a fraction: 35 becomes 0.35.
  QCOMPARE(config.SoundVolume, 0.35f);
  QVERIFY(config.Language == kvr::TLanguage::ENG);
  kvr::TGraphicsSettings screen;
  kvr::TConfig menu;
  // Fills both objects, though the checks below look at screen alone. Resolution item 2 is
  // expected to come out as a width of 1280.
  kvr::ReadGraphicsConfig(folder.Settings(), screen, menu);
  QCOMPARE(screen.DetailLevel, std::string("Custom"));
  QCOMPARE(screen.ScreenWidth, 1280);
  QVERIFY(!screen.UseFullScreen);
}

// The last resolution item means the size of the desktop and is stored as 0. The first half reads
// a 0 and saves it untouched in Czech; the second reaches it by a click from 1024 in English.
void SettingsFormTest::TheDesktopResolutionIsReadAndWrittenAsZeroInBothLanguages() {
  {
    SetupFolder folder(CrLfLines({"[General]", "Resolution=0", "Language=CZE"}));
    const auto form = OpenDialog(folder.Settings());
    QCOMPARE(form->RadioGroupResolution->ItemIndex(), 4);
    QCOMPARE(form->RadioGroupResolution->Item(4)->text(), QString::fromUtf8("Plocha"));
    Click(form->ButtonSave);
    QCOMPARE(Read(folder.Settings(), "General", "Resolution"), std::string("0"));
  }
  SetupFolder folder(CrLfLines({"[General]", "Resolution=1024", "Language=ENG"}));
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetGraphics);
  QCOMPARE(form->RadioGroupResolution->Item(4)->text(), QString("Desktop"));
  Click(form->RadioGroupResolution->Item(4));
  Click(form->ButtonSave);
  QCOMPARE(Read(folder.Settings(), "General", "Resolution"), std::string("0"));
  kvr::TGraphicsSettings screen;
  kvr::TConfig menu;
  kvr::ReadGraphicsConfig(folder.Settings(), screen, menu);
  // The width the game ends up with depends on the machine, so it is turned back into a setting
  // rather than compared with a number.
  QCOMPARE(kvr::ResolutionSettingFor(screen.ScreenWidth), kvr::kDesktopResolution);
}

// Two settings are changed on screen first, so that there is something to lose. Cancel must then
// close the window and leave the text equal byte for byte.
void SettingsFormTest::CancelLeavesTheFileUntouched() {
  SetupFolder folder(kShippedLike);
  const auto form = OpenDialog(folder.Settings());
  ClickTab(*form, form->TabSheetGraphics);
  Click(form->RadioGroupMasterDetail->Item(0));
  Click(form->CheckBoxFullscreen);
  Click(form->ButtonCancel);
  QVERIFY(!form->isVisible());
  QCOMPARE(folder.Text(), kShippedLike);
}

// Saving may create the file but not the folder it belongs in. The report must name the folder,
// and the dialog stays open so that the choices made are not lost.
void SettingsFormTest::SavingWithNoDataFolderReportsItAndWritesNothing() {
  TempDir dir;  // a program folder without the game beside it
  const std::string settings = dir.File("data/config.ini");
  const auto form = OpenDialog(settings);
  Click(form->ButtonSave);
  // Found by its object name among the form's children. The test gets here while the box is still
  // up, so it must be shown without blocking: a modal loop inside the click would not return.
  auto* error = form->findChild<QMessageBox*>("SaveError");
  QVERIFY(error != nullptr);
  QVERIFY(error->isVisible());
  QVERIFY2(error->text().contains(QString::fromStdString(dir.File("data"))), qPrintable(error->text()));
  // With no file to read, the dialog runs in its default Czech, and so does the report.
  QVERIFY2(error->text().startsWith(QString::fromUtf8("Nastavení nelze uložit")), qPrintable(error->text()));
  QVERIFY(form->isVisible());
  // Nothing at all may have been made in the program folder, not even an empty data/.
  QVERIFY(std::filesystem::is_empty(dir.Path()));

  // A data folder that is a link to itself is no folder either: the same report, not an abort.
  TempDir looped;
  // The target is relative and resolves beside the link, so following it never ends. The standard
  // library's throwing file queries raise an exception for such a path, where a plain missing
  // folder simply gives false.
  std::filesystem::create_symlink("data", looped.Path() / "data");
  const auto again = OpenDialog(looped.File("data/config.ini"));
  Click(again->ButtonSave);
  auto* loopError = again->findChild<QMessageBox*>("SaveError");
  QVERIFY(loopError != nullptr);
  QVERIFY2(loopError->text().contains(QString::fromStdString(looped.File("data"))), qPrintable(loopError->text()));
  QVERIFY(again->isVisible());
}

// Two ways for the write itself to fail with data/ in place: a folder standing where the file
// should be, and a read-only file. Both must leave the entry on disk as it was.
void SettingsFormTest::AFileThatCannotBeWrittenIsReportedAndTheDialogStays() {
  TempDir dir;
  // A folder where the file should be: the write fails and the old entry stays.
  std::filesystem::create_directories(dir.Path() / "data" / "config.ini");
  const auto form = OpenDialog(dir.File("data/config.ini"));
  // Switched to English before saving, so the report must follow the language on screen, although
  // that choice has not reached the file.
  Click(form->RadioGroupLanguage->Item(0));
  Click(form->ButtonSave);
  auto* error = form->findChild<QMessageBox*>("SaveError");
  QVERIFY(error != nullptr);
  QVERIFY2(error->text().startsWith("The settings cannot be saved: "), qPrintable(error->text()));
  QVERIFY2(error->text().contains(QString::fromStdString(dir.File("data/config.ini"))),
           qPrintable(error->text()));
  QVERIFY(form->isVisible());
  QVERIFY(std::filesystem::is_directory(dir.Path() / "data" / "config.ini"));

  // A file its owner made read-only stays as it is, whoever runs the dialog.
  SetupFolder readOnly(kShippedLike);
  // Replaces all the permission bits, leaving the owner the right to read, so Text() can still
  // check the content. The superuser can write despite these bits, so a failed write alone would
  // not give this report when the test runs as root.
  std::filesystem::permissions(readOnly.Settings(), std::filesystem::perms::owner_read);
  const auto second = OpenDialog(readOnly.Settings());
  Click(second->RadioGroupLanguage->Item(1));
  Click(second->ButtonSave);
  auto* refused = second->findChild<QMessageBox*>("SaveError");
  QVERIFY(refused != nullptr);
  // The whole message is compared: the Czech opening, then the path, then a reason that stays in
  // English.
  QCOMPARE(refused->text(), QString::fromUtf8("Nastavení nelze uložit: %1: cannot write the file: the file is read-only")
                                .arg(QString::fromStdString(readOnly.Settings())));
  QVERIFY(second->isVisible());
  QCOMPARE(readOnly.Text(), kShippedLike);
}

void SettingsFormTest::TheDialogIsDrawnInBothLanguages() {
  // Every page side by side, in each language, for a person to look at.
  for (const char* language : {"ENG", "CZE"}) {
    SetupFolder folder(CrLfLines({"[General]", std::string("Language=") + language,
                                  "LevelOfDetail=Custom", "[Custom]", "PFX=1", "ViewDistance=256"}));
    const auto form = OpenDialog(folder.Settings());
    // Room for five pictures of the form with four gaps of 10 between them. At a width of 336 that
    // is 1720, and page i begins at i times 346, so the last one starts at 1384 and ends at the
    // edge.
    QImage sheet(form->width() * 5 + 40, form->height(), QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    const QList<QWidget*> pages = {form->TabSheetSound, form->TabSheetLanguage,
                                   form->TabSheetGraphics, form->TabSheetCustomGraphics,
                                   form->TabSheetControls};
    for (int i = 0; i < pages.size(); ++i) {
      // The level is Custom in this file, so the custom page has a visible tab to click like the
      // others.
      ClickTab(*form, pages[i]);
      QCOMPARE(form->PageControl1->currentWidget(), pages[i]);
      painter.drawPixmap(i * (form->width() + 10), 0, form->grab());
    }
    // Painting has to end before the image is saved, as the painter is still active on it until
    // then.
    painter.end();
    const std::string name = std::string("setup_dialog_") + (language[0] == 'E' ? "eng" : "cze") + ".png";
    QVERIFY(sheet.save(QString::fromStdString((kvr::test::TestOutputDir() / name).string())));
  }
}

void SettingsFormTest::EveryTabIsInSightWithItsWholeCaptionInBothLanguages() {
  for (const char* language : {"ENG", "CZE"}) {
    // The custom page shown: four tabs, the longest caption among them.
    SetupFolder folder(CrLfLines({"[General]", std::string("Language=") + language, "LevelOfDetail=Custom"}));
    const auto form = OpenDialog(folder.Settings());
    // The size must stay the same in both languages: longer captions have to fit the window, not
    // widen it.
    QCOMPARE(form->size(), QSize(336, 399));
    QTabBar* bar = form->PageControl1->tabBar();
    // The bar's rectangle cut down to what can really be seen. visibleRegion leaves out what the
    // parents clip, so a tab running past the edge is not counted as in sight.
    const QRect inSight = bar->rect() & bar->visibleRegion().boundingRect();
    QVERIFY(QRect(QPoint(0, 0), form->PageControl1->size()).contains(bar->geometry()));
    // Whichever page is open: a bar that scrolls would move the tabs when another is chosen.
    for (int open = 0; open < bar->count(); ++open) {
      // Every tab is opened in turn and all of them are measured each time, because a scrolling
      // bar may look right for one choice and push a tab out for another.
      bar->setCurrentIndex(open);
      for (int tab = 0; tab < bar->count(); ++tab) {
        const QString caption = bar->tabText(tab);
        QVERIFY2(bar->isTabVisible(tab), qPrintable(caption));
        QVERIFY2(inSight.contains(bar->tabRect(tab)), qPrintable(QString("%1 (%2) with tab %3 open")
                                                                  .arg(caption, language).arg(open)));
        // The text must be strictly narrower than its tab, so a caption that Qt would have to
        // shorten fails here.
        QVERIFY2(bar->fontMetrics().horizontalAdvance(caption) < bar->tabRect(tab).width(),
                 qPrintable(caption + " is cut short"));
      }
    }
  }
}

// Rows 0, 1, 4 and 5 cover a value that is read, one that is refused and one that is missing. Key
// 38 is shown as the up arrow, Break=300 falls back to S, and the handbrake has no key in the
// file, so it shows the space bar.
void SettingsFormTest::TheControlsPageShowsTheFilesKeysAndButtonsAndTheDefaultsForTheRest() {
  SetupFolder folder(CrLfLines({"[General]", "Language=CZE", "[Controls]", "Acceleration=38", "Break=300",
                                "[Gamepad]", "Handbrake=LeftShoulder", "Nitro=Trigger"}));
  const auto form = OpenDialog(folder.Settings());
  const TControlsPage& page = *form->TabSheetControls;
  QCOMPARE(page.ControlNames[0]->text(), QString::fromUtf8("Plyn"));
  QCOMPARE(page.Keys[0]->text(), QString::fromUtf8("Nahoru"));
  QCOMPARE(page.Keys[1]->text(), QString("S"));  // out of range: the game's default
  QCOMPARE(page.Keys[4]->text(), QString::fromUtf8("Mezerník"));
  // LeftShoulder is a known name and shows as LB. Nitro=Trigger is not, so row 5 keeps the default
  // RB.
  QCOMPARE(page.Buttons[4]->text(), QString("LB"));
  QCOMPARE(page.Buttons[5]->text(), QString("RB"));  // no such button: the default
  // Set from code and not by a click: the captions must follow a change of the index however it
  // comes about, on the controls page too.
  form->RadioGroupLanguage->SetItemIndex(0);
  QCOMPARE(page.Keys[0]->text(), QString("Up"));
  QCOMPARE(page.ControlNames[6]->text(), QString("Back on the road"));
  QCOMPARE(form->PageControl1->tabText(form->PageControl1->indexOf(form->TabSheetControls)), QString("Controls"));
}

int main(int argc, char** argv) {
  // Headless unless a developer asks for a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The folder fixed at build time is likewise just a fallback for one named in the environment.
  setenv("KVR_TEST_OUTPUT", KVR_TEST_OUTPUT_DIR, 0);
  QApplication app(argc, argv);
  // One style on every machine: the click points, the slider's travel and the tab widths are
  // computed from the style, so the desktop's own choice would shift them.
  QApplication::setStyle("Fusion");
  SettingsFormTest test;
  // qExec returns 0 when no test failed, which makes it fit to be the exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "settings_form_test.moc"
