/*
 * Drives the hand component through its coroutines and checks where the hands go, how fast they
 * move and turn, which gesture they trigger and how seeds travel with them. The fixture loads the
 * scene and steps one frame; each test then starts a routine and runs frames until it ends or a
 * time limit passes. A pit is named by row and pit for the hands and by one ring index, pit + 6 *
 * row, for the seed component and the heading tables, so 1-3 is ring 9.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/Animator.h"
#include "tests/core/PiecesFixture.h"

namespace tabuleiro::tests {
namespace {

using engine::Quat;
using engine::Routine;
using engine::SceneObject;
using engine::Vec3;

class PiecesHands : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    LoadScene();
    engine->Step(kFrame);  // the components start
  }

  ManagerMao& hands() const { return *pieces.managerMao; }
  SceneObject& Hand(int mao) const { return *world.Maos[static_cast<std::size_t>(mao)]; }
  // The animator sits on the hand's first child, so gestures are read there while position and
  // rotation are read from the hand itself.
  engine::Animator& AnimatorOf(int mao) const {
    return *Hand(mao).Child(0)->GetComponent<engine::Animator>();
  }

  // Starts the routine on the hand component, unlike RunToEnd, which uses the seed component.
  // False when it is still running after limitSeconds.
  bool RunHandRoutine(Routine routine, double limitSeconds = 5) {
    const auto handle = hands().StartRoutine(std::move(routine));
    return engine->RunUntil([&] { return !hands().IsRunning(handle); }, limitSeconds, kFrame);
  }

  // Brings the yaw into the signed range of the heading tables: 350 becomes -10, while 180 stays
  // 180.
  static float Heading(const SceneObject& hand) {
    const float y = hand.localRotation.EulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

struct SpeedCase {
  const char* name;
  // A function rather than a ready routine, because the parameters are built before any scene, and
  // so any ManagerMao, exists.
  std::function<Routine(ManagerMao&)> start;
  float speed;
  bool startAtAPit;  // the hand first goes to a pit, so that it has somewhere to go from there
};

class PiecesHandSpeed : public PiecesHands, public testing::WithParamInterface<SpeedCase> {};

TEST_P(PiecesHandSpeed, MovesBySpeedTimesFrameTime) {
  if (GetParam().startAtAPit) {
    ASSERT_TRUE(RunHandRoutine(hands().MoverMao(0, 0, 3, 0)));
  }
  hands().StartRoutine(GetParam().start(hands()));
  // Read after the routine has started, so the measured distance covers the single step below.
  const Vec3 before = Hand(0).WorldPosition();
  // One millisecond keeps the hand short of its target, where the distance would be cut off: at
  // speed 98.2 it covers 0.0982. The maochegou check confirms it has not arrived.
  const double dt = 0.001;
  engine->Step(dt);
  EXPECT_NEAR(Vec3::Distance(before, Hand(0).WorldPosition()), GetParam().speed * dt, 1e-4);
  EXPECT_FALSE(hands().maochegou);
}

INSTANTIATE_TEST_SUITE_P(
    Movements, PiecesHandSpeed,
    testing::Values(SpeedCase{"pickUp", [](ManagerMao& m) { return m.MoverMao(0, 1, 3, 0); }, 98.2f, false},
                    SpeedCase{"drop", [](ManagerMao& m) { return m.MoverMao(0, 1, 2, 1); }, 101.4f, false},
                    SpeedCase{"lift", [](ManagerMao& m) { return m.LevantarMao(0); }, 45.5f, true},
                    SpeedCase{"rest", [](ManagerMao& m) { return m.ResetPosition(0); }, 8.5f, true}),
    [](const testing::TestParamInfo<SpeedCase>& param) { return std::string(param.param.name); });

TEST_F(PiecesHands, MoverMaoEndsAboveThePitWithTheGesture) {
  struct Case {
    int mao, row, pit, opc;
    float height;
    const char* trigger;
  };
  // The cases cross both hands with both rows and both gestures. The last argument of MoverMao
  // selects height and trigger together: 0 hovers at 0.04 to pick up, 1 at 0.07 to drop.
  for (const Case& c : {Case{0, 0, 2, 0, 0.04f, "apanhar"}, Case{0, 1, 4, 1, 0.07f, "soltar"},
                        Case{1, 0, 5, 1, 0.07f, "soltar"}, Case{1, 1, 0, 0, 0.04f, "apanhar"}}) {
    SCOPED_TRACE(testing::Message() << "hand " << c.mao << " over " << c.row << "-" << c.pit);
    ASSERT_TRUE(RunHandRoutine(hands().MoverMao(c.mao, c.row, c.pit, c.opc)));
    const Vec3 target = Pit(c.pit + 6 * c.row)->WorldPosition() + Vec3{0, c.height, 0};
    EXPECT_LT(Vec3::Distance(Hand(c.mao).WorldPosition(), target), 0.001f);
    EXPECT_TRUE(hands().maochegou);
    EXPECT_TRUE(Hand(c.mao).activeSelf());  // shown even before the hands' entrance
    EXPECT_EQ(AnimatorOf(c.mao).lastTrigger(), c.trigger);
    EXPECT_GE(AnimatorOf(c.mao).speed, 1.4f);
    EXPECT_LE(AnimatorOf(c.mao).speed, 1.8f);
  }
}

TEST_F(PiecesHands, HandsTurnToTheirTableHeading) {
  struct Case {
    int mao, row, pit;
    const std::array<int, 12>& table;
  };
  // The tables are crossed with the hand numbers: hand 0 reads rotacaoMpl1 and hand 1 reads
  // rotacaoMpl0. Each is indexed by ring, so one hand has headings for both rows.
  for (const Case& c : {Case{0, 0, 0, hands().rotacaoMpl1}, Case{0, 1, 2, hands().rotacaoMpl1},
                        Case{1, 0, 5, hands().rotacaoMpl0}, Case{1, 1, 3, hands().rotacaoMpl0}}) {
    const int ring = c.pit + 6 * c.row;
    ASSERT_TRUE(RunHandRoutine(hands().MoverMao(c.mao, c.row, c.pit, 0)));
    engine->RunFor(1, kFrame);  // the turn goes on after the hand has arrived
    EXPECT_NEAR(Heading(Hand(c.mao)), static_cast<float>(c.table[static_cast<std::size_t>(ring)]), 0.05f)
        << "hand " << c.mao << " ring " << ring;
    EXPECT_NEAR(Hand(c.mao).localRotation.EulerAngles().x, 0.42f, 0.01f);  // the tilt stays
  }
  // The capture hands keep the last heading.
  const float last = hands().newYrotation;
  // newYrotation is one field of the component, not one per hand, so a move of hand 2 could
  // overwrite what hand 1 left there.
  ASSERT_TRUE(RunHandRoutine(hands().MoverMao(2, 0, 4, 0)));
  EXPECT_EQ(hands().newYrotation, last);
}

TEST_F(PiecesHands, TurnsAtMostFourPointTwoDegreesPerFrameTimesTheTimeScale) {
  // The turn must be longer than one frame's limit of 4.2 degrees; a shorter one would end in the
  // first frame and the limit would not show.
  ASSERT_GT(std::abs(hands().rotacaoMpl1[0]), 10);
  for (double scale : {1.0, 0.5}) {
    // Each pass starts again from the upright rest pose, so the second has the same turn ahead of
    // it. At scale 0.5 one frame then turns 2.1 degrees.
    ASSERT_TRUE(RunHandRoutine(hands().ResetPosition(0)));
    engine->RunFor(0.5, kFrame);
    engine->SetTimeScale(scale);
    hands().StartRoutine(hands().MoverMao(0, 0, 0, 0));
    const Quat before = Hand(0).localRotation;
    engine->Step(kFrame);
    EXPECT_NEAR(Quat::Angle(before, Hand(0).localRotation), 4.2 * scale, 0.02) << "time scale " << scale;
    engine->SetTimeScale(1);
    // Lets the unfinished move end at normal speed before the next pass resets the same hand.
    engine->RunFor(1, kFrame);
  }
}

TEST_F(PiecesHands, NothingMovesWhileTheTimeScaleIsZero) {
  const auto handle = hands().StartRoutine(hands().MoverMao(1, 0, 0, 1));
  engine->SetTimeScale(0);
  const Vec3 position = Hand(1).WorldPosition();
  const Quat rotation = Hand(1).localRotation;
  engine->RunFor(2, kFrame);
  // Position must match exactly, while the rotation below is allowed a tiny rounding difference.
  EXPECT_TRUE(Hand(1).WorldPosition() == position);
  const Quat now = Hand(1).localRotation;
  EXPECT_NEAR(now.w, rotation.w, 1e-5f);
  EXPECT_NEAR(now.x, rotation.x, 1e-5f);
  EXPECT_NEAR(now.y, rotation.y, 1e-5f);
  EXPECT_NEAR(now.z, rotation.z, 1e-5f);
  // The routine is held, not dropped: once the scale is back at 1 it completes the same move.
  EXPECT_TRUE(hands().IsRunning(handle));

  engine->SetTimeScale(1);
  EXPECT_TRUE(engine->RunUntil([&] { return !hands().IsRunning(handle); }, 2, kFrame));
  EXPECT_LT(Vec3::Distance(Hand(1).WorldPosition(), Pit(0)->WorldPosition() + Vec3{0, 0.07f, 0}), 0.001f);
}

TEST_F(PiecesHands, ResetPositionReturnsToRestAndTurnsUpright) {
  ASSERT_TRUE(RunHandRoutine(hands().MoverMao(1, 1, 1, 0)));
  engine->RunFor(1, kFrame);
  ASSERT_TRUE(RunHandRoutine(hands().ResetPosition(1)));
  EXPECT_LT(Vec3::Distance(Hand(1).WorldPosition(), scene::kRestPositions[1]), 0.001f);
  EXPECT_EQ(AnimatorOf(1).lastTrigger(), "mao_vazio");
  // Checked with no extra frames, so the turn back must be complete when the routine ends, unlike
  // MoverMao, whose turn may outlast it. Upright means heading 0 with the 0.42 tilt kept.
  EXPECT_LT(Quat::Angle(Hand(1).localRotation, Quat::Euler(0.42f, 0, 0)), 0.05f);
}

TEST_F(PiecesHands, LevantarMaoLiftsStraightUp) {
  ASSERT_TRUE(RunHandRoutine(hands().MoverMao(0, 0, 4, 1)));
  const Vec3 over = Hand(0).WorldPosition();
  ASSERT_TRUE(RunHandRoutine(hands().LevantarMao(0)));
  // The distance covers the three axes, so a sideways drift fails as well as a wrong height.
  EXPECT_LT(Vec3::Distance(Hand(0).WorldPosition(), over + Vec3{0, 0.2f, 0}), 0.001f);
}

TEST_F(PiecesHands, ResetHandsBringsEveryHandBack) {
  // Sends hands 0 to 3 to 0-0, 1-1, 0-2 and 1-3, so each has a way back to its own rest position.
  for (int mao = 0; mao < 4; ++mao) ASSERT_TRUE(RunHandRoutine(hands().MoverMao(mao, mao % 2, mao, 0)));
  pieces.managerPiece->ResetHands();
  engine->RunFor(3, kFrame);
  for (int mao = 0; mao < 4; ++mao)
    EXPECT_LT(Vec3::Distance(Hand(mao).WorldPosition(), scene::kRestPositions[static_cast<std::size_t>(mao)]),
              0.001f)
        << "hand " << mao;
}

TEST_F(PiecesHands, CarriedSeedsTravelWithTheHand) {
  // SetUp does not wait for the opening, so this gives it time to lay out the seeds that hand 0
  // lifts from ring 1.
  engine->RunFor(1.5, kFrame);
  ASSERT_TRUE(RunHandRoutine(hands().MoverMao(0, 0, 1, 0)));
  pieces.oruManager->PedrasNaMao(0, 1);
  ASSERT_TRUE(RunHandRoutine(hands().MoverMao(0, 1, 3, 1)));
  for (SceneObject* seed : OruManager::SeedsIn(pieces.oruManager->HandHolder(0))) {
    const Vec3 offset = seed->WorldPosition() - Hand(0).WorldPosition();
    EXPECT_LT(std::hypot(offset.x, offset.z), 0.2f);  // in the palm, over the pit the hand is at
  }
  // A dropped seed starts at the fingertips and falls into the pit below.
  const auto handle = pieces.oruManager->StartRoutine(pieces.oruManager->PedraNoCampo(0, 9));
  ASSERT_TRUE(engine->RunUntil([&] { return !pieces.oruManager->IsRunning(handle); }, 2, kFrame));
  engine->RunFor(0.5, kFrame);
  const auto inPit = OruManager::SeedsIn(Pit(9));
  // Four seeds from the opening plus the dropped one. The newest is last in the list, which is why
  // back() is measured below.
  ASSERT_EQ(inPit.size(), 5u);
  const Vec3 dropped = inPit.back()->WorldPosition() - Pit(9)->WorldPosition();
  EXPECT_LT(std::hypot(dropped.x, dropped.z), scene::kPitRadius * scene::kBoardScale);
  EXPECT_NEAR(dropped.y, 0, 0.01f);
}

class PiecesHandsShown : public PiecesHands, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PiecesHandsShown, WaitActivatehandsShowsTheVariantsHands) {
  const auto [tipoJogo, shown] = GetParam();
  // The scene was loaded with type 1, so the routine has to use the preference as it stands now.
  prefs.SetInt(keys::kTipoJogo, tipoJogo);
  for (SceneObject* hand : world.Maos) ASSERT_FALSE(hand->activeSelf());
  ASSERT_TRUE(RunHandRoutine(hands().WaitActivatehands()));
  for (int mao = 0; mao < 4; ++mao) EXPECT_EQ(Hand(mao).activeSelf(), mao < shown) << "hand " << mao;
}

// Each pair is the game type and the number of hands shown, counted from hand 0: type 2 shows
// four, types 0 and 1 show hands 0 and 1.
INSTANTIATE_TEST_SUITE_P(Variants, PiecesHandsShown,
                         testing::Values(std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 4}));

}  // namespace
}  // namespace tabuleiro::tests
