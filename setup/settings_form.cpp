/*
 * Builds the settings dialog in code, fills it from the INI file and writes the choices back on
 * saving. The constructor first creates and connects the widgets and then loads the values, so
 * that the selections made while loading run the same slots as the player's clicks. The widgets
 * hold the state until saving, except the detail level, whose text is kept apart in DetailLevel.
 * Lists are tied together by position: item n of a radio group, its caption and its value in the
 * file share the index n, and -1 means that no item matches. Every text that depends on the
 * language is set in ApplyLanguage.
 */
#include "settings_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/screen_modes.h"

#include "controls_page.h"
#include "radio_group.h"

namespace {

constexpr int kFormWidth = 336;
constexpr int kFormHeight = 399;

// The detail levels by item, as the file names them.
const std::array<const char*, 6> kDetailLevels = {"Lowest", "Low", "Medium", "High", "Highest", "Custom"};
// The place of "Custom" in kDetailLevels and kDetailItems; it must move with them if a level is
// added or reordered.
constexpr int kCustomItem = 5;
// Short, the middle distance and unlimited (0).
const std::array<int, 3> kViewDistances = {128, 256, 0};
// The language by item: English, Czech.
const std::array<const char*, 2> kLanguages = {"ENG", "CZE"};

// A caption in English and in Czech.
struct Caption {
  const char* english;
  const char* czech;
  // The parameter hides the member of the same name, so the Czech text has to be reached through
  // this->czech.
  QString In(bool czech) const { return QString::fromUtf8(czech ? this->czech : english); }
};

const Caption kGraphics{"Graphics", "Grafika"};
const Caption kCustomGraphics{"Custom graphics", "Vlastní nastavení grafiky"};
const Caption kSound{"Sound", "Zvuk"};
const Caption kLanguage{"Language", "Jazyk"};
const Caption kControls{"Controls", "Ovládání"};
const Caption kSave{"Save and exit", "Ulož a konec"};
const Caption kCancel{"Cancel", "Storno"};
const Caption kMasterDetail{"Master detail", "Úroveň detailu"};
// In the order of kDetailLevels. These are only shown; the file gets the name from kDetailLevels,
// whatever the dialog's language.
const std::array<Caption, 6> kDetailItems = {{{"Lowest", "Nejnižší"},
                                              {"Low", "Nízká"},
                                              {"Medium", "Střední"},
                                              {"High", "Vysoká"},
                                              {"Highest", "Nejvyšší"},
                                              {"Custom", "Vlastní"}}};
const Caption kResolution{"Screen resolution", "Rozlišení obrazovky"};
const Caption kFullscreen{"Fullscreen", "Celá obrazovka"};
// The caption of the desktop item, not to be confused with kvr::kDesktopResolution, the number
// stored for it.
const Caption kDesktopResolution{"Desktop", "Plocha"};
// Ends in a space because ApplyLanguage appends the slider's value, as in "Sound volume: 80%".
const Caption kSoundVolume{"Sound volume: ", "Hlasitost: "};
const Caption kMusic{"Play music", "Hudba"};
const Caption kDetailObjects{"Detail objects", "Detailní objekty"};
const Caption kAnimObjects{"Animated objects", "Animované objekty"};
const Caption kAnimWater{"Animated water", "Animovaná voda"};
const Caption kPfx{"Particle effects", "Částicové efekty"};
const Caption kSkyBox{"Sky box", "Obloha"};
const Caption kReflections{"Reflections", "Odlesky"};
const Caption kViewDistance{"View distance", "Vzdálenost dohledu"};
// In the order of kViewDistances: Short is 128, Medium 256 and Unlimited 0.
const std::array<Caption, 3> kViewDistanceItems = {
    {{"Short", "Krátká"}, {"Medium", "Střední"}, {"Unlimited", "Neomezená"}}};
const Caption kTest{"Run auto detect test", "Spusť automatický test grafiky"};
// WriteSettings puts the folder's path in place of %1, so both languages must keep the marker.
const Caption kNoDataFolder{"The settings cannot be saved: the folder %1 does not exist. "
                            "KVR Setup belongs in the game's folder, beside its data folder.",
                            "Nastavení nelze uložit: složka %1 neexistuje. "
                            "KVR Setup patří do složky hry, vedle její složky data."};
const Caption kWriteFailed{"The settings cannot be saved: %1", "Nastavení nelze uložit: %1"};

// The application's style with tabs that leave kTabSpace pixels beside their caption, in all.
class TNarrowTabStyle : public QProxyStyle {
 public:
  // Only the space beside tab captions is changed; every other metric comes from the underlying
  // style.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return kTabSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  static constexpr int kTabSpace = 8;
};

QStringList Items(const char* const* names, size_t count) {
  QStringList items;
  for (size_t i = 0; i < count; ++i) items << QString::fromUtf8(names[i]);
  return items;
}

// The desktop's own resolution comes after the screen modes.
constexpr int kDesktopResolutionItem = static_cast<int>(kvr::kScreenModes.size());

// "800 x 600" and so on, one item per screen mode, then "Desktop".
QStringList ResolutionItems() {
  QStringList items;
  for (const kvr::ScreenMode& mode : kvr::kScreenModes) {
    items << QString("%1 x %2").arg(mode.Width).arg(mode.Height);
  }
  // English for now. ApplyLanguage translates this last item alone, since the sizes read the same
  // in both languages.
  items << kDesktopResolution.In(false);
  return items;
}

// The item of the mode of that width (Resolution=0: the desktop's), or -1.
int ResolutionItem(int width) {
  // Tested first because the desktop's entry is not in kScreenModes. Modes are then matched by
  // width alone, as the file stores no height, and the first of equal width wins.
  if (width == kvr::kDesktopResolution) return kDesktopResolutionItem;
  for (size_t i = 0; i < kvr::kScreenModes.size(); ++i) {
    if (kvr::kScreenModes[i].Width == width) return static_cast<int>(i);
  }
  return -1;
}

// The Resolution setting of an item.
int ResolutionOfItem(int item) {
  // The inverse of ResolutionItem. The item must be a real one: -1 would index outside the modes,
  // so WriteSettings asks only when something is selected.
  if (item == kDesktopResolutionItem) return kvr::kDesktopResolution;
  return kvr::kScreenModes[static_cast<size_t>(item)].Width;
}

template <size_t N>
QStringList Captions(const std::array<Caption, N>& captions, bool czech) {
  QStringList items;
  for (const Caption& caption : captions) items << caption.In(czech);
  return items;
}

// T is deduced from both arguments, so the value must have exactly the array's element type. In
// kViewDistances, 0 gives item 2 and 300 gives -1.
template <class T, size_t N>
int IndexOf(const std::array<T, N>& values, const T& value) {
  for (size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// The item of the level with exactly that name, or -1.
int DetailItem(const QString& name) {
  // The comparison is case-sensitive: "Medium" is item 2, "medium" is -1.
  for (size_t i = 0; i < kDetailLevels.size(); ++i) {
    if (name == QString::fromUtf8(kDetailLevels[i])) return static_cast<int>(i);
  }
  return -1;
}

// The box is made without a caption; ApplyLanguage supplies it.
QCheckBox* CheckBox(QWidget* parent, const char* name, int left, int top, int width) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setGeometry(left, top, width, 17);
  return box;
}

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// statement.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// FormCreate must come second: it sets widgets that BuildControls creates and relies on the
// connections made there.
TForm1::TForm1(std::string settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), settingsFile_(std::move(settingsFile)) {
  BuildControls();
  FormCreate();
}

// Creates everything at fixed pixel positions, with no layout at this level, and connects the
// signals last. Captions given here are placeholders until ApplyLanguage runs. Qt's parents own
// the widgets; the tab pages start without a parent and get one from addTab.
void TForm1::BuildControls() {
  setObjectName("Form1");
  setWindowTitle("KVR Setup");
  setFixedSize(kFormWidth, kFormHeight);
  // The layout is fixed to the pixel for a small dialog font; the desktop's own may be larger.
  QFont small("Liberation Sans");
  // Set in pixels rather than points, whose size in pixels depends on the screen's DPI, because
  // the geometry below is in pixels too.
  small.setPixelSize(11);
  setFont(small);
  // The button face behind the panel and the buttons.
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the dialog in the part of the screen left free by panels and taskbars. Without a
    // primary screen the window system places it.
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }

  Panel1 = Named(new QFrame(this), "Panel1");
  Panel1->setGeometry(8, 24, 320, 313);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  // A child widget does not paint its own background unless told to, so the white palette alone
  // would not show.
  Panel1->setAutoFillBackground(true);

  PageControl1 = Named(new QTabWidget(Panel1), "PageControl1");
  PageControl1->setGeometry(8, 8, 304, 297);
  // All five tabs side by side in either language: less room beside each caption than the style
  // gives, and a bar that never scrolls (a caption too wide for some other font is shortened).
  QTabBar* tabs = PageControl1->tabBar();
  auto* tabStyle = new TNarrowTabStyle;
  // setStyle does not take ownership of the style; the parent makes it go away with the tab bar.
  tabStyle->setParent(tabs);
  tabs->setStyle(tabStyle);
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideRight);
  // The pages keep the dialog's face colour inside the white panel.
  PageControl1->setPalette(face);

  TabSheetSound = Named(new QWidget, "TabSheetSound");
  LabelSoundVolume = Named(new QLabel("Sound volume", TabSheetSound), "LabelSoundVolume");
  LabelSoundVolume->move(16, 48);
  LabelSoundVolume->adjustSize();
  TrackBarSound = Named(new QSlider(Qt::Horizontal, TabSheetSound), "TrackBarSound");
  TrackBarSound->setGeometry(16, 72, 233, 45);
  // Set before FormCreate loads the volume, so that the stored number is held to 0 to 100.
  TrackBarSound->setRange(0, 100);
  TrackBarSound->setTickPosition(QSlider::NoTicks);
  // A thumb 30 pixels long across the track.
  TrackBarSound->setStyleSheet(
      "QSlider::groove:horizontal { height: 4px; background: #d4d4d4; border: 1px solid #8a8a8a;"
      " border-radius: 2px; }"
      "QSlider::handle:horizontal { width: 11px; margin: -13px 0; background: #f0f0f0;"
      " border: 1px solid #6e6e6e; border-radius: 2px; }");
  CheckBoxMusic = CheckBox(TabSheetSound, "CheckBoxMusic", 88, 176, 97);
  PageControl1->addTab(TabSheetSound, "Sound");

  TabSheetLanguage = Named(new QWidget, "TabSheetLanguage");
  // The languages are named in their own language, whatever the dialog speaks.
  RadioGroupLanguage = Named(
      new TRadioGroup({QString::fromUtf8("English"), QString::fromUtf8("Česky")}, TabSheetLanguage),
      "RadioGroupLanguage");
  RadioGroupLanguage->setGeometry(88, 72, 89, 105);
  PageControl1->addTab(TabSheetLanguage, "Language");

  TabSheetGraphics = Named(new QWidget, "TabSheetGraphics");
  RadioGroupMasterDetail = Named(
      new TRadioGroup(Items(kDetailLevels.data(), kDetailLevels.size()), TabSheetGraphics),
      "RadioGroupMasterDetail");
  RadioGroupMasterDetail->setGeometry(24, 24, 105, 169);
  RadioGroupResolution = Named(
      new TRadioGroup(ResolutionItems(), TabSheetGraphics),
      "RadioGroupResolution");
  RadioGroupResolution->setGeometry(144, 24, 105, 169);
  CheckBoxFullscreen = CheckBox(TabSheetGraphics, "CheckBoxFullscreen", 24, 208, 97);
  CheckBoxTest = CheckBox(TabSheetGraphics, "CheckBoxTest", 24, 232, 233);
  PageControl1->addTab(TabSheetGraphics, "Graphics");

  TabSheetCustomGraphics = Named(new QWidget, "TabSheetCustomGraphics");
  CheckBoxDetailObjects = CheckBox(TabSheetCustomGraphics, "CheckBoxDetailObjects", 32, 24, 137);
  CheckBoxAnimWater = CheckBox(TabSheetCustomGraphics, "CheckBoxAnimWater", 32, 56, 137);
  CheckBoxPFX = CheckBox(TabSheetCustomGraphics, "CheckBoxPFX", 32, 88, 153);
  CheckBoxSkyBox = CheckBox(TabSheetCustomGraphics, "CheckBoxSkyBox", 144, 24, 145);
  CheckBoxAnimObjects = CheckBox(TabSheetCustomGraphics, "CheckBoxAnimObjects", 144, 56, 153);
  CheckBoxReflections = CheckBox(TabSheetCustomGraphics, "CheckBoxReflections", 144, 88, 97);
  ViewDist = Named(new TRadioGroup(Captions(kViewDistanceItems, false), TabSheetCustomGraphics),
                   "ViewDist");
  ViewDist->setGeometry(64, 136, 137, 97);
  PageControl1->addTab(TabSheetCustomGraphics, "Custom graphics");

  TabSheetControls = new TControlsPage;
  PageControl1->addTab(TabSheetControls, "Controls");

  QFont bold = font();
  bold.setBold(true);
  ButtonCancel = Named(new QPushButton("Cancel", this), "ButtonCancel");
  ButtonCancel->setGeometry(8, 352, 145, 33);
  ButtonCancel->setFont(bold);
  ButtonSave = Named(new QPushButton("Save and exit", this), "ButtonSave");
  ButtonSave->setGeometry(183, 352, 145, 33);
  ButtonSave->setFont(bold);

  // TRadioGroup::Clicked is also sent for a selection made by SetItemIndex, which is how
  // FormCreate sets off these slots.
  connect(RadioGroupLanguage, &TRadioGroup::Clicked, this, &TForm1::RadioGroupLanguageClick);
  connect(RadioGroupMasterDetail, &TRadioGroup::Clicked, this, &TForm1::RadioGroupMasterDetailClick);
  connect(TrackBarSound, &QSlider::valueChanged, this, &TForm1::TrackBarSoundChange);
  connect(ButtonSave, &QPushButton::clicked, this, &TForm1::ButtonSaveClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TForm1::ButtonCancelClick);
}

// Reads each setting with a default for a missing entry. A resolution or view distance that
// matches no item leaves its group without a selection, and WriteSettings then writes no value for
// it.
void TForm1::FormCreate() {
  // Each selection below fires its group's click, so the captions and the custom page follow.
  const kvr::IniFile ini(settingsFile_);
  // Anything other than ENG, a missing entry included, selects Czech.
  RadioGroupLanguage->SetItemIndex(ini.ReadString("General", "Language", "CZE") == "ENG" ? 0 : 1);
  // Keeps the file's own text. If it names no known level, no item is selected and no click
  // follows, so DetailLevel stays as read and saving writes the same text back.
  DetailLevel = QString::fromStdString(ini.ReadString("General", "LevelOfDetail", "Medium"));
  RadioGroupMasterDetail->SetItemIndex(DetailItem(DetailLevel));
  RadioGroupResolution->SetItemIndex(ResolutionItem(ini.ReadInteger("General", "Resolution", 800)));
  CheckBoxFullscreen->setChecked(ini.ReadBool("General", "FullScreen", true));
  // The slider limits the value to its range: 150 in the file becomes 100, and 100 is what a save
  // writes.
  TrackBarSound->setValue(ini.ReadInteger("General", "SoundVolume", 80));
  CheckBoxMusic->setChecked(ini.ReadBool("General", "MusicOn", true));
  CheckBoxTest->setChecked(ini.ReadBool("General", "AutoConfig", false));
  // Read as a number, so any nonzero value, 2 for instance, ticks the box.
  CheckBoxReflections->setChecked(ini.ReadInteger("Custom", "Reflections", 0) != 0);
  CheckBoxAnimObjects->setChecked(ini.ReadBool("Custom", "AnimatedObjects", false));
  CheckBoxSkyBox->setChecked(ini.ReadBool("Custom", "SkyBox", false));
  CheckBoxPFX->setChecked(ini.ReadBool("Custom", "PFX", false));
  CheckBoxAnimWater->setChecked(ini.ReadBool("Custom", "AnimatedWater", false));
  CheckBoxDetailObjects->setChecked(ini.ReadBool("Custom", "DetailObjects", false));
  ViewDist->SetItemIndex(IndexOf(kViewDistances, ini.ReadInteger("Custom", "ViewDistance", 128)));
  ApplyLanguage();
  // Has to come after the detail level: selecting Custom above brings its own page to the front,
  // and the dialog should still open on the languages.
  PageControl1->setCurrentWidget(TabSheetLanguage);
}

// The radio group is the only record of the dialog's language, so captions and the saved value
// cannot disagree. Item 1 is also CZE in kLanguages.
bool TForm1::Czech() const { return RadioGroupLanguage->ItemIndex() == 1; }

// Sets texts only and changes no selection, so it sends no Clicked and cannot call itself through
// the slots. It may run at any time once BuildControls is done. Tabs are found by their page, not
// by a fixed number, so their order can change freely.
void TForm1::ApplyLanguage() {
  const bool czech = Czech();
  PageControl1->setTabText(PageControl1->indexOf(TabSheetGraphics), kGraphics.In(czech));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetCustomGraphics), kCustomGraphics.In(czech));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetSound), kSound.In(czech));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetLanguage), kLanguage.In(czech));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetControls), kControls.In(czech));
  // The page has no language of its own; it is filled again so that key and button names change
  // too.
  TabSheetControls->Show(settingsFile_, czech);
  RadioGroupLanguage->setTitle(kLanguage.In(czech));
  ButtonSave->setText(kSave.In(czech));
  ButtonCancel->setText(kCancel.In(czech));
  RadioGroupMasterDetail->setTitle(kMasterDetail.In(czech));
  RadioGroupMasterDetail->SetItemCaptions(Captions(kDetailItems, czech));
  RadioGroupResolution->setTitle(kResolution.In(czech));
  RadioGroupResolution->Item(kDesktopResolutionItem)->setText(kDesktopResolution.In(czech));
  CheckBoxFullscreen->setText(kFullscreen.In(czech));
  LabelSoundVolume->setText(kSoundVolume.In(czech) + QString::number(TrackBarSound->value()) + "%");
  // No layout manages this label, so it must be resized for the new text or a longer one would be
  // cut off.
  LabelSoundVolume->adjustSize();
  CheckBoxMusic->setText(kMusic.In(czech));
  CheckBoxDetailObjects->setText(kDetailObjects.In(czech));
  CheckBoxAnimObjects->setText(kAnimObjects.In(czech));
  CheckBoxAnimWater->setText(kAnimWater.In(czech));
  CheckBoxPFX->setText(kPfx.In(czech));
  CheckBoxSkyBox->setText(kSkyBox.In(czech));
  CheckBoxReflections->setText(kReflections.In(czech));
  ViewDist->setTitle(kViewDistance.In(czech));
  ViewDist->SetItemCaptions(Captions(kViewDistanceItems, czech));
  CheckBoxTest->setText(kTest.In(czech));
}

void TForm1::RadioGroupLanguageClick() { ApplyLanguage(); }

// The volume is part of a caption, so the number beside the slider is renewed by setting all
// captions again.
void TForm1::TrackBarSoundChange() { ApplyLanguage(); }

// Follows a change of level, by the player or by FormCreate: it records the level's name for
// saving and shows the custom page for Custom alone.
void TForm1::RadioGroupMasterDetailClick() {
  const int item = RadioGroupMasterDetail->ItemIndex();
  // With nothing selected there is no name to take, and -1 would index outside kDetailLevels.
  if (item < 0) return;
  DetailLevel = QString::fromUtf8(kDetailLevels[static_cast<size_t>(item)]);
  const int customTab = PageControl1->indexOf(TabSheetCustomGraphics);
  PageControl1->setTabVisible(customTab, item == kCustomItem);
  if (item == kCustomItem) PageControl1->setCurrentWidget(TabSheetCustomGraphics);
}

// Closes only after a successful write. After a failure the dialog stays open with the player's
// choices, so saving can be tried again.
void TForm1::ButtonSaveClick() {
  if (WriteSettings()) close();
}

// Nothing has been written up to here, so closing is enough to drop the changes.
void TForm1::ButtonCancelClick() { close(); }

// Checks the folder, gathers the values from the widgets into one list and hands it over in a
// single write. Returns false after showing the reason if the folder is missing or the write
// throws a runtime_error; the caller then keeps the dialog open.
bool TForm1::WriteSettings() {
  // The file may be missing (it is made), its folder may not: a dialog started outside the game's
  // folder must not leave a data folder of its own behind.
  const std::filesystem::path folder =
      std::filesystem::absolute(settingsFile_).lexically_normal().parent_path();
  // The path was made absolute first, because a bare file name has an empty parent path, and so
  // that the message can show the full folder.
  if (!kvr::FileSystem::IsDirectory(folder.string())) {  // a loop of links is no folder either
    ShowSaveError(kNoDataFolder.In(Czech()).arg(QString::fromStdString(folder.string())));
    return false;
  }
  std::vector<kvr::IniValue> values = {
      kvr::IniValue::String("General", "LevelOfDetail", DetailLevel.toStdString()),
      kvr::IniValue::String("General", "Language", kLanguages[Czech() ? 1 : 0])};
  // No selection means that the file's width matched no mode; leaving the value out avoids
  // replacing it with one the player did not choose.
  if (const int item = RadioGroupResolution->ItemIndex(); item >= 0) {
    values.push_back(kvr::IniValue::Integer("General", "Resolution", ResolutionOfItem(item)));
  }
  values.push_back(kvr::IniValue::Bool("General", "FullScreen", CheckBoxFullscreen->isChecked()));
  values.push_back(kvr::IniValue::Integer("General", "SoundVolume", TrackBarSound->value()));
  values.push_back(kvr::IniValue::Bool("General", "MusicOn", CheckBoxMusic->isChecked()));
  values.push_back(kvr::IniValue::Bool("General", "AutoConfig", CheckBoxTest->isChecked()));
  // The preset sections are the game's; only the player's own switches are written, and only
  // when they are the ones chosen.
  if (RadioGroupMasterDetail->ItemIndex() == kCustomItem) {
    values.push_back(kvr::IniValue::Bool("Custom", "Reflections", CheckBoxReflections->isChecked()));
    values.push_back(kvr::IniValue::Bool("Custom", "AnimatedObjects", CheckBoxAnimObjects->isChecked()));
    values.push_back(kvr::IniValue::Bool("Custom", "SkyBox", CheckBoxSkyBox->isChecked()));
    values.push_back(kvr::IniValue::Bool("Custom", "PFX", CheckBoxPFX->isChecked()));
    values.push_back(kvr::IniValue::Bool("Custom", "AnimatedWater", CheckBoxAnimWater->isChecked()));
    values.push_back(kvr::IniValue::Bool("Custom", "DetailObjects", CheckBoxDetailObjects->isChecked()));
    // As with the resolution, an unmatched distance is left out. Otherwise the item gives the
    // number: Unlimited is item 2, which writes 0.
    if (const int item = ViewDist->ItemIndex(); item >= 0) {
      const int distance = kViewDistances[static_cast<size_t>(item)];
      values.push_back(kvr::IniValue::Integer("Custom", "ViewDistance", distance));
    }
  }
  try {
    // One replacement of the file: a failure keeps the old settings whole.
    kvr::IniFile(settingsFile_).WriteValues(values);
  } catch (const std::runtime_error& e) {
    ShowSaveError(kWriteFailed.In(Czech()).arg(QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

// Returns at once, before the player has answered, so WriteSettings can report its failure while
// the message is still showing.
void TForm1::ShowSaveError(const QString& reason) {
  // Not modal to the program: the dialog stays open, so the player can cancel.
  auto* box = new QMessageBox(QMessageBox::Critical, "KVR Setup", reason, QMessageBox::Ok, this);
  box->setObjectName("SaveError");
  // The box outlives this call and nobody keeps a pointer to it, so it deletes itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}
