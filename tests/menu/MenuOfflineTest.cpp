/*
 * Walks through the menu without a network and checks that the visible panels, the preferences
 * left for the next scene and the scene that gets loaded fit together. The fixture's empty "Game"
 * and "Tutorial" scenes count their loads, which shows when the menu has handed over. Most clicks
 * go through Press, which also runs 0.3 s of frames; where a short-lived state matters, the click
 * is queued by hand and followed by a single frame. Preferences the menu reads as it starts are
 * written before Start().
 */
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "platform/engine/Widgets.h"
#include "tests/menu/MenuFixture.h"

namespace tabuleiro::tests {
namespace {

// The constructor just fills the preferences. Each test calls Start() itself and can still change
// them before the menu exists.
class MenuOfflineTest : public MenuFixture {
 protected:
  MenuOfflineTest() {
    prefs.SetString(keys::kIdLanguage, "English");
    // Left over from an earlier match, to be overwritten.
    prefs.SetInt(keys::kTipoJogo, 0);
    // These values differ from what the first test expects after its choices: kTipoJogo 0 against
    // 1, kNumPlayer 1 against 0, kGLevel 2 against 1 and kTutorial 3 against 0. A key the menu
    // left unwritten would therefore be noticed.
    prefs.SetInt(keys::kNumPlayer, 1);
    prefs.SetInt(keys::kGLevel, 2);
    prefs.SetInt(keys::kTutorial, 3);
  }
  // The bar's fill is a fraction, so "60%" in the text goes with 0.6 here.
  float Progress() const { return Object("Progress").GetComponent<engine::Image>()->fillAmount; }
};

TEST_F(MenuOfflineTest, ChoosingVariantOpponentAndLevelStoresTheKeysAndLoadsTheGameWithProgress) {
  Start();
  Press("ButtonPlayOffline");
  EXPECT_TRUE(Shown("PanelCabecalho"));
  EXPECT_FALSE(Shown("Group0"));
  EXPECT_EQ(TextOf("Titulo"), "Play Offline");
  for (const char* variant : {"ButtonPia", "ButtonSeca", "ButtonNuvi"})
    EXPECT_TRUE(Object(variant).GetComponent<engine::Button>()->interactable) << variant;
  Press("ButtonSeca");
  EXPECT_FALSE(Shown("Sub0"));
  Press("ButtonOnePlayer");
  EXPECT_TRUE(Shown("ButtonAmateur"));
  // Queued by hand because Press would run 18 frames, and the loop below has to see the load from
  // its first percentage on.
  engine->QueueClick(*Object("ButtonAmateur").GetComponent<engine::Button>());
  engine->Step(kFrame);
  EXPECT_TRUE(Shown("Player1"));
  EXPECT_EQ(TextBelow("Player2", "Nome"), "Mr Nuvi");
  EXPECT_EQ(TextBelow("Player1", "Nome"), "Player 1");
  EXPECT_FALSE(Object("Player1").FindDescendant("Level")->activeSelf());  // offline: no level badge

  // The variant Seca is stored as 1, a single player as 0 and the amateur level as 1. kTutorial at
  // 0 marks an ordinary match.
  EXPECT_EQ(prefs.GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 0);
  EXPECT_EQ(prefs.GetInt(keys::kGLevel), 1);
  EXPECT_EQ(prefs.GetInt(keys::kTutorial), 0);

  // The bar follows the background load, then the game scene takes over.
  std::vector<std::string> percents;
  std::vector<float> fills;
  // The limit of 20 samples ends the loop if the game never loads. Percent is looked up with Find,
  // which gives null once the menu's objects are gone, while TextOf would throw.
  while (loads["Game"] == 0 && percents.size() < 20) {
    engine->Step(kFrame);
    if (engine->Find("Percent")) {
      percents.push_back(TextOf("Percent"));
      fills.push_back(Progress());
    }
  }
  EXPECT_EQ(loads["Game"], 1);
  ASSERT_GE(percents.size(), 3u);
  // The texts are compared exactly: the first has a space before the sign, the later ones have
  // none.
  EXPECT_EQ(percents.front(), "0 %");
  EXPECT_EQ(percents[1], "30%");
  EXPECT_EQ(percents.back(), "60%");
  EXPECT_FLOAT_EQ(fills.back(), 0.6f);
  // Equal neighbors count as sorted, so the bar may stand still for some frames but may not go
  // back.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_TRUE(engine->log().Contains("Load Game"));
}

// Two players need no level, so the choice of opponent is the last step and starts the load by
// itself.
TEST_F(MenuOfflineTest, TwoPlayersStartAtOnceWithThePlayerTwoCard) {
  Start();
  Press("ButtonPlayOffline");
  Press("ButtonSeca");
  Press("ButtonTwoPlayer");
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 1);
  EXPECT_EQ(prefs.GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs.GetInt(keys::kTutorial), 0);
  engine->RunFor(0.5, kFrame);
  EXPECT_EQ(loads["Game"], 1);
}

// The way down is variant, opponent, level. Each press of Back goes up one panel, and the button
// disappears on the variant panel, where saveSubMenu is 0 again.
TEST_F(MenuOfflineTest, TheBackButtonWalksTheSubPanelsBackAndThenHides) {
  Start();
  Press("ButtonPlayOffline");
  EXPECT_FALSE(Shown("ButtonBack"));
  Press("ButtonSeca");
  Press("ButtonOnePlayer");  // records "1-2"
  ASSERT_TRUE(Shown("ButtonBack"));
  Press("ButtonBack");
  EXPECT_TRUE(Shown("ButtonOnePlayer"));
  EXPECT_FALSE(Shown("ButtonBeginner"));
  EXPECT_TRUE(Shown("ButtonBack"));
  Press("ButtonBack");
  EXPECT_TRUE(Shown("ButtonSeca"));
  EXPECT_FALSE(Shown("ButtonOnePlayer"));
  EXPECT_FALSE(Shown("ButtonBack"));
  EXPECT_EQ(menu.managerMenu->saveSubMenu, 0);
}

TEST_F(MenuOfflineTest, ClosingTheMenuComesBackToTheMainPanelAndStartsOverNextTime) {
  Start();
  Press("ButtonPlayOffline");
  Press("ButtonSeca");
  Press("ButtonCloseMenu");
  EXPECT_FALSE(Shown("PanelCabecalho"));
  EXPECT_TRUE(Shown("Group0"));
  EXPECT_FALSE(Shown("Menu1"));
  EXPECT_TRUE(Object("ButtonProfile").GetComponent<engine::Button>()->interactable);
  // The menu was closed on the opponent panel; opening it again has to begin at the variants and
  // not where it was left.
  Press("ButtonPlayOffline");
  EXPECT_TRUE(Shown("ButtonSeca"));
  EXPECT_FALSE(Shown("ButtonOnePlayer"));
}

TEST_F(MenuOfflineTest, TheShortcutIsHiddenUntilAGameSceneStarted) {
  // The shortcut appears when this key is 1. A value such as 5 does not count as set: the menu
  // hides the shortcut and puts the key back to 0.
  prefs.SetInt(keys::kOfflinePlay, 5);
  Start();
  Press("ButtonPlayOffline");
  EXPECT_FALSE(Shown("BottomOffline"));
  EXPECT_EQ(prefs.GetInt(keys::kOfflinePlay), 0);
}

TEST_F(MenuOfflineTest, TheShortcutRepeatsTheLastChoice) {
  prefs.SetInt(keys::kOfflinePlay, 1);
  // The three stored numbers come back as words on the shortcut: 1 as "Seca", 0 as "1 Player" and
  // 2 as "Semi-pro".
  prefs.SetInt(keys::kTipoJogo, 1);
  prefs.SetInt(keys::kNumPlayer, 0);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  Press("ButtonPlayOffline");
  ASSERT_TRUE(Shown("BottomOffline"));
  EXPECT_EQ(TextOf("Roles"), "Seca");
  EXPECT_EQ(TextOf("NumPlayer"), "1 Player");
  EXPECT_EQ(TextOf("Dificulty"), "Semi-pro");
  EXPECT_TRUE(Shown("Dificulty"));
  EXPECT_FALSE(Shown("ButtonQuickTwoPlayers"));
  engine->QueueClick(*Object("ButtonQuickComputer").GetComponent<engine::Button>());
  // After a single frame the menu is still there, so the jump from Sub0 straight to Sub3 can be
  // checked before the game replaces it.
  engine->Step(kFrame);
  EXPECT_EQ(prefs.GetInt(keys::kGLevel), 2);
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 0);
  EXPECT_EQ(prefs.GetInt(keys::kTutorial), 0);
  EXPECT_FALSE(Shown("Sub0"));
  EXPECT_TRUE(Shown("Sub3"));
  engine->RunFor(0.5, kFrame);
  EXPECT_EQ(loads["Game"], 1);
}

TEST_F(MenuOfflineTest, TheTwoPlayerShortcutRecordsTheWayBack) {
  prefs.SetInt(keys::kOfflinePlay, 1);
  prefs.SetInt(keys::kTipoJogo, 1);
  prefs.SetInt(keys::kNumPlayer, 1);
  Start();
  Press("ButtonPlayOffline");
  EXPECT_EQ(TextOf("NumPlayer"), "2 Players");
  // The difficulty is hidden because a match of two players has none.
  EXPECT_FALSE(Shown("Dificulty"));
  engine->QueueClick(*Object("ButtonQuickTwoPlayers").GetComponent<engine::Button>());
  engine->Step(kFrame);
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 1);
  // The shortcut skips the panels in between, so it has to leave a place for Back itself: menu 1,
  // sub panel 2.
  EXPECT_EQ(menu.managerMenu->saveMenu, 1);
  EXPECT_EQ(menu.managerMenu->saveSubMenu, 2);
}

// Starting a tutorial overwrites the choices of the last match, here kNumPlayer, which goes from 1
// to 3. The menu has to restore them when it is loaded next, or the shortcut would offer a match
// nobody chose.
TEST_F(MenuOfflineTest, ATutorialKeepsTheChoicesAndTheMenuGivesThemBack) {
  prefs.SetInt(keys::kTipoJogo, 1);
  prefs.SetInt(keys::kNumPlayer, 1);
  prefs.SetInt(keys::kGLevel, 2);
  Start();
  Press("ButtonPlayOffline");
  Press("ButtonTutorials");
  EXPECT_EQ(TextOf("Titulo"), "Tutorial");
  for (const char* learn : {"ButtonLearnPia", "ButtonLearnSeca", "ButtonLearnNuvi"})
    EXPECT_TRUE(Object(learn).GetComponent<engine::Button>()->interactable) << learn;
  Press("ButtonLearnSeca");
  // The Seca introduction has pages 0 to 2, so the third press reaches the closing page that holds
  // the play button.
  for (int page = 0; page < 3; ++page) Press("ButtonTutorialNext");
  Press("ButtonTutorialPlay");
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 3);
  // The tutorial number is the variant plus one: Seca is variant 1 and tutorial 2, Nuvi is variant
  // 2 and tutorial 3.
  EXPECT_EQ(prefs.GetInt(keys::kTutorial), 2);
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), 0);
  EXPECT_EQ(prefs.GetInt(keys::kTipoJogo), 1);
  EXPECT_TRUE(Shown("PanelLoading"));
  // Press has already run 0.3 s, so this makes 1.2 s, just short of the delay. The next 0.3 s
  // bring it to 1.5 s and past it.
  engine->RunFor(0.9, kFrame);
  EXPECT_EQ(loads["Tutorial"], 0);  // 1.3 s of real time first
  engine->RunFor(0.3, kFrame);
  EXPECT_EQ(loads["Tutorial"], 1);

  // The same engine loads the menu again, as happens on the way back from a tutorial, so the
  // restoring is not tied to a restart of the game.
  engine->LoadScene(scene::kMenuSceneName);
  engine->RunFor(0.1, kFrame);
  EXPECT_EQ(prefs.GetInt(keys::kTipoJogo), 1);
  EXPECT_EQ(prefs.GetInt(keys::kNumPlayer), 1);
  EXPECT_EQ(prefs.GetInt(keys::kGLevel), 2);
  EXPECT_EQ(prefs.GetInt(keys::kGameOrtutorial), 0);
}

TEST_F(MenuOfflineTest, TheSecaIntroductionTurnsItsPagesToTheClosingOne) {
  Start();
  Press("ButtonPlayOffline");
  Press("ButtonTutorials");
  Press("ButtonLearnSeca");
  ASSERT_TRUE(Shown("Menu8"));
  // Searching with rfind from position 0 can match at the very start and nowhere else, so a result
  // of 0 means that the text begins with these words.
  EXPECT_EQ(TextBelow("Upper", "Text").rfind("Seca is played", 0), 0u);
  EXPECT_EQ(TextBelow("Lower", "Text").rfind("The row nearest", 0), 0u);
  Press("ButtonTutorialNext");
  EXPECT_EQ(TextBelow("Upper", "Text").rfind("On your turn", 0), 0u);
  Press("ButtonTutorialNext");
  Press("ButtonTutorialNext");
  EXPECT_TRUE(Shown("InfoClosing"));
  EXPECT_FALSE(Shown("InfoPages"));
  EXPECT_EQ(TextBelow("InfoClosing", "Text").rfind("You capture more than half", 0), 0u);
  EXPECT_EQ(TextOf("ButtonTutorialPlay"), "Play");
  // The closing page is the last one, so Next is switched off there and comes back when the player
  // turns a page back.
  EXPECT_FALSE(Object("ButtonTutorialNext").GetComponent<engine::Button>()->interactable);
  Press("ButtonTutorialPrevious");
  EXPECT_TRUE(Shown("InfoPages"));
  EXPECT_EQ(TextBelow("Upper", "Text").rfind("When your last seed", 0), 0u);  // page 2
  EXPECT_TRUE(Object("ButtonTutorialNext").GetComponent<engine::Button>()->interactable);
  Press("ButtonTutorialInfoClose");
  EXPECT_FALSE(Shown("Menu8"));
  EXPECT_TRUE(Shown("Menu4"));
  EXPECT_FALSE(engine->log().Contains("no text"));
}

TEST_F(MenuOfflineTest, TheNuviIntroductionClosesOnItsFourthPageWithBothTextsAndThePlayButtonBelow) {
  prefs.SetString(keys::kIdLanguage, "English");
  Start();
  Press("ButtonPlayOffline");
  Press("ButtonTutorials");
  Press("ButtonLearnNuvi");
  EXPECT_EQ(TextBelow("Upper", "Text").rfind("Nuvi is played", 0), 0u);
  // Nuvi takes four turns where Seca takes three, and its last page keeps the ordinary page layout
  // with a play button of its own. That button must stay hidden on the pages before.
  for (int page = 0; page < 4; ++page) {
    EXPECT_FALSE(Shown("ButtonTutorialPlayLower")) << page;
    Press("ButtonTutorialNext");
  }
  EXPECT_TRUE(Shown("InfoPages"));
  EXPECT_FALSE(Shown("InfoClosing"));
  EXPECT_EQ(TextBelow("Upper", "Text").rfind("Whoever ends a round owning all twelve", 0), 0u);
  EXPECT_EQ(TextBelow("Lower", "Text").rfind("Ready for a match", 0), 0u);
  EXPECT_FALSE(Object("Lower").FindDescendant("Picture")->activeInHierarchy());
  EXPECT_TRUE(Shown("ButtonTutorialPlayLower"));
  Press("ButtonTutorialPlayLower");
  EXPECT_EQ(prefs.GetInt(keys::kTutorial), 3);
  EXPECT_EQ(prefs.GetInt(keys::kFirstPlayer), 1);
  EXPECT_FALSE(engine->log().Contains("no text"));
}

TEST_F(MenuOfflineTest, StoreAndVideoShowTheNoNetworkPanelAndFriendsTheNoSocialNetworkOne) {
  Start();
  for (const char* button : {"ButtonStore", "ButtonVideo"}) {
    Press(button);
    EXPECT_TRUE(Shown("PanelNoNetwork")) << button;
    EXPECT_EQ(TextBelow("PanelNoNetwork", "Title"), "You are offline");
    Press("ButtonNoNetworkOk");
    EXPECT_FALSE(Shown("PanelNoNetwork"));
  }
  Press("ButtonProfile");
  Press("ButtonFriends");
  EXPECT_TRUE(Shown("PanelNoFBToPlay"));
  Press("ButtonNoFBPlayOk");
  // The profile is closed first because Press requires a button that is shown and usable, and
  // ButtonRank is reached from the main panel.
  Press("ButtonCloseMenu");
  Press("ButtonRank");
  Press("ButtonRankFriends");
  EXPECT_TRUE(Shown("PanelNoFBRanking"));
}

TEST_F(MenuOfflineTest, OnlinePlayAsksForTheVariantThenTheStakeAndRefusesOneAboveTheCoins) {
  Start();
  // 80 coins lie between the two stakes tried below: 100 is refused and 50 is accepted.
  prefs.SetInt("Moeda", 80);
  Press("ButtonPlayOnline");
  Press("ButtonOnlineNuvi");
  EXPECT_EQ(prefs.GetInt("tipoJogo"), 2);
  Press("ButtonBet100");
  EXPECT_TRUE(Shown("Sub7"));  // too few coins
  // A refused stake must leave no key behind, so its absence is checked and not just its value.
  EXPECT_FALSE(prefs.HasKey("Aposta"));
  Press("ButtonBet50");
  EXPECT_EQ(prefs.GetInt("Aposta"), 50);
  EXPECT_TRUE(Shown("ButtonVsRandom"));
}

}  // namespace
}  // namespace tabuleiro::tests
