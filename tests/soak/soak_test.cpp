// A long session, headless: the attract race and the menu scene in turn for 30 simulated minutes,
// then 20 one-lap quick races in a row on the career's circuits, each driven to the finish and left
// for the main menu. The game draws through the real renderer (offscreen) once a simulated second
// and on every scene load. What the game holds is measured at the end of every turn and after every
// race, and must not grow from the first half of the session to the second: resident memory, the
// heap (blocks and bytes), the scene's objects, the sound emitters and samples, and the renderer's
// meshes, textures, programs and GL objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "heap_counter.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "scene/sound_manager.h"
#include "shell/main_form.h"
#include "support/played_game.h"
#include "track/level.h"
#include "vehicle/racer.h"
#include "vehicle/test_driver.h"

namespace kvr {
namespace {

constexpr double kTurnMinutes = 2.5;  // each turn of the attract race or the menu scene
constexpr int kSceneTurns = 12;       // 30 minutes in all
constexpr int kQuickRaces = 20;
constexpr double kDrawEvery = 1.0;    // simulated seconds between drawn frames
// Simulated seconds a race may take: a lap with the test driver takes one to three minutes.
constexpr double kRaceLimit = 600;

// The game played headless, drawing through a renderer when the machine gives a GL context.
class SoakGame : public test::PlayedGame {
 public:
  SoakGame() : test::PlayedGame() {
    WindowOptions options;
    options.title = "KVR soak";
    options.offscreen = true;
    try {
      window_ = std::make_unique<Window>(options);
      renderer_ = std::make_unique<TRenderer>(clock_);
    } catch (const std::exception& e) {
      std::cout << "drawn without a renderer: " << e.what() << "\n";
      renderer_.reset();
      window_.reset();
    }
  }
  ~SoakGame() override {
    renderer_.reset();
    window_.reset();
  }

  void DrawNow(TEngine& engine) override {
    PlayedGame::DrawNow(engine);
    if (!renderer_) return;
    renderer_->Render(*engine.Scene, *engine.Viewer);
    window_->SwapBuffers();
  }
  // The renderer frees a picture file's texture kTextureIdleFrames frames after it was last drawn,
  // half a minute of the game's own frames. The session draws once a second, so before a
  // measurement the scene as it stands is drawn that often, small (what the renderer holds does
  // not depend on the picture's size), for the last scene's pictures to go as they would.
  void ForgetEarlierScenes() {
    if (!renderer_) return;
    TGLViewer& viewer = *Engine().Viewer;
    const int width = viewer.Width, height = viewer.Height;
    viewer.Width = width / 10;
    viewer.Height = height / 10;
    for (uint64_t frame = 0; frame <= kTextureIdleFrames; ++frame) DrawNow(Engine());
    viewer.Width = width;
    viewer.Height = height;
  }
  // Runs the game for that long, drawing once a simulated kDrawEvery.
  void RunDrawing(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kDrawEvery) {
      Run(kDrawEvery);
      DrawNow(Engine());
    }
  }
  const TRenderer* Renderer() const { return renderer_.get(); }

 private:
  ManualClock clock_;  // the renderer's frame-rate figure only
  std::unique_ptr<Window> window_;
  std::unique_ptr<TRenderer> renderer_;
};

int CountObjects(const TGLSceneObject& object) {
  int count = 1;
  for (int i = 0; i < object.Count(); ++i) count += CountObjects(*object.Child(i));
  return count;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the game holds at one point of the session.
struct Figures {
  std::string when;
  long residentKb = 0;
  long heapBlocks = 0;     // from operator new: the game's objects and containers (and LLVM's)
  size_t heapBlockBytes = 0;
  size_t heapBytes = 0;    // everything malloc holds, the software renderer's working memory too
  int sceneObjects = 0;
  int soundEmitters = 0;
  int soundSamples = 0;
  RenderResourceCounts gpu;
};

Figures Measure(SoakGame& game, const std::string& when) {
  // The renderer frees what the scene let go when it next draws.
  game.DrawNow(game.Engine());
  TEngine& engine = game.Engine();
  Figures f;
  f.when = when;
  f.residentKb = ResidentKilobytes();
  f.heapBlocks = test::LiveHeapObjects();
  f.heapBlockBytes = test::LiveHeapObjectBytes();
  f.heapBytes = test::HeapBytesInUse();
  f.sceneObjects = CountObjects(*engine.Scene->Objects()) + CountObjects(*engine.Scene->Cameras());
  if (engine.SoundManager) {
    f.soundEmitters = engine.SoundManager->EmitterCount();
    f.soundSamples = engine.SoundManager->Library().Count();
  }
  if (game.Renderer() != nullptr) f.gpu = game.Renderer()->ResourceCounts();
  return f;
}

void Print(const std::vector<Figures>& all) {
  std::cout << std::left << std::setw(44) << "when" << std::right << std::setw(10) << "RSS kB" << std::setw(11)
            << "heap blk" << std::setw(10) << "blk kB" << std::setw(12) << "heap kB" << std::setw(9) << "objects" << std::setw(9) << "emitters"
            << std::setw(8) << "samples" << std::setw(7) << "meshes" << std::setw(7) << "texts" << std::setw(7)
            << "progs" << std::setw(7) << "fonts" << std::setw(8) << "GL objs" << "\n";
  for (const Figures& f : all) {
    std::cout << std::left << std::setw(44) << f.when << std::right << std::setw(10) << f.residentKb << std::setw(11)
              << f.heapBlocks << std::setw(10) << f.heapBlockBytes / 1024 << std::setw(12) << f.heapBytes / 1024 << std::setw(9) << f.sceneObjects << std::setw(9)
              << f.soundEmitters << std::setw(8) << f.soundSamples << std::setw(7) << f.gpu.meshObjects << std::setw(7)
              << f.gpu.textures << std::setw(7) << f.gpu.programs << std::setw(7) << f.gpu.fontAtlases << std::setw(8)
              << f.gpu.GlObjects() << "\n";
  }
}

// How far a figure may differ between two moments of a scene without anything having piled up.
struct Room {
  int sceneObjects = 0;   // smoke and sparks of a race
  int soundEmitters = 0;  // objects a car's crash has sounded on
  int gpu = 0;            // meshes and textures of what the camera has happened to see
};

// The second half of a series of the same scene holds no more than its first half (the very first
// measurement, which fills the caches, left out), give or take room: the worst of each half for
// what only the game decides, the middle of each half for what the allocator and the GL driver
// also move (the software renderer's working memory wanders by tens of megabytes from one moment
// to the next, and a half's worst would be a matter of luck).
void ExpectSteady(const std::vector<Figures>& series, const Room& room) {
  ASSERT_GE(series.size(), 3u);
  const size_t half = 1 + (series.size() - 1) / 2;
  const auto values = [&](size_t from, size_t to, auto figure) {
    std::vector<long> v;
    for (size_t i = from; i < to; ++i) v.push_back(static_cast<long>(figure(series[i])));
    std::sort(v.begin(), v.end());
    return v;
  };
  const auto expectNoGrowth = [&](const char* what, auto figure, long allowed) {
    const long early = values(1, half, figure).back();
    const long late = values(half, series.size(), figure).back();
    EXPECT_LE(late - early, allowed) << what << ": " << series[1].when << " .. " << series.back().when;
  };
  const auto expectNoDrift = [&](const char* what, auto figure, long allowed) {
    const std::vector<long> early = values(1, half, figure);
    const std::vector<long> late = values(half, series.size(), figure);
    EXPECT_LE(late[late.size() / 2] - early[early.size() / 2], allowed)
        << what << " (middle of each half): " << series[1].when << " .. " << series.back().when;
  };
  // A leak of a level's worth a turn is thousands of blocks and tens of megabytes (a circuit's
  // pictures alone); a moment of a race holds a few hundred blocks and a megabyte more or less.
  expectNoGrowth("heap blocks", [](const Figures& f) { return f.heapBlocks; }, 500);
  expectNoGrowth("heap block kB", [](const Figures& f) { return f.heapBlockBytes / 1024; }, 4 * 1024);
  expectNoDrift("heap kB", [](const Figures& f) { return f.heapBytes / 1024; }, 48 * 1024);
  expectNoDrift("resident kB", [](const Figures& f) { return f.residentKb; }, 48 * 1024);
  expectNoGrowth("scene objects", [](const Figures& f) { return f.sceneObjects; }, room.sceneObjects);
  expectNoGrowth("sound emitters", [](const Figures& f) { return f.soundEmitters; }, room.soundEmitters);
  expectNoGrowth("sound samples", [](const Figures& f) { return f.soundSamples; }, 0);
  expectNoGrowth("meshes", [](const Figures& f) { return f.gpu.meshObjects; }, room.gpu);
  expectNoGrowth("textures", [](const Figures& f) { return f.gpu.textures; }, room.gpu);
  expectNoGrowth("programs", [](const Figures& f) { return f.gpu.programs; }, room.gpu);
  expectNoGrowth("font atlases", [](const Figures& f) { return f.gpu.fontAtlases; }, 0);
  expectNoGrowth("GL objects", [](const Figures& f) { return f.gpu.GlObjects(); }, 3 * room.gpu);
}

// A one-lap quick race on the career's race (championship, race), driven to the finish, then back to
// the main menu by its button, as a player does.
void QuickRace(SoakGame& game, int championship, int race) {
  TFormKMain& form = game.Form();
  form.DispatchAnswer("Aquickrace");
  form.Career.LastChamp = championship;
  form.Career.LastTrack = race;
  const std::string track = form.Career.Championships[championship][race].Track;
  SCOPED_TRACE(track);
  form.DispatchAnswer("Aselecttrack");
  TEngine& engine = game.Engine();
  ASSERT_EQ(form.GameKind, kModeQuickRace);
  ASSERT_TRUE(engine.Level && engine.Level->Loaded);
  ASSERT_TRUE(game.RunUntil([&] { return game.CurrentMenu() == "RaceMenu"; }, 10));
  TLevel& level = *engine.Level;
  ASSERT_FALSE(level.AiPaths.empty());
  TTestDriver driver(level, engine.Config, game.Keyboard());
  const TRacer& player = *level.Racer(level.PlayerIndex);
  int frame = 0;
  const bool finished = game.RunUntil([&] {
    driver.Drive(player, test::PlayedGame::kFrame);
    if (++frame % 60 == 0) game.DrawNow(engine);
    return level.RaceState == kRaceFinished;
  }, kRaceLimit);
  driver.ReleaseAll();
  ASSERT_TRUE(finished) << "the race did not finish";
  game.RunDrawing(1);
  int x = 0, y = 0;
  ASSERT_TRUE(game.ItemCentre("Main menu", x, y)) << game.CurrentMenu();
  game.Click(x, y);
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");
}

TEST(Soak, TheAttractRaceTheMenuSceneAndTwentyQuickRacesHoldSteady) {
  SoakGame game;
  game.OpenSound();
  game.Start();
  ASSERT_EQ(game.Engine().Level->TrackName, "intro");
  std::vector<Figures> all;
  all.push_back(Measure(game, "0:00 intro loaded"));

  // The attract race and the menu scene in turn; each turn is measured at its end.
  std::vector<Figures> intro, menu;
  for (int turn = 0; turn < kSceneTurns; ++turn) {
    const bool inIntro = turn % 2 == 0;
    game.RunDrawing(kTurnMinutes * 60);
    const int seconds = static_cast<int>(kTurnMinutes * 60) * (turn + 1);
    char when[64];
    std::snprintf(when, sizeof(when), "%d:%02d %s", seconds / 60, seconds % 60,
                  inIntro ? "attract race" : "menu scene");
    (inIntro ? intro : menu).push_back(Measure(game, when));
    all.push_back((inIntro ? intro : menu).back());
    // As the player's click and the menu's intro button do.
    game.Form().DispatchAnswer(inIntro ? "AintroContinue" : "Aintro");
    ASSERT_EQ(game.Engine().Level->TrackName, inIntro ? "MainMenu" : "intro");
  }
  ASSERT_EQ(game.Engine().Level->TrackName, "intro");
  game.Form().DispatchAnswer("AintroContinue");
  ASSERT_EQ(game.Engine().Level->TrackName, "MainMenu");

  // Quick races of one lap over every race of the career in turn, each measured back in the main
  // menu once the race's pictures have had their time to go.
  TGameInfo& career = game.Form().Career;
  std::vector<std::pair<int, int>> races;
  for (size_t c = 0; c < career.Championships.size(); ++c) {
    for (size_t r = 0; r < career.Championships[c].size(); ++r) {
      career.Championships[c][r].NumberOfLaps = 1;
      races.emplace_back(static_cast<int>(c), static_cast<int>(r));
    }
  }
  ASSERT_FALSE(races.empty());
  std::vector<Figures> afterRaces;
  for (int n = 0; n < kQuickRaces; ++n) {
    const auto [championship, race] = races[static_cast<size_t>(n) % races.size()];
    QuickRace(game, championship, race);
    if (HasFatalFailure()) break;
    game.RunDrawing(2);
    game.ForgetEarlierScenes();
    afterRaces.push_back(Measure(game, "main menu after race " + std::to_string(n + 1) + " (" +
                                           career.Championships[championship][race].Track + ")"));
    all.push_back(afterRaces.back());
  }
  Print(all);
  std::cout << "draws: " << game.DrawsNow() << ", errors: " << (game.Errors().empty() ? "none" : game.Errors())
            << ", warnings kept: " << game.Warnings().Messages().size() << "\n";

  {
    SCOPED_TRACE("attract race");
    ExpectSteady(intro, Room{32, 64, 16});
  }
  {
    SCOPED_TRACE("menu scene");
    ExpectSteady(menu, Room{0, 0, 16});
  }
  {
    SCOPED_TRACE("main menu after the races");
    // The menu scene's camera glides in from where the last race left it, and the meshes of what it
    // passes on the way stay with their objects: a few more after one circuit than after another.
    ExpectSteady(afterRaces, Room{0, 0, 8});
  }
  EXPECT_EQ(game.Errors(), "");
}

}  // namespace
}  // namespace kvr
