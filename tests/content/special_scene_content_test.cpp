// The special scenes the game loads by name: the menu scene with its showroom and map board, the
// champion's scene with the trophy in view of its ten views, and the credits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/generated_tracks.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "track/level.h"

namespace kvr {
namespace {

// The special scenes are found by their track name, and the game chooses their views by name: a
// view for each page of the menu scene and a close look at each parked car (the car of index n
// stands on start point n), and one view for each page of the credits.
TEST(SpecialScenes, HaveTheirNamesAndTheViewsTheGameChooses) {
  struct Scene {
    std::string file;
    std::vector<std::string> views;
  };
  const Scene scenes[] = {
      {"MainMenu",
       {"VIEW_START", "VIEW_MAIN_MENU", "VIEW_QUIT", "VIEW_OPTIONS", "VIEW_LOAD", "VIEW_SAVE", "VIEW_MAP",
        "VIEW_OPTIONS_GRAPHICS", "VIEW_OPTIONS_SOUND", "VIEW_OPTIONS_CONTROLS", "VIEW_OPTIONS_LANGUAGE", "VIEW_CAR_1",
        "VIEW_CAR_2", "VIEW_CAR_3"}},
      {"GameOver", {"VIEW_START", "VIEW_1", "VIEW_5", "VIEW_10"}},
      {"credits", {"VIEW_START", "VIEW_C1", "VIEW_C2", "VIEW_C3", "VIEW_C4"}},
  };
  for (const Scene& scene : scenes) {
    ManualClock clock;
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_DIR;
    env.WallClock = &clock;
    TEngine engine(env);
    engine.LoadTrack(GameFile("tracks/" + scene.file + ".trk"));
    const TLevel* level = engine.Level;
    ASSERT_TRUE(level && level->Loaded) << scene.file;
    EXPECT_EQ(level->TrackName, scene.file);
    std::map<std::string, int> views;
    for (int i = 0; i < level->ViewCameras->Count(); ++i) views[level->ViewCameras->Child(i)->Name] = i;
    for (const std::string& view : scene.views) {
      ASSERT_TRUE(views.count(view)) << scene.file << " " << view;
      if (view.rfind("VIEW_CAR_", 0) != 0) continue;
      // The car's view looks at its start point from close by, with the car left of the middle of
      // the picture: the garage's pages stand on the right.
      const int car = std::stoi(view.substr(9)) - 1;
      const glm::vec3 camera = level->ViewCameras->Child(views[view])->Position();
      const glm::vec3 target = level->ViewTargets->Child(views[view])->Position();
      const glm::vec3 slot = level->StartPoints->Child(car)->Position();
      const glm::vec3 look = glm::normalize(target - camera);
      EXPECT_LT(glm::length(slot - camera), 15.0f) << view;
      EXPECT_GT(glm::dot(glm::normalize(slot - camera), look), 0.8f) << view;
      EXPECT_LT(glm::dot(slot - camera, glm::cross(look, glm::vec3(0, 1, 0))), 0.0f) << view << " left of the middle";
    }
  }
}

// A loaded special scene, as the game loads it.
struct SceneLevel {
  explicit SceneLevel(const std::string& file) {
    TEngineEnvironment env;
    env.ProgramFolder = KVR_GAME_DIR;
    env.WallClock = &clock;
    engine = std::make_unique<TEngine>(env);
    engine->LoadTrack(GameFile("tracks/" + file + ".trk"));
  }
  const TLevel& Level() const { return *engine->Level; }
  const TGLSceneObject* View(const std::string& name, bool target = false) const {
    const TGLSceneObject* camera = Level().ViewCameras->FindChild(name);
    if (camera == nullptr || !target) return camera;
    return Level().ViewTargets->Child(Level().ViewCameras->IndexOf(camera));
  }
  ManualClock clock;
  std::unique_ptr<TEngine> engine;
};

// The game adds tracks/Cup.3ds to the champion's scene as the model stands, so the model stands
// where the scene's ten views look: on the podium, the views round it from near and far, each
// with the cup above the champion's page.
TEST(SpecialScenes, TheTrophyStandsWhereTheChampionsViewsLook) {
  const std::string path = GameFile("tracks/Cup.3ds");
  ASSERT_TRUE(FileSystem::IsFile(path));
  TGLFreeForm cup;
  cup.AssignModel(LoadModel(path));
  ASSERT_GT(cup.TriangleCount(), 200);
  const BoundingBox& box = cup.LocalBoundingBox();
  const SceneLevel scene("GameOver");
  ASSERT_TRUE(scene.Level().Loaded);
  EXPECT_EQ(scene.Level().TrackObjects->FindChild("Cup"), nullptr) << "the game adds the cup itself";
  const glm::vec3 middle = (box.min + box.max) * 0.5f;
  glm::vec3 hit, normal;
  ASSERT_TRUE(scene.Level().ProbeGround({middle.x, 500.0f, middle.z}, 10.0f, hit, normal));
  EXPECT_GT(box.min.y, hit.y + 1.0f) << "it stands on its podium";
  EXPECT_GT(box.max.y - box.min.y, 3.0f);
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "VIEW_" + std::to_string(k);
    ASSERT_NE(scene.View(name), nullptr) << name;
    const glm::vec3 camera = scene.View(name)->Position(), target = scene.View(name, true)->Position();
    // The cup in the upper half of the picture, over the champion's page.
    const glm::vec3 look = glm::normalize(target - camera), toCup = middle - camera;
    EXPECT_GT(glm::dot(glm::normalize(toCup), look), 0.8f) << name << " looks at the cup";
    EXPECT_GT(glm::normalize(toCup).y, look.y) << name << " has the cup above the middle";
    EXPECT_GT(glm::length(toCup), 10.0f) << name;
    EXPECT_LT(glm::length(toCup), 25.0f) << name;
  }
}

// The track page shows the chosen track's picture in the material "ManiMenuMap.jpg" of the menu
// scene: a board carries it, and VIEW_MAP has the board in the right of its picture, beside the
// track pages, which stand on the left.
TEST(SpecialScenes, TheMenuSceneHasTheMapBoardInView) {
  const SceneLevel scene("MainMenu");
  ASSERT_TRUE(scene.Level().Loaded);
  ASSERT_NE(scene.Level().MaterialLibrary->Find("ManiMenuMap.jpg"), nullptr);
  const TKObject* board = nullptr;
  for (int i = 0; i < scene.Level().TrackObjects->Count(); ++i) {
    const auto* object = dynamic_cast<const TKObject*>(scene.Level().TrackObjects->Child(i));
    if (object != nullptr && object->LibMaterialName == "ManiMenuMap.jpg") board = object;
  }
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->IsMaster || board->HighDetail) << "shown at every detail level";
  ASSERT_NE(scene.View("VIEW_MAP"), nullptr);
  const glm::vec3 camera = scene.View("VIEW_MAP")->Position();
  const glm::vec3 look = glm::normalize(scene.View("VIEW_MAP", true)->Position() - camera);
  const BoundingBox& face = board->LocalBoundingBox();
  const glm::vec3 middle = glm::vec3(board->AbsoluteMatrix() * glm::vec4((face.min + face.max) * 0.5f, 1.0f));
  EXPECT_GT(glm::dot(glm::normalize(middle - camera), look), 0.7f);
  EXPECT_GT(glm::dot(middle - camera, glm::cross(look, glm::vec3(0, 1, 0))), 0.0f) << "right of the middle";
}

}  // namespace
}  // namespace kvr
