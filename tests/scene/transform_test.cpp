// Frames and transforms of scene objects: parent chains, rotation signs, moves and PointTo.
#include "scene/scene_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvr {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

struct NodeSetup {
  glm::vec3 position{0.0f};
  float turn = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  glm::vec3 scale{1.0f};
};

struct ChainCase {
  const char* name;
  NodeSetup a, b, c, leaf;  // a is the root; leaf has three ancestors
  glm::vec3 position;       // the leaf's expected absolute position
  glm::vec3 x, y, z;        // the expected columns of its absolute matrix (scaled axes)
};

void Apply(TGLSceneObject& object, const NodeSetup& setup) {
  object.SetPosition(setup.position);
  object.SetTurnAngle(setup.turn);
  object.SetPitchAngle(setup.pitch);
  object.SetRollAngle(setup.roll);
  object.SetScale(setup.scale);
}

// Worked by hand: a turn of 90 maps (x, y, z) to (z, y, -x), a pitch of 90 to (x, z, -y), a roll of
// 90 to (-y, x, z); each node scales first, then rotates, then moves.
const ChainCase kChainCases[] = {
    {"translations and uniform scale",
     {{10, 0, 0}}, {{0, 5, 0}, 0, 0, 0, {2, 2, 2}}, {{1, 1, 1}}, {{1, 0, 0}, 0, 0, 0, {3, 3, 3}},
     {14, 7, 2}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}},
    {"turned root",
     {{10, 0, 0}, 90}, {{0, 0, 5}, 0, 0, 0, {2, 2, 2}}, {{1, 0, 0}}, {},
     {15, 0, -2}, {0, 0, -2}, {0, 2, 0}, {2, 0, 0}},
    {"pitched parent over an unevenly scaled one",
     {}, {{0, 10, 0}, 0, 90}, {{0, 0, 2}, 0, 0, 0, {1, 2, 3}}, {{1, 1, 1}},
     {1, 15, -2}, {1, 0, 0}, {0, 0, -2}, {0, 3, 0}},
    {"rolled under turned",
     {{0, 0, 0}, 90}, {{0, 0, 0}, 0, 0, 90}, {{1, 0, 0}}, {},
     {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {"every level turned or scaled",
     {{5, 0, 0}, 180, 0, 0, {2, 2, 2}}, {{1, 2, 3}, -90}, {{0, 0, 1}, 0, 0, 0, {0.5f, 0.5f, 0.5f}}, {{2, 0, 0}},
     {5, 4, -8}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

TEST(Transform, AbsoluteMatrixThroughThreeParents) {
  for (const ChainCase& c : kChainCases) {
    TGLSceneObject root;
    auto* b = root.AddNewChild<TGLSceneObject>();
    auto* cNode = b->AddNewChild<TGLSceneObject>();
    auto* leaf = cNode->AddNewChild<TGLSceneObject>();
    Apply(root, c.a);
    Apply(*b, c.b);
    Apply(*cNode, c.c);
    Apply(*leaf, c.leaf);

    const glm::mat4 m = leaf->AbsoluteMatrix();
    ExpectNear(leaf->AbsolutePosition(), c.position, std::string(c.name) + ": position");
    ExpectNear(glm::vec3(m[3]), c.position, std::string(c.name) + ": translation");
    ExpectNear(glm::vec3(m[0]), c.x, std::string(c.name) + ": X column");
    ExpectNear(glm::vec3(m[1]), c.y, std::string(c.name) + ": Y column");
    ExpectNear(glm::vec3(m[2]), c.z, std::string(c.name) + ": Z column");

    // The same frame both ways, and placing by absolute position.
    const glm::vec3 point(0.3f, -1.2f, 2.5f);
    ExpectNear(leaf->AbsoluteToLocal(leaf->LocalToAbsolute(point)), point, std::string(c.name) + ": round trip");
    leaf->SetAbsolutePosition(glm::vec3(7, 8, 9));
    ExpectNear(leaf->AbsolutePosition(), glm::vec3(7, 8, 9), std::string(c.name) + ": SetAbsolutePosition");
  }
}

TEST(Transform, PositiveTurnCarriesTheNoseLeft) {
  TGLSceneObject car;
  car.SetTurnAngle(90);
  // The car's nose is its -Z; seen from above it swings counter-clockwise to -X.
  ExpectNear(car.LocalToAbsolute(glm::vec3(0, 0, -1)), glm::vec3(-1, 0, 0), "nose");
  ExpectNear(car.Direction(), glm::vec3(1, 0, 0), "+Z");
  ExpectNear(car.XAxis(), glm::vec3(0, 0, -1), "+X");
  ExpectNear(car.Up(), glm::vec3(0, 1, 0), "up");
}

TEST(Transform, PositivePitchTiltsPlusZUpAndTheNoseDown) {
  TGLSceneObject car;
  car.SetPitchAngle(30);
  ExpectNear(car.Direction(), glm::vec3(0, 0.5f, 0.8660254f), "+Z");
  ExpectNear(car.LocalToAbsolute(glm::vec3(0, 0, -1)), glm::vec3(0, -0.5f, -0.8660254f), "nose");
  ExpectNear(car.Up(), glm::vec3(0, 0.8660254f, -0.5f), "up");
}

TEST(Transform, PositiveRollLiftsPlusX) {
  TGLSceneObject car;
  car.SetRollAngle(30);
  ExpectNear(car.XAxis(), glm::vec3(0.8660254f, 0.5f, 0), "+X");
  ExpectNear(car.Direction(), glm::vec3(0, 0, 1), "+Z unchanged");
}

TEST(Transform, AngleSettersAreIncrementsAboutTheCurrentAxes) {
  TGLSceneObject object;
  object.SetTurnAngle(30);
  object.SetTurnAngle(90);  // turns a further 60
  EXPECT_FLOAT_EQ(object.TurnAngle(), 90);
  ExpectNear(object.Direction(), glm::vec3(1, 0, 0), "after two turn settings");
  object.Turn(-90);
  EXPECT_FLOAT_EQ(object.TurnAngle(), 0);
  ExpectNear(object.Direction(), glm::vec3(0, 0, 1), "turned back");

  // A pitch after a turn tilts about the turned X axis.
  object.SetTurnAngle(90);
  object.Pitch(90);
  EXPECT_FLOAT_EQ(object.PitchAngle(), 90);
  ExpectNear(object.Direction(), glm::vec3(0, 1, 0), "pitched up");
  ExpectNear(object.Up(), glm::vec3(-1, 0, 0), "up after pitch");
  object.Roll(45);
  object.Roll(-45);
  EXPECT_FLOAT_EQ(object.RollAngle(), 0);
  ExpectNear(object.Up(), glm::vec3(-1, 0, 0), "rolled there and back");
}

TEST(Transform, ResetRotationsKeepsPositionAndScale) {
  TGLSceneObject object;
  object.SetPosition(1, 2, 3);
  object.SetScale(2, 3, 4);
  object.Turn(33);
  object.Pitch(-12);
  object.Roll(5);
  object.ResetRotations();
  ExpectNear(object.Direction(), glm::vec3(0, 0, 1), "direction");
  ExpectNear(object.Up(), glm::vec3(0, 1, 0), "up");
  EXPECT_EQ(object.TurnAngle(), 0);
  EXPECT_EQ(object.PitchAngle(), 0);
  EXPECT_EQ(object.RollAngle(), 0);
  ExpectNear(object.Position(), glm::vec3(1, 2, 3), "position");
  ExpectNear(object.Scale(), glm::vec3(2, 3, 4), "scale");
}

TEST(Transform, MoveSlideAndLiftFollowTheOwnAxes) {
  TGLSceneObject object;
  object.Slide(1);
  ExpectNear(object.Position(), glm::vec3(-1, 0, 0), "slide before a turn goes along -X");
  object.SetPosition(0, 0, 0);
  object.SetScale(5, 5, 5);  // moves are in the parent's units
  object.Turn(90);
  object.Move(2);
  ExpectNear(object.Position(), glm::vec3(2, 0, 0), "move after a turn of 90");
  object.Slide(3);
  ExpectNear(object.Position(), glm::vec3(2, 0, 3), "slide after a turn of 90");
  object.Lift(-1);
  ExpectNear(object.Position(), glm::vec3(2, -1, 3), "lift");
}

TEST(Transform, SettingUpOrDirectionKeepsTheAxesOrthonormal) {
  TGLSceneObject object;
  object.Turn(20);
  object.SetUp(glm::vec3(0.2f, 1.0f, 0.1f));
  EXPECT_NEAR(glm::dot(object.Up(), object.Direction()), 0.0f, kTolerance);
  EXPECT_NEAR(glm::length(object.Up()), 1.0f, kTolerance);
  EXPECT_NEAR(glm::length(object.Direction()), 1.0f, kTolerance);
  ExpectNear(object.Up(), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)), "up as given");

  // An up along the direction keeps the sideways axis.
  TGLSceneObject wheel;
  wheel.SetUp(glm::vec3(0, 0, 1));
  ExpectNear(wheel.Up(), glm::vec3(0, 0, 1), "up");
  ExpectNear(wheel.XAxis(), glm::vec3(1, 0, 0), "sideways axis kept");
  ExpectNear(wheel.Direction(), glm::vec3(0, -1, 0), "direction");

  TGLSceneObject left;
  left.SetUp(glm::vec3(1, 0, 0));  // a left wheel's axle
  ExpectNear(left.Direction(), glm::vec3(0, 0, 1), "direction untouched");
}

TEST(Transform, PointToAimsDirectionWithUpMadeOrthogonal) {
  TGLSceneObject object;
  object.PointTo(glm::vec3(10, 0, 0), glm::vec3(0, 1, 0));
  ExpectNear(object.Direction(), glm::vec3(1, 0, 0), "direction");
  ExpectNear(object.Up(), glm::vec3(0, 1, 0), "up");

  object.PointTo(glm::vec3(0, 5, 5), glm::vec3(0, 1, 0));
  ExpectNear(object.Direction(), glm::vec3(0, 0.7071068f, 0.7071068f), "direction up the slope");
  ExpectNear(object.Up(), glm::vec3(0, 0.7071068f, -0.7071068f), "up made orthogonal");

  // Under a turned, scaled parent the target is still a world position.
  TGLSceneObject parent;
  parent.SetPosition(3, 0, 0);
  parent.Turn(90);
  parent.SetScale(2, 2, 2);
  auto* camera = parent.AddNewChild<TGLSceneObject>();
  camera->SetPosition(0, 0, 1);  // world (5, 0, 0)
  camera->PointTo(glm::vec3(5, 0, -10), glm::vec3(0, 1, 0));
  ExpectNear(camera->AbsoluteDirection(), glm::vec3(0, 0, -1), "absolute direction");
  ExpectNear(camera->AbsoluteUp(), glm::vec3(0, 1, 0), "absolute up");

  // A target on the object itself changes nothing.
  const glm::vec3 before = camera->Direction();
  camera->PointTo(camera->AbsolutePosition(), glm::vec3(0, 1, 0));
  ExpectNear(camera->Direction(), before, "no target distance");
}

}  // namespace
}  // namespace kvr
