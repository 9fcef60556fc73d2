/*
 * Plays through pausing, restarting, leaving and answering questions by clicking the canvas
 * buttons, and checks the effect on the engine clock, the preferences, the loaded scene and
 * Master. Most tests set prefs, call Start(), click, and then let time pass with RunFor() or
 * Step(), since scene loads and panel slides finish later than the click. Two clocks are involved:
 * game time stands still while the time scale is 0, whereas the slides keep running. Master's
 * fields are static and so outlive a single engine, which is why tests give them known values
 * before relying on a change.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Master.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "ingame/PanelLayout.h"
#include "platform/engine/Animator.h"
#include "tests/ingame/InGameCanvasFixture.h"

namespace tabuleiro::tests {
namespace {

class ManagerInGameTest : public InGameCanvasFixture {
 protected:
  // Valid only after Start(), and only until the scene is replaced, because it goes through the
  // pointer held in canvas.
  ManagerInGame& Manager() { return *canvas.managerInGame; }
  // Gives a scene change somewhere to go without building the real scene. Tests that leave "Menu"
  // unregistered use that absence to reach the other exit path.
  void RegisterEmptyScene(const std::string& name) {
    engine->scenes().Register(name,
                              [](engine::Engine&, engine::SceneObject& root) { root.AddChild("Empty"); });
  }
  // Returns null both when no descendant has that name and when it carries no Button, so a
  // misspelt part name surfaces at the Click.
  engine::Button* ButtonIn(const engine::SceneObject* owner, std::string_view name) {
    const engine::SceneObject* object = owner->FindDescendant(name);
    return object ? object->GetComponent<engine::Button>() : nullptr;
  }
};

TEST_F(ManagerInGameTest, PauseStopsGameTimeAndInputAndResumeRestartsThem) {
  Start();
  // Set by hand so that the false expected after the click can only come from pausing.
  Master::pdJogar = true;
  Click(canvas.canvasInGame->buttonX->GetComponent<engine::Button>());  // the pause control
  EXPECT_TRUE(Shown(canvas.panelPauseMenu));
  EXPECT_EQ(engine->timeScale(), 0);
  EXPECT_FALSE(Master::pdJogar);
  EXPECT_TRUE(Manager().isPause);

  // Compared for exact equality after three seconds of running: at time scale 0 not even a
  // fraction of a step may be added.
  const double gameTime = engine->time().time;
  engine->RunFor(3);
  EXPECT_EQ(engine->time().time, gameTime);

  Click(ButtonIn(canvas.panelPauseMenu, panel::kButtonResume));
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_FALSE(Manager().isPause);
  EXPECT_FALSE(Shown(canvas.panelPauseMenu));
  engine->RunFor(1);
  // Asks for 0.9 of the second just run rather than a full 1, so rounding to whole steps cannot
  // fail the test.
  EXPECT_GT(engine->time().time, gameTime + 0.9);
}

TEST_F(ManagerInGameTest, RestartReloadsTheGameAfterATenthOfGameTime) {
  Start();
  Click(canvas.canvasInGame->buttonX->GetComponent<engine::Button>());
  // Non-zero values, so that the zeros expected after the answer prove a reset and not merely an
  // untouched start.
  Master::iteracoes = 12;
  Master::numPedras[0] = 8;
  Master::numPedras[1] = 3;
  Click(ButtonIn(canvas.panelPauseMenu, panel::kButtonRestart));
  EXPECT_EQ(Master::iteracoes, 12);  // it asks first
  ASSERT_TRUE(Shown(canvas.confirmRestart.panel));
  Click(canvas.confirmRestart.yes);
  // The clock, the counters and the input flag change within the click itself, while the load is
  // still pending and gameLoads stays at 1. The time scale has to return to 1 first, because the
  // delay counts game time and would never run out at 0.
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_EQ(Master::iteracoes, 0);
  EXPECT_EQ(Master::numPedras[0] + Master::numPedras[1], 0);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_EQ(gameLoads, 1);
  engine->RunFor(0.2);
  EXPECT_EQ(gameLoads, 2);
}

TEST_F(ManagerInGameTest, RestartInATutorialReloadsItAtOnce) {
  prefs.SetInt(keys::kTutorial, 1);
  RegisterEmptyScene("Tutorial");
  Start();
  Manager().Restart();
  // One step lasts about 0.017 seconds, well short of the tenth of a second used for a normal
  // restart, so a delayed load would not have happened yet.
  engine->Step(1.0 / 60);
  EXPECT_EQ(engine->sceneName(), "Tutorial");
}

TEST_F(ManagerInGameTest, RestartTutorialLetsThePlayerOpenOnlyTheSecaTutorial) {
  RegisterEmptyScene("Tutorial");
  // Tutorial 2 must store 0 as the first player, while 1 and 3 must store 1.
  for (const auto& [tutorial, firstPlayer] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{3, 1}}) {
    prefs.SetInt(keys::kTutorial, tutorial);
    // Needed in every round: the previous one ended in the "Tutorial" scene, so the game canvas
    // and its manager have to be built again after the new value is stored.
    Start();
    Manager().RestartTutorial();
    EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), firstPlayer) << "tutorial " << tutorial;
    engine->RunFor(0.2);
    EXPECT_EQ(engine->sceneName(), "Tutorial");
  }
}

TEST_F(ManagerInGameTest, ExitShowsTheLoadingOverlayAndLoadsTheMenu) {
  // Must be registered before leaving, or the exit would close the game, as the next test shows.
  RegisterEmptyScene(ManagerInGame::kMenuScene);
  Start();
  EXPECT_FALSE(Shown(canvas.panelLoadingMenu));
  Click(canvas.canvasInGame->buttonX->GetComponent<engine::Button>());
  Click(ButtonIn(canvas.panelPauseMenu, panel::kButtonExit));
  EXPECT_FALSE(Shown(canvas.panelLoadingMenu));  // it asks first
  ASSERT_TRUE(Shown(canvas.confirmExit.panel));
  Click(canvas.confirmExit.yes);
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_TRUE(Shown(canvas.panelLoadingMenu));
  EXPECT_EQ(prefs.GetInt(keys::kIsMenu), 1);
  engine->RunFor(0.2);
  EXPECT_EQ(engine->sceneName(), "Menu");
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(ManagerInGameTest, ExitWithoutAMenuSceneClosesTheGame) {
  Start();
  Click(ButtonIn(canvas.panelWin, panel::kButtonExit));  // hidden result panel: the click is ignored
  // Called directly, so no confirmation comes first. With no "Menu" scene registered, the manager
  // stays in "Game" and asks the engine to quit.
  Manager().MainMenu();
  engine->RunFor(0.2);
  EXPECT_EQ(engine->sceneName(), "Game");
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_TRUE(engine->log().Contains("no scene \"Menu\""));
  // The overlay says the game closes, not that a menu is coming.
  EXPECT_EQ(TextAt(canvas.panelLoadingMenu), "Closing the game...");
}

TEST_F(ManagerInGameTest, NoToRestartOrExitGoesBackToThePausedMatch) {
  RegisterEmptyScene(ManagerInGame::kMenuScene);
  Start();
  Master::iteracoes = 7;
  Click(canvas.canvasInGame->buttonX->GetComponent<engine::Button>());
  // Both rounds share one paused scene. The second can click its button only because the first No
  // left the pause menu open, so the order also tests that the menu is still usable.
  for (const auto& [button, question] : {std::pair{panel::kButtonRestart, &canvas.confirmRestart},
                                         std::pair{panel::kButtonExit, &canvas.confirmExit}}) {
    SCOPED_TRACE(button);
    Click(ButtonIn(canvas.panelPauseMenu, button));
    ASSERT_TRUE(Shown(question->panel));
    EXPECT_EQ(Part(question->panel, panel::kText), "The match in progress will be lost.");
    EXPECT_EQ(Part(question->panel, panel::kButtonYes), "Yes");
    Click(question->no);
    // Gives the question time to slide away. The time scale is still 0 here, so this works only
    // because the slide does not depend on game time.
    engine->RunFor(0.5);
    EXPECT_FALSE(Shown(question->panel));
    EXPECT_TRUE(Shown(canvas.panelPauseMenu));
    EXPECT_TRUE(Shown(canvas.coba));
    EXPECT_TRUE(Manager().isPause);
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(Master::iteracoes, 7);
    EXPECT_EQ(engine->sceneName(), "Game");
  }
}

TEST_F(ManagerInGameTest, TheTurnMarkerFollowsVez) {
  Start();
  const engine::SceneObject* bottom = Manager().placarBottom->Child(1);
  const engine::SceneObject* top = Manager().placarTop->Child(1);
  // Alternates so that both changes are seen, 0 to 1 and 1 to 0. Each call must show one marker
  // and also hide the other.
  for (int vez : {0, 1, 0, 1}) {
    Manager().ShowVez(vez);
    EXPECT_EQ(Shown(bottom), vez == 0);
    EXPECT_EQ(Shown(top), vez != 0);
  }
}

struct OpponentCase {
  int numPlayer;
  int tutorial;
  // Counts from 0, while the level shown counts from 1: against "Mr. Nuvi" a stored 2 gives level
  // 3. Against "Player 2" it is ignored and the level is 1.
  int gLevel;
  const char* name;
  int level;
  bool faceToFace;  // the setting for two people on one device
  // True only for numPlayer 1 with faceToFace set. The first row has faceToFace set with numPlayer
  // 0 and must stay unturned.
  bool mirrored;
};

class Opponent : public ManagerInGameTest, public ::testing::WithParamInterface<OpponentCase> {};

TEST_P(Opponent, SceneStartNamesTheOpponentAndTurnsTheSharedScoreboard) {
  const OpponentCase& c = GetParam();
  prefs.SetInt(keys::kNumPlayer, c.numPlayer);
  prefs.SetInt(keys::kTutorial, c.tutorial);
  prefs.SetInt(keys::kGLevel, c.gLevel);
  prefs.SetString(keys::kP1Name, "Rui");
  prefs.SetInt(keys::kFaceToFace, c.faceToFace ? 1 : 0);
  Start();
  EXPECT_EQ(prefs.GetString(keys::kNameAdvers), c.name);
  EXPECT_EQ(prefs.GetInt(keys::kLevelAdversario), c.level);
  EXPECT_EQ(prefs.GetString(keys::kCompleteName), "Rui");
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelOpponent->Child(1)), c.name);
  EXPECT_TRUE(engine->screen().keepAwake);
  EXPECT_EQ(Shown(canvas.hint), c.numPlayer == 0 || c.numPlayer == 1);

  // Each of player 1's texts (six pit labels, name, level, what the level counts, store) is turned
  // half round, or none.
  int texts = 0;
  // Climbs from each object through its parents, so a text counts at whatever depth it sits below
  // placarPlayerTwo.
  engine->ForEachObject([&](engine::SceneObject& object) {
    for (const engine::SceneObject* up = &object; up; up = up->parent()) {
      if (up != Manager().placarPlayerTwo) continue;
      if (object.GetComponent<engine::Text>()) {
        ++texts;
        // A scale of -1 on both axes equals a turn of 180 degrees and stays readable from the
        // other side; -1 on one axis alone would give mirror writing.
        const bool turned = object.localScale.x == -1 && object.localScale.y == -1;
        EXPECT_EQ(turned, c.mirrored) << object.name();
      }
    }
  });
  // Six pit labels plus four other texts. Without this count, an empty scoreboard would pass,
  // since the check inside the loop would never run.
  EXPECT_EQ(texts, 10);
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelOpponent->FindDescendant("NivelLegenda")),
            std::string(c.name) == "Mr. Nuvi" ? "Computer's level" : "Your level");
  // Player 0's scoreboard is never turned.
  EXPECT_EQ(Manager().placarBottom->FindDescendant("Campo0")->Child(0)->localScale.x, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, Opponent,
                         ::testing::Values(OpponentCase{0, 0, 2, "Mr. Nuvi", 3, true, false},
                                           OpponentCase{0, 0, 0, "Mr. Nuvi", 1, false, false},
                                           OpponentCase{1, 0, 2, "Player 2", 1, false, false},
                                           OpponentCase{1, 0, 2, "Player 2", 1, true, true},
                                           OpponentCase{3, 2, 1, "Mr. Nuvi", 2, false, false}),
                         [](const ::testing::TestParamInfo<OpponentCase>& param) {
                           // faceToFace has to be part of the name: the two "Player 2" rows are
                           // otherwise built from the same three numbers, and GoogleTest rejects
                           // duplicate names.
                           return "numPlayer" + std::to_string(param.param.numPlayer) + "tutorial" +
                                  std::to_string(param.param.tutorial) + "gLevel" +
                                  std::to_string(param.param.gLevel) +
                                  (param.param.faceToFace ? "FaceToFace" : "");
                         });

TEST_F(ManagerInGameTest, APlayerWithoutANameIsShownAsPlayerOne) {
  Start();
  EXPECT_EQ(prefs.GetString(keys::kCompleteName), "Player 1");
  EXPECT_EQ(TextAt(canvas.canvasInGame->panelPlayer->Child(1)), "Player 1");
}

TEST_F(ManagerInGameTest, TheLevelBarShowsTheWayToTheNextThreshold) {
  prefs.SetInt(keys::PerVariant(keys::kLevel, 1), 4);
  prefs.SetInt(keys::PerVariant(keys::kPontoLevel, 1), 40);  // the next threshold is 60
  prefs.SetInt(keys::PerVariant(keys::kPontos, 1), 50);
  Start();
  // Read before UpdateLevelPontos is called below, since that call resizes the bar. If each call
  // scaled the current width instead of the full one, the second pass would give a quarter rather
  // than a half.
  const float fullWidth = Manager().barPontos->GetComponent<engine::Widget>()->rect.width;
  for (int shown = 0; shown < 2; ++shown) {  // showing it again keeps the same width
    Manager().UpdateLevelPontos(1);
    EXPECT_EQ(TextAt(Manager().textPontos), "50 / 60");
    EXPECT_EQ(TextAt(Manager().textLevel), "4");
    // Measured between thresholds, not from zero: 50 lies halfway from 40 to 60, hence 50 percent,
    // whereas 50 / 60 would give about 83.
    EXPECT_FLOAT_EQ(Manager().percentSize, 50);
    EXPECT_FLOAT_EQ(Manager().barPontos->GetComponent<engine::Widget>()->rect.width, fullWidth / 2);
  }
}

TEST_F(ManagerInGameTest, ALevelBarWithNothingStoredIsEmpty) {
  Start();
  Manager().UpdateLevelPontos(1);  // no level, points or thresholds yet: 0 / 0
  EXPECT_EQ(TextAt(Manager().textPontos), "0 / 0");
  // Both thresholds are 0, so the span to divide by is 0 too. The result must be a plain 0; a NaN
  // would fail this comparison.
  EXPECT_FLOAT_EQ(Manager().percentSize, 0);
  EXPECT_FLOAT_EQ(Manager().barPontos->GetComponent<engine::Widget>()->rect.width, 0);
}

TEST_F(ManagerInGameTest, QuestionPanelsSlideOnRealTimeAndGiveBackTheClock) {
  Start();
  engine::SceneObject* offer = canvas.repetitionOffer.panel;
  // Taken before anything slides, as the position that each panel must be back at when its
  // animation ends.
  const float restY = offer->Child(0)->GetComponent<engine::Widget>()->rect.y;

  canvas.buttonLoop->SetActive(true);  // as the rules show it while a repetition is on the board
  Click(canvas.buttonLoopButton);
  EXPECT_EQ(engine->timeScale(), 0);
  EXPECT_TRUE(engine->log().Contains("YesEndGame"));
  EXPECT_TRUE(Shown(offer));
  EXPECT_FALSE(Shown(canvas.coba));  // no pause under an open question
  EXPECT_FALSE(Shown(canvas.canvasInGame->buttonX));
  EXPECT_EQ(offer->GetComponent<engine::Animator>()->currentState(), "animPanelLoopIn");
  engine->RunFor(0.5);  // the slide runs although the game clock stands still
  EXPECT_FLOAT_EQ(offer->Child(0)->GetComponent<engine::Widget>()->rect.y, restY);

  Click(canvas.repetitionOffer.no);
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_TRUE(Shown(canvas.coba));
  EXPECT_TRUE(Shown(canvas.canvasInGame->buttonX));
  engine->RunFor(0.5);
  EXPECT_FALSE(Shown(offer));

  // The already-won and already-lost panels close with their play-on answers.
  for (const scene::QuestionPanel* question : {&canvas.alreadyWon, &canvas.alreadyLost}) {
    question->panel->SetActive(true);  // as the rules open it
    EXPECT_FALSE(Shown(canvas.coba));
    // Opening the panel through SetActive does not go through a button, so the clock is stopped by
    // hand to let the answer restore it.
    engine->SetTimeScale(0);
    Click(question->no);
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_TRUE(Shown(canvas.coba));
    EXPECT_EQ(question->panel->GetComponent<engine::Animator>()->currentState(), "animPanelLoop");
    engine->RunFor(0.5);
    EXPECT_FALSE(Shown(question->panel)) << question->panel->name();
    // Uses the height measured on the repetition offer, so the three panels must share the same
    // resting position. It also checks that closing puts the content back, ready for the next
    // opening.
    EXPECT_FLOAT_EQ(question->panel->Child(0)->GetComponent<engine::Widget>()->rect.y, restY);
  }
}

TEST_F(ManagerInGameTest, FindCobaLooksTheControlsUpWhenTheSceneDidNotSetThem) {
  Start();
  Manager().CobaTb0 = nullptr;
  // The checks follow without a step in between, so the routine has to find the controls before it
  // first waits.
  Manager().StartRoutine(Manager().FindCoba());
  EXPECT_TRUE(engine->log().Contains("COba null"));
  EXPECT_EQ(Manager().CobaTb0, canvas.coba);
}

// Every button of the interface does something, apart from the ones the scene glue wires to the
// rules (hint; the rules add their operations beside ours on the others).
TEST_F(ManagerInGameTest, EveryButtonIsWired) {
  Start();
  engine->ForEachObject([&](engine::SceneObject& object) {
    const auto* button = object.GetComponent<engine::Button>();
    // The hint and undo controls are wired by the game scene, to Master and MatchUndo.
    if (!button || button == canvas.hintButton || button == canvas.undoButton) return;
    // Prints the parent as well, because names such as the Yes and No buttons occur under several
    // panels.
    EXPECT_FALSE(button->onClick.empty()) << object.name() << " under " << object.parent()->name();
  });
}

}  // namespace
}  // namespace tabuleiro::tests
