/*
 * Checks how the terminal front end reports the hint marker as a line, as a mark on the pit, and
 * as nothing once it has gone. The first test stands a marker over a pit by hand; the fixture
 * plays the loaded game scene and asks for the hint by key. Both send time and keys through
 * TerminalFrontEnd, then read the result twice: as data from MatchView::Read and as text from
 * Draw. The match itself lives in the static fields of Master, which the tests read directly, so
 * the scene must have opened input before a key can count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/scene/GameScene.h"
#include "app/scene/HintMarker.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "ingame/ManagerInGame.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/app/SmallScene.h"

namespace tabuleiro::app::terminal {
namespace {

constexpr double kFrame = 1.0 / 60;

// A marker put by hand over a pit of the small scene: the terminal names that pit.
TEST(HintMarkerTerminalViewTest, NamesThePitUnderTheMarkerAsTheKeysCountIt) {
  // Rings number both rows in one run, row * 6 + pit, so "1-2" is ring 8. The near row counts from
  // 1, so "0-5" is pit 6; the far row counts from the other end, so "1-2" is pit 6 - 2 = 4.
  struct Case {
    const char* pit;
    int ring;
    const char* line;
  };
  for (const Case& c : {Case{"0-0", 0, "Hint: pit 1"}, Case{"0-5", 5, "Hint: pit 6"},
                        Case{"1-2", 8, "Hint: pit 4 of the far row"}}) {
    SCOPED_TRACE(c.pit);
    tests::SmallScene scene;
    engine::Engine engine;
    scene.Register(engine);
    engine.LoadScene(tests::SmallScene::kName);
    TerminalFrontEnd frontEnd(engine);
    frontEnd.Frame(kFrame);
    // The value without a marker, so that the later ring can only come from the one added below.
    EXPECT_EQ(MatchView::Read(engine).hint, -1);

    engine::SceneObject& marker =
        engine.Instantiate({"Anim", [](engine::SceneObject& o) { o.AddComponent<scene::HintMarker>(); }});
    // The marker is given a position and no pit number, so the view has to find the pit from where
    // it stands.
    marker.SetWorldPosition(engine.Find(c.pit)->WorldPosition());
    frontEnd.Frame(kFrame);
    MatchView view = MatchView::Read(engine);
    EXPECT_EQ(view.hint, c.ring);
    // Stops here when there is no text, because front() on an empty vector is undefined.
    ASSERT_FALSE(view.panelTexts.empty());
    EXPECT_EQ(view.panelTexts.front(), c.line);
    std::string screen = frontEnd.Draw(24, 80).ToText();
    EXPECT_NE(screen.find(c.line), std::string::npos) << screen;

    // A hidden marker is no hint.
    marker.SetActive(false);
    frontEnd.Frame(kFrame);
    EXPECT_EQ(MatchView::Read(engine).hint, -1);
    EXPECT_EQ(frontEnd.Draw(24, 80).ToText().find("Hint:"), std::string::npos);
  }
}

// The game scene against the computer in the terminal, run until the player may move.
class HintMarkerTerminalGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preferences go in before LoadScene, so that the scene starts with this match.
    preferences.SetInt(keys::kTipoJogo, 1);
    preferences.SetInt(keys::kNumPlayer, 0);
    preferences.SetInt(keys::kGLevel, 0);
    preferences.SetInt(keys::kTutorial, 0);
    preferences.SetInt(keys::kFirstPlayer, 0);
    scene::RegisterGameScene(engine.scenes());
    engine.LoadScene(scene::kGameSceneName);
    ASSERT_TRUE(RunUntil([] { return Master::pdJogar && Master::vez == 0; }, 30));
    // The condition never holds, so this simply runs two more seconds after input has opened.
    RunUntil([] { return false; }, 2);
  }
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frame and one met by the final frame still counts. The limit is game time, not
  // clock time.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
      if (done()) return true;
      frontEnd.Frame(kFrame);
    }
    return done();
  }
  // Presses the hint control's key; false when no hint control is offered.
  bool PressHint() {
    const MatchView view = MatchView::Read(engine);
    for (std::size_t i = 0; i < view.buttons.size(); ++i) {
      // Buttons are matched by their English label, so this helper needs the match to be in
      // English.
      if (view.buttons[i].label != "Hint") continue;
      frontEnd.HandleKey({KeyPress::Kind::Character, TerminalFrontEnd::kHintKey});
      return true;
    }
    return false;
  }

  // The engine keeps a pointer to the preferences and the front end works on the engine, so this
  // order of declaration matters: members are destroyed in reverse. The 3 is a fixed random seed.
  preferences::MemoryPreferences preferences;
  engine::Engine engine{{.preferences = &preferences}, 3};
  TerminalFrontEnd frontEnd{engine};
};

// The hint control by its key, then the hinted pit by its key.
TEST_F(HintMarkerTerminalGameTest, TheHintLineShowsThePitAndGoesWhenThatPitIsPlayed) {
  EXPECT_EQ(MatchView::Read(engine).hint, -1);
  ASSERT_TRUE(PressHint()) << frontEnd.Draw(24, 80).ToText();
  ASSERT_TRUE(RunUntil([&] { return MatchView::Read(engine).hint >= 0; }, 10));

  // Read only once the hint shows. It is a pit of row 0, where pit and ring are the same number,
  // so it can be compared with the view's hint as it is.
  const int pit = AiSecaMedio::idCampo;
  EXPECT_EQ(MatchView::Read(engine).hint, pit);
  const std::string line = "Hint: pit " + std::to_string(pit + 1);
  std::string screen = frontEnd.Draw(24, 80).ToText();
  EXPECT_NE(screen.find(line), std::string::npos) << screen;
  // The asterisks stand around the seed count, not the pit's number: a hinted pit with 4 seeds
  // reads "*4*".
  const std::string marked = "*" + std::to_string(Master::numOru[0][pit]) + "*";
  EXPECT_NE(screen.find(marked), std::string::npos) << "the hinted pit's count stands out\n" << screen;

  // Keys count from 1: pit 3 is played with '1' + 3 = '4', the number the hint line gives.
  frontEnd.HandleKey({KeyPress::Kind::Character, static_cast<char>('1' + pit)});
  ASSERT_TRUE(RunUntil([&] { return MatchView::Read(engine).hint < 0; }, 5));
  EXPECT_EQ(engine.FindComponent<scene::HintMarker>(), nullptr);
  EXPECT_TRUE(RunUntil([&] { return Master::numOru[0][pit] == 0; }, 1)) << "the hinted pit is played";
  screen = frontEnd.Draw(24, 80).ToText();
  EXPECT_EQ(screen.find("Hint:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('*'), std::string::npos) << screen;
}

// The hint asked for by its key, then the pause menu by Escape before the hint ends: the hint's
// end leaves input closed, and no pit key starts a move until the menu is closed.
TEST_F(HintMarkerTerminalGameTest, NoPitKeyStartsAMoveUnderThePauseMenuWhenTheHintEnds) {
  ASSERT_TRUE(PressHint()) << frontEnd.Draw(24, 80).ToText();
  // Sent before any frame has run since the hint key, so the menu opens while the hint is still
  // under way.
  frontEnd.HandleKey({KeyPress::Kind::Escape});
  ASSERT_TRUE(RunUntil([&] { return MatchView::Read(engine).hint >= 0; }, 10));
  ASSERT_NE(Master::managerInGame, nullptr);
  ASSERT_TRUE(Master::managerInGame->isPause);
  EXPECT_FALSE(Master::pdJogar) << "the hint's end opened input under the pause menu";

  const auto* rules = engine.FindComponent<RegraSeca>();
  ASSERT_NE(rules, nullptr);
  for (char key : std::string("123456")) {
    frontEnd.HandleKey({KeyPress::Kind::Character, key});
    RunUntil([] { return false; }, 0.5);
    // The move's routine is looked up by name, half a second after the key, which catches a move
    // that has begun but is not yet counted.
    EXPECT_FALSE(rules->IsRunning("MoverPedras")) << "key " << key << " started a move under the pause menu";
  }

  frontEnd.HandleKey({KeyPress::Kind::Escape});
  ASSERT_TRUE(RunUntil([] { return !Master::managerInGame->isPause; }, 1));
  // Shows that input closed under the menu opens again after it: pit 0-3 is played and counted as
  // the first move.
  frontEnd.HandleKey({KeyPress::Kind::Character, '4'});
  EXPECT_TRUE(RunUntil([] { return Master::iteracoes == 1; }, 10)) << "the match goes on after the menu";
}

}  // namespace
}  // namespace tabuleiro::app::terminal
