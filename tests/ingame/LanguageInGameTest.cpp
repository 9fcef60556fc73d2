/*
 * Starts the game canvas in a chosen language and compares the texts on its panels with the
 * expected wording, then tests the language document and its lookup on their own. A test first
 * stores the language in prefs or writes a replacement LanguageInGame.xml, then calls Start(), and
 * only then reads the panels through canvas and the messages through the engine's log. That order
 * matters because the texts are already expected in place when Start() returns. Together the tests
 * pin the fallback order: replacement file, built-in document in the same language, then English
 * for a language that is not known.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingame/LanguageDocument.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelLayout.h"
#include "tests/ingame/InGameCanvasFixture.h"

namespace tabuleiro::tests {
namespace {

// One row per language, holding the exact wording expected on the panels. The texts are compared
// byte for byte, so accents and the space before a French exclamation mark count.
struct LanguageCase {
  // Serves both as the stored preference and as the suffix of the test name, so it may hold only
  // characters that GoogleTest accepts in a name.
  const char* idLanguage;
  const char* resume;
  const char* restart;
  const char* exit;
  const char* yes;
  const char* no;
  const char* win;
  const char* draw;
  const char* loading;  // the loading overlay as shown
  const char* falseFireTitle;
};

class LanguagePanels : public InGameCanvasFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguagePanels, PanelsShowTheTextsOfTheStoredLanguage) {
  const LanguageCase& c = GetParam();
  // Has to come before Start(); a language stored afterwards would not be the one these panels
  // were filled with.
  prefs.SetString(keys::kIdLanguage, c.idLanguage);
  Start();

  EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonResume), c.resume);
  EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonRestart), c.restart);
  EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonExit), c.exit);
  EXPECT_EQ(Part(canvas.repetitionOffer.panel, panel::kButtonYes), c.yes);
  EXPECT_EQ(Part(canvas.repetitionOffer.panel, panel::kButtonNo), c.no);
  EXPECT_EQ(Part(canvas.panelWin, panel::kCaption), c.win);
  EXPECT_EQ(Part(canvas.panelDraw, panel::kCaption), c.draw);
  EXPECT_EQ(TextAt(canvas.panelLoadingMenu), c.loading);
  EXPECT_EQ(Part(canvas.panelFogoFalso, panel::kTitle), c.falseFireTitle);

  // Every text of every panel is written, none left blank.
  const std::vector<std::pair<const engine::SceneObject*, std::string_view>> parts = {
      {canvas.repetitionOffer.panel, panel::kTitle},      {canvas.repetitionOffer.panel, panel::kText},
      {canvas.repetitionRefused, panel::kTitle},          {canvas.repetitionRefused, panel::kText},
      {canvas.repetitionRefused, panel::kButtonContinue}, {canvas.panelFogoFalso, panel::kText},
      {canvas.panelFogoFalso, panel::kButtonContinue},    {canvas.panelLose, panel::kCaption},
      {canvas.alreadyWon.panel, panel::kTitle},           {canvas.alreadyWon.panel, panel::kText},
      {canvas.alreadyWon.panel, panel::kButtonYes},       {canvas.alreadyLost.panel, panel::kTitle},
      {canvas.alreadyLost.panel, panel::kText},           {canvas.alreadyLost.panel, panel::kButtonNo},
      {canvas.panelWin, panel::kButtonRestart},           {canvas.panelWin, panel::kButtonExit},
  };
  // Covers the texts whose wording is not pinned above. Part names such as kTitle and kText recur
  // on several panels, so a failure prints the owner along with the part.
  for (const auto& [owner, name] : parts) {
    EXPECT_FALSE(Part(owner, name).empty()) << owner->name() << " / " << name;
  }
  EXPECT_FALSE(TextAt(canvas.buttonLoop).empty());
  // The built-in document has each of them in this language, without falling back.
  EXPECT_FALSE(engine->log().Contains("no text"));
  // Independent of the language: each of the four runs expects the value 1 here after Start(),
  // although the test itself never sets it.
  EXPECT_EQ(prefs.GetInt(keys::kOfflinePlay), 1);
}

// The lambda turns each row into a readable test name, for example one ending in /Kriolu. Two rows
// with the same idLanguage would clash, because names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    FourLanguages, LanguagePanels,
    ::testing::Values(LanguageCase{"English", "Resume", "Restart", "Exit", "Yes", "No", "You won!",
                                   "It's a draw", "Loading Menu...", "False fire!"},
                      LanguageCase{"Portugues", "Continuar", "Recomeçar", "Sair", "Sim", "Não", "Ganhaste!",
                                   "Empate", "A carregar o Menu...", "Fogo falso!"},
                      LanguageCase{"Francais", "Reprendre", "Recommencer", "Quitter", "Oui", "Non",
                                   "Vous avez gagné !", "Match nul", "Chargement du Menu...", "Faux feu !"},
                      LanguageCase{"Kriolu", "Kontinua", "Kumesa di novu", "Sai", "Sin", "Nau", "Bu ganha!",
                                   "Inpati", "Ta karega Menu...", "Fogu falsu!"}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return std::string(param.param.idLanguage); });

// Every key the game scenes look up exists in each language of the built-in document.
TEST(LanguageInGameDocument, EveryKeyIsTranslatedIntoTheFourLanguages) {
  // Loaded with null for both pointers, so this test needs no fixture, engine or data folder and
  // sees the built-in texts alone.
  const LanguageDocument document = LanguageDocument::Load("LanguageInGame", nullptr, nullptr);
  // Kept by hand. A key that a scene starts to use is checked for translations only once it is
  // added here; with 60 keys and four languages the loops below make 240 lookups.
  const char* keysUsed[] = {"Resume",
                            "Restart",
                            "Exit",
                            "Yes",
                            "No",
                            "Continue",
                            "EndMatch",
                            "LoopCaseTitle",
                            "LoopCaseText",
                            "LoopDiniedText",
                            "LooseTitle",
                            "LooseText",
                            "Win",
                            "Lose",
                            "PlayerWins",
                            "Draw",
                            "Loading",
                            "AlreadyDecidedGameTitle",
                            "AlreadyWonText",
                            "AlreadyLostText",
                            "Round",
                            "LoopRequestText",
                            "OpponentDeniedTitle",
                            "OpponentDeniedText",
                            "NoCoinsTitle",
                            "NoCoinsText",
                            "RevengeDeniedTitle",
                            "RevengeDeniedText",
                            "RematchRequestTitle",
                            "RematchRequestText",
                            "WaitingForPlayer",
                            "SlowConnection",
                            "ConfirmRestartTitle",
                            "ConfirmExitTitle",
                            "ConfirmLostText",
                            "Closing",
                            "Paused",
                            "YourLevel",
                            "ComputerLevel",
                            "PointsToNextLevel",
                            "LeftToOther",
                            "OneLeftToOther",
                            "RowsKept",
                            "RefusedComputerPlaying",
                            "RefusedMoveUnderWay",
                            "RefusedEmpty",
                            "RefusedNotYours",
                            "RefusedOtherTurn",
                            "RefusedMustFeed",
                            "RefusedNotNow",
                            "NotPlayedLine",
                            "LastMoveLine",
                            "LastMoveTookLine",
                            "HintLine",
                            "PitNear",
                            "PitFar",
                            "LevelOf",
                            "CapturedCount",
                            "TotalCount",
                            "OwnedPitsLine"};
  for (const char* language : {"English", "Portugues", "Francais", "Kriolu"}) {
    for (const char* key : keysUsed) {
      // Find answers for the one language asked and gives an empty optional when the key is
      // missing there. GetValue would hide such a gap by falling back.
      const auto text = document.Find(language, key);
      // ASSERT rather than EXPECT because the next line dereferences the optional. The test
      // therefore stops at the first missing key, and further gaps show up only once that one is
      // filled.
      ASSERT_TRUE(text.has_value()) << language << " / " << key;
      EXPECT_FALSE(text->empty()) << language << " / " << key;
    }
  }
}

class LanguageDocumentFiles : public InGameCanvasFixture {
 protected:
  // Dereferences a pointer that is set when the canvas is built, so call it only after Start().
  ManagerLanguageInGame& Language() { return *canvas.managerLanguageInGame; }
};

TEST_F(LanguageDocumentFiles, AFileInTheDataFolderReplacesTheBuiltInTexts) {
  // Holds just two French texts, so the panels must mix both sources. The root is called Textos
  // here and r in the lookup cases below: its name plays no part in finding a text.
  WriteDataFile("LanguageInGame.xml",
                "<Textos><Francais><Resume>On y retourne</Resume><Win>Bravo !</Win></Francais></Textos>");
  prefs.SetString(keys::kIdLanguage, "Francais");
  Start();

  EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonResume), "On y retourne");
  EXPECT_EQ(Part(canvas.panelWin, panel::kCaption), "Bravo !");
  // What the replacement lacks comes from the built-in document, in the same language, and is logged.
  EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonExit), "Quitter");
  // The message names both the key and the language, so this line fails if the fallback came from
  // another language's lookup.
  EXPECT_TRUE(engine->log().Contains("no text Exit for language \"Francais\""));
  EXPECT_TRUE(Language().xmldoc->usesReplacementFile());
}

TEST_F(LanguageDocumentFiles, AMalformedFileIsLoggedAndTheBuiltInDocumentUsed) {
  // Four ways to be unreadable: elements left open, an empty file, text without any element, and a
  // closing tag that does not match its opening one.
  for (const char* broken : {"<LanguageInGame><English><Resume>Go on", "", "just text, no element",
                             "<a><English><Resume>x</Resume></English></b>"}) {
    SCOPED_TRACE(broken);
    // Each round gets a new engine and with it a new log. With a shared log, the message from the
    // first round would satisfy the check in the later three.
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs, &dataFolder, nullptr});
    // A new engine knows no scenes, so "Game" must be registered again before Start(). The factory
    // also refills canvas, whose old pointers belonged to the engine just destroyed.
    engine->scenes().Register("Game", [this](engine::Engine& e, engine::SceneObject& root) {
      canvas = scene::BuildGameCanvas(e, root);
    });
    WriteDataFile("LanguageInGame.xml", broken);
    Start();
    // No language is stored in this test, so the built-in English text is the expected one.
    EXPECT_EQ(Part(canvas.panelPauseMenu, panel::kButtonResume), "Resume");
    EXPECT_TRUE(engine->log().Contains("is not readable XML"));
    EXPECT_FALSE(Language().xmldoc->usesReplacementFile());
  }
}

struct LookupCase {
  const char* name;
  const char* document;  // the replacement file; empty: none
  // Passed straight to GetValue and not stored in prefs, so it does not affect the language in
  // which Start() fills the panels.
  const char* idLanguage;
  const char* tag;
  const char* expected;
  // Whether the lookup itself must log "no text". It tells an empty text that was found (false)
  // from a key that does not exist (true), as both return "".
  bool logged;
};

class LanguageLookup : public InGameCanvasFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LanguageLookup, GetValue) {
  const LookupCase& c = GetParam();
  if (*c.document) WriteDataFile("LanguageInGame.xml", c.document);
  Start();
  // Drops what Start() logged while filling the panels. A replacement holding only Round makes
  // other texts fall back and be logged, which would break the cases that expect no message.
  engine->log().Clear();
  EXPECT_EQ(canvas.managerLanguageInGame->GetValue(c.idLanguage, c.tag), c.expected);
  EXPECT_EQ(engine->log().Contains("no text"), c.logged);
}

// The last row shows that language outranks file: the replacement offers "Go" in English, but
// Portugues was asked for, so the built-in "Ronda" is returned and the miss is logged. In the
// duplicate-element row the first English element wins, giving "first".
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageLookup,
    ::testing::Values(
        LookupCase{"KnownText", "", "Portugues", "Round", "Ronda", false},
        LookupCase{"UnknownLanguageGivesEnglish", "", "Klingon", "Round", "Round", true},
        LookupCase{"NoLanguageStoredGivesEnglishQuietly", "", "", "Exit", "Exit", false},
        LookupCase{"UnknownKeyGivesEmptyText", "", "Francais", "NoSuchKey", "", true},
        LookupCase{"FirstOfTwoSameLanguageElements",
                   "<r><English><Round>first</Round></English><English><Round>second</Round></English></r>",
                   "English", "Round", "first", false},
        LookupCase{"LanguageFoundAtAnyDepth", "<r><group><Kriolu><Round>Rond</Round></Kriolu></group></r>",
                   "Kriolu", "Round", "Rond", false},
        LookupCase{"TextKeptExactlyAsWritten", "<r><English><Round>  two\n lines </Round></English></r>",
                   "English", "Round", "  two\n lines ", false},
        LookupCase{"EmptyElementIsAnEmptyText", "<r><English><Round/></English></r>", "English", "Round", "",
                   false},
        LookupCase{"ElementStartingWithAChildElementIsEmpty",
                   "<r><English><Round><b>x</b></Round></English></r>", "English", "Round", "", false},
        LookupCase{"ReplacementWithoutTheLanguageFallsBackToBuiltIn",
                   "<r><English><Round>Go</Round></English></r>", "Portugues", "Round", "Ronda", true}),
    [](const ::testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

TEST_F(LanguageDocumentFiles, LookupBeforeTheDocumentIsLoadedIsEmpty) {
  // Built outside any scene and without Start(), so no document was ever loaded for it. GetValue
  // has to cope with that and return an empty text, even for a key that exists.
  ManagerLanguageInGame unloaded;
  EXPECT_EQ(unloaded.GetValue("English", "Resume"), "");
}

}  // namespace
}  // namespace tabuleiro::tests
