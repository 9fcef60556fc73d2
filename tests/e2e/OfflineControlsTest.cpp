// Undo and the hint control in offline matches: the last move pair taken back, the match going on
// from there; a hint spends a tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/NuviScriptedMatch.h"
#include "app/ScriptedMatch.h"
#include "core/HintCredits.h"
#include "core/ManagerPiece.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/MatchUndo.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

constexpr double kFrame = 1.0 / 30;

struct Position {
  std::array<int, 12> board{};
  std::array<int, 2> captured{};
  int vez = 0;
  int moves = 0;
  bool operator==(const Position&) const = default;
};

class OfflineControlsTest : public ::testing::Test {
 protected:
  OfflineControlsTest() : session(dir.Path(), false, 1) {}

  engine::Engine& engine() { return session.engine(); }
  void Load(int variant, int players) {
    preferences::Preferences& prefs = engine().preferences();
    prefs.SetInt(keys::kTipoJogo, variant);
    prefs.SetInt(keys::kNumPlayer, players);
    prefs.SetInt(keys::kGLevel, 0);
    prefs.SetInt(keys::kFirstPlayer, 0);
    prefs.SetInt(keys::kTutorial, 0);
    engine().LoadScene("Game");
    engine().Step(kFrame);
    engine().Step(kFrame);
  }
  MatchUndo& Undo() { return *engine().FindComponent<MatchUndo>(); }
  void Play(const std::vector<std::string>& taps) {
    std::ostringstream out;
    if (engine().preferences().GetInt(keys::kTipoJogo) == 2) {
      ASSERT_EQ(app::NuviScriptedMatch(engine(), out).Play(taps), 0);
    } else {
      ASSERT_EQ(app::ScriptedMatch(engine(), out).Play(taps), 0);
    }
    ASSERT_EQ(out.str().find("skipped"), std::string::npos) << out.str();
    ASSERT_TRUE(engine().RunUntil([&] { return Undo().CanUndo(); }, 120, kFrame));
  }
  Position Now() {
    Position p;
    if (auto* nuvi = engine().FindComponent<RulesNuvi>(); nuvi && nuvi->enabled()) {
      p.board = nuvi->valores;
      p.captured = nuvi->seeds;
    } else {
      std::copy(&Master::numOru[0][0], &Master::numOru[0][0] + 12, p.board.begin());
      p.captured = {Master::numPedras[0], Master::numPedras[1]};
    }
    p.vez = Master::vez;
    p.moves = Master::iteracoes;
    return p;
  }
  // Seed objects in each pit, as the front ends draw them.
  std::array<int, 12> SeedObjects() {
    std::array<int, 12> counts{};
    const auto* pieces = engine().FindComponent<ManagerPiece>();
    for (int ring = 0; ring < 12; ++ring)
      counts[static_cast<std::size_t>(ring)] = static_cast<int>(
          OruManager::SeedsIn(OruManager::FindPit(nullptr, pieces->tabuleiroParente, ring)).size());
    return counts;
  }

  tests::TempDir dir;
  app::GameSession session;
};

TEST_F(OfflineControlsTest, TheLastMovePairIsTakenBackAndTheMatchGoesOnFromThere) {
  struct Case {
    int variant;
    int players;
    std::vector<std::string> before, pair;
  };
  for (const Case& c : {Case{1, 0, {"0-0", "0-1"}, {"0-2"}}, Case{0, 1, {"0-0", "1-0"}, {"0-1", "1-2"}},
                        Case{2, 0, {"0-5"}, {"0-4"}}}) {
    SCOPED_TRACE(c.variant);
    Load(c.variant, c.players);
    EXPECT_FALSE(Undo().CanUndo());  // nothing played yet
    Play(c.before);
    const Position before = Now();
    const std::array<int, 12> seedsBefore = SeedObjects();
    Play(c.pair);
    ASSERT_EQ(Now().moves, before.moves + 2);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Now(), before);
    engine().RunFor(5, kFrame);  // the seeds settle; the computer does not move for the player
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(SeedObjects(), seedsBefore);
    // The match goes on from there, and the record holds the moves that stand.
    Play(c.pair);
    const MatchRecord& record = engine().FindComponent<MatchRecorder>()->record();
    EXPECT_EQ(static_cast<int>(record.taps.size()), Master::iteracoes);
    EXPECT_EQ(record.undos, 1);
    EXPECT_EQ(Undo().undos(), 1);
  }
}

// The hint control of the same scene: it spends a tip, shows the tips left, and a new day on the
// engine's real clock brings one more.
TEST_F(OfflineControlsTest, TheHintControlSpendsATipAndANewDayBringsOneMore) {
  // Tips last given on a day to come: the scene's start, on today's date, gives none; then the
  // clock is set to that day.
  constexpr int kDay = 40000;
  engine().preferences().SetInt(keys::kTipsDay, kDay);
  engine().preferences().SetInt(keys::kTips, 1);
  Load(1, 0);
  engine().FindComponent<HintCredits>()->epochAtStart = kDay * HintCredits::kSecondsPerDay + 3600;
  engine().Step(kFrame);
  engine::Button& hint = *engine().Find("ButtonHint")->GetComponent<engine::Button>();
  auto label = [&] { return hint.object().GetComponentInChildren<engine::Text>()->text; };
  EXPECT_EQ(label(), "?1");
  ASSERT_TRUE(engine().RunUntil([] { return Master::pdJogar; }, 10, kFrame));
  engine().QueueClick(hint);
  ASSERT_TRUE(engine().RunUntil([&] { return engine().Find("Anim(Clone)") != nullptr; }, 30, kFrame));
  engine().Step(kFrame);
  EXPECT_EQ(label(), "?0");
  EXPECT_FALSE(hint.interactable);
  engine().Step(HintCredits::kSecondsPerDay);  // the virtual real clock runs into the next day
  engine().Step(kFrame);
  EXPECT_EQ(label(), "?1");
  EXPECT_TRUE(hint.interactable);
  EXPECT_EQ(engine().preferences().GetInt(keys::kTipsDay), kDay + 1);
}

TEST_F(OfflineControlsTest, ATutorialOffersNoUndo) {
  engine().preferences().SetInt(keys::kTipoJogo, 1);
  engine().preferences().SetInt(keys::kNumPlayer, 3);
  engine().preferences().SetInt(keys::kTutorial, 2);
  engine().LoadScene("Tutorial");
  engine().RunFor(1, kFrame);
  EXPECT_FALSE(engine().Find("ButtonUndo")->activeInHierarchy());
  EXPECT_FALSE(Undo().Undo());
}

}  // namespace
}  // namespace tabuleiro
