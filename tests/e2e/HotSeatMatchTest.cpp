// A whole Seca match between two people on one device, played by taps through the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/ScriptedMatch.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/SecaSowing.h"
#include "platform/preferences/SqlitePreferences.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Seeds the mover takes with a move from `pit` of `board`, or -1 when the move may not be played
// (it starves a row it must feed) or would be a false fire.
int Gain(const SecaGrid& board, int mover, int pit, SecaGrid& after) {
  if (board[mover][pit] == 0) return -1;
  if (SecaSowing::siCampoVazio(board, 1 - mover) && SecaSowing::Ondefica(board, pit, mover) < 0) return -1;
  Master::Clone1(after, board);
  SecaCaptures captures;
  SecaSowing::SiMoverPedras(after, pit, mover, mover, captures);
  if (SecaSowing::siFogoFalso(after, 1 - mover) != 0) return -1;
  return mover == 0 ? captures.elecomeu : captures.eucomi;
}

// A player who looks one reply ahead: the most seeds taken less the most the other player takes
// back; the lowest pit among equals.
std::string GreedyTap() {
  const int mover = Master::vez;
  int bestPit = 0;
  int bestValue = -1000;
  for (int pit = 0; pit < 6; ++pit) {
    SecaGrid after;
    const int gain = Gain(Master::numOru, mover, pit, after);
    if (gain < 0) continue;
    int reply = 0;
    for (int answer = 0; answer < 6; ++answer) {
      SecaGrid ignored;
      reply = std::max(reply, Gain(after, 1 - mover, answer, ignored));
    }
    if (gain - reply > bestValue) {
      bestValue = gain - reply;
      bestPit = pit;
    }
  }
  return std::to_string(mover) + "-" + std::to_string(bestPit);
}

TEST(HotSeatMatch, PlayedByTapsToItsEndShowsTheResultAndLeavesTheLocalCountersAlone) {
  tests::TempDir dir;
  std::ostringstream out;
  {
    app::GameSession session(dir.Path(), false, 7);
    session.WriteMatchChoice({.variant = 1, .players = 2});
    session.engine().LoadScene("Game");
    int taps = 0;
    const int status = app::ScriptedMatch(session.engine(), out).Play([&]() -> std::optional<std::string> {
      if (++taps > 2000) return std::nullopt;
      return GreedyTap();
    });
    ASSERT_EQ(status, 0) << out.str();
  }

  const std::vector<nlohmann::json> lines = tests::JsonLines(out.str());
  ASSERT_FALSE(lines.empty());
  int moves = 0;
  std::vector<std::string> panels;
  for (const nlohmann::json& line : lines) {
    if (line.contains("panel")) {
      EXPECT_EQ(std::count(panels.begin(), panels.end(), line["panel"]), 0) << "offered twice: " << line;
      panels.push_back(line["panel"]);
    }
    if (!line.contains("move")) continue;
    EXPECT_EQ(line["move"], ++moves);
    int seeds = line["captured"][0].get<int>() + line["captured"][1].get<int>();
    for (int count : line["board"]) seeds += count;
    EXPECT_EQ(seeds, 48) << line.dump();
  }
  EXPECT_GT(moves, 10);

  const nlohmann::json& result = lines.back()["result"];
  ASSERT_TRUE(result.is_object()) << "the match did not end: " << lines.back().dump();
  const int mine = result["totals"][0];
  const int theirs = result["totals"][1];
  EXPECT_EQ(mine + theirs, 48);
  const std::string panel = mine > theirs ? "win" : mine < theirs ? "lose" : "draw";
  EXPECT_EQ(result["panel"], panel);

  // The preferences as the next start of the game finds them.
  preferences::SqlitePreferences prefs(files::DataFolder(dir.Path()), {});
  if (panel != "draw") {
    EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), panel == "win" ? 0 : 1);
  }
  for (const char* counter : {"vitoria", "derrota", "empate"}) {
    EXPECT_FALSE(prefs.HasKey(keys::LocalResult(counter, 1))) << counter;
  }
}

// The whole greedy match at an animation speed, as its scripted run prints it, and the frames it took.
std::string WholeMatchAt(int speed, std::uint64_t& frames) {
  tests::TempDir dir;
  std::ostringstream out;
  app::GameSession session(dir.Path(), false, 7);
  session.engine().preferences().SetInt(keys::kAnimationSpeed, speed);
  session.WriteMatchChoice({.variant = 1, .players = 2});
  session.engine().LoadScene("Game");
  int taps = 0;
  app::ScriptedMatch(session.engine(), out).Play([&]() -> std::optional<std::string> {
    if (++taps > 2000) return std::nullopt;
    return GreedyTap();
  });
  frames = session.engine().time().frameCount;
  return out.str();
}

TEST(HotSeatMatch, TheSameTapsGiveTheSameMatchAtEveryAnimationSpeed) {
  std::uint64_t normalFrames = 0, fastFrames = 0, instantFrames = 0;
  const std::string normal = WholeMatchAt(0, normalFrames);
  ASSERT_NE(normal.find("{\"result\":{"), std::string::npos) << normal;
  EXPECT_EQ(WholeMatchAt(1, fastFrames), normal);
  EXPECT_EQ(WholeMatchAt(2, instantFrames), normal);
  EXPECT_LT(fastFrames, normalFrames * 2 / 3);
  EXPECT_LT(instantFrames, normalFrames / 2);
}

}  // namespace
}  // namespace tabuleiro
