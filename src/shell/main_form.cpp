// The main form's start-up and teardown, the engine with its display mode, the cursor and curtain,
// the 40 ms tick and the mouse and key handlers.
#include "shell/main_form.h"

#include <algorithm>
#include <optional>

#include "engine/engine.h"
#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/design_area.h"
#include "platform/error_report.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/list_file.h"
#include "platform/load_error.h"
#include "platform/mp3_player.h"
#include "platform/name_in_folder.h"
#include "platform/screen_modes.h"
#include "platform/warning_sink.h"
#include "platform/window.h"
#include "scene/material.h"
#include "scene/sprites.h"
#include "scene/viewer.h"
#include "shell/form_host.h"
#include "shell/full_screen.h"
#include "shell/opponents.h"

namespace kvr {
namespace {

constexpr int kEscapePollTicks = 5;       // Esc is looked at on every sixth tick
// About 8 seconds of 40 ms ticks for measuring each further detail level.
constexpr int kAutoDetectLevelTicks = 200;
constexpr float kAutoDetectTargetFps = 60;

constexpr uint16_t kFullScreenBits = 32;

// The 32-bit full-screen mode for a width the game offers; srDefault for any other.
TResMode FullScreenModeFor(int width) {
  const std::optional<ScreenMode> offered = OfferedScreenMode(width);
  if (!offered) return TResMode::srDefault;
  const TRes wanted{static_cast<uint16_t>(offered->Width), static_cast<uint16_t>(offered->Height),
                    kFullScreenBits};
  for (int mode = 0; mode < kResModeCount; ++mode) {
    if (TableRes(static_cast<TResMode>(mode)) == wanted) return static_cast<TResMode>(mode);
  }
  return TResMode::srDefault;
}

}  // namespace

TFormKMain::TFormKMain(TFormHost& host, GameFolders folders, const Clock& clock,
                       ErrorReport& errors)
    : host_(host), folders_(std::move(folders)), clock_(clock), errors_(errors) {}

// FormDestroy does nothing a second time, so it may also be called before the destructor runs.
TFormKMain::~TFormKMain() { FormDestroy(); }

std::string TFormKMain::GamePath(const std::string& relative) const {
  return folders_.Path(relative);
}

void TFormKMain::FormCreate() {
  UseFullScreen = false;
  AverageFPS = 30;
  TextInputActive = false;
  // Read as the car catalogue reads it, so that a car's name is spelt alike in both.
  CarNames = ListNames(ReadListFile(folders_.FixedFile("data/CarList.txt"), BlankLines::Refused));
  Career.Cars.assign(CarNames.size(), TCarSetup{});
  Career.CarAvailable.assign(CarNames.size(), 0);
  FlagNames = ListFlagNames(GamePath("flags"));
  SaveList.clear();
  ChampionshipNamesEng.clear();
  ChampionshipNamesCze.clear();

  TGraphicsSettings screen;
  ReadGraphicsConfig(folders_.FixedFile(kConfigFile), screen, MenuConfig);
  DetailLevel = screen.DetailLevel;
  ScreenWidth = ResolutionSettingFor(screen.ScreenWidth);
  UseFullScreen = screen.UseFullScreen;
  if (MenuConfig.AutoConfig) AutoDetectCountdown = kAutoDetectStartTicks;

  fullScreen_ = std::make_unique<TFullScreen>(host_.Display());
  fullScreen_->HideCursor = true;
  LoadCursors();
  CreateEngine();
  created_ = true;
  // A write cut short by a kill leaves its temporary beside the player's file (the file itself is
  // whole, old or new); such leftovers go at the next start.
  const std::string config = GamePath(kConfigFile);
  for (const std::string& folder :
       {config.substr(0, config.find_last_of('/') + 1), GamePath("save"), GamePath("replays")}) {
    FileSystem::RemoveLeftTemporaries(folder);
  }
  LoadStartCareer();

  if (!Engine->Config.TestTrack.empty()) {
    // A one-lap quick race: it starts when the countdown reaches "go".
    TestTrackRace = true;
    SwitchGameMode("QuickRace", Engine->Config.TestTrack, kModeQuickRace, "");
  } else {
    SwitchGameMode("intro", "intro", kModeIntro, "");
    HideRaceHud();
  }
  TimerEnabled = true;
}

void TFormKMain::FormDestroy() {
  if (!created_) return;
  created_ = false;
  // The engine goes before cursorMaterials_, because its sprites hold plain pointers to that
  // library.
  DestroyEngine();
  cursorMaterials_.reset();
  CarNames.clear();
  FlagNames.clear();
  SaveList.clear();
  ChampionshipNamesEng.clear();
  ChampionshipNamesCze.clear();
  // The reset below does not deactivate a second time: TFullScreen's destructor acts only while it
  // is still active.
  if (UseFullScreen && fullScreen_) fullScreen_->SetActive(false);
  fullScreen_.reset();
}

void TFormKMain::LoadCursors() {
  cursorMaterials_ = std::make_unique<TGLMaterialLibrary>();
  const std::string list = GamePath("data/CURList.txt");
  for (const ListEntry& entry : ReadListFile(list, BlankLines::Skipped)) {
    const std::string& name = entry.Name;
    if (const auto why = WhyNameLeavesFolder(GamePath("data"), name + ".bmp")) {
      throw LoadError(list, entry.Line, "cursor " + *why);
    }
    TGLMaterial* m = cursorMaterials_->Add(name);
    // The renderer loads the file again should it need the picture after the decoded copy went.
    const std::string picture = GamePath("data/" + name + ".bmp");
    m->SetTextureFile(picture);
    m->SetTextureImage(std::make_shared<const Image>(LoadImage(picture)));
    m->SetTextureEnabled(true);
    // Pure black around the arrow is see-through.
    m->SetImageAlpha(TGLTextureImageAlpha::SuperBlackTransparent);
    m->SetBlending(TBlendingMode::Transparency);
    m->SetTextureWrap(false);
    m->SetTextureMode(TGLTextureMode::Replace);
    m->SetLit(false);
    m->SetFogged(false);
  }
  TGLMaterial* curtain = cursorMaterials_->Add("HUDcurtain");
  curtain->SetTextureFile(GamePath("data/Loading.jpg"));
  curtain->SetTextureImage(std::make_shared<const Image>(LoadImage(curtain->TextureFile())));
  curtain->SetTextureEnabled(true);
  curtain->SetTextureMode(TGLTextureMode::Replace);
  curtain->SetTextureWrap(false);
  curtain->SetLit(false);
  curtain->SetFogged(false);
}

void TFormKMain::CreateEngine() {
  FormDisplay& display = host_.Display();
  // Only a full screen that is on goes off here: one never activated would give the window back
  // an empty geometry, a 1 x 1 window where no window manager sizes it.
  if (UseFullScreen && fullScreen_->Active()) fullScreen_->SetActive(false);
  HeightForWidth(ScreenWidth);
  const WindowGeometry wanted = WantedWindowSize();
  ViewWidth = wanted.width;
  ViewHeight = wanted.height;

  TEngineEnvironment env;
  env.ProgramFolder = folders_.Shipped();
  env.PlayerFolder = folders_.Player();
  env.WallClock = &clock_;
  env.DesktopBitsPerPixel = display.DesktopMode().bitsPerPixel;
  env.ViewerWidth = ViewWidth;
  env.ViewerHeight = ViewHeight;
  env.RandomSeed = host_.RandomSeed();
  env.Audio = host_.Audio();
  env.Keys = &host_.Keys();
  env.Warnings = &host_.Warnings();
  Engine = std::make_unique<TEngine>(env);
  Engine->ViewHook = [this](int view) { PrepareSplitView(view); };

  // Menus under the curtain, the cursor over everything: creation order is drawing order.
  TGLSceneObject& root = *Engine->Scene->Objects();
  MenuRoot = root.AddNewChild<TGLDummyCube>();
  // Black around the loading picture where the screen is wider or taller than it.
  CurtainBackdrop = root.AddNewChild<TGLHUDSprite>();
  CurtainBackdrop->Material.SetDiffuseColor({0.0f, 0.0f, 0.0f, 1.0f});
  CurtainBackdrop->Material.SetLit(false);
  CurtainBackdrop->Material.SetFogged(false);
  CurtainSprite = root.AddNewChild<TGLHUDSprite>();
  CurtainSprite->MaterialLibrary = cursorMaterials_.get();
  CurtainSprite->LibMaterialName = "HUDcurtain";
  CursorSprite = root.AddNewChild<TGLHUDSprite>();
  CursorSprite->MaterialLibrary = cursorMaterials_.get();
  CursorSprite->LibMaterialName = "arrowCUR";
  MouseButtonDown = false;
  clickPending_ = false;

  // The window takes its size first, in a window and before full screen alike: without a window
  // manager nobody else gives it one.
  if (!UseFullScreen) fullScreen_->SetActive(false);
  display.SetGeometry(wanted);
  if (!UseFullScreen) {
    display.CentreOnScreen();
  } else {
    try {
      fullScreen_->SetResolutionMode(FullScreenModeFor(ScreenWidth));
      fullScreen_->SetActive(true);
    } catch (const UnsupportedModeError& e) {
      // The game goes on in a window rather than not at all.
      errors_.ReportError("KVR", e.what());
      UseFullScreen = false;
      const WindowGeometry window = WantedWindowSize();
      ViewWidth = window.width;
      ViewHeight = window.height;
      display.SetGeometry(window);
      display.CentreOnScreen();
    }
  }
  // A HiDPI desktop gives the window more pixels than screen units: the game draws at its pixels.
  const auto [pixelWidth, pixelHeight] = display.DrawableSize();
  if (pixelWidth > 0 && pixelHeight > 0) {
    ViewWidth = pixelWidth;
    ViewHeight = pixelHeight;
  }
  ResizeScreen(ViewWidth, ViewHeight);
}

WindowGeometry TFormKMain::WantedWindowSize() const {
  if (ScreenWidth != kDesktopResolution) return WindowGeometry{0, 0, ScreenWidth, ScreenHeight};
  if (UseFullScreen) {
    const DisplayMode desktop = host_.Display().DesktopMode();
    return WindowGeometry{0, 0, desktop.width, desktop.height};
  }
  const WindowGeometry usable = host_.Display().UsableArea();
  return WindowGeometry{usable.left, usable.top, usable.width, usable.height};
}

void TFormKMain::DestroyEngine() {
  TimerEnabled = false;
  StopMusic();
  MenuManager.reset();
  if (!Engine) return;
  TGLSceneObject& root = *Engine->Scene->Objects();
  if (MenuRoot != nullptr) root.DeleteChild(MenuRoot);
  if (CurtainBackdrop != nullptr) root.DeleteChild(CurtainBackdrop);
  if (CurtainSprite != nullptr) root.DeleteChild(CurtainSprite);
  if (CursorSprite != nullptr) root.DeleteChild(CursorSprite);
  MenuRoot = nullptr;
  CurtainBackdrop = nullptr;
  CurtainSprite = nullptr;
  CursorSprite = nullptr;
  host_.EngineDestroying(*Engine);
  Engine.reset();
}

void TFormKMain::HeightForWidth(int width) {
  if (width == kDesktopResolution) ScreenHeight = 0;
  if (const std::optional<ScreenMode> offered = OfferedScreenMode(width)) ScreenHeight = offered->Height;
}

void TFormKMain::ResizeScreen(int width, int height) {
  // The cursor, the curtain and the menus stand in the design area; the 3D view fills the screen.
  const DesignArea area = DesignAreaOf(width, height);
  if (CursorSprite != nullptr) {
    CursorSprite->Width = static_cast<float>(area.Width / 20);
    CursorSprite->Height = static_cast<float>(area.Width / 20);
  }
  if (CurtainBackdrop != nullptr) {
    CurtainBackdrop->SetPosition(glm::vec3(width / 2, height / 2, 0));
    CurtainBackdrop->Width = static_cast<float>(width);
    CurtainBackdrop->Height = static_cast<float>(height);
  }
  if (CurtainSprite != nullptr) {
    CurtainSprite->SetPosition(glm::vec3(area.Left + area.Width / 2, area.Top + area.Height / 2, 0));
    CurtainSprite->Width = static_cast<float>(area.Width);
    CurtainSprite->Height = static_cast<float>(area.Height);
  }
  if (MenuRoot != nullptr) MenuRoot->SetPosition(glm::vec3(area.Left, area.Top, 0));
  if (MenuManager && (MenuManager->ScreenWidth != area.Width || MenuManager->ScreenHeight != area.Height)) {
    MenuManager->ResizeScreen(area.Width, area.Height);
  }
  if (Engine) Engine->ResizeViewer(width, height);
}

void TFormKMain::FormResize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  ViewWidth = width;
  ViewHeight = height;
  ResizeScreen(width, height);
}

void TFormKMain::ShowCurtain(bool shown) {
  CurtainBackdrop->Visible = shown;
  CurtainSprite->Visible = shown;
}

void TFormKMain::SetCursorShape(bool select) {
  if (CursorSprite != nullptr) CursorSprite->LibMaterialName = select ? "selectCUR" : "arrowCUR";
}

void TFormKMain::LoadMenuFile(const std::string& pathWithoutExtension) {
  ForgetKeyboardFocus();
  if (MenuManager) MenuManager->CloseAllMenus();
  MenuManager.reset();
  MenuManager = std::make_unique<TMenuManager>(*MenuRoot, folders_.Shipped());
  const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
  MenuManager->ScreenWidth = area.Width;
  MenuManager->ScreenHeight = area.Height;
  MenuManager->Language = LanguageCode(Engine->Config.Language);
  MenuManager->LoadMenus(pathWithoutExtension + ".xml");
}

void TFormKMain::Idle(double now) {
  if (!Engine || Closed) return;
  if (TimerEnabled) {
    if (nextTick_ < 0) nextTick_ = now + kTickSeconds;
    if (now >= nextTick_) {
      // A late tick runs once; the timer does not catch up on the ticks it missed.
      nextTick_ = std::max(nextTick_ + kTickSeconds, now);
      TimerXTimer();
      if (!Engine || Closed) return;
    }
  } else {
    nextTick_ = -1;
  }
  Engine->Step();
  if (MusicPlayer) MusicPlayer->Poll();
}

bool TFormKMain::PollEscape() {
  const bool held = host_.Keys().IsKeyDown(kVkEscape);
  if (escapeSwallowed_) {
    escapeSwallowed_ = held;
    escapePressed_ = false;
    return false;
  }
  const bool pressed = escapePressed_ || held;
  escapePressed_ = false;
  return pressed;
}

void TFormKMain::TimerXTimer() {
  if (!Engine || !MenuManager) return;
  UpkeepKeyboardFocus();
  CursorSprite->SetPosition(glm::vec3(MouseX, MouseY, 0));
  bool escape = false;
  if (TickCounter >= kEscapePollTicks) {
    escape = PollEscape();
    TickCounter = 0;
    NameCaret = NameCaret.empty() ? "_" : "";
    MenuManager->SetItemText("input", InputText + NameCaret, false);
  } else {
    ++TickCounter;
  }
  const bool pressed = MouseButtonDown || clickPending_;
  clickPending_ = false;
  // The menus are laid out in the design area: the pointer is measured from its corner.
  const DesignArea area = DesignAreaOf(ViewWidth, ViewHeight);
  const std::string answer =
      MenuManager->UpdateMenus(MouseX - area.Left, MouseY - area.Top, pressed, escape, kMenuStep);
  SetCursorShape(!answer.empty());
  DispatchAnswer(answer);
  if (!Engine || Closed) return;
  SmoothFrameRate();
  StepAutomaticDetailTest();
}

void TFormKMain::SmoothFrameRate() {
  // Samples on about one tick in ten, at random, so the time each reading covers varies.
  if (Engine->Random.Uniform() >= 0.1) return;
  // Each reading weighs half and older ones fade: from 30, two readings of 60 give 45 and then
  // 52.5.
  AverageFPS = (static_cast<float>(Engine->Viewer->FramesPerSecond()) + AverageFPS) / 2;
  Engine->Viewer->ResetPerformanceMonitor();
}

void TFormKMain::WarnUnsaved(const TSettingsWrite& write) {
  // The test runs on the intro scene, with no page to say it on: the error log does.
  if (!write) host_.Warnings().Warn(write.Failure);
}

void TFormKMain::StepAutomaticDetailTest() {
  if (AutoDetectCountdown <= 0) return;
  --AutoDetectCountdown;
  if (AutoDetectCountdown != 1) return;
  const auto level = std::find(std::begin(kDetailLevels), std::end(kDetailLevels), DetailLevel);
  const bool canRise = level != std::end(kDetailLevels) && level + 1 != std::end(kDetailLevels);
  TGraphicsSettings screen{DetailLevel, ScreenWidth, UseFullScreen};
  if (AverageFPS > kAutoDetectTargetFps && canRise) {
    DetailLevel = *(level + 1);
    screen.DetailLevel = DetailLevel;
    Engine->Config.AutoConfig = true;
    WarnUnsaved(
        WriteGraphicsConfig(GamePath(kConfigFile), Engine->Config, screen, Engine->Config.Language, true));
    AutoDetectCountdown = kAutoDetectLevelTicks;
    DestroyEngine();
    CreateEngine();
    SwitchGameMode("intro", "AutoConfig", kModeIntro, "");
  } else {
    Engine->Config.AutoConfig = false;
    WarnUnsaved(
        WriteGraphicsConfig(GamePath(kConfigFile), Engine->Config, screen, Engine->Config.Language, false));
    AutoDetectCountdown = 0;
    SwitchGameMode("MainMenu", "MainMenu", kModeMenuScene, "");
  }
}

void TFormKMain::FormMouseMove(int x, int y) {
  if (keysInUse_) GivePointerBack();
  MouseX = x;
  MouseY = y;
}

void TFormKMain::FormMouseDown(MouseButton button) {
  if (button != MouseButton::Left) return;
  MouseButtonDown = true;
  // Stays set until the next tick reads it, even if the button is released first.
  clickPending_ = true;
}

void TFormKMain::FormMouseUp(MouseButton button) {
  if (button == MouseButton::Left) MouseButtonDown = false;
}

void TFormKMain::FormKeyDown(int virtualKey, bool repeat) {
  if (choosingControl_ >= 0) {
    // The key that chose the control may still repeat: only a new press answers.
    if (!repeat) TakeControlKey(virtualKey);
    return;
  }
  if (virtualKey == kVkEscape) escapePressed_ = true;
  MenuKeyDown(virtualKey);
  if (!TextInputActive) return;
  if (virtualKey == kVkBack && !InputText.empty()) {
    InputText.pop_back();
  } else if (virtualKey >= '0' && virtualKey <= 'Z') {
    InputText.push_back(static_cast<char>(virtualKey));
  }
  if (MenuManager) MenuManager->SetItemText("input", InputText, false);
}

}  // namespace kvr
