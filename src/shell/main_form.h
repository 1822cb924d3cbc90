// TFormKMain: the game's main form. It owns the engine, the menu manager, the career, the music
// and the cursor and curtain sprites, switches between the game's scenes, and drives everything
// that is not per-frame from its 40 ms tick. The app (or a test) hands it the window's events and
// the clock; everything it decides runs headless.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/car_setup.h"
#include "gameflow/career.h"
#include "gameflow/player_tracks.h"
#include "menu/menu_focus.h"
#include "platform/input.h"
#include "engine/config.h"
#include "platform/game_folders.h"
#include "platform/window.h"
#include "shell/game_modes.h"

namespace kvr {

class Clock;
class ErrorReport;
class Mp3Player;
class TEngine;
class TFormHost;
class TFullScreen;
class TGLDummyCube;
class TGLHUDSprite;
class TGLMaterialLibrary;
class TMenuManager;
struct TAnswerRow;
struct TPageTexts;
struct TScreenTexts;
enum class TAnswerScene : uint8_t;

// Seconds between two ticks of the form's timer.
inline constexpr double kTickSeconds = 0.040;
// The menus' clock advances this much each tick, whatever the real time.
inline constexpr float kMenuStep = 0.025f;
// The save and load pages show SaveList in items "slot1" ... "slot7".
inline constexpr int kSaveSlots = 7;
// Ticks the automatic detail test waits before it decides on the first preset.
inline constexpr int kAutoDetectStartTicks = 300;

class TFormKMain {
 public:
  // folders hold data/, tracks/, save/ and replays/ (a single game folder, or the shipped files
  // with the player's beside them); clock gives race times and the frame clock; errors shows what
  // fails to load. All must outlive the form.
  TFormKMain(TFormHost& host, GameFolders folders, const Clock& clock, ErrorReport& errors);
  ~TFormKMain();
  TFormKMain(const TFormKMain&) = delete;
  TFormKMain& operator=(const TFormKMain&) = delete;

  // Start-up: lists, settings, cursors, the engine, the career, the first scene; enables the timer.
  // Throws LoadError when a file the game cannot start without is missing or malformed.
  void FormCreate();
  // Tears everything down and gives the desktop back its mode. Safe to call twice.
  void FormDestroy();

  // The main loop's work for one frame at monotonic time now (seconds): the tick when one is due,
  // the replay timers, the scene's progress pass, sound and music. The host then draws.
  void Idle(double now);

  // The window's events.
  void FormMouseMove(int x, int y);
  void FormMouseDown(MouseButton button);
  void FormMouseUp(MouseButton button);
  // repeat: sent again by the key's auto-repeat while it is held.
  void FormKeyDown(int virtualKey, bool repeat = false);
  // A controller's button pressed, and its axes (menu_keys.cpp): the d-pad, the left stick, A, B
  // and Start work the menus as the arrows, Enter and Esc do.
  void FormGamepadButtonDown(GamepadButton button);
  void FormGamepadAxis(GamepadAxis axis, float value);
  // The drawing surface took a new size (pixels): the viewer, the menus, the HUD, the curtain and
  // the cursor follow at once.
  void FormResize(int width, int height);

  // The engine with everything the shell hangs on it; also used by the restarts.
  void CreateEngine();
  void DestroyEngine();
  void ResizeScreen(int width, int height);
  // ScreenHeight for a width of one of kScreenModes (0 for the desktop's); any other width leaves
  // it as it is.
  void HeightForWidth(int width);
  // The window's size for the chosen resolution: its own, or at "Desktop" the desktop's mode in
  // full screen and the largest window that fits on it otherwise.
  WindowGeometry WantedWindowSize() const;
  void SetCursorShape(bool select);
  // The loading picture over everything but the cursor, or not.
  void ShowCurtain(bool shown);
  // Replaces the menu manager with one for the file path + ".xml".
  void LoadMenuFile(const std::string& pathWithoutExtension);
  // The 40 ms tick.
  void TimerXTimer();

  // Scenes: the one way to change what is loaded.
  void SwitchGameMode(const std::string& menuName, const std::string& trackName, uint8_t mode,
                      const std::string& replayName);
  // Rebuilds the engine (new resolution, screen or detail) and returns to the main menu.
  void RestartEngine();
  // A computer opponent made from a car: random driver, flag and colours, upgrades scaled by the
  // difficulty (and, for a championship race, by the race's factor).
  TCarSetup MakeOpponentSetup(const TCarSetup& base);
  TCarSetup MakeChampionshipOpponentSetup(const TCarSetup& base);

  // Music of the loaded track, looping.
  void StartMusic(const std::string& name);
  void StopMusic();
  void RestartMusic();

  // Acts on the answer string of this tick (possibly empty): the English or the Czech screens by
  // the engine's language.
  void DispatchAnswer(const std::string& answer);
  // Every answer the game acts on, with its scene and handler (gameflow/answer_table.cpp).
  static std::span<const TAnswerRow> AnswerTable();

  // The shell's state, named as the rest of the game knows it.
  std::unique_ptr<TEngine> Engine;
  std::unique_ptr<TMenuManager> MenuManager;
  TGLDummyCube* MenuRoot = nullptr;
  TGLHUDSprite* CurtainSprite = nullptr;
  TGLHUDSprite* CurtainBackdrop = nullptr;  // the screen around the curtain, black while it shows
  TGLHUDSprite* CursorSprite = nullptr;
  // The cursor's and the curtain's visibility, kept while the split views hide them.
  bool overlayCursorShown_ = false;
  bool overlayCurtainShown_ = false;
  std::unique_ptr<Mp3Player> MusicPlayer;
  int32_t ScreenWidth = 800;   // 800, 1024, 1280 or 1600, or 0 for the desktop's size
  int32_t ScreenHeight = 600;  // 0 with the desktop's
  // The pixels the game draws at: the chosen size, the desktop's, or the window's as resized.
  int32_t ViewWidth = 800;
  int32_t ViewHeight = 600;
  bool UseFullScreen = false;
  std::string DetailLevel = "Medium";
  TConfig MenuConfig;           // the detail switches the option screens edit
  int32_t MouseX = 0, MouseY = 0;  // viewer pixels from the top left (not the design area's)
  bool MouseButtonDown = false;
  int32_t TickCounter = 0;      // 0..5: ticks since the last Esc poll
  std::string InputText;        // the name being typed
  std::string NameCaret;        // "_" or empty
  bool TextInputActive = false;
  float AverageFPS = 30;
  int32_t AutoDetectCountdown = 0;  // ticks before the automatic detail test decides; 0: none
  uint8_t GameKind = 0;         // the mode of the last switch (or the kind of race being chosen)
  bool ResultsShown = false;
  int32_t PendingPrize = 0;
  std::vector<std::string> CarNames;   // data/CarList.txt, line i names car i
  std::vector<std::string> FlagNames;  // the .bmp files of flags/
  std::vector<std::string> SaveList, ChampionshipNamesEng, ChampionshipNamesCze;
  int32_t SaveListOffset = 0;
  bool SaveListShowsGames = true;
  TGameInfo Career;
  bool TimerEnabled = false;
  bool Closed = false;  // the player quit: the window closes
  // The race was started by the TestTrack setting: one lap, no career race behind it.
  bool TestTrackRace = false;
  // The player's own tracks on the page "YourTracks" and the one shown there; PlayerTrackRace:
  // the quick or ghost race is on one of them, with no career race behind it (no prize, the
  // career unchanged).
  std::vector<TPlayerTrack> PlayerTracks;
  int32_t PlayerTrackIndex = 0;
  bool PlayerTrackRace = false;
  std::string CurrentTrackFile;  // the track of the last switch, as named there
  // A quick race's players, 1 or 2, chosen on the track page; the second player's car, an index
  // into Career.Cars of a car the career owns.
  int QuickRacePlayers = 1;
  int SecondPlayerCar = 0;

  // The race texts of the player of seat 0 (the first) or 1 (the second), as the race menu shows
  // the first player's: "Time: ", "Position: ", "Lap: " and "Tarvina: " with their figures.
  struct TPlayerRaceTexts {
    std::string Time, Position, Lap, Bottles;
  };
  TPlayerRaceTexts PlayerRaceTexts(int seat) const;

  // The results page of the finished race; nothing while it is already shown.
  void ShowRaceResults();

  // The career's files under save/. LoadCareer reads save/<name>.kvr into the career (an empty
  // name: the last save; a missing file: "start"); true when a save was read. A save that does not
  // read, or a name that leads out of save/, is reported and leaves the career as it was; a save
  // that does not read is moved aside (save/<name>.kvr.broken) and the report says where. SaveCareer writes the career (the old file
  // stays whole when the write fails, which is reported) and then makes it the last save; true
  // when both were written.
  bool LoadCareer(const std::string& name);
  bool SaveCareer(const std::string& name);
  // SaveList := the saves (but "start") or the replays, in the folder's order.
  void ListSaves();
  void ListReplays();
  // The seven slot items show SaveList from SaveListOffset on.
  void ShowSaveSlots();
  // The championship's location page and the track page of quick and ghost races, for
  // Career.LastChamp; each moves Career.LastTrack to the race it offers.
  void ShowLocationPage();
  void ShowTrackPage();
  // The selected race's map on the menu scene's board.
  void ShowTrackPicture();
  // The map picture tracks/<track>.jpg on the menu scene's board.
  void ShowTrackPictureOf(const std::string& track);

 private:
  void LoadCursors();
  // The career the game starts with: the last save, or a new one.
  void LoadStartCareer();
  void PlaceRacers(uint8_t mode, const std::string& trackName);
  // The second player's car on the start point after the first player's; false when it is not
  // placed.
  bool PlaceSecondPlayer();
  // The level's arrow and bottle rack, which the attract race does not show.
  void HideRaceHud();
  // The switch itself; throws LoadError when a file of the new scene is missing or malformed.
  void LoadScene(std::string menuName, std::string trackName, uint8_t mode, std::string replayName);
  // driverNames_ := the names of data/names.txt; none when the list does not read.
  void ReadDriverNames();
  // The dispatcher's steps.
  // The handler of the answer's row in that scene, if it has one; true when one acted.
  bool ActOnAnswer(const std::string& answer, TAnswerScene scene);
  // A bonus or penalty answer after its special track is applied and becomes "Aacceptrace".
  void ApplyChosenTrackBonus(std::string& answer);
  void UpkeepByMenu(const TScreenTexts& texts);
  void ShowRaceTexts();
  void ShowRaceTextsOf(int seat);
  // Before each view of a split screen (TEngine::ViewHook): the race texts in each player's view,
  // the other menus, the curtain and the cursor once over the whole screen.
  void PrepareSplitView(int view);
  void ShowGhostTexts(const TScreenTexts& texts);
  void AttractMode(const std::string& answer, const TScreenTexts& texts);
  void MenuSceneViews();
  void ChooseRandomView();
  // Pays the pending prize and marks the current race as won.
  void AcceptRaceResult();
  void SaveTypedReplay();
  void SaveCareerAs(const std::string& name);
  // The entry of SaveList a slot (1 .. 7) shows, or null for an empty slot.
  const std::string* SlotEntry(int slot) const;
  // Career.LastChamp := location (1 ..) - 1; false, changing nothing, for one the career lacks.
  bool ChooseLocation(int location);
  // The save LoadCareer reads for a name: see LoadCareer. nullopt, reported, for a name (typed,
  // listed or in lastsave.ini) that would lead out of the save folder.
  std::optional<std::string> SaveToLoad(const std::string& name) const;
  std::string SavePath(const std::string& name) const;
  // Moves a player's save that did not read aside, so that no later save writes over it; the
  // words the load error goes on with, telling where the file is now.
  std::string KeepUnreadSave(const std::string& name);
  // A location list offered for a kind of game (championship, quick or ghost race).
  void ShowLocationList(int gameKind);
  void ShowTrackItems();
  void ShowPlayerTrackItems();
  // The career race the race being played counts for: none for a race started by the TestTrack
  // setting or on one of the player's own tracks.
  const TRaceConditions* CareerRaceBehind() const;
  // The track page's players and the second player's car: shown for a quick race only.
  void ShowPlayerItems();
  // The second player's car for the race: a copy of the career's car, its colour and flag.
  TCarSetup SecondPlayerSetup() const;
  // Championship i's name, or a race's title and description, in the language of the screens.
  std::string ChampionshipName(int index) const;
  // What a new save's name starts with: today's date and "_".
  std::string NewSaveName() const;
  // Esc seen since the last poll: a tap shorter than the poll's period still counts.
  bool PollEscape();
  // The menus by keys and controllers (menu_keys.cpp). The focus moves the pointer onto an item,
  // and a key's click is the mouse's click there; a move of the mouse gives the pointer back.
  bool MenuKeyDown(int virtualKey);
  void MoveKeyboardFocus(TFocusMove move);
  void ClickByKey();
  // Each tick while keys are in use: the pointer on the focused item (or the first, when the
  // focused one went), the item drawn in the focus colour, the cursor hidden.
  void UpkeepKeyboardFocus();
  void ShowKeyboardFocus(TItemRef item);
  // The focus belongs to the menus of one file.
  void ForgetKeyboardFocus();
  // The mouse moved: its pointer shows again and the keys' focus goes.
  void GivePointerBack();
  // B works as Esc but while the player's car is on the road (before the start and racing),
  // where it brakes.
  bool PadBackIsEscape() const;
  void SmoothFrameRate();
  void StepAutomaticDetailTest();
  // The automatic detail test's write of the settings: a failure goes to the error log.
  void WarnUnsaved(const TSettingsWrite& write);
  std::string GamePath(const std::string& relative) const;
  // The graphics choices of the option pages, read from and written to the settings file.
  void ReadGraphicsChoices();
  TSettingsWrite WriteGraphicsChoices(const TConfig& switches);
  // A graphics write the file did not take: the choices go back to the file's, the title says so.
  void GraphicsNotSaved(const char* title, const TSettingsWrite& write);
  void ShowGraphicsChoices();
  void ShowCustomChoices();
  // The garage and option pages' texts in the engine's language.
  const TPageTexts& PageTexts() const;

  // The answers' handlers; AnswerTable() lists the answers each serves and the argument each gets.
  // The race's pages and the final result.
  void GoToMainMenu(int);
  void ResumeRace(int);
  void ReplayLastRace(int);
  void ReplayChampionshipRace(int);
  void TypeReplayName(int);
  void SaveReplayFile(int);
  void NextTvRacer(int);
  void RestartRace(int);
  void ShowResultsAgain(int);
  void AcceptRaceAndLeave(int);
  void AcceptFinalRace(int);
  // The main menu.
  void StartAttractMode(int);
  void ShowCredits(int);
  void Quit(int);
  void SwitchLanguage(int language);  // a TLanguage
  // Choosing a race.
  void OpenLocationPage(int location);
  void RefreshLocationPage(int);
  void OpenTrackPage(int location);
  void StepTrack(int step);
  void SelectTrack(int);
  // The player's own tracks (gameflow/player_track_pages.cpp).
  void ShowPlayerTracks(int);
  void StepPlayerTrack(int step);
  void SelectPlayerTrack(int);
  void ToggleQuickRacePlayers(int);
  void StepSecondPlayerCar(int step);
  void ContinueChampionship(int);
  // Saves, loads and replays.
  void OpenSavePage(int);
  void OpenReplayPage(int);
  void TypeNewSave(int);
  void SaveTypedName(int);
  void ScrollSaves(int);
  void PickSaveSlot(int slot);
  void DeleteTypedSave(int);
  void LoadSlot(int slot);
  void LeaveLoadedGame(int);
  void RestartCareer(int);
  // The garage.
  void OpenGarage(int);
  void BrowseCars(int step);
  void LeaveGarage(int);
  void OpenCarSale(int);
  void BuyCar(int);
  void OpenUpgradePage(int);
  void BuyUpgrade(int upgrade);   // a TUpgradeChoice
  void OpenHoodColours(int);
  void StepHoodColour(int hood);  // a THoodChoice
  void NextCarFlag(int);
  // The option pages.
  void OpenGraphicsPage(int);
  void NextDetailPreset(int);
  void ToggleFullScreen(int);
  void ChooseResolution(int width);
  void AcceptGraphics(int);
  void StartAutomaticDetailTest(int);
  void OpenCustomDetailPage(int);
  void ToggleDetailSwitch(int index);  // a TDetailSwitchChoice
  void ToggleReflections(int);
  void NextViewDistanceChoice(int);
  void AcceptCustomDetail(int);
  void OpenOptionsPage(int);
  void NextDifficultyChoice(int);
  void TypePlayerName(int);
  void AcceptPlayerName(int);
  void OpenSoundPage(int);
  void NextVolumeChoice(int);
  void ToggleMusic(int);
  void AcceptSound(int);
  // The controls page (option_pages.cpp): a chosen control waits for its key or button.
  void OpenControlsPage(int);
  void ChooseControl(int control);
  void ChooseSecondControl(int control);  // the second player's key of a control
  void ShowControls();
  void TakeControlKey(int virtualKey);
  void TakeControlButton(GamepadButton button);
  void EndControlChoice();
  bool ControlsPageOpen() const;
  void WriteChosenControls(const TConfig& controls);

  TFormHost& host_;
  GameFolders folders_;
  const Clock& clock_;
  ErrorReport& errors_;
  std::unique_ptr<TFullScreen> fullScreen_;
  std::unique_ptr<TGLMaterialLibrary> cursorMaterials_;  // GLMatLibCursors
  std::vector<std::string> driverNames_;  // data/names.txt, only during a switch
  double nextTick_ = -1;
  bool escapePressed_ = false;
  // An Esc that cancelled a control's choice: the menus do not see it until it is let go.
  bool escapeSwallowed_ = false;
  bool keysInUse_ = false;     // the menu keys moved the focus since the mouse last moved
  TItemRef keyFocus_;          // the item the keys point at
  TItemRef focusShown_;        // the item drawn in the focus colour
  int8_t stickX_ = 0;          // the left stick's direction for the menus: -1, 0, 1
  int8_t stickY_ = 0;
  int32_t choosingControl_ = -1;  // the control waiting for its key or button (7 .. 13: the second player's key); -1: none
  // A press since the last tick: a quick click, down and up between two ticks, still clicks.
  bool clickPending_ = false;
  bool inSwitch_ = false;
  bool created_ = false;
  int32_t garageEntryCar_ = -1;  // the owned car the garage last opened on; kept by "Agarageok"
};

}  // namespace kvr
