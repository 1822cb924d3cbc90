// The renderer's walk over the scene: what is drawn, where, in which pass and order, and by which light.
#include "render/scene_collector.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

// A frustum whose planes are all zero accepts everything.
const Frustum kEverything;

// Takes the translation column of each matching item's matrix, in list order. An object drawn
// through two proxies therefore gives two positions, and an empty result means it was not
// collected.
std::vector<glm::vec3> PositionsOf(const std::vector<DrawItem>& items, const TGLSceneObject* object) {
  std::vector<glm::vec3> positions;
  for (const DrawItem& item : items) {
    if (item.object == object) positions.emplace_back(item.matrix[3]);
  }
  return positions;
}

// A proxy draws its master even though the master and the branch holding it are hidden. Below the
// master, though, each child's own Visible flag still counts, and a hidden proxy draws nothing.
TEST(SceneCollector, ProxiesDrawAHiddenMasterAndItsVisibleChildrenInTheirPlace) {
  TGLScene scene;
  auto* masters = scene.Objects()->AddNewChild<TGLDummyCube>();
  masters->Visible = false;  // the usual home of masters: out of view
  auto* master = masters->AddNewChild<TGLCube>();
  master->Visible = false;
  // This position must not show up in the results. The proxy's place replaces the master's, so the
  // first proxy draws it at x = 10, not at 100 or 110.
  master->SetPosition(100, 0, 0);
  auto* wheel = master->AddNewChild<TGLCube>();
  // Relative to the master, so each proxy shows the wheel one unit above itself: (10, 1, 0) and
  // (20, 1, 0).
  wheel->SetPosition(0, 1, 0);
  auto* hiddenPart = master->AddNewChild<TGLCube>();
  hiddenPart->Visible = false;
  for (float x : {10.0f, 20.0f}) {
    auto* proxy = scene.Objects()->AddNewChild<TGLProxyObject>();
    proxy->SetPosition(x, 0, 0);
    proxy->MasterObject = master;
  }
  auto* hiddenProxy = scene.Objects()->AddNewChild<TGLProxyObject>();
  hiddenProxy->MasterObject = master;
  hiddenProxy->Visible = false;

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  EXPECT_EQ(PositionsOf(collector.Opaque(), master), (std::vector<glm::vec3>{{10, 0, 0}, {20, 0, 0}}));
  std::vector<glm::vec3> wheels = PositionsOf(collector.Opaque(), wheel);
  EXPECT_EQ(wheels, (std::vector<glm::vec3>{{10, 1, 0}, {20, 1, 0}}));
  EXPECT_TRUE(PositionsOf(collector.Opaque(), hiddenPart).empty());
  // Two visible proxies times two visible cubes, master and wheel. The total also rules out an
  // extra item from the hidden proxy, the hidden part or the master's own place.
  EXPECT_EQ(collector.Opaque().size(), 4u);

  // A freed master leaves its proxies empty.
  masters->DeleteChild(master);
  // The same collector is used again, so this also checks that a new walk drops the four items of
  // the last one. The pointers to the master and its children are dead by now and must not be used
  // below.
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  EXPECT_TRUE(collector.Opaque().empty());
}

// The proxy is a child of the very group it shows, so following it leads back to the proxy itself.
// Without a limit the walk would never end.
TEST(SceneCollector, AProxyThatReachesItselfStopsAtTheDepthLimit) {
  TGLScene scene;
  auto* group = scene.Objects()->AddNewChild<TGLDummyCube>();
  group->AddNewChild<TGLCube>();
  auto* proxy = group->AddNewChild<TGLProxyObject>();
  proxy->MasterObject = group;
  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  // The cube itself and once more for each proxy level.
  EXPECT_EQ(collector.Opaque().size(), static_cast<size_t>(SceneCollector::kMaxProxyDepth + 1));
}

// Blending depends on what is already in the picture, so blended surfaces are ordered by distance
// alone, even across materials. Opaque ones are grouped by material instead.
TEST(SceneCollector, BlendedSurfacesAndSpritesComeFarthestFirstOpaqueOnesByMaterial) {
  TGLScene scene;
  TGLMaterialLibrary& library = scene.MaterialLibrary();
  library.Add("glass")->SetBlending(TBlendingMode::Transparency);
  library.Add("flame")->SetBlending(TBlendingMode::Additive);
  library.Add("stone");
  library.Add("leaf")->SetBlending(TBlendingMode::AlphaTest50);
  const auto addCube = [&](const char* material, float z) {
    auto* cube = scene.Objects()->AddNewChild<TGLCube>();
    cube->MaterialLibrary = &library;
    cube->LibMaterialName = material;
    cube->SetPosition(0, 0, z);
    return cube;
  };
  // The three blended cubes lie 5, 30 and 12 units from the eye at the origin and are added in
  // that order. The expected order 30, 12, 5 matches neither the order of adding nor its reverse.
  TGLCube* near = addCube("glass", -5);
  TGLCube* far = addCube("flame", -30);
  TGLCube* middle = addCube("glass", -12);
  addCube("stone", -3);
  addCube("leaf", -4);
  addCube("stone", -40);
  auto* emitter = scene.Objects()->AddNewChild<TGLDummyCube>();
  emitter->ObjectsSorting = TGLObjectsSorting::FarthestFirst;
  std::vector<TGLAnimatedSprite*> particles;
  // Distances 5, 20 and 10 give the indices 1, 2, 0 from farthest to nearest. The sprites are
  // expected in a list of their own, not among the blended surfaces.
  for (float z : {-5.0f, -20.0f, -10.0f}) {
    particles.push_back(emitter->AddNewChild<TGLAnimatedSprite>());
    particles.back()->SetPosition(0, 0, z);
  }

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  ASSERT_EQ(collector.Blended().size(), 3u);
  EXPECT_EQ(collector.Blended()[0].object, far);
  EXPECT_EQ(collector.Blended()[1].object, middle);
  EXPECT_EQ(collector.Blended()[2].object, near);
  ASSERT_EQ(collector.Sprites().size(), 3u);
  EXPECT_EQ(collector.Sprites()[0].object, particles[1]);
  EXPECT_EQ(collector.Sprites()[1].object, particles[2]);
  EXPECT_EQ(collector.Sprites()[2].object, particles[0]);
  // Opaque and alpha-tested surfaces share the opaque pass, each material's surfaces together.
  ASSERT_EQ(collector.Opaque().size(), 3u);
  const TGLMaterial* stone = library.Find("stone");
  // The test leaves open whether leaf or stone comes first. With three items the stones are
  // together if they start at index 0 or 1; the order stone, leaf, stone fails at the second check
  // below.
  const int stoneFirst = collector.Opaque()[0].material == stone ? 0 : 1;
  EXPECT_EQ(collector.Opaque()[stoneFirst].material, stone);
  EXPECT_EQ(collector.Opaque()[stoneFirst + 1].material, stone);
}

// Distance alone would give water 1, ground 2, bark 5, stone 10, bark 30, stone 40. The expected
// order is 5, 30, 10, 40, 2, 1: material groups come before distance, and ground and water go last
// however near they are.
TEST(SceneCollector, OpaqueSurfacesComeNearestFirstByMaterialThenTheGroundThenWater) {
  TGLScene scene;
  TGLMaterialLibrary& library = scene.MaterialLibrary();
  const TGLMaterial* detail = library.Add("detail");
  // The detail picture is what sets this material apart from stone and bark; the object that wears
  // it is an ordinary cube like theirs.
  library.Add("ground")->SetDetail(detail, 3.0f);
  library.Add("stone");
  library.Add("bark");
  library.Add("lake");
  const auto add = [&](TGLCustomSceneObject* object, const char* material, float z) {
    object->MaterialLibrary = &library;
    object->LibMaterialName = material;
    object->SetPosition(0, 0, z);
    return object;
  };
  // Added in an order that is neither by distance nor by material.
  TGLSceneObject* water = add(scene.Objects()->AddNewChild<TGLWaterPlane>(), "lake", -1);
  TGLSceneObject* farStone = add(scene.Objects()->AddNewChild<TGLCube>(), "stone", -40);
  TGLSceneObject* ground = add(scene.Objects()->AddNewChild<TGLCube>(), "ground", -2);
  TGLSceneObject* farBark = add(scene.Objects()->AddNewChild<TGLCube>(), "bark", -30);
  TGLSceneObject* nearStone = add(scene.Objects()->AddNewChild<TGLCube>(), "stone", -10);
  TGLSceneObject* nearBark = add(scene.Objects()->AddNewChild<TGLCube>(), "bark", -5);

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  std::vector<const TGLSceneObject*> order;
  for (const DrawItem& item : collector.Opaque()) order.push_back(item.object);
  // Bark's nearest is nearer than stone's: bark first; each nearest first; the ground, then water.
  EXPECT_EQ(order, (std::vector<const TGLSceneObject*>{nearBark, farBark, nearStone, farStone, ground, water}));
}

// The lake is a TGLPlane here, not a TGLWaterPlane, so the order cannot rest on the water class.
// By distance the lake (1) would come first and the stone (30) last; the expected order is exactly
// the reverse.
TEST(SceneCollector, StillWaterComesAfterTheGroundHoweverNearItsCentre) {
  // Without animated water the lake is one plane as wide as the world: its centre may be the
  // nearest of all, yet it lies under the hills and would be shaded wherever the ground covers it.
  TGLScene scene;
  TGLMaterialLibrary& library = scene.MaterialLibrary();
  library.Add("ground")->SetDetail(library.Add("detail"), 3.0f);
  library.Add("stone");
  library.Add("lake");
  auto* lake = scene.Objects()->AddNewChild<TGLPlane>();
  lake->Width = 2048;
  lake->Height = 2048;
  auto* ground = scene.Objects()->AddNewChild<TGLCube>();
  auto* stone = scene.Objects()->AddNewChild<TGLCube>();
  // The first entry spells out the tuple type because the list's element type is deduced from it;
  // the bare braces after it could not be deduced by themselves. It also converts the plane and
  // cube pointers to their common base.
  for (auto [object, material, z] : {std::tuple<TGLCustomSceneObject*, const char*, float>{lake, "lake", -1},
                                     {ground, "ground", -20}, {stone, "stone", -30}}) {
    object->MaterialLibrary = &library;
    object->LibMaterialName = material;
    object->SetPosition(0, 0, z);
  }

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  std::vector<const TGLSceneObject*> order;
  for (const DrawItem& item : collector.Opaque()) order.push_back(item.object);
  EXPECT_EQ(order, (std::vector<const TGLSceneObject*>{stone, ground, lake}));
}

// CollectEverything passes over both the Visible flags and the view test, but takes surfaces and
// sprites alone. The scene holds one object of each kind, so a wrong choice shows up in the
// counts.
TEST(SceneCollector, EverythingTakesHiddenAndUnseenSurfacesAndSpritesButNoHudSkyOrLight) {
  TGLScene scene;
  auto* hiddenBranch = scene.Objects()->AddNewChild<TGLDummyCube>();
  hiddenBranch->Visible = false;
  auto* flame = hiddenBranch->AddNewChild<TGLCube>();
  auto* spark = hiddenBranch->AddNewChild<TGLAnimatedSprite>();
  auto* behind = scene.Objects()->AddNewChild<TGLCube>();
  behind->SetPosition(0, 0, 50);
  scene.Objects()->AddNewChild<TGLHUDSprite>();
  scene.Objects()->AddNewChild<TGLSkyBox>();
  auto* sun = scene.Objects()->AddNewChild<TGLLightSource>();
  sun->LightStyle = TLightStyle::Parallel;
  // Looking down -z from the origin: the cube behind the eye is outside the view.
  const Frustum view =
      Frustum::FromMatrix(glm::perspective(1.0f, 1.0f, 0.1f, 100.0f) *
                          glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), view);
  EXPECT_TRUE(collector.Opaque().empty());
  // Just the cube behind the eye counts as culled. The cube in the hidden branch is skipped for
  // being hidden and is not added to the count.
  EXPECT_EQ(collector.CulledCount(), 1);
  collector.CollectEverything(*scene.Objects(), glm::vec3(0.0f));
  ASSERT_EQ(collector.Opaque().size(), 2u);
  EXPECT_TRUE(PositionsOf(collector.Opaque(), flame).size() == 1 && PositionsOf(collector.Opaque(), behind).size() == 1);
  ASSERT_EQ(collector.Sprites().size(), 1u);
  EXPECT_EQ(collector.Sprites()[0].object, spark);
  // The walk before this one went over the same visible HUD sprite, sky box and light, so these
  // checks also fail if its results are left standing.
  EXPECT_TRUE(collector.Hud().empty());
  EXPECT_TRUE(collector.Skies().empty());
  EXPECT_FALSE(collector.Light().found);
}

// The walk goes depth first with a parent before its children, so the corner follows its plane and
// comes before the texts. Groups add no item of their own.
TEST(SceneCollector, HudObjectsKeepTreeOrderAndTheirPixelPositions) {
  TGLScene scene;
  auto* menu = scene.Objects()->AddNewChild<TGLDummyCube>();
  auto* plane = menu->AddNewChild<TGLHUDSprite>();
  plane->SetPosition(400, 300, 0);
  auto* corner = plane->AddNewChild<TGLHUDSprite>();
  corner->SetPosition(-100, -50, 0);  // relative to the plane
  auto* texts = menu->AddNewChild<TGLDummyCube>();
  auto* first = texts->AddNewChild<TGLHUDText>();
  first->SetPosition(10, 20, 0);
  auto* hidden = texts->AddNewChild<TGLHUDText>();
  hidden->Visible = false;
  auto* cursor = scene.Objects()->AddNewChild<TGLHUDSprite>();
  cursor->SetPosition(5, 6, 0);

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  const std::vector<HudItem>& hud = collector.Hud();
  ASSERT_EQ(hud.size(), 4u);
  EXPECT_EQ(hud[0].object, plane);
  EXPECT_EQ(hud[1].object, corner);
  // The parent's position plus the child's offset: 400 - 100 = 300 and 300 - 50 = 250.
  EXPECT_EQ(hud[1].position, glm::vec2(300, 250));
  EXPECT_EQ(hud[2].object, first);
  EXPECT_EQ(hud[3].object, cursor);
  EXPECT_EQ(hud[3].position, glm::vec2(5, 6));
}

// Two parallel lights that must be passed over, one not shining and one in a hidden branch, stand
// in the tree before the sun. The omni light comes first of all, yet loses to a parallel one.
TEST(SceneCollector, TheLightIsTheFirstShiningParallelOneElseAnOmniFromItsPosition) {
  TGLScene scene;
  auto* omni = scene.Objects()->AddNewChild<TGLLightSource>();
  omni->SetPosition(0, 0, 5);
  auto* off = scene.Objects()->AddNewChild<TGLLightSource>();
  off->LightStyle = TLightStyle::Parallel;
  off->Shining = false;
  auto* hiddenBranch = scene.Objects()->AddNewChild<TGLDummyCube>();
  hiddenBranch->Visible = false;
  hiddenBranch->AddNewChild<TGLLightSource>()->LightStyle = TLightStyle::Parallel;
  auto* holder = scene.Objects()->AddNewChild<TGLDummyCube>();
  // The light's direction must be turned by its parent: (0, 0, 1) in the holder becomes (1, 0, 0)
  // in the world. The checks below allow 1e-5 for the rounding of the rotation.
  holder->Turn(90);  // carries +Z toward +X
  auto* sun = holder->AddNewChild<TGLLightSource>();
  sun->LightStyle = TLightStyle::Parallel;
  sun->SpotDirection = glm::vec3(0, 0, 1);
  sun->Diffuse = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  // A second valid parallel light after the sun. The sun's grey diffuse colour and its direction
  // tell which of the two was taken.
  holder->AddNewChild<TGLLightSource>()->LightStyle = TLightStyle::Parallel;

  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  ASSERT_TRUE(collector.Light().found);
  EXPECT_NEAR(collector.Light().direction.x, 1.0f, 1e-5f);
  EXPECT_NEAR(collector.Light().direction.z, 0.0f, 1e-5f);
  EXPECT_EQ(collector.Light().diffuse, sun->Diffuse);

  // Hides both usable parallel lights at once, which leaves the omni light at (0, 0, 5). Its
  // direction points toward the light and has length 1, hence z = 1 below.
  holder->Visible = false;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  ASSERT_TRUE(collector.Light().found);
  EXPECT_NEAR(collector.Light().direction.z, 1.0f, 1e-5f);  // from the omni light's position

  // No light is left that is both shining and visible, so the one found by the last walk must be
  // cleared too.
  omni->Shining = false;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), kEverything);
  EXPECT_FALSE(collector.Light().found);
}

TEST(SceneCollector, SurfacesOutsideTheViewAreCulledAndSizesAreFoldedIntoMatrices) {
  TGLScene scene;
  auto* ahead = scene.Objects()->AddNewChild<TGLCube>();
  ahead->SetPosition(0, 0, -10);
  ahead->CubeWidth = 2;
  ahead->CubeHeight = 3;
  ahead->CubeDepth = 4;
  auto* behind = scene.Objects()->AddNewChild<TGLCube>();
  behind->SetPosition(0, 0, 10);
  // Large enough to reach into the view from behind the camera.
  auto* wall = scene.Objects()->AddNewChild<TGLPlane>();
  // The plane's centre is 3 units behind the eye, so a test of the centre alone would drop it. Its
  // half diagonal is about 28.3, so a sphere around it reaches some 25 units into the view.
  wall->SetPosition(0, 0, 3);
  wall->Width = 40;
  wall->Height = 40;
  auto* flat = scene.Objects()->AddNewChild<TGLPlane>();
  flat->SetPosition(0, 0, -10);
  flat->Width = 0;  // nothing to draw

  // Projection times view takes world points to clip space, so the frustum made from the product
  // can be tested against world positions.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.5f, 100.0f);
  SceneCollector collector;
  collector.Collect(*scene.Objects(), glm::vec3(0.0f), Frustum::FromMatrix(projection * view));
  ASSERT_EQ(collector.Opaque().size(), 2u);
  // The cube behind the eye. The plane of zero width is missing from the opaque list as well, but
  // does not count as culled.
  EXPECT_EQ(collector.CulledCount(), 1);
  for (const DrawItem& item : collector.Opaque()) {
    if (item.object != ahead) continue;
    // The columns of the matrix carry the cube's width, height and depth as scales, so one unit
    // cube can serve for boxes of any size.
    EXPECT_EQ(glm::vec3(item.matrix[0]), glm::vec3(2, 0, 0));
    EXPECT_EQ(glm::vec3(item.matrix[1]), glm::vec3(0, 3, 0));
    EXPECT_EQ(glm::vec3(item.matrix[2]), glm::vec3(0, 0, 4));
    // Measured from the eye to the cube's centre at z = -10, not to its near face at z = -8.
    EXPECT_FLOAT_EQ(item.distance, 10.0f);
  }
}

}  // namespace
}  // namespace kvr
