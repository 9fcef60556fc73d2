/*
 * Checks how objects derive world values from their chain of parents, how reparenting changes or
 * keeps them, and the vector and rotation functions beneath. An object stores local position,
 * rotation and scale; world values are worked out from these when asked for. Expected values are
 * either small enough to follow by hand or taken from the object before the move. Comparisons
 * allow for float rounding, through one helper for vectors and one for rotations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::engine {
namespace {

// The tolerance applies to each axis separately. Callers comparing angles in degrees pass a wider
// one.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares by the angle between the two, in degrees, because a quaternion and its negation have
// different components but describe the same rotation.
void ExpectSameRotation(Quat actual, Quat expected) {
  EXPECT_LT(Quat::Angle(actual, expected), 0.01f);
}

class TransformTest : public tests::EngineHarness {};

TEST_F(TransformTest, WorldValuesFollowThePositionRotationAndScaleOfTheChain) {
  SceneObject& board = engine.CreateObject("board");
  board.localPosition = {10, 0, 0};
  board.localRotation = Quat::Euler(0, 90, 0);  // local +x points to world -z
  board.localScale = {2, 2, 2};
  SceneObject& pit = board.AddChild("pit");
  pit.localPosition = {1, 0, 0};
  // Scale comes first, then rotation, then position: (1,0,0) becomes (2,0,0), turns to (0,0,-2)
  // and moves to (10,0,-2). Another order would give a different point.
  ExpectNear(pit.WorldPosition(), {10, 0, -2});
  ExpectNear(pit.WorldScale(), {2, 2, 2});
  ExpectSameRotation(pit.WorldRotation(), Quat::Euler(0, 90, 0));
  ExpectNear(board.InverseTransformPoint(pit.WorldPosition()), pit.localPosition);
  // Setting a world position runs the chain backwards: less the board's position it is (0,4,0),
  // the turn about y leaves that alone, and halving gives (0,2,0).
  pit.SetWorldPosition({10, 4, 0});
  ExpectNear(pit.localPosition, {0, 2, 0});
}

// Tries all 25 pairs of old and new parent, the same placement on both sides included, so that
// undoing one chain and applying another are tested together. The uneven scale is used on a parent
// without rotation; the rotated parents scale evenly.
TEST_F(TransformTest, ReparentingKeepsTheWorldPositionWhenAsked) {
  struct Case {
    const char* name;
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
  };
  const std::vector<Case> parents = {
      {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {"moved", {3, -1, 7}, {0, 0, 0}, {1, 1, 1}},
      {"rotated", {1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
      {"scaled", {-2, 0, 5}, {0, 0, 0}, {2, 0.5f, 3}},
      {"rotated and scaled", {4, 4, -4}, {10, 200, -35}, {1.5f, 1.5f, 1.5f}},
  };
  for (const Case& from : parents) {
    for (const Case& to : parents) {
      SCOPED_TRACE(::testing::Message() << from.name << " -> " << to.name);
      Engine fresh;
      SceneObject& a = fresh.CreateObject("a");
      a.localPosition = from.position;
      a.SetLocalEulerAngles(from.euler);
      a.localScale = from.scale;
      SceneObject& b = fresh.CreateObject("b");
      b.localPosition = to.position;
      b.SetLocalEulerAngles(to.euler);
      b.localScale = to.scale;
      SceneObject& seed = a.AddChild("seed");
      seed.localPosition = {0.5f, 1, -2};
      seed.SetLocalEulerAngles({0, 20, 0});
      // Taken before the move, because keeping the world values means that SetParent rewrites the
      // local ones.
      const Vec3 position = seed.WorldPosition();
      const Quat rotation = seed.WorldRotation();

      seed.SetParent(&b, true);
      EXPECT_EQ(seed.parent(), &b);
      ExpectNear(seed.WorldPosition(), position);
      ExpectSameRotation(seed.WorldRotation(), rotation);

      seed.SetParent(nullptr, true);  // to the top level
      EXPECT_EQ(seed.parent(), nullptr);
      ExpectNear(seed.WorldPosition(), position);
    }
  }
}

// Here the local values stay and the world position follows the hand: 5 + 2 * 1 = 7 on x, and 2
// once the hand is at the origin.
TEST_F(TransformTest, ReparentingWithoutKeepingMovesWithTheNewParent) {
  SceneObject& hand = engine.CreateObject("hand");
  hand.localPosition = {5, 1, 0};
  hand.localScale = {2, 2, 2};
  SceneObject& seed = engine.CreateObject("seed");
  seed.localPosition = {1, 0, 0};
  seed.SetParent(&hand, false);
  ExpectNear(seed.localPosition, {1, 0, 0});
  ExpectNear(seed.WorldPosition(), {7, 1, 0});
  hand.localPosition = {0, 0, 0};
  ExpectNear(seed.WorldPosition(), {2, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheChildOrderAndRefusesCycles) {
  SceneObject& holder = engine.CreateObject("holder");
  SceneObject& first = holder.AddChild("first");
  SceneObject& second = holder.AddChild("second");
  SceneObject& other = engine.CreateObject("other");
  // Leaving and coming back puts a child at the end, not in its former place, so "second" moves up
  // to index 0.
  first.SetParent(&other);
  first.SetParent(&holder);
  EXPECT_EQ(holder.Child(0), &second);
  EXPECT_EQ(holder.Child(1), &first);
  EXPECT_EQ(first.SiblingIndex(), 1u);
  // The holder is already the parent of "first". Accepting this would close a loop that walks up
  // or down the tree would never leave, so the call changes nothing but the log.
  holder.SetParent(&first);
  EXPECT_EQ(holder.parent(), nullptr);
  EXPECT_TRUE(engine.log().Contains("below itself"));
}

// An object's own flag and its effective state are separate: the hidden parent switches off the
// second and leaves the first, so the seed can show again with its parent.
TEST_F(TransformTest, MovingUnderAHiddenParentHidesTheSubtree) {
  SceneObject& hidden = engine.CreateObject("hidden");
  hidden.SetActive(false);
  SceneObject& seed = engine.CreateObject("seed");
  EXPECT_TRUE(seed.activeInHierarchy());
  seed.SetParent(&hidden);
  EXPECT_FALSE(seed.activeInHierarchy());
  EXPECT_TRUE(seed.activeSelf());
}

// The angles must come back as given, so the cases stay where the answer is unique: x is below 90,
// where y and z would start to turn about the same axis, and values such as 270 show that results
// aren't folded to negative angles.
TEST(MathTest, EulerAnglesRoundTripInZXYOrder) {
  for (Vec3 degrees :
       {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{45, 0, 300}, Vec3{80, 190, 5}}) {
    SCOPED_TRACE(::testing::Message() << degrees.x << " " << degrees.y << " " << degrees.z);
    Quat q = Quat::Euler(degrees);
    ExpectSameRotation(Quat::Euler(q.EulerAngles()), q);
    ExpectNear(q.EulerAngles(), degrees, 0.01f);
  }
  // z is applied first, then x, then y.
  Quat composed =
      Quat::AngleAxis(30, {0, 1, 0}) * Quat::AngleAxis(20, {1, 0, 0}) * Quat::AngleAxis(10, {0, 0, 1});
  // In a product the rightmost factor acts first, while Euler takes its arguments as x, y, z;
  // hence 20, 30, 10 here against 30, 20, 10 above.
  ExpectSameRotation(Quat::Euler(20, 30, 10), composed);
}

TEST(MathTest, RotationsAndSteps) {
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3{1, 0, 0}, {0, 1, 0});
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90, 1e-3);
  ExpectSameRotation(Quat::RotateTowards(Quat::Identity(), Quat::Euler(0, 90, 0), 30), Quat::Euler(0, 30, 0));
  ExpectSameRotation(Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f), Quat::Euler(0, 45, 0));
  ExpectNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  // The target is 1 away and the step is 3: the move stops at the target instead of passing it.
  ExpectNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}

}  // namespace
}  // namespace tabuleiro::engine
