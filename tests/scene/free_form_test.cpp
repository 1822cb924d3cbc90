// Mesh objects: ground probes against a generated hilly ground in world space, and their materials.
#include "scene/free_form.h"

#include <gtest/gtest.h>

#include <random>

#include "scene/hilly_ground.h"

namespace kvr {
namespace {

using test::HillyGround;

// Builds TGLFreeForm objects from generated and hand-made meshes, casts rays at them through
// OctreeRayCastIntersect and checks the hit point and normal. Expected values come either from the
// HillyGround formulas or from a second form that holds the same meshes without an octree, so that
// the same call serves as the reference. The GroundProbe tests share one prepared ground, while
// the tests outside that fixture build their own forms. The last test casts no rays and checks
// which material each mesh resolves to.
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

// Builds the ground once for the whole suite, as it has 29,768 triangles and an octree on top. The
// object outlives each single test, so a test here must only read from it and cast rays at it: a
// move or a Clear would reach the tests that run afterwards.
class GroundProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ground = new TGLFreeForm();
    ground->AddMesh(HillyGround::Mesh());
    ground->BuildOctree();
  }
  static void TearDownTestSuite() {
    delete ground;
    ground = nullptr;
  }
  // Owned by the fixture: created in SetUpTestSuite, deleted in TearDownTestSuite and null outside
  // that span.
  static TGLFreeForm* ground;
};

TGLFreeForm* GroundProbe::ground = nullptr;

TEST_F(GroundProbe, TheGroundIsTheSizeItShouldBe) {
  EXPECT_EQ(ground->TriangleCount(), 2 * HillyGround::kCells * HillyGround::kCells);
  EXPECT_TRUE(ground->HasOctree());
  EXPECT_FALSE(ground->LocalBoundingBox().empty);
  EXPECT_FLOAT_EQ(ground->LocalBoundingBox().min.x, 0.0f);
  EXPECT_FLOAT_EQ(ground->LocalBoundingBox().max.z, 512.0f);
}

TEST_F(GroundProbe, VerticalProbesFindTheSurfaceHeightAndAnUpwardUnitNormal) {
  std::mt19937 random(7);
  // Half a unit is kept clear of the border, so each probe must hit. The fixed seed repeats the
  // same probes on every run.
  std::uniform_real_distribution<float> coordinate(0.5f, 511.5f);
  for (int i = 0; i < 300; ++i) {
    const float x = coordinate(random), z = coordinate(random);
    const glm::vec3 start(x, HillyGround::SurfaceHeight(x, z) + 3.0f, z);
    glm::vec3 point, normal;
    ASSERT_TRUE(ground->OctreeRayCastIntersect(start, kDown, &point, &normal)) << x << ", " << z;
    EXPECT_NEAR(point.y, HillyGround::SurfaceHeight(x, z), 1e-3f) << x << ", " << z;
    // The flat triangles cut across the curved hills between grid points, hence the much wider
    // tolerance than against the triangle surface itself.
    EXPECT_NEAR(point.y, HillyGround::HillHeight(x, z), 0.3f) << "the grid follows the hills";
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.z, z);
    EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
    const glm::vec3 expected = HillyGround::SurfaceNormal(x, z);
    // A dot product of 0.9999 allows about 0.8 degrees between the two unit normals.
    EXPECT_GT(glm::dot(normal, expected), 0.9999f) << x << ", " << z;
  }
}

TEST_F(GroundProbe, ProbesThroughGridCornersAndEdgesStillHit) {
  // Indices 0 and 122 lie on the outer border, the others inside. An inner corner is shared by six
  // triangles and the ray only grazes each of them, while corner (0, 0) belongs to a single
  // triangle, so no neighbour could make up for a missed edge.
  for (int i : {0, 1, 61, 121, 122}) {
    for (int j : {0, 1, 60, 122}) {
      const float x = i * HillyGround::kCell, z = j * HillyGround::kCell;
      glm::vec3 point;
      ASSERT_TRUE(ground->OctreeRayCastIntersect({x, 50.0f, z}, kDown, &point, nullptr)) << i << ", " << j;
      EXPECT_NEAR(point.y, HillyGround::GridHeight(i, j), 1e-3f);
    }
  }
}

TEST_F(GroundProbe, AMissLeavesTheOutputsAlone) {
  // Distinct values that all three misses must leave in place. The hills stay within 9 units of
  // zero, so a start at height 20 is above them; the third ray has no direction at all.
  glm::vec3 point(1, 2, 3), normal(4, 5, 6);
  EXPECT_FALSE(ground->OctreeRayCastIntersect({600.0f, 20.0f, 100.0f}, kDown, &point, &normal));
  EXPECT_FALSE(ground->OctreeRayCastIntersect({100.0f, 20.0f, 100.0f}, glm::vec3(0, 1, 0), &point, &normal))
      << "the ground is behind the start";
  EXPECT_FALSE(ground->OctreeRayCastIntersect({100.0f, 20.0f, 100.0f}, glm::vec3(0), &point, &normal));
  EXPECT_EQ(point, glm::vec3(1, 2, 3));
  EXPECT_EQ(normal, glm::vec3(4, 5, 6));
}

TEST_F(GroundProbe, ARayFromBelowMeetsTheUndersideWithTheNormalStillUp) {
  const float x = 200.3f, z = 77.7f;
  glm::vec3 point, normal;
  // Height -40 is below the lowest possible ground, so the ray reaches the triangles from behind.
  // They must not be culled, and the normal must not flip towards the ray.
  ASSERT_TRUE(ground->OctreeRayCastIntersect({x, -40.0f, z}, glm::vec3(0, 1, 0), &point, &normal));
  EXPECT_NEAR(point.y, HillyGround::SurfaceHeight(x, z), 1e-3f);
  EXPECT_GT(normal.y, 0.0f);
}

TEST_F(GroundProbe, SlantedRaysAgreeWithTestingEveryTriangle) {
  TGLFreeForm plain;
  plain.AddMesh(HillyGround::Mesh());
  ASSERT_FALSE(plain.HasOctree());
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-20.0f, 530.0f);
  std::uniform_real_distribution<float> slope(-1.0f, 1.0f);
  int hits = 0;
  for (int i = 0; i < 120; ++i) {
    // Starts lie between heights 5 and 45 and up to 20 units outside the ground, so the sample
    // holds misses too. The direction's y stays between -0.55 and -0.05, always downward, and its
    // length is not normalized.
    const glm::vec3 start(coordinate(random), 5.0f + 20.0f * (slope(random) + 1.0f), coordinate(random));
    const glm::vec3 direction(slope(random), -0.3f + 0.25f * slope(random), slope(random));
    glm::vec3 fast, slow, fastNormal, slowNormal;
    const bool hitFast = ground->OctreeRayCastIntersect(start, direction, &fast, &fastNormal);
    const bool hitSlow = plain.OctreeRayCastIntersect(start, direction, &slow, &slowNormal);
    ASSERT_EQ(hitFast, hitSlow) << i;
    if (!hitFast) continue;
    ++hits;
    EXPECT_NEAR(glm::distance(fast, slow), 0.0f, 1e-3f) << i;
    EXPECT_NEAR(fast.y, HillyGround::SurfaceHeight(fast.x, fast.z), 1e-2f) << "the hit lies on the surface";
  }
  // Without a minimum number of hits, two forms that both missed everything would pass.
  EXPECT_GT(hits, 60) << "the sample should mostly hit";
}

// Vertical probes look their triangles up in a grid; they must find to the bit what testing every
// triangle in order finds: on hills of small triangles with huge ones around them out to the
// horizon, a wall seen edge-on from above, and a copy of a ground triangle (the first in order
// wins a tie), through corners and edges, from above and below.
TEST(FreeFormRayCast, VerticalProbesFindExactlyWhatTestingEveryTriangleFinds) {
  ModelMesh hills = HillyGround::Mesh();
  ModelMesh extra;
  // Appends one triangle with three vertices of its own; base is taken before the insert so that
  // the indices point at the new ones.
  const auto add = [&extra](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto base = static_cast<uint32_t>(extra.positions.size());
    extra.positions.insert(extra.positions.end(), {a, b, c});
    extra.indices.insert(extra.indices.end(), {base, base + 1, base + 2});
  };
  const float far = 1500.0f, s = HillyGround::kSize;
  add({0, 0, 0}, {-far, -5, -far}, {s, 0, 0});  // skirts out to the horizon
  add({s, 0, 0}, {s + far, -5, -far}, {s, 0, s});
  add({s, 0, s}, {s + far, -5, s + far}, {0, 0, s});
  add({0, 0, s}, {-far, -5, s + far}, {0, 0, 0});
  add({100, -20, 100}, {100, 30, 100}, {100.0f, 30, 180});  // a wall along x = 100
  add({300, -20, 200}, {300.5f, 30, 260}, {300, 30, 320});  // a wall leaning a hair
  // Indices 300 to 302 are triangle 100, the first triangle of cell 50 in the row at z = 0.
  const glm::vec3 copied[3] = {hills.positions[hills.indices[300]], hills.positions[hills.indices[301]],
                               hills.positions[hills.indices[302]]};
  add(copied[0], copied[1], copied[2]);

  TGLFreeForm plain, indexed;
  // Both forms get the meshes in the same order, hills first, because the order decides which of
  // two equal hits wins. The copied triangle therefore comes after its original.
  for (TGLFreeForm* form : {&plain, &indexed}) {
    form->AddMesh(hills);
    form->AddMesh(extra);
  }
  indexed.BuildOctree();

  std::vector<glm::vec3> starts;
  std::mt19937 random(5);
  // The skirts reach from -1500 to 2012, so the wide range also gives misses beyond them, and the
  // narrow one straddles the border of the hills.
  std::uniform_real_distribution<float> anywhere(-1700.0f, 2200.0f), onGround(-1.0f, 513.0f);
  for (int i = 0; i < 150; ++i) starts.emplace_back(anywhere(random), 60.0f, anywhere(random));
  for (int i = 0; i < 150; ++i) starts.emplace_back(onGround(random), 60.0f, onGround(random));
  for (int i : {0, 1, 17, 61, 121, 122}) {
    for (int j : {0, 5, 60, 122}) starts.emplace_back(i * HillyGround::kCell, 60.0f, j * HillyGround::kCell);
    // The middle of a cell lies on the diagonal its two triangles share. For i = 122 it is at
    // 514.1, just outside the hills.
    starts.emplace_back((i + 0.5f) * HillyGround::kCell, 60.0f, (i + 0.5f) * HillyGround::kCell);
  }
  for (float z : {100.0f, 140.0f, 180.0f}) starts.emplace_back(100.0f, 60.0f, z);
  starts.emplace_back(copied[0].x, 60.0f, copied[0].z);
  starts.emplace_back((copied[0].x + copied[1].x + copied[2].x) / 3, 60.0f, (copied[0].z + copied[1].z + copied[2].z) / 3);

  int hits = 0;
  for (const glm::vec3& start : starts) {
    for (const glm::vec3& direction : {kDown, glm::vec3(0, -2.5f, 0), glm::vec3(0, 1, 0)}) {
      // Upward probes start at height -60, below the walls' lowest point of -20; the others start
      // above their top at 30.
      const glm::vec3 from = direction.y > 0 ? start - glm::vec3(0, 120, 0) : start;
      // Equal starting values let the comparisons below run after misses as well: a form that
      // wrote its outputs on a miss would differ from one that did not.
      glm::vec3 slowPoint(7), slowNormal(7), fastPoint(7), fastNormal(7);
      const bool slow = plain.OctreeRayCastIntersect(from, direction, &slowPoint, &slowNormal);
      const bool fast = indexed.OctreeRayCastIntersect(from, direction, &fastPoint, &fastNormal);
      ASSERT_EQ(fast, slow) << from.x << ", " << from.z;
      hits += fast ? 1 : 0;
      EXPECT_EQ(fastPoint, slowPoint) << from.x << ", " << from.z;
      EXPECT_EQ(fastNormal, slowNormal) << from.x << ", " << from.z;
    }
  }
  // There are 335 starts with three directions each, 1005 probes in all.
  EXPECT_GT(hits, 600) << "most probes should meet the ground";
}

TEST(FreeFormRayCast, WorksInWorldSpaceUnderAMovedScaledTurnedParent) {
  TGLSceneObject parent;
  parent.SetPosition(100, 5, -20);
  parent.SetScale(2, 0.5f, 2);
  parent.Turn(90);  // local (x, y, z) lies at world (z, y, -x) before the move
  auto* ground = parent.AddNewChild<TGLFreeForm>();
  ground->AddMesh(HillyGround::Mesh());
  ground->BuildOctree();

  const float lx = 123.4f, lz = 321.0f;
  // Scale, turn and move give x = 100 + 2 * 321 = 742 and z = -20 - 2 * 123.4 = -266.8.
  const glm::vec3 world = ground->LocalToAbsolute({lx, 0, lz});
  EXPECT_NEAR(world.x, 100 + 2 * lz, 1e-3f);
  EXPECT_NEAR(world.z, -20 - 2 * lx, 1e-3f);
  glm::vec3 point, normal;
  ASSERT_TRUE(ground->OctreeRayCastIntersect({world.x, 60.0f, world.z}, kDown, &point, &normal));
  EXPECT_NEAR(point.y, 5 + 0.5f * HillyGround::SurfaceHeight(lx, lz), 1e-3f);
  EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
  // The normal stays at right angles to the squashed surface: check against two world tangents.
  const glm::vec3 along = ground->LocalToAbsolute({lx + 0.01f, HillyGround::SurfaceHeight(lx + 0.01f, lz), lz}) -
                          ground->LocalToAbsolute({lx, HillyGround::SurfaceHeight(lx, lz), lz});
  // Uneven scale needs the inverse transpose for normals. For a local slope of 0.2 the world
  // tangent is (2, 0.1) and the right normal runs along (-0.1, 2), with dot product 0; scaling the
  // normal like a point gives (-0.4, 0.5) and -0.75.
  EXPECT_NEAR(glm::dot(normal, glm::normalize(along)), 0.0f, 1e-3f);
  EXPECT_GT(normal.y, 0.0f);
  // Outside the ground's footprint in world space.
  EXPECT_FALSE(ground->OctreeRayCastIntersect({world.x + 2000, 60.0f, world.z}, kDown, &point, &normal));
  // The parent moves up: the next probe finds the ground where it is now.
  parent.Lift(7.0f);
  // The octree is not rebuilt after the lift, so the probe itself has to take the parent's new
  // placement into account.
  ASSERT_TRUE(ground->OctreeRayCastIntersect({world.x, 60.0f, world.z}, kDown, &point, &normal));
  EXPECT_NEAR(point.y, 12 + 0.5f * HillyGround::SurfaceHeight(lx, lz), 1e-3f);
}

TEST(FreeFormRayCast, TheNearestOfStackedSurfacesWins) {
  ModelMesh floors;
  // The heights are out of order on purpose: the three probes below have their nearest floor
  // second, last and first in the mesh, so neither taking the first hit nor the last would pass.
  for (float y : {0.0f, 4.0f, 2.0f}) {
    const auto base = static_cast<uint32_t>(floors.positions.size());
    floors.positions.insert(floors.positions.end(), {{-1, y, -1}, {-1, y, 1}, {1, y, -1}});
    floors.indices.insert(floors.indices.end(), {base, base + 1, base + 2});
  }
  TGLFreeForm form;
  form.AddMesh(floors);
  // The plain pass must come first, as the form keeps its octree once it is built.
  for (bool octree : {false, true}) {
    if (octree) form.BuildOctree();
    glm::vec3 point;
    ASSERT_TRUE(form.OctreeRayCastIntersect({-0.5f, 10, -0.5f}, kDown, &point, nullptr));
    EXPECT_FLOAT_EQ(point.y, 4.0f);
    ASSERT_TRUE(form.OctreeRayCastIntersect({-0.5f, 3, -0.5f}, kDown, &point, nullptr));
    EXPECT_FLOAT_EQ(point.y, 2.0f);
    ASSERT_TRUE(form.OctreeRayCastIntersect({-0.5f, -3, -0.5f}, glm::vec3(0, 1, 0), &point, nullptr));
    EXPECT_FLOAT_EQ(point.y, 0.0f);
  }
}

TEST(FreeFormRayCast, BrokenIndicesAreSkippedAndChangesDropTheOctree) {
  ModelMesh broken;
  broken.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  broken.indices = {0, 1, 7, 0, 1, 2, 2, 1};  // one triangle out of range, two indices left over
  TGLFreeForm form;
  form.AddMesh(broken);
  // Eight indices make two whole triangles. The count includes the one with vertex 7, which the
  // ray cast then has to pass over.
  EXPECT_EQ(form.TriangleCount(), 2);
  form.BuildOctree();
  glm::vec3 point;
  EXPECT_TRUE(form.OctreeRayCastIntersect({0.2f, 1, 0.2f}, kDown, &point, nullptr));

  const uint64_t revision = form.MeshRevision();
  form.Clear();
  EXPECT_FALSE(form.HasOctree());
  EXPECT_GT(form.MeshRevision(), revision);
  EXPECT_TRUE(form.LocalBoundingBox().empty);
  EXPECT_FALSE(form.OctreeRayCastIntersect({0.2f, 1, 0.2f}, kDown, &point, nullptr));
  // Building over no triangles must leave a form that can still be probed.
  form.BuildOctree();
  EXPECT_FALSE(form.OctreeRayCastIntersect({0.2f, 1, 0.2f}, kDown, &point, nullptr));
}

TEST(FreeFormRayCast, AFlattenedObjectHasNothingToHit) {
  TGLFreeForm form;
  form.AddMesh(HillyGround::Mesh());
  // A zero scale leaves the matrix without an inverse, so the ray cannot be taken into local
  // space. The probe stands over the ground's footprint, so the flattening alone explains the
  // miss.
  form.SetScale(1, 0, 1);
  glm::vec3 point(9, 9, 9);
  EXPECT_FALSE(form.OctreeRayCastIntersect({10, 10, 10}, kDown, &point, nullptr));
  EXPECT_EQ(point, glm::vec3(9, 9, 9));
}

TEST(MaterialBinding, AFreeFormTakesOneMaterialForAllMeshesOrEachMeshsOwn) {
  TGLMaterialLibrary library;
  TGLMaterial* wholeMesh = library.Add("Body.jpg");
  TGLMaterial* paint = library.Add("Paint");
  TGLFreeForm form;
  ModelMesh painted;
  painted.materialName = "paint";
  ModelMesh unnamed;
  unnamed.materialName = "NoSuchMaterial";
  form.AddMesh(painted);
  form.AddMesh(unnamed);

  // A mesh's material name means nothing until the form has a library; the form's own Material
  // stands in.
  EXPECT_EQ(&form.MeshMaterial(0), &form.Material) << "no library";
  form.MaterialLibrary = &library;
  EXPECT_EQ(&form.MeshMaterial(0), paint);
  EXPECT_EQ(&form.MeshMaterial(1), &form.Material);
  // The form's library name outranks the names of the meshes, including the one that matched
  // before.
  form.LibMaterialName = "body.jpg";
  EXPECT_EQ(&form.MeshMaterial(0), wholeMesh);
  EXPECT_EQ(&form.MeshMaterial(1), wholeMesh);
}

}  // namespace
}  // namespace kvr
