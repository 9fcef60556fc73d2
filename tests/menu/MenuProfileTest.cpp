/*
 * Covers the screens that show or change what is stored about the player, from points and past
 * matches to sound and animation speed. Most tests fill the preferences or the data folder, start
 * the menu and compare the widgets with the stored numbers, or go the other way and check what a
 * press has stored. Where a setting must survive a restart, Start() is called again, which
 * replaces the engine and the menu but keeps the preferences. Variants are numbered Pia 0, Seca 1
 * and Nuvi 2 throughout.
 */
#include "app/scene/AnimationSpeed.h"
#include "core/MatchRecord.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "menu/ManagerSoundMenu.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Widgets.h"
#include "tests/menu/MenuFixture.h"

namespace tabuleiro::tests {
namespace {

class MenuProfileTest : public MenuFixture {
 protected:
  MenuProfileTest() { prefs.SetString(keys::kIdLanguage, "English"); }
  float Fill(const char* name) const { return Object(name).GetComponent<engine::Image>()->fillAmount; }
  // Among the buttons that pick a variant or a list, the chosen one is at 1.0 and the others are
  // dimmed to 0.3.
  float Opacity(const char* name) const { return Object(name).GetComponent<engine::CanvasGroup>()->alpha; }
};

TEST_F(MenuProfileTest, TheLevelBarRunsFromThePreviousThresholdToTheNext) {
  struct Case {
    int points;
    int threshold;
    float fill;
  };
  // The fill is the share of the way between two thresholds. With 15 points the last was 12 and
  // the next is 18, so (15 - 12) / (18 - 12) = 0.5. Exactly 12 points already count for the next
  // level, so the bar is empty and the threshold is 18.
  for (const Case& c : {Case{6, 12, 0.5f}, Case{15, 18, 0.5f}, Case{0, 12, 0.0f}, Case{12, 18, 0.0f}}) {
    prefs.SetInt(keys::PerVariant(keys::kPontos, 1), c.points);
    // A new start for each case makes the menu work from the points just stored and not from those
    // of the case before.
    Start();
    menu.managerMenu->ManagerProfile(1);
    EXPECT_EQ(prefs.GetInt(keys::PerVariant(keys::kPontoLevel, 1)), c.threshold) << c.points;
    EXPECT_FLOAT_EQ(Fill("BarraPontos"), c.fill) << c.points;
    EXPECT_EQ(TextOf("Pontos"), std::to_string(c.points) + "/" + std::to_string(c.threshold));
  }
}

TEST_F(MenuProfileTest, TheProfileListsTheLastMatchesAndLeavesADamagedRecordOut) {
  MatchRecord record;
  // Saves three matches in order, Pia 20-28, Seca 21-27 and Nuvi 22-26, so that each can be told
  // apart by its totals.
  for (int variant = 0; variant < 3; ++variant) {
    record.variant = variant;
    record.totals = {20 + variant, 28 - variant};
    ASSERT_TRUE(MatchRecord::Save(dataFolder, record));
  }
  // Replaces the second record, the Seca match, with JSON that breaks off after its first field.
  ASSERT_TRUE(dataFolder.WriteTextAtomically("record-000002.json", "{\"version\":1,"));
  Start();
  Press("ButtonProfile");
  // The newest match comes first and the damaged one leaves no gap. The escaped bytes are the
  // UTF-8 form of the middle dot between the entries.
  EXPECT_EQ(TextOf("LastMatches"), "Last matches:  Nuvi 22-26  \xC2\xB7  Pia 20-28");
  EXPECT_TRUE(engine->log().Contains("record-000002.json is left out"));
  // The damaged file is skipped when read but neither deleted nor rewritten.
  EXPECT_EQ(*dataFolder.ReadText("record-000002.json"), "{\"version\":1,");
}

TEST_F(MenuProfileTest, TheProfileShowsTheCountsOfTheChosenVariant) {
  prefs.SetString(keys::kP1Name, "Ana");
  prefs.SetInt(keys::kTipoJogo, 1);
  // Local results and the per-variant counts are stored under separate keys and end in separate
  // labels: the 3 wins here in VitoriaOff, the 7 wins below in Vitoria. Different numbers make a
  // mix-up visible.
  prefs.SetInt(keys::LocalResult(keys::kVitoria, 1), 3);
  prefs.SetInt(keys::LocalResult(keys::kDerrota, 1), 2);
  prefs.SetInt(keys::LocalResult(keys::kEmpate, 1), 1);
  prefs.SetInt(keys::PerVariant(keys::kVitoria, 1), 7);
  prefs.SetInt(keys::PerVariant(keys::kLevel, 1), 2);
  Start();
  Press("ButtonProfile");
  EXPECT_EQ(TextOf("Titulo"), "Profile");
  EXPECT_EQ(TextBelow("Menu3", "Nome"), "Ana");
  EXPECT_EQ(TextOf("Modalidade"), "Seca");
  EXPECT_TRUE(Shown("Stats1"));
  EXPECT_FALSE(Shown("Stats0"));
  EXPECT_EQ(TextBelow("Stats1", "VitoriaOff"), "3");
  EXPECT_EQ(TextBelow("Stats1", "DerrotaOff"), "2");
  EXPECT_EQ(TextBelow("Stats1", "EmpateOff"), "1");
  EXPECT_EQ(TextBelow("Stats1", "Vitoria"), "7");
  EXPECT_EQ(TextBelow("Menu3", "Level"), "2");
  EXPECT_FLOAT_EQ(Opacity("ButtonProfileSeca"), 1.0f);
  EXPECT_FLOAT_EQ(Opacity("ButtonProfilePia"), 0.3f);
  Press("ButtonProfileNuvi");
  EXPECT_TRUE(Shown("Stats2"));
  EXPECT_EQ(TextOf("Modalidade"), "Nuvi");
  EXPECT_FLOAT_EQ(Opacity("ButtonProfileNuvi"), 1.0f);
}

TEST_F(MenuProfileTest, ANicknameTypedInTheProfileIsKeptTrimmed) {
  Start();
  Press("ButtonProfile");
  Press("ButtonChangeName");
  ASSERT_TRUE(Shown("PanelNickName"));
  // The text is put straight into the field. The spaces at both ends must be gone from the stored
  // name and from the label.
  menu.canvas.nickNameField->SetText("  Djon  ");
  Press("ButtonValidateName");
  EXPECT_EQ(prefs.GetString(keys::kP1Name), "Djon");
  EXPECT_EQ(TextBelow("Menu3", "Nome"), "Djon");
  Press("ButtonChangeName");
  menu.canvas.nickNameField->SetText("   ");
  Press("ButtonValidateName");
  EXPECT_EQ(prefs.GetString(keys::kP1Name), "Djon");  // an empty name changes nothing
}

TEST_F(MenuProfileTest, TheRankScreenShowsOnePageAndOneListAtATime) {
  Start();
  Press("ButtonRank");
  EXPECT_EQ(TextOf("Titulo"), "Rank");
  EXPECT_EQ(TextOf("ButtonRankFriends"), "Friends");
  Press("ButtonRankSeca");
  EXPECT_TRUE(Shown("Page1"));
  EXPECT_FALSE(Shown("Page0"));
  EXPECT_FALSE(Shown("Page2"));
  EXPECT_FLOAT_EQ(Opacity("ButtonRankSeca"), 1.0f);
  EXPECT_FLOAT_EQ(Opacity("ButtonRankNuvi"), 0.3f);
  EXPECT_TRUE(Object("Page1").FindDescendant("List0")->activeSelf());
  // Called directly because, without a social network login, the friends button opens a notice
  // instead of the list.
  menu.managerMenu->ShowAllOrFriends(1);
  EXPECT_FALSE(Object("Page1").FindDescendant("List0")->activeSelf());
  EXPECT_TRUE(Object("Page1").FindDescendant("List1")->activeSelf());
  EXPECT_FLOAT_EQ(Opacity("ButtonRankFriends"), 1.0f);
  menu.managerMenu->ShowRank(7);  // any other value selects the third page
  EXPECT_TRUE(Shown("Page2"));
  // The number is kept as it was given, not turned into the index of the page shown.
  EXPECT_EQ(menu.managerMenu->rolesactive, 7);
}

TEST_F(MenuProfileTest, TheSoundSwitchesApplyAtOnceAndSurviveARestart) {
  Start();
  EXPECT_EQ(prefs.GetInt(keys::k1Vez), 1);
  // This reference belongs to the current engine and ends with the next Start(), so the checks
  // after the restart go through menu again.
  ManagerSoundMenu& sound = *menu.managerSoundMenu;
  EXPECT_FALSE(sound.music->mute);
  EXPECT_FALSE(sound.touch->mute);
  EXPECT_TRUE(sound.music->isPlaying());
  Press("ButtonSettings");
  EXPECT_TRUE(Shown("MusicOn"));
  Press("ButtonMusic");
  EXPECT_TRUE(sound.music->mute);
  EXPECT_TRUE(Shown("MusicOff"));
  EXPECT_FALSE(Shown("MusicOn"));
  EXPECT_EQ(prefs.GetInt(keys::kMuteMusic), 1);
  EXPECT_TRUE(engine->log().Contains("Mute Music ... True"));

  Start();
  EXPECT_TRUE(menu.managerSoundMenu->music->mute);
  // The two switches are independent: muting the music leaves the effects audible.
  EXPECT_FALSE(menu.managerSoundMenu->touch->mute);
  Press("ButtonSettings");
  EXPECT_TRUE(Shown("MusicOff"));
  Press("ButtonFx");
  EXPECT_TRUE(menu.managerSoundMenu->openTab->mute);
  EXPECT_EQ(prefs.GetInt(keys::kMuteFx), 1);
}

TEST_F(MenuProfileTest, TheAnimationSpeedCyclesIsKeptAndMakesGameTimeRunFaster) {
  Start();
  Press("ButtonSettings");
  EXPECT_EQ(TextBelow("ButtonSpeed", "Value"), "Normal");
  Press("ButtonSpeed");
  EXPECT_EQ(prefs.GetInt(keys::kAnimationSpeed), 1);
  EXPECT_EQ(TextBelow("ButtonSpeed", "Value"), "Fast");
  Press("ButtonSpeed");
  EXPECT_EQ(TextBelow("ButtonSpeed", "Value"), "Instant");
  menu.managerMenuLanguage->ChangeLanguage("Portugues");
  EXPECT_EQ(TextBelow("ButtonSpeed", "Value"), "Instantânea");
  // The speeds run 0, 1, 2 and then back to 0, so the third press returns to normal.
  Press("ButtonSpeed");
  EXPECT_EQ(prefs.GetInt(keys::kAnimationSpeed), 0);

  prefs.SetInt(keys::kAnimationSpeed, 1);
  const double before = engine->time().time;
  // Writing the preference does not change a running engine; this call carries it over. At speed 1
  // a step of 0.1 s moves game time by 0.2 s.
  scene::ApplyAnimationSpeed(*engine);
  engine->Step(0.1);
  EXPECT_NEAR(engine->time().time - before, 0.2, 1e-9);
  engine->SetTimeScale(0);  // a pause stops game time at any speed
  engine->Step(0.1);
  EXPECT_NEAR(engine->time().time - before, 0.2, 1e-9);
  prefs.SetInt(keys::kAnimationSpeed, 9);  // a hand-edited store runs at normal speed
  scene::ApplyAnimationSpeed(*engine);
  // The time scale is still 0 from the pause above. The game speed is a factor of its own and is
  // read separately.
  EXPECT_EQ(engine->gameSpeed(), 1);
}

}  // namespace
}  // namespace tabuleiro::tests
