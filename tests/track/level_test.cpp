// Loading a track file into a level: what each record builds, the detail switches, shared master
// meshes, the surface map, the sun and fog carried between tracks, and failed loads.
#include "track/level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/load_error.h"
#include "platform/warning_sink.h"
#include "support/game_folder.h"

namespace kvr {
namespace {

// The fixture fills a game folder with a few small models and pictures, then lets a test load
// tracks through a real engine. The engine is built on first use, so a test can still rewrite the
// config or add files before its first load.
class LevelTest : public ::testing::Test {
 protected:
  // The default config has no [Medium] section, so the detail switches are left unset. A test that
  // needs one writes its own config before the engine exists, or derives a fixture that passes
  // another text here.
  explicit LevelTest(const std::string& config = "[General]\r\nSoundVolume=0\r\n")
      : folder_(config) {
    // The ground spans x and z from 0 to 512 at height 2.
    // ProbeGroundHitsTheGroundAndReportsAMissFarBelow relies on both: it expects a hit at y 2 and
    // a miss at x -50.
    folder_.WriteModel("tracks/ground.3ds", test::FlatGroundModel(512, 2));
    folder_.WritePicture("tracks/grass.jpg", 16, 16);
    // An OBJECT record gives no model file. Its name is the file name, so a record named Rock
    // needs tracks/Rock.3ds to exist, while its picture is named separately.
    folder_.WriteModel("tracks/Rock.3ds", test::BoxModel({2, 2, 2}));
    folder_.WriteModel("tracks/Tree.3ds", test::BoxModel({1, 6, 1}));
    folder_.WritePicture("tracks/rock.jpg", 8, 8);
  }

  // Builds the engine on the first call and hands back the same one afterwards. The environment
  // holds plain pointers to clock_ and warnings_, so those two must outlive the engine. After
  // engine_.reset() the next call builds a fresh engine over the same folder.
  TEngine& Engine() {
    if (!engine_) {
      TEngineEnvironment env;
      env.ProgramFolder = folder_.Path().string();
      env.WallClock = &clock_;
      env.Warnings = &warnings_;
      engine_ = std::make_unique<TEngine>(env);
    }
    return *engine_;
  }

  // Writes the lines as a track file and loads it through the engine. A LoadError passes straight
  // through, so tests that expect one call LoadTrack themselves. Take the returned reference anew
  // after another load instead of keeping an earlier one.
  TLevel& Load(std::initializer_list<std::string> lines) {
    Engine().LoadTrack(folder_.WriteTrack("t", lines));
    return *Engine().Level;
  }

  // Gives the seven lines of an OBJECT record in file order. The reader finds values by their
  // distance from the keyword, so an unset flag must still take up a line, here an empty one.
  static std::vector<std::string> Object(const std::string& name, const std::string& texture,
                                         const std::string& master = "",
                                         const std::string& detail = "",
                                         const std::string& opaque = "",
                                         const std::string& anim = "") {
    return {"OBJECT", name, texture, master, detail, opaque, anim};
  }

  // A picture file that does not decode, and the decoder's own error for it.
  std::string WriteBrokenPicture(const std::string& relative) {
    const std::string path = folder_.Write(relative, "not a picture");
    // The decoder's wording is captured by running it on the same file, so the expected messages
    // in the tests follow the image code and need no fixed text of their own.
    try {
      LoadImage(path);
    } catch (const LoadError& e) {
      return e.what();
    }
    // Reached when the decoder accepts the text. ADD_FAILURE records the failure but does not
    // leave the function, hence the empty result after it.
    ADD_FAILURE() << relative << " decodes";
    return "";
  }

  test::GameFolder folder_;
  ManualClock clock_;
  WarningSink warnings_;
  // Declared last so that it is destroyed first: members go in reverse order, and the engine holds
  // pointers to the clock and the warning sink above it.
  std::unique_ptr<TEngine> engine_;
};



// One track holds several kinds of record, so the test covers both what a record builds and that
// neighbouring records do not disturb each other. Wall stands between the two checkpoints on
// purpose, to test the numbering.
TEST_F(LevelTest, RecordsBuildTheirObjects) {
  TLevel& level = Load({
      "TRACK_NAME", "Hills", "TRACK_DESCRIPTION", "hills.mp3", "GROUND_FILE", "ground.3ds",
      "GROUND_TEXTURE", "grass.jpg", "SLIDE_FACTOR", "0,8",
      "START_POINT", "Grid0", "100", "2", "120", "90",
      "CHECKPOINT", "C1", "10", "4", "2", "100", "2", "150", "0", "6", "3", "0", "AI_CAN_GO_NITRO",
      "COLL_BOX", "Wall", "10", "3", "1", "50", "0", "60", "45",
      "CHECKPOINT", "C2", "10", "4", "2", "200", "2", "150", "0", "0", "5", "7", "",
      "AIPATH", "1", "1", "2", "3", "4", "5", "6",
      "VIEW_POSITION", "VIEW_START", "10", "20", "30", "StartTarget", "1", "2", "3",
  });
  ASSERT_TRUE(level.Loaded);
  EXPECT_EQ(level.TrackName, "Hills");
  EXPECT_EQ(level.TrackDescription, "hills.mp3");
  // The file writes the factor as "0,8": a decimal comma is read like a point.
  EXPECT_FLOAT_EQ(level.SlideFactor, 0.8f);
  ASSERT_EQ(level.StartPoints->Count(), 1);
  EXPECT_FLOAT_EQ(level.StartPoints->Child(0)->TurnAngle(), 90);
  ASSERT_EQ(level.Checkpoints->Count(), 2);
  EXPECT_EQ(level.Checkpoints->Child(1)->Tag, 2) << "numbered in file order, others between";
  EXPECT_EQ(level.Checkpoints->Child(0)->Scale(), glm::vec3(10, 4, 2));
  // The marker objects belong to the level and the checkpoint's child merely points at one of
  // them, so the test compares addresses, not contents.
  EXPECT_EQ(level.Checkpoints->Child(0)->Child(0)->TagObject.Get(), level.CarMarkerTouched.get());
  EXPECT_EQ(level.Checkpoints->Child(1)->Child(0)->TagObject.Get(), level.CarMarkerClear.get());
  // Tag tells the kinds of box apart: checkpoints carry their number from 1 up, collision blocks
  // 200, and bottle boxes -2, as the bottle test below shows.
  EXPECT_EQ(level.CollisionBlocks->Child(0)->Tag, 200);
  EXPECT_TRUE(level.CollisionManager->IsRegistered(level.Checkpoints->Child(0)));
  EXPECT_TRUE(level.CollisionManager->IsRegistered(level.CollisionBlocks->Child(0)));
  ASSERT_EQ(level.AiPaths.size(), 1u);
  // AIPATH "1" gives the last index, so the path has two points and [1] is the second. The file
  // has three numbers a point; the fourth component is filled with 0.
  EXPECT_EQ(level.AiPaths[0][1], glm::vec4(4, 5, 6, 0));
  EXPECT_EQ(level.ViewCameras->Child(0)->Name, "VIEW_START");
  EXPECT_EQ(level.ViewTargets->Child(0)->Position(), glm::vec3(1, 2, 3));
  EXPECT_GT(level.Ground->TriangleCount(), 0);
  EXPECT_TRUE(level.Ground->HasOctree());
  EXPECT_NE(level.MaterialLibrary->Find("grass.jpg"), nullptr);
  // The marker waits out of sight and the race HUD is hidden until a race starts.
  EXPECT_FLOAT_EQ(level.CheckpointMarker->Position().x, 5000);
  EXPECT_FALSE(level.HudSprite->Visible);
  EXPECT_FALSE(level.ArrowSprite->Visible);
  EXPECT_FLOAT_EQ(level.HudSprite->Width, 80) << "viewer width div 10";
  // With a viewer 800 wide the sprite is 80 wide, and x is 800 - 80 = 720. A change to the
  // sprite's size therefore moves its position as well.
  EXPECT_EQ(level.HudSprite->Position(), glm::vec3(720, 520, 0));
  EXPECT_FLOAT_EQ(level.BottleMessageTime, -1);
  EXPECT_TRUE(warnings_.Messages().empty()) << "every file the track names is there";
}

// An absent record is not the same as an unreadable value. SLIDE_FACTOR gives 1 when absent but 0
// for "abc", and WATER_BLUE gives 0 when absent but 1 for "abc". The first kind of default is the
// level's, the second the reader's.
TEST_F(LevelTest, AbsentRecordsKeepTheLevelDefaults) {
  TLevel& level = Load({"TRACK_NAME", "Bare"});
  EXPECT_FLOAT_EQ(level.SlideFactor, 1) << "SLIDE_FACTOR absent gives 1";
  EXPECT_FLOAT_EQ(level.WaterColor.b, 0) << "WATER_BLUE absent gives 0";
  EXPECT_EQ(level.Water, nullptr);
  EXPECT_EQ(level.SkyBox, nullptr);
  glm::vec3 hit, normal(7);
  EXPECT_FALSE(level.ProbeGround({10, 0, 10}, 3, hit, normal)) << "no ground file, no ground";
}

TEST_F(LevelTest, TwentyBottlesShareTwoMasterMeshes) {
  std::vector<std::string> lines;
  // The record text is put together by hand because Load takes an initializer list, whose length
  // is fixed when the test is compiled. Bottle i stands at x = 10 * i; bottle 0 gets respawn time
  // 0 and the others 3,5, so both starting states occur in one track.
  for (int i = 0; i < 20; ++i) {
    for (const std::string& l : {std::string("NITRO"), "B" + std::to_string(i), std::string("1"),
                                 std::string("1"), std::string("1"), std::to_string(10 * i),
                                 std::string("0"), std::string("5"), std::string("0"),
                                 std::string(i == 0 ? "0" : "3,5")}) {
      lines.push_back(l);
    }
  }
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Engine().LoadTrack(folder_.Write("tracks/b.trk", text));
  TLevel& level = *Engine().Level;
  ASSERT_TRUE(level.Loaded);
  // Twenty records must not add twenty meshes: the bottles are proxies of two shared masters,
  // which the level makes once.
  ASSERT_EQ(level.MasterMeshes->Count(), 2);
  EXPECT_NE(level.MasterMeshes->FindChild("M02550Tarvina"), nullptr);
  EXPECT_NE(level.MasterMeshes->FindChild("M000TarvinaB"), nullptr);
  ASSERT_EQ(level.Bottles->Count(), 20);
  auto* box = level.Bottles->Child(1);
  EXPECT_EQ(box->Tag, -2);
  auto* bottle = dynamic_cast<TGLProxyObject*>(box->Child(0));
  ASSERT_NE(bottle, nullptr);
  EXPECT_EQ(bottle->MasterObject.Get(), level.MasterMeshes->FindChild("M02550Tarvina"));
  // TagFloat keeps the full respawn time of 3.5 while Tag holds it as a whole number with the
  // fraction cut off, so 3 and not 4.
  EXPECT_FLOAT_EQ(bottle->TagFloat, 3.5f);
  EXPECT_EQ(bottle->Tag, 3);
  EXPECT_FALSE(bottle->Visible) << "shows once its respawn time has passed";
  // Bottle 0 has respawn time 0, so there is nothing to wait for and it shows at once.
  EXPECT_TRUE(dynamic_cast<TGLProxyObject*>(level.Bottles->Child(0)->Child(0))->Visible);
  auto* green = dynamic_cast<TGLFreeForm*>(level.MasterMeshes->FindChild("M02550Tarvina"));
  EXPECT_EQ(green->Material.DiffuseColor(), glm::vec4(0, 1, 0, 1));
  // The master itself stays hidden. What appears on the track is its proxies, which have a Visible
  // flag of their own.
  EXPECT_FALSE(green->Visible);
}

// A model read once serves every mesh that asks for it again (a hood in each opponent's colour):
// with another model written over its file, a second colour still gets the first triangles; once
// the first mesh has changed, the file is read again.
TEST_F(LevelTest, AModelIsReadOncePerLevelWhateverColoursItTakes) {
  // A track without records still loads, which gives the test a level whose master meshes come
  // from its own calls alone.
  TLevel& level = Load({});
  ASSERT_TRUE(level.Loaded);
  TGLFreeForm* red = level.AddMasterObject("Rock.3ds", "NOTEXTURE", "tracks/", 1, 0, 0, false);
  // The same file now holds a different box, so a second read would show up as different vertex
  // positions.
  folder_.WriteModel("tracks/Rock.3ds", test::BoxModel({5, 1, 5}));
  TGLFreeForm* blue = level.AddMasterObject("Rock.3ds", "NOTEXTURE", "tracks/", 0, 0, 1, false);
  ASSERT_NE(red, blue);
  EXPECT_EQ(blue->Mesh(0).positions, red->Mesh(0).positions);
  EXPECT_EQ(blue->Material.DiffuseColor(), glm::vec4(0, 0, 1, 1));

  // Clearing the first mesh takes away the triangles that later requests were served from. The
  // next request has to go back to the disk and gets the 5 x 1 x 5 box, while blue keeps the copy
  // it received earlier.
  red->Clear();
  TGLFreeForm flag;
  level.AssignModelOnce(flag, (folder_.Path() / "tracks/Rock.3ds").string());
  EXPECT_NE(flag.Mesh(0).positions, blue->Mesh(0).positions) << "the file as it is now";
}

// Tag is an int, and converting a floating value beyond its range is undefined in C++, so the time
// must be limited before it is stored. 1e30 still fits a float but not an int; 1e300 is too large
// for a float as well. Both must end at the largest int with the bottle hidden.
TEST_F(LevelTest, RespawnTimesBeyondAnIntStayEndless) {
  TLevel& level = Load({"NITRO", "Far", "1", "1", "1", "5", "0", "5", "0", "1e30",
                        "NITRO", "Endless", "1", "1", "1", "9", "0", "9", "0", "1e300"});
  ASSERT_EQ(level.Bottles->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TGLSceneObject* bottle = level.Bottles->Child(i)->Child(0);
    EXPECT_EQ(bottle->Tag, std::numeric_limits<int>::max()) << bottle->Parent()->Name;
    EXPECT_FALSE(bottle->Visible);
  }
}

TEST_F(LevelTest, ProxiesFindTheirMastersOnlyWhenBuiltBefore) {
  // Records are built in file order, so Early looks for its master before Rock exists and Late
  // after it. Moving a PROXY above its OBJECT in a track file changes the result without failing
  // the load.
  TLevel& level = Load({
      "PROXY", "Early", "Rock", "1", "1", "1", "5", "0", "5", "0", "",
      "OBJECT", "Rock", "rock.jpg", "IS_MASTER", "", "OPAQUE", "",
      "PROXY", "Late", "ROCK", "2", "2", "2", "9", "0", "9", "30", "",
  });
  ASSERT_TRUE(level.Loaded);
  auto* early = dynamic_cast<TProxy*>(level.Proxies->FindChild("Early"));
  // Names are matched without regard to case, both here, where "late" finds Late, and in the
  // track, where the proxy asks for ROCK and gets Rock.
  auto* late = dynamic_cast<TProxy*>(level.Proxies->FindChild("late"));
  ASSERT_TRUE(early && late);
  EXPECT_FALSE(early->MasterObject) << "a proxy before its object has no master";
  EXPECT_EQ(late->MasterObject.Get(), level.TrackObjects->FindChild("Rock"));
  EXPECT_EQ(late->Scale(), glm::vec3(2));
  auto* rock = dynamic_cast<TKObject*>(level.TrackObjects->FindChild("Rock"));
  EXPECT_FALSE(rock->Visible) << "a master is drawn only through its proxies";
  EXPECT_EQ(rock->LibMaterialName, "rock.jpg");
}

TEST_F(LevelTest, HighDetailRecordsNeedTheDetailSwitch) {
  for (bool detail : {false, true}) {
    folder_.WriteConfig(detail ? "[General]\r\nSoundVolume=0\r\n[Medium]\r\nDetailObjects=1\r\n"
                               : "[General]\r\nSoundVolume=0\r\n");
    // The engine of the previous pass was built under the other config. Dropping it makes the Load
    // below start a new one that sees the rewritten file.
    engine_.reset();
    TLevel& level = Load({
        "OBJECT", "Tree", "rock.jpg", "IS_MASTER", "HIGH_DETAIL", "", "",
        "PROXY", "T1", "Tree", "1", "1", "1", "5", "0", "5", "0", "",
        "PROXY", "T2", "Tree", "1", "1", "1", "8", "0", "5", "0", "HIGH_DETAIL",
    });
    ASSERT_TRUE(level.Loaded);
    // With the switch off, Tree and T2 are skipped because both are HIGH_DETAIL. T1 is not marked,
    // so it is built, but its master is absent: 0 objects, 1 proxy, no master. With the switch on
    // the counts are 1 and 2, and T1 has its master.
    EXPECT_EQ(level.TrackObjects->Count(), detail ? 1 : 0);
    EXPECT_EQ(level.Proxies->Count(), detail ? 2 : 1);
    EXPECT_EQ(static_cast<bool>(dynamic_cast<TProxy*>(level.Proxies->Child(0))->MasterObject),
              detail);
  }
}

// Materials are shared by picture name, so two objects with the same picture cannot differ in
// blending. Rock comes first and is OPAQUE, which makes rock.jpg opaque for Fence too. Reordering
// records in a track can thus change how an object looks.
TEST_F(LevelTest, TheFirstUserOfATextureDecidesItsMaterial) {
  folder_.WriteModel("tracks/Fence.3ds", test::BoxModel({4, 1, 0.1f}));
  TLevel& level = Load({
      "OBJECT", "Rock", "rock.jpg", "", "", "OPAQUE", "",
      "OBJECT", "Fence", "rock.jpg", "", "", "", "",
  });
  ASSERT_TRUE(level.Loaded);
  EXPECT_EQ(level.MaterialLibrary->Find("rock.jpg")->Blending(), TBlendingMode::Opaque);
  Engine().UnloadTrack();
  // With Fence as the first user and no OPAQUE flag, the same picture becomes a cut-out, two-sided
  // material. The first level's choice must not carry over, and nothing of that level is used
  // after the unload.
  TLevel& second = Load({"OBJECT", "Fence", "rock.jpg", "", "", "", ""});
  const TGLMaterial* m = second.MaterialLibrary->Find("rock.jpg");
  EXPECT_EQ(m->Blending(), TBlendingMode::AlphaTest50);
  EXPECT_EQ(m->ImageAlpha(), TGLTextureImageAlpha::SuperBlackTransparent);
  EXPECT_TRUE(m->TwoSided());
}

TEST_F(LevelTest, AnimationFramesAndRandomStartFrames) {
  // Written before the first call of Engine(), so the engine starts with animation switched on.
  folder_.WriteConfig("[General]\r\nSoundVolume=0\r\n[Medium]\r\nAnimatedObjects=1\r\n");
  folder_.WriteModel("tracks/Fan.3ds", test::BoxModel({1, 1, 1}));
  // Frame 2 is there only under spellings that differ in case from Fan<n>.3DS, so it does not
  // count. The gap does not end the list either: Fan3 follows Fan1 and becomes the third child.
  for (const char* f : {"Fan0.3DS", "Fan1.3DS", "Fan3.3DS", "fan2.3ds", "Fan2.3ds"}) {
    folder_.WriteModel(std::string("tracks/animations/Fan/") + f, test::BoxModel({1, 2, 1}));
  }
  folder_.WriteModel("tracks/Mill.3ds", test::BoxModel({1, 1, 1}));
  for (int n = 0; n < 10; ++n) {
    folder_.WriteModel("tracks/animations/Mill/Mill" + std::to_string(n) + ".3DS",
                       test::BoxModel({1, 2, 1}));
  }
  std::vector<std::string> lines = {"OBJECT", "Fan", "rock.jpg", "IS_MASTER", "", "", "LOOPED",
                                    "OBJECT", "Mill", "rock.jpg", "IS_MASTER", "", "", "ANIMATED"};
  // Forty proxies make the random start frames testable. If nine frames are equally likely, forty
  // draws that give three or fewer different values are practically impossible, so the check for
  // more than three does not fail by chance.
  for (int i = 0; i < 40; ++i) {
    for (const std::string& l :
         {std::string("PROXY"), "M" + std::to_string(i), std::string("Mill"), std::string("1"),
          std::string("1"), std::string("1"), std::string("1"), std::string("0"),
          std::string("1"), std::string("0"), std::string("")}) {
      lines.push_back(l);
    }
  }
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Engine().LoadTrack(folder_.Write("tracks/a.trk", text));
  TLevel& level = *Engine().Level;
  ASSERT_TRUE(level.Loaded);
  auto* fan = dynamic_cast<TKObject*>(level.TrackObjects->FindChild("Fan"));
  ASSERT_EQ(fan->Count(), 3) << "Fan0, Fan1 and Fan3; other spellings are ignored";
  EXPECT_EQ(fan->Child(2)->Name, "Fan3");
  EXPECT_TRUE(fan->Animated && fan->Looped);
  std::set<int> frames;
  for (int i = 0; i < level.Proxies->Count(); ++i) {
    auto* p = dynamic_cast<TProxy*>(level.Proxies->Child(i));
    ASSERT_TRUE(p->Animated);
    EXPECT_EQ(p->AnimationMaster.Get(), level.TrackObjects->FindChild("Mill"));
    frames.insert(p->Frame);
  }
  EXPECT_GE(*frames.begin(), 0);
  // Starting no later than 8 leaves a frame 9 to step to, so the single step checked below needs
  // no wrap to the first frame.
  EXPECT_LE(*frames.rbegin(), 8) << "ten frames start on 0 .. 8";
  EXPECT_GT(frames.size(), 3u);

  // Each animated proxy steps to its next frame and shows it, 25 steps a second.
  ASSERT_EQ(level.AnimatedProxies.size(), 40u);
  std::vector<int> before;
  for (const TProxy* p : level.AnimatedProxies) before.push_back(p->Frame);
  // At 25 steps a second a step takes 0.04 s, so 0.05 s holds exactly one step and a rest of 0.01
  // s. A time of 0.08 s or more would bring a second step and break the comparison with before[i]
  // + 1.
  level.LevelProgress(0.05);
  for (size_t i = 0; i < before.size(); ++i) {
    const TProxy* p = level.AnimatedProxies[i];
    EXPECT_EQ(p, level.Proxies->Child(static_cast<int>(i)));
    EXPECT_EQ(p->Frame, before[i] + 1);
    // Stepping a proxy does not touch its mesh: MasterObject is pointed at the child of the
    // animation master that holds the new frame.
    EXPECT_EQ(p->MasterObject.Get(), p->AnimationMaster->Child(p->Frame));
  }
}

// The picture is black apart from three pixels, one of them a shade short of white. BMP keeps
// pixel values exactly, so the value 254 reaches the loader unchanged.
TEST_F(LevelTest, TheSurfaceMapIsPureWhiteOnlyWithBothAxesReversed) {
  Image map(512, 512, {0, 0, 0, 255});
  map.SetPixel(10, 20, {255, 255, 255, 255});
  map.SetPixel(11, 20, {255, 255, 254, 255});
  map.SetPixel(511, 511, {255, 255, 255, 255});
  SaveImageBmp(folder_.File("tracks/map.bmp"), map);
  TLevel& level = Load({"TRACK_MAP", "map.bmp"});
  ASSERT_TRUE(level.Loaded);
  EXPECT_EQ((*level.RoadMap)[10][20], 1);
  EXPECT_EQ((*level.RoadMap)[11][20], 0) << "(255, 255, 254) is off the track";
  // The grid is one cell larger than the picture in both directions, 513 by 513, so index 512 is
  // valid and must read as off the road.
  EXPECT_EQ((*level.RoadMap)[512][512], 0) << "row and column 512 lie outside the picture";
  // RoadCell counts from the opposite corner on both axes. World x 501.5 gives 512 - 501.5 = 10.5,
  // column 10, and z 491.8 gives 20.2, row 20, which is the white pixel.
  EXPECT_EQ(level.RoadCell(512 - 10.5f, 512 - 20.2f), 1);
  EXPECT_EQ(level.RoadCell(1.5f, 1.5f), 0);
  // 512 - 0.5 = 511.5 falls in cell 511, the white corner pixel. One unit further on, at 1.5, the
  // cell is 510 and black.
  EXPECT_EQ(level.RoadCell(0.5f, 0.5f), 1);
  // The sum over the whole grid catches stray road cells that the single checks above would miss.
  // The pixels (10, 20) and (511, 511) are the two that count.
  int road = 0;
  for (const auto& column : *level.RoadMap) {
    for (uint8_t cell : column) road += cell;
  }
  EXPECT_EQ(road, 2);
}

TEST_F(LevelTest, SunAndFogLiveOnFromTrackToTrack) {
  Load({"SUN_POS_X", "100", "SUN_POS_Y", "abc", "SUN_POS_Z", "356", "SUN_DIFFUSE_RED", "0,5",
        "FOG_RED", "255", "FOG_GREEN", "0", "FOG_BLUE", "51"});
  TEngine& engine = Engine();
  // "abc" is no number, so y takes its field default of 500, while the readable x and z are kept.
  EXPECT_EQ(engine.Light->Position(), glm::vec3(100, 500, 356));
  EXPECT_FLOAT_EQ(engine.Light->Diffuse.r, 0.5f);
  // The expected direction runs from (256, 0, 256), the middle of the 512-unit ground, to the sun:
  // (-156, 500, 100) before it is normalised.
  const glm::vec3 toSun = glm::normalize(glm::vec3(100 - 256, 500, 356 - 256));
  EXPECT_NEAR(glm::distance(engine.Light->SpotDirection, toSun), 0, 1e-5);
  // Colour bytes are divided by 255, so 51 becomes 0.2.
  EXPECT_EQ(engine.Viewer->FogColor, glm::vec4(1, 0, 0.2f, 1));
  EXPECT_EQ(engine.Viewer->BackgroundColor, engine.Viewer->FogColor);
  // Light and viewer belong to the engine, not to the level. A track without sun or fog records
  // therefore shows the weather of the track loaded before it.
  Load({"TRACK_NAME", "NoWeather"});
  EXPECT_EQ(engine.Light->Position(), glm::vec3(100, 500, 356));
  EXPECT_EQ(engine.Viewer->FogColor, glm::vec4(1, 0, 0.2f, 1));
}

TEST_F(LevelTest, AFailedLoadKeepsWhatWasBuiltAndIsNotLoaded) {
  const std::string brokenPicture = WriteBrokenPicture("tracks/broken.jpg");
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // after the track file's path
  };
  const Case cases[] = {
      {{"START_POINT", "A", "0", "0", "0", "0", "OBJECT", "Missing", "rock.jpg", "", "", "", ""},
       ":7: OBJECT: model " + folder_.File("tracks/Missing.3ds") + " is missing"},
      {{"START_POINT", "A", "0", "0", "0", "0", "OBJECT", "Rock", "nopic.jpg", "", "", "", ""},
       ":7: OBJECT: " + folder_.File("tracks/nopic.jpg") + ": the picture file is missing"},
      {{"START_POINT", "A", "0", "0", "0", "0", "OBJECT", "Rock", "broken.jpg", "", "", "", ""},
       ":7: OBJECT: " + brokenPicture},
      {{"START_POINT", "A", "0", "0", "0", "0", "CHECKPOINT", "a", "1", "1", "1", "0", "0", "0",
        "0", "0", "0", "0", ""},
       ":7: CHECKPOINT: name \"a\" is already used by START_POINT (line 1)"},
      {{"START_POINT", "A", "0", "0", "0", "0", "GROUND_TEXTURE", "none.jpg"},
       ":7: GROUND_TEXTURE: " + folder_.File("tracks/none.jpg") + ": the picture file is missing"},
      {{"START_POINT", "A", "0", "0", "0", "0", "GROUND_TEXTURE", "broken.jpg"},
       ":7: GROUND_TEXTURE: " + brokenPicture},
  };
  // One engine runs through all the cases, so every load after the first also proves that a failed
  // load does not block the next.
  for (const Case& k : cases) {
    std::string text;
    for (const auto& l : k.lines) text += l + "\r\n";
    const std::string path = folder_.Write("tracks/bad.trk", text);
    try {
      Engine().LoadTrack(path);
      FAIL() << k.message;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), path + k.message);
    }
    TLevel& level = *Engine().Level;
    EXPECT_FALSE(level.Loaded);
    // The count stays 1 in each pass, so nothing piles up from the failed loads before. This holds
    // for the repeated name as well, which the reader itself rejects: the records it read before
    // the error are still built.
    EXPECT_EQ(level.StartPoints->Count(), 1) << "the records before the failing one stay";
    // A completed load places the marker at x 5000. Here it is null, so code that runs after a
    // failed load must not use it.
    EXPECT_EQ(level.CheckpointMarker, nullptr);
    EXPECT_FALSE(Engine().Cadencer->Enabled);
  }
}

TEST_F(LevelTest, NamesThatLeaveTheTracksFolderFailAtTheirRecord) {
  folder_.WriteConfig("[General]\r\nSoundVolume=0\r\n[Medium]\r\nAnimatedObjects=1\r\n");
  // The file really exists, so a refusal is due to where the name leads and not to a missing
  // picture.
  folder_.Write("secret.jpg", "beside the game, not part of it");
  std::filesystem::create_symlink(folder_.Path() / "secret.jpg",
                                  folder_.Path() / "tracks/leak.jpg");
  // An animation frame is found by listing its folder, not named by the track: a link among the
  // frames is refused all the same.
  folder_.WriteModel("tracks/Fan.3ds", test::BoxModel({1, 1, 1}));
  folder_.WriteModel("secret.3ds", test::BoxModel({1, 1, 1}));
  // create_symlink does not make parent folders, so the frame folder has to exist first. Both
  // calls throw on failure, which fails the test instead of leaving a case without its link.
  std::filesystem::create_directories(folder_.Path() / "tracks/animations/Fan");
  std::filesystem::create_symlink(folder_.Path() / "secret.3ds",
                                  folder_.Path() / "tracks/animations/Fan/Fan0.3DS");
  // The text starts with the quote that closes the name, so each case adds the opening quote and
  // the name in front of it.
  const std::string climbs = "\" climbs out of its folder with \"..\"";
  // The cases cover names with either slash, an absolute path, links, and names the loader extends
  // itself: CUBEMAPS "../sky" is reported as "../sky_RT.jpg". That one fails although this config
  // does not turn the sky box on.
  const struct {
    std::vector<std::string> record;
    std::string message;  // after the track file's path
  } cases[] = {
      {{"GROUND_TEXTURE", "../secret.jpg"}, ":7: GROUND_TEXTURE: \"../secret.jpg" + climbs},
      {{"GROUND_FILE", "/etc/passwd"},
       ":7: GROUND_FILE: \"/etc/passwd\" is an absolute path, not a name inside its folder"},
      {{"TRACK_MAP", "maps\\..\\..\\map.bmp"}, ":7: TRACK_MAP: \"maps\\..\\..\\map.bmp" + climbs},
      {{"CUBEMAPS", "../sky"}, ":7: CUBEMAPS: \"../sky_RT.jpg" + climbs},
      {Object("Rock", "leak.jpg"),
       ":7: OBJECT: \"leak.jpg\" is a link that leads outside its folder"},
      // Checked whether or not the detail level builds the object.
      {Object("Tree", "../../tree.jpg", "", "HIGH_DETAIL"),
       ":7: OBJECT: \"../../tree.jpg" + climbs},
      {Object("Fan", "rock.jpg", "", "", "", "ANIMATED"),
       ":7: OBJECT: animation frame: " + folder_.File("tracks/animations/Fan/") +
           "Fan0.3DS: \"animations/Fan/Fan0.3DS\" is a link that leads outside its folder"},
      // The track's name names its ghost file.
      {{"TRACK_NAME", "../../save/x"},
       ":7: TRACK_NAME: the name \"../../save/x\" holds a path separator"},
  };
  for (const auto& c : cases) {
    std::string text = test::CrLfLines({"START_POINT", "A", "0", "0", "0", "0"});
    for (const std::string& line : c.record) text += line + "\r\n";
    const std::string path = folder_.Write("tracks/bad.trk", text);
    try {
      Engine().LoadTrack(path);
      // ADD_FAILURE lets the loop go on, so one accepted name does not hide the results of the
      // cases after it.
      ADD_FAILURE() << c.message;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()), path + c.message);
    }
    EXPECT_FALSE(Engine().Level->Loaded);
  }
}

// The tune is only heard: one that would be read from outside the tracks folder is not played,
// and the track races without music.
TEST_F(LevelTest, ATuneThatLeavesTheTracksFolderIsNotPlayedAndTheTrackLoads) {
  folder_.Write("music.mp3", "beside the game, not part of it");
  std::filesystem::create_symlink(folder_.Path() / "music.mp3", folder_.Path() / "tracks/leak.mp3");
  const struct {
    std::string tune;
    std::string reason;
  } cases[] = {
      {"../../music.mp3", "\"../../music.mp3\" climbs out of its folder with \"..\""},
      {"leak.mp3", "\"leak.mp3\" is a link that leads outside its folder"},
  };
  // Unlike a picture or model outside the folder, which stops the load with an error, a refused
  // tune just clears TrackDescription and adds a warning.
  for (const auto& c : cases) {
    const std::string path = folder_.WriteTrack("t", {"TRACK_NAME", "T", "TRACK_DESCRIPTION", c.tune});
    Engine().LoadTrack(path);
    ASSERT_TRUE(Engine().Level->Loaded) << c.tune;
    EXPECT_EQ(Engine().Level->TrackDescription, "") << "no tune";
    EXPECT_EQ(warnings_.Messages().back(),
              path + ":3: TRACK_DESCRIPTION: " + c.reason + " (the track plays without music)");
  }
}

TEST_F(LevelTest, MisspeltFilesAndABrokenWaterPictureLoadWithWarnings) {
  const std::string brokenWater = WriteBrokenPicture("data/water.jpg");
  const std::string path = folder_.WriteTrack(
      "t", {"GROUND_FILE", "grund.3ds", "GROUND_TEXTURE", "grass.jpg", "TRACK_MAP", "mapp.bmp",
            "WATER_LEVEL", "1"});
  Engine().LoadTrack(path);
  TLevel& level = *Engine().Level;
  ASSERT_TRUE(level.Loaded) << "the load goes on as without those files";
  EXPECT_EQ(level.Ground->TriangleCount(), 0);
  ASSERT_NE(level.Water, nullptr);
  // The water material is still made, just without a picture, so code that looks it up finds it
  // and must cope with an empty image.
  EXPECT_FALSE(level.MaterialLibrary->Find("waterMAT")->TextureImage());
  // The whole list is compared, so an extra warning or a changed order fails too. The water
  // warning has no track line, since the track does not name that picture.
  EXPECT_EQ(warnings_.Messages(),
            (std::vector<std::string>{
                path + ":1: GROUND_FILE: model " + folder_.File("tracks/grund.3ds") +
                    " is missing; no ground",
                path + ":5: TRACK_MAP: picture " + folder_.File("tracks/mapp.bmp") +
                    " is missing; no cell is road",
                brokenWater}));
}

TEST_F(LevelTest, ASecondLoadOfALoadedLevelChangesNothing) {
  TLevel& level = Load({"TRACK_NAME", "First"});
  // Calls the level directly. Going through the engine would not show this, because there a
  // further load does take effect.
  level.LoadTrackFile(folder_.WriteTrack("other", {"TRACK_NAME", "Second"}));
  EXPECT_EQ(level.TrackName, "First");
}

TEST_F(LevelTest, ProbeGroundHitsTheGroundAndReportsAMissFarBelow) {
  TLevel& level = Load({"GROUND_FILE", "ground.3ds", "GROUND_TEXTURE", "grass.jpg"});
  glm::vec3 hit, normal;
  ASSERT_TRUE(level.ProbeGround({100, 2.5f, 300}, 3, hit, normal));
  EXPECT_NEAR(hit.y, 2, 1e-4);
  EXPECT_NEAR(normal.y, 1, 1e-5);
  // A value no ground can give is put in first, so a miss that wrote to the normal would be
  // noticed.
  normal = glm::vec3(9);
  EXPECT_FALSE(level.ProbeGround({-50, 0, 10}, 3, hit, normal));
  // On a miss hit is still written: x and z of the probe with y at -11000. Callers must go by the
  // return value and not take hit for ground.
  EXPECT_EQ(hit, glm::vec3(-50, -11000, 10));
  EXPECT_EQ(normal, glm::vec3(9)) << "a miss leaves the normal alone";
}

// Runs the same fixture with the sky box and reflections switched on from the start, as both are
// left unset in the default config.
class LevelEnvironmentTest : public LevelTest {
 protected:
  LevelEnvironmentTest()
      : LevelTest("[General]\r\nSoundVolume=0\r\n[Medium]\r\nSkyBox=1\r\nReflections=1\r\n") {}
};

TEST_F(LevelEnvironmentTest, SkyBoxFacesCrossFrontAndBackAndWaterTakesTheCubeMap) {
  // The plain suffixes are sky box faces and those ending in r are reflections. Three of the
  // pictures are written, so the checks below can tell a filled side from an empty one in both
  // sets.
  folder_.WritePicture("tracks/hills_UP.jpg", 8, 8);
  folder_.WritePicture("tracks/hills_FR.jpg", 8, 8);
  folder_.WritePicture("tracks/hills_UPr.jpg", 8, 8);
  TLevel& level = Load({"CUBEMAPS", "hills", "WATER_LEVEL", "1,5", "WATER_BLUE", "x"});
  ASSERT_TRUE(level.Loaded);
  ASSERT_NE(level.SkyBox, nullptr);
  EXPECT_EQ(level.Child(0), level.SkyBox) << "drawn before everything else";
  const auto& lib = *level.MaterialLibrary;
  EXPECT_TRUE(lib.Find("_UP")->TextureImage());
  EXPECT_FALSE(lib.Find("_RT")->TextureImage());
  EXPECT_TRUE(lib.Find("_BK")->TextureImage()) << "hills_FR.jpg shows on the back face";
  // No hills_BK.jpg was written, and the front picture went to the back face, so the front
  // material stays empty.
  EXPECT_FALSE(lib.Find("_FR")->TextureImage());
  EXPECT_EQ(level.SkyBox->MatNameBack, "_BK");
  const TGLMaterial* cube = lib.Find("MATcubemap");
  ASSERT_NE(cube, nullptr);
  // The reflection picture hills_UPr.jpg becomes the upward face of the cube map; the sides
  // without a picture stay empty and do not stop the load.
  EXPECT_TRUE(cube->CubeMap().images[static_cast<int>(TGLCubeMapFace::PositiveY)]);
  EXPECT_FALSE(cube->CubeMap().images[static_cast<int>(TGLCubeMapFace::PositiveX)]);
  ASSERT_NE(level.Water, nullptr);
  EXPECT_NE(dynamic_cast<TGLPlane*>(level.Water), nullptr) << "still water: a flat plane";
  EXPECT_EQ(level.Water->LibMaterialName, "MATcubemap");
  EXPECT_FLOAT_EQ(level.Water->Position().y, 1.5f);
  EXPECT_FLOAT_EQ(level.WaterColor.b, 1) << "WATER_BLUE that is no number gives 1";
  // Red and green have no record and give 0, blue is unreadable and gives 1, which together make
  // pure blue.
  EXPECT_EQ(cube->DiffuseColor(), glm::vec4(0, 0, 1, 1)) << "the water mirrors the sky in its own colour";
  // Untextured masters mirror the surroundings too.
  Engine().UnloadTrack();
  TLevel& bottles = Load({"CUBEMAPS", "hills", "NITRO", "B", "1", "1", "1", "0", "0", "0", "0",
                          "0"});
  auto* green = dynamic_cast<TGLFreeForm*>(bottles.MasterMeshes->FindChild("M02550Tarvina"));
  EXPECT_TRUE(green->Material.HasCubeMap());
}

TEST_F(LevelEnvironmentTest, BrokenSkyAndReflectionPicturesLeaveTheirSideEmptyWithAWarning) {
  const std::string brokenSky = WriteBrokenPicture("tracks/hills_UP.jpg");
  const std::string brokenReflection = WriteBrokenPicture("tracks/hills_DNr.jpg");
  TLevel& level = Load({"CUBEMAPS", "hills"});
  ASSERT_TRUE(level.Loaded);
  EXPECT_FALSE(level.MaterialLibrary->Find("_UP")->TextureImage());
  // The sky faces are read before the reflections, so the warnings come in that order.
  EXPECT_EQ(warnings_.Messages(), (std::vector<std::string>{brokenSky, brokenReflection}))
      << "a missing side is normal and says nothing";
}

TEST_F(LevelEnvironmentTest, WaterLevelZeroGivesNoWater) {
  // The colour records are all there, so it is the level of zero alone that leaves the water out.
  // "0.0" is compared as a number, not as text.
  TLevel& level =
      Load({"WATER_LEVEL", "0.0", "WATER_RED", "1", "WATER_GREEN", "1", "WATER_BLUE", "1"});
  EXPECT_EQ(level.Water, nullptr);
}

}  // namespace
}  // namespace kvr
