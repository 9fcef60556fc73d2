// The menu and the scenes it leads to, as the game puts them together: from the menu to a match
// or a tutorial and back, driven by the buttons as a player drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/MenuScript.h"
#include "app/NuviScriptedMatch.h"
#include "app/PitName.h"
#include "app/ScriptedMatch.h"
#include "app/scene/SavedMatch.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"
#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Drives the game in two ways: the MenuFlowTest fixture holds a GameSession, clicks its buttons
// and looks into its engine and preferences, while the PlayCommandMenu tests run the whole program
// and read what it prints. In the fixture, the menu script and the scripted matches write to one
// stream, out, from which Lines picks lines by their start. A click is merely queued, so frames
// must run before its effect can be checked. KeptMatch puts an unfinished match on disk for the
// tests that resume one. The engine is stepped in frames of a thirtieth of a second.
constexpr double kFrame = 1.0 / 30;

// GoogleTest builds a new fixture for each test, so the data folder, the session and the output
// start afresh. Master's values are static and lie outside the fixture; they are read after the
// scene that sets them has been reached.
class MenuFlowTest : public ::testing::Test {
 protected:
  MenuFlowTest() : session(dir.Path(), false, 1) {}

  preferences::Preferences& prefs() { return session.engine().preferences(); }
  engine::Engine& engine() { return session.engine(); }
  // Takes a comma-separated menu path, clicks through it and logs the clicks to out. In
  // "offline,seca,1,0" the parts after the mode are the game, the number of people and the level;
  // one person is stored as kNumPlayer 0, a match against the computer.
  bool Reach(const std::string& path) {
    return app::MenuScript(engine(), out).Run(app::MenuScript::Parse(path));
  }
  // Clicks a shown button and runs until the scene `scene` has started.
  bool ClickInto(const std::string& panel, const std::string& button, const std::string& scene) {
    // The search starts at the panel because a name such as ButtonExit occurs in more than one
    // panel. Both names must exist in the current scene, as the pointers are used directly.
    engine::SceneObject* object = engine().Find(panel)->FindDescendant(button);
    engine().QueueClick(*object->GetComponent<engine::Button>());
    // The limit of 10 makes a scene that fails to load return false instead of running on for
    // ever.
    return engine().RunUntil([&] { return engine().sceneName() == scene; }, 10, kFrame);
  }
  // Reads the whole stream from its beginning on each call, so the counts cover everything logged
  // since the test began, earlier trips through the menu included.
  std::vector<std::string> Lines(std::string_view startingWith) const {
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
      if (line.starts_with(startingWith)) lines.push_back(line);
    return lines;
  }

  // Members are built in this order and destroyed in reverse. The session takes the folder's path
  // in its constructor, so dir must stay declared before it; the folder then also outlives the
  // session.
  tests::TempDir dir;
  app::GameSession session;
  std::ostringstream out;
};

TEST_F(MenuFlowTest, TheSecaTutorialPlaysToItsEndWithEveryBubbleAndTheChoicesComeBack) {
  // The language is set before the menu loads, so that the tutorial's bubbles can be checked for
  // their English text.
  prefs().SetString(keys::kIdLanguage, "English");
  prefs().SetInt(keys::kTipoJogo, 1);
  prefs().SetInt(keys::kNumPlayer, 1);
  prefs().SetInt(keys::kGLevel, 2);
  engine().LoadScene("Menu");
  ASSERT_TRUE(Reach("tutorial,seca")) << out.str();
  // The opponent's moves come from the tutorial's script, not from the computer player.
  EXPECT_FALSE(Master::vsComputer);
  app::ScriptedMatch match(engine(), out);
  // The lambda is called anew for each tap, so it reads the pit marked at that moment. Copying
  // sugestao once before the match would keep tapping the first pit.
  ASSERT_EQ(
      match.Play([]() -> std::optional<std::string> { return "0-" + std::to_string(Master::sugestao); }), 0);

  const std::vector<std::string> bubbles = Lines("{\"bubble\":");
  ASSERT_EQ(bubbles.size(), 9u) << out.str();
  // Comparing each position with the number printed there catches a bubble that is missing,
  // repeated or out of order, which the count of nine alone would not.
  for (std::size_t i = 0; i < bubbles.size(); ++i)
    EXPECT_TRUE(bubbles[i].starts_with("{\"bubble\":" + std::to_string(i) + ",")) << bubbles[i];
  EXPECT_NE(bubbles[0].find("Welcome to Seca!"), std::string::npos);
  EXPECT_EQ(Lines("{\"move\":").size(), 91u);
  EXPECT_TRUE(Lines("{\"skipped\"").empty()) << out.str();
  EXPECT_EQ(Lines("{\"result\"").back(), "{\"result\":{\"totals\":[30,18],\"panel\":\"win\"}}");
  EXPECT_EQ(prefs().GetInt(keys::kPrimeiroTutorial), 0);

  // The result screen's exit leads back to the menu, which gives the choices back.
  ASSERT_TRUE(ClickInto("PanelWin", "ButtonExit", "Menu"));
  // The wait ends as soon as the scene's name is Menu; one more frame runs before the restored
  // choices are read.
  engine().Step(kFrame);
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 1);
  EXPECT_EQ(prefs().GetInt(keys::kGLevel), 2);
}

TEST_F(MenuFlowTest, ThePiaTutorialLetsTheScriptedOpponentOpenAndEndsWithItsSixBubbles) {
  prefs().SetString(keys::kIdLanguage, "Francais");
  // Seca (1) is chosen beforehand, so a Pia value (0) left over from the tutorial would show in
  // the last check.
  prefs().SetInt(keys::kTipoJogo, 1);
  engine().LoadScene("Menu");
  ASSERT_TRUE(Reach("tutorial,pia")) << out.str();
  EXPECT_EQ(prefs().GetInt(keys::kTutorial), 1);
  // Player 1 is the opponent, who therefore makes the first move of this tutorial.
  EXPECT_EQ(prefs().GetInt(keys::kFirstPlayer), 1);
  app::ScriptedMatch match(engine(), out);
  ASSERT_EQ(
      match.Play([]() -> std::optional<std::string> { return "0-" + std::to_string(Master::sugestao); }), 0);

  const std::vector<std::string> bubbles = Lines("{\"bubble\":");
  ASSERT_EQ(bubbles.size(), 6u) << out.str();
  for (std::size_t i = 0; i < bubbles.size(); ++i)
    EXPECT_TRUE(bubbles[i].starts_with("{\"bubble\":" + std::to_string(i) + ",")) << bubbles[i];
  EXPECT_NE(bubbles[0].find("Bienvenue dans le Pia"), std::string::npos);
  // The opponent opens with its scripted pit 4; the player answers with pit 1.
  const std::vector<std::string> moves = Lines("{\"move\":");
  ASSERT_EQ(moves.size(), 19u) << out.str();
  EXPECT_TRUE(Lines("{\"skipped\"").empty()) << out.str();
  EXPECT_EQ(Lines("{\"result\"").back(), "{\"result\":{\"totals\":[28,20],\"panel\":\"win\"}}");

  ASSERT_TRUE(ClickInto("PanelWin", "ButtonExit", "Menu"));
  engine().Step(kFrame);
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 1);
}

TEST_F(MenuFlowTest, TheNuviTutorialPlaysItsThreeRoundsWithElevenBubblesInOrderAndTheChoicesComeBack) {
  prefs().SetString(keys::kIdLanguage, "Portugues");
  prefs().SetInt(keys::kTipoJogo, 0);
  prefs().SetInt(keys::kNumPlayer, 0);
  prefs().SetInt(keys::kGLevel, 1);
  engine().LoadScene("Menu");
  ASSERT_TRUE(Reach("tutorial,nuvi")) << out.str();
  EXPECT_EQ(prefs().GetInt(keys::kTutorial), 3);
  EXPECT_FALSE(Master::vsComputer);
  // The player's six pits are marked while the welcome speaks.
  int markers = 0;
  // The comparison adds 1 for each object with the marker's name and 0 for the others, so the sum
  // is the number of markers in the scene.
  engine().ForEachObject([&](engine::SceneObject& o) { markers += o.name() == "Anim(Clone)"; });
  EXPECT_EQ(markers, 6);
  app::NuviScriptedMatch match(engine(), out);
  // In Nuvi the suggestion is a position on the ring of pits, so it is turned into a pit name
  // first; the other two tutorials put the number straight after "0-".
  ASSERT_EQ(match.Play([]() -> std::optional<std::string> { return app::PitNameOfRing(Master::sugestao); }),
            0);

  const std::vector<std::string> bubbles = Lines("{\"bubble\":");
  ASSERT_EQ(bubbles.size(), 11u) << out.str();
  for (std::size_t i = 0; i < bubbles.size(); ++i)
    EXPECT_TRUE(bubbles[i].starts_with("{\"bubble\":" + std::to_string(i) + ",")) << bubbles[i];
  EXPECT_NE(bubbles[0].find("Bem-vindo ao Nuvi"), std::string::npos);
  // Every scripted move is played: the opponent's by the script, the player's on the marked pit.
  const std::vector<std::string> moves = Lines("{\"move\":");
  ASSERT_EQ(moves.size(), 47u) << out.str();
  EXPECT_TRUE(Lines("{\"skipped\"").empty()) << out.str();
  // Indexes start at 0, so this is the 16th move. A move that ends a round is printed with the new
  // round's number and share-out, here round 2 with 9; the 34th move does the same for round 3.
  EXPECT_NE(moves[15].find("\"round\":2,\"conquista\":9"), std::string::npos) << moves[15];
  EXPECT_NE(moves[33].find("\"round\":3,\"conquista\":10"), std::string::npos) << moves[33];
  EXPECT_EQ(Lines("{\"result\"").back(), "{\"result\":{\"totals\":[36,12],\"panel\":\"win\"}}");
  // Tutorial steps can set the time scale to 0, so the end must find it running again.
  EXPECT_EQ(engine().timeScale(), 1);

  ASSERT_TRUE(ClickInto("PanelWin", "ButtonExit", "Menu"));
  engine().Step(kFrame);
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 0);
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 0);
  EXPECT_EQ(prefs().GetInt(keys::kGLevel), 1);
}

TEST_F(MenuFlowTest, TheWayBackFromANuviTutorialStepThatStoppedTheGameLeadsToTheMenu) {
  prefs().SetInt(keys::kTipoJogo, 1);
  prefs().SetInt(keys::kNumPlayer, 1);
  engine().LoadScene("Menu");
  ASSERT_TRUE(Reach("tutorial,nuvi")) << out.str();
  // Runs a single frame after the click, unlike ClickInto, because most of these clicks open or
  // close something within the same scene.
  auto click = [&](const std::string& panel, const std::string& button) {
    engine::SceneObject* object = engine().Find(panel)->FindDescendant(button);
    engine().QueueClick(*object->GetComponent<engine::Button>());
    engine().Step(kFrame);
  };
  // Waits until the button both takes clicks and is visible with its parents, so the click is not
  // queued too early.
  ASSERT_TRUE(engine().RunUntil(
      [&] {
        auto* button =
            engine().Find("Balao0")->FindDescendant("ButtonBubble0")->GetComponent<engine::Button>();
        return button->interactable && button->object().activeInHierarchy();
      },
      10, kFrame));
  click("Balao0", "ButtonBubble0");
  // The opponent's first lift stops the game under the second bubble.
  ASSERT_TRUE(engine().RunUntil([&] { return engine().Find("Balao1")->activeSelf(); }, 10, kFrame));
  // From here on game time stands still, yet the pause and exit buttons must still answer.
  EXPECT_EQ(engine().timeScale(), 0);
  click("Canvas", "ButtonPause");
  // Pausing has to put the bubble away while the pause menu is in use.
  EXPECT_FALSE(engine().Find("Balao1")->activeSelf());
  click("PanelPauseMenu", "ButtonExit");
  click("PanelConfirmExit", "ButtonYes");
  ASSERT_TRUE(engine().RunUntil([&] { return engine().sceneName() == "Menu"; }, 10, kFrame));
  engine().Step(kFrame);
  // The stop must not be carried over into the menu, where nothing would release it for the
  // player.
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 1);
}

TEST_F(MenuFlowTest, FromTheMenuToAMatchBackAndAgainByTheShortcut) {
  engine().LoadScene("Menu");
  engine().Step(kFrame);
  // No language was stored in this fresh folder, so the menu has filled in its default.
  EXPECT_EQ(prefs().GetString(keys::kIdLanguage), "Kriolu");
  ASSERT_TRUE(Reach("offline,seca,1,0")) << out.str();
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 0);
  EXPECT_EQ(prefs().GetInt(keys::kGLevel), 0);
  EXPECT_EQ(prefs().GetInt(keys::kTutorial), 0);
  EXPECT_TRUE(Master::vsComputer);

  // The pause menu's exit, which asks first.
  engine().QueueClick(*engine().Find("ButtonPause")->GetComponent<engine::Button>());
  engine().Step(kFrame);
  engine().QueueClick(
      *engine().Find("PanelPauseMenu")->FindDescendant("ButtonExit")->GetComponent<engine::Button>());
  engine().Step(kFrame);
  // The first exit button just asks for confirmation; the scene must not change until Yes is
  // clicked.
  EXPECT_EQ(engine().sceneName(), "Game");
  ASSERT_TRUE(ClickInto("PanelConfirmExit", "ButtonYes", "Menu"));
  engine().RunFor(0.5, kFrame);
  // Leaving through the pause menu has to undo the pause as well.
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_TRUE(engine().Find("Group0")->activeInHierarchy());
  EXPECT_FALSE(engine().Find("PanelCabecalho")->activeInHierarchy());

  ASSERT_TRUE(Reach("offline,again")) << out.str();
  // The first trip chose game, players and level one by one, so the single line found here comes
  // from the shortcut. The player choice below is still the one made on that first trip.
  EXPECT_EQ(Lines("{\"menu\":\"ButtonQuickComputer\"}").size(), 1u) << out.str();
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 0);
}

TEST_F(MenuFlowTest, AMatchAgainstTheComputerShowsInTheProfileAfterTheResultScreensExit) {
  prefs().SetString(keys::kIdLanguage, "English");
  engine().LoadScene("Menu");
  ASSERT_TRUE(Reach("offline,seca,1,0")) << out.str();
  // The near row's pits in turn: the rules skip those they do not take.
  int taps = 0;
  ASSERT_EQ(app::ScriptedMatch(engine(), out).Play([&]() -> std::optional<std::string> {
    // Ends the input after 3000 taps, so a match that never finishes shows up as a null result
    // below instead of hanging the test. As the count rises first, the pits come in the order 1,
    // 2, 3, 4, 5, 0.
    if (++taps > 3000) return std::nullopt;
    return "0-" + std::to_string(taps % 6);
  }),
            0);
  const std::string result = Lines("{\"result\"").back();
  ASSERT_NE(result, "{\"result\":null}") << out.str();
  // The test does not fix who wins: the panel to leave by, and later the counter to look at,
  // follow from the printed result.
  const std::string panel = result.find("\"win\"") != std::string::npos    ? "PanelWin"
                            : result.find("\"lose\"") != std::string::npos ? "PanelLose"
                                                                           : "PanelDraw";
  ASSERT_TRUE(ClickInto(panel, "ButtonExit", "Menu"));
  engine().RunFor(0.5, kFrame);
  engine().QueueClick(*engine().Find("ButtonProfile")->GetComponent<engine::Button>());
  engine().RunFor(0.5, kFrame);
  const std::string counter = panel == "PanelWin"    ? "VitoriaOff"
                              : panel == "PanelLose" ? "DerrotaOff"
                                                     : "EmpateOff";
  engine::SceneObject* stats = engine().Find("Stats1");
  ASSERT_TRUE(stats && stats->activeInHierarchy());
  // The profile began empty in this folder, so one match must give exactly 1.
  EXPECT_EQ(stats->FindDescendant(counter)->GetComponent<engine::Text>()->text, "1");
}

TEST_F(MenuFlowTest, TheTerminalShowsTheMenuAsButtonsWithKeys) {
  prefs().SetString(keys::kIdLanguage, "English");
  engine().LoadScene("Menu");
  app::terminal::TerminalFrontEnd terminal(engine());
  terminal.Frame(0.1);
  std::string screen = terminal.Draw(30, 100).ToText();
  EXPECT_NE(screen.find("Tabuleiro"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("|"), std::string::npos) << "no board in the menu\n" << screen;
  const std::size_t at = screen.find("] Play Offline");
  ASSERT_NE(at, std::string::npos) << screen;
  // Buttons are drawn as a key in brackets followed by the label. The search finds the closing
  // bracket, so the character just before it is the key to press, whichever key the terminal has
  // assigned.
  terminal.HandleKey({app::terminal::KeyPress::Kind::Character, screen[at - 1]});
  // Twenty frames of 0.05 give the menu one second to change before it is drawn again; Draw's
  // earlier text is a copy and does not follow.
  for (int i = 0; i < 20; ++i) terminal.Frame(0.05);
  screen = terminal.Draw(30, 100).ToText();
  EXPECT_NE(screen.find("Choose the game"), std::string::npos) << screen;
  EXPECT_NE(screen.find("] Seca"), std::string::npos) << screen;
  // Escape leaves the open menu, as the header's close button does.
  terminal.HandleKey({app::terminal::KeyPress::Kind::Escape});
  for (int i = 0; i < 20; ++i) terminal.Frame(0.05);
  screen = terminal.Draw(30, 100).ToText();
  EXPECT_EQ(screen.find("Choose the game"), std::string::npos) << screen;
  EXPECT_NE(screen.find("] Play Offline"), std::string::npos) << screen;
}

// A kept state of a Pia match against the computer at level 2, `moves` moves in.
std::string KeptMatch(const std::filesystem::path& dir, int moves) {
  scene::MatchState kept;
  kept.variant = 0;
  kept.level = 2;
  // The pits hold 44 and the captures 4, which makes the full 48 of a match. A changed board
  // should keep that sum.
  kept.board = {0, 5, 6, 0, 5, 5, 6, 0, 5, 5, 6, 1};
  kept.captured = {2, 2};
  kept.moves = moves;
  files::DataFolder(dir).WriteTextAtomically(scene::SavedMatch::kFileName, kept.ToJson());
  return kept.ToJson();
}

// The menu offers to go on with a kept match: Escape (its close control) leaves it for later, No
// gives it up, Yes goes on with it where it was.
TEST_F(MenuFlowTest, TheMenuOffersAKeptMatchAndTheAnswerDecidesItsFate) {
  prefs().SetString(keys::kIdLanguage, "English");
  // Keeping matches is switched on before the first menu is loaded, as the offer is made when the
  // menu opens.
  session.KeepMatchesInProgress();
  const std::filesystem::path file = dir / std::string(scene::SavedMatch::kFileName);
  const std::string kept = KeptMatch(dir.Path(), 7);
  app::terminal::TerminalFrontEnd terminal(engine());
  // Loads the menu scene again each time, which gives it a new chance to look for a kept match.
  auto open = [&] {
    engine().LoadScene("Menu");
    for (int i = 0; i < 10; ++i) terminal.Frame(0.05);
    return terminal.Draw(24, 80).ToText();
  };
  auto press = [&](app::terminal::KeyPress key) {
    terminal.HandleKey(key);
    for (int i = 0; i < 10; ++i) terminal.Frame(0.05);
    return terminal.Draw(24, 80).ToText();
  };
  std::string screen = open();
  EXPECT_NE(screen.find("Resume the match?"), std::string::npos) << screen;
  std::string text = screen;  // the panel's lines joined again
  // The panel wraps its text to the screen's width. Each pass turns a line break and two spaces of
  // indent into one space, and it ends because every replacement removes a break.
  for (std::size_t at; (at = text.find("\n  ")) != std::string::npos;) text.replace(at, 3, " ");
  // Levels are stored from 0 and shown from 1, so the kept level 2 reads as level 3.
  EXPECT_NE(text.find("A match of Pia against the computer (level 3) was left unfinished at move 7."),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("[Esc] Close"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Esc: close   x: quit"), std::string::npos) << screen;
  screen = press({app::terminal::KeyPress::Kind::Escape});
  EXPECT_EQ(screen.find("Resume the match?"), std::string::npos) << screen;
  // Closing the offer is not an answer: the file stays and the next menu offers it again.
  EXPECT_TRUE(std::filesystem::exists(file));

  screen = open();
  const std::size_t no = screen.find("] No");
  ASSERT_NE(no, std::string::npos) << screen;
  screen = press({app::terminal::KeyPress::Kind::Character, screen[no - 1]});
  EXPECT_EQ(screen.find("Resume the match?"), std::string::npos) << screen;
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(open().find("Resume the match?"), std::string::npos);  // nothing left to offer

  // No has deleted the file, so it must be written once more before Yes can be tried.
  KeptMatch(dir.Path(), 7);
  screen = open();
  const std::size_t yes = screen.find("] Yes");
  ASSERT_NE(yes, std::string::npos) << screen;
  // Sends the key without the press helper, since the wait here is for the Game scene and not for
  // a fixed number of frames.
  terminal.HandleKey({app::terminal::KeyPress::Kind::Character, screen[yes - 1]});
  ASSERT_TRUE(engine().RunUntil([&] { return engine().sceneName() == "Game"; }, 10, kFrame));
  engine().RunFor(1, kFrame);
  // The count stays at 7 after a further second, so the match was taken up where it stood and
  // waits for the player's tap.
  EXPECT_EQ(Master::iteracoes, 7);
  // Side 0, pit 2 matches the third value of the kept board, 6, where a newly dealt board would
  // have 4.
  EXPECT_EQ(Master::numOru[0][2], 6);
  EXPECT_EQ(prefs().GetInt(keys::kTipoJogo), 0);
  EXPECT_EQ(prefs().GetInt(keys::kGLevel), 2);
  EXPECT_EQ(prefs().GetInt(keys::kNumPlayer), 0);
}

TEST(PlayCommandMenu, TheScriptedRunAnswersTheOfferOfAKeptMatch) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  KeptMatch(dir.Path(), 7);
  tests::Outcome run = tests::RunTabuleiro("play" + data + " --menu resume,yes --taps 0-2");
  EXPECT_EQ(run.status, 0);
  // Searching backwards from position 0 can match at the start alone, so this checks how the
  // output begins. The kept match had 7 moves, so the next is numbered 8.
  EXPECT_EQ(run.output.rfind("{\"menu\":\"ButtonResumeYes\"}\n{\"scene\":\"Game\"}\n{\"move\":8,", 0), 0u)
      << run.output;
  // The match goes on being kept after each move, as in the game.
  const std::optional<scene::MatchState> after = scene::SavedMatch::Peek(files::DataFolder(dir.Path()));
  ASSERT_TRUE(after.has_value());
  // At least the player's move was added; the computer may have replied too, so the exact number
  // is left open.
  EXPECT_GT(after->moves, 7);

  // Uses the same folder, so it is the match kept by the run before that is given up here. No taps
  // are passed, because the answer leads back to the menu.
  run = tests::RunTabuleiro("play" + data + " --menu resume,no");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "{\"menu\":\"ButtonResumeNo\"}\n{\"scene\":\"Menu\"}\n");
  EXPECT_FALSE(std::filesystem::exists(dir / std::string(scene::SavedMatch::kFileName)));
  // With nothing kept there is no offer to answer.
  run = tests::RunTabuleiro("play" + data + " --menu resume,yes --taps 0-2");
  // The arguments are well formed but the offer never comes, which is status 1 and not the 2 of a
  // bad command line.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the menu never offered ButtonResumeYes"), std::string::npos) << run.output;
}

TEST(PlayCommandMenu, StartsTheMatchThroughTheMenuAndSaysSo) {
  tests::TempDir dir;
  const tests::Outcome run = tests::RunTabuleiro("play --headless --data-dir " + dir.Path().string() +
                                                 " --menu offline,seca,2 --taps 0-3");
  EXPECT_EQ(run.status, 0);
  // Tap 0-3 empties index 3 and drops its four one by one at 4, 5, 6 and 7, which go from 4 to 5;
  // vez 1 then gives the turn to the other side. The taps run out before the match ends, hence the
  // null result.
  EXPECT_EQ(run.output,
            "{\"menu\":\"ButtonPlayOffline\"}\n"
            "{\"menu\":\"ButtonSeca\"}\n"
            "{\"menu\":\"ButtonTwoPlayer\"}\n"
            "{\"scene\":\"Game\"}\n"
            "{\"move\":1,\"vez\":1,\"board\":[4,4,4,0,5,5,5,5,4,4,4,4],\"captured\":[0,0]}\n"
            "{\"result\":null}\n");
}

TEST(PlayCommandMenu, TheTutorialTakesOnlyTheMarkedPit) {
  tests::TempDir dir;
  const tests::Outcome run =
      tests::RunTabuleiro("play --data-dir " + dir.Path().string() + " --menu tutorial,seca --taps 0-0,0-5");
  EXPECT_EQ(run.status, 0);
  // The pattern covers two lines: the refused tap must be followed at once by bubble 1, so it
  // added no move of its own.
  EXPECT_NE(run.output.find("{\"skipped\":\"0-0\",\"reason\":\"the rules ignored it\"}\n"
                            "{\"bubble\":1,"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("{\"move\":1,"), std::string::npos) << run.output;
}

TEST(PlayCommandMenu, BadMenuPathsGetAMessageAndStatusTwo) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  // The cases vary one rule at a time: an unknown mode, game or answer, a missing number of
  // people, a level above 2, a match without taps, the players given twice, no path at all, and
  // taps after an answer that starts no match.
  for (const char* arguments :
       {"play --menu online --taps 0-1", "play --menu offline,seca --taps 0-1",
        "play --menu offline,seca,1,3 --taps 0-1", "play --menu offline,seca,2",
        "play --menu tutorial,xadrez", "play --menu offline,seca,2 --players 2 --taps 0-1", "play --menu",
        "play --menu resume,maybe --taps 0-1", "play --menu resume,no --taps 0-1"}) {
    // The checks are shared by all cases, so the trace names the arguments that failed.
    SCOPED_TRACE(arguments);
    const tests::Outcome run = tests::RunTabuleiro(arguments + data, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("tabuleiro: ", 0), 0u) << run.output;
  }
}

}  // namespace
}  // namespace tabuleiro
