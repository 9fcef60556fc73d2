/*
 * Changes the menu's language by button presses, direct calls, stored preferences and a
 * replacement XML file, then checks that the stored name, the texts on screen and the colors of
 * the language buttons agree. What the menu reads as it starts has to be in place before Start(),
 * which builds the engine and the scene. Preferences and data folder belong to the fixture and
 * outlive the engine, so a second Start() behaves as a restart with the same player. The tests of
 * the resume offer and of the text splitting need no engine and call the language classes
 * directly.
 */
#include <fstream>
#include <optional>
#include <string>

#include "core/PreferenceKeys.h"
#include "ingame/LanguageDocument.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "tests/menu/MenuFixture.h"

namespace tabuleiro::tests {
namespace {

using Language = ManagerMenuLanguage::Language;

TEST_F(MenuFixture, AFirstStartIsInKrioluAndStoresIt) {
  Start();
  EXPECT_EQ(prefs.GetString(keys::kIdLanguage), "Kriolu");
  // Both lines of this button come from one dashed text: the first part goes to Line0 and the
  // second to Line1.
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line0"), "Djuga");
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line1"), "Offline");
  EXPECT_EQ(TextOf("ButtonSettings"), "Konfigurason");
  EXPECT_EQ(TextBelow("ButtonLanguage", "Value"), "Kriolu");
}

TEST_F(MenuFixture, ChangingTheLanguageRewritesTheFixedPanelsAtOnceAndIsKept) {
  Start();
  Press("ButtonSettings");
  Press("ButtonLanguage");
  ASSERT_TRUE(Shown("PanelLanguage"));
  Press("ButtonFrancais");
  EXPECT_EQ(prefs.GetString(keys::kIdLanguage), "Francais");
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line0"), "Jouer");
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line1"), "Hors ligne");
  EXPECT_EQ(TextOf("ButtonMusic"), "Musique");
  EXPECT_EQ(TextOf("Titulo"), "Réglages");
  // This panel is not open at this point; its title has to follow the language all the same.
  EXPECT_EQ(TextBelow("PanelNoNetwork", "Title"), "Vous êtes hors ligne");
  const auto& buttons = menu.managerMenuLanguage->languageButtons;
  // The buttons stand in the order of the language numbers. Francais is number 2, so button 2 has
  // the active color and 0, 1 and 3 the disabled one.
  for (int i = 0; i < 4; ++i) {
    const engine::Color expected =
        i == 2 ? menu.managerMenuLanguage->buttonActive : menu.managerMenuLanguage->buttonDisabled;
    EXPECT_EQ(buttons[i]->color.r, expected.r) << i;
  }
  Press("ButtonLanguageOk");
  EXPECT_FALSE(Shown("PanelLanguage"));

  Start();  // a restart keeps it
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line0"), "Jouer");
}

// Names are matched with their exact case, so "english" is not taken for English and falls back to
// number 3, Kriolu.
TEST_F(MenuFixture, ALanguageOutsideTheTableBecomesKriolu) {
  const std::pair<std::string_view, Language> cases[] = {
      {"English", {"English", 0}},   {"Portugues", {"Portugues", 1}},
      {"Francais", {"Francais", 2}}, {"Kriolu", {"Kriolu", 3}},
      {"", {"Kriolu", 3}},           {"english", {"Kriolu", 3}}};
  for (const auto& [value, expected] : cases) {
    const Language language = ManagerMenuLanguage::LanguageOf(value);
    EXPECT_EQ(language.name, expected.name) << value;
    EXPECT_EQ(language.number, expected.number) << value;
  }
  Start();
  // What gets stored is the name the lookup settled on, not the one passed in, so the preference
  // holds a name from the table afterwards.
  menu.managerMenuLanguage->ChangeLanguage("Klingon");
  EXPECT_EQ(prefs.GetString(keys::kIdLanguage), "Kriolu");
  EXPECT_EQ(menu.managerMenuLanguage->languageButtons[3]->color.r, menu.managerMenuLanguage->buttonActive.r);
}

TEST_F(MenuFixture, EveryKeyTheMenuWritesExistsInTheFourLanguages) {
  Start();
  for (std::string_view language : ManagerMenuLanguage::kLanguages) {
    menu.managerMenuLanguage->ChangeLanguage(language);
    // Opening the menus after each change makes them ask for the texts they write on opening as
    // well. The log gathers the misses of the whole loop, so one check at the end is enough.
    for (int m : {1, 2, 3, 4, 5}) menu.managerMenu->ShowMenu(m);
  }
  EXPECT_FALSE(engine->log().Contains("no text")) << "a menu text is missing in a language";
}

TEST_F(MenuFixture, AReplacementDocumentInTheDataFolderIsUsed) {
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before Start() reads it.
  std::ofstream(dataDir / "MenuLanguage.xml")
      << "<MenuLanguage><English><PlayOffline>Go-Solo</PlayOffline></English></MenuLanguage>";
  prefs.SetString(keys::kIdLanguage, "English");
  Start();
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line0"), "Go");
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line1"), "Solo");
  EXPECT_EQ(TextOf("ButtonSettings"), "Settings");  // what it lacks comes from the built-in one
  EXPECT_EQ(menu.managerMenuLanguage->GetValue("English", "PlayOffline"), "Go-Solo");
}

TEST_F(MenuFixture, AMalformedReplacementDocumentIsLoggedAndTheMenuStarts) {
  // The text breaks off inside an element, so the whole replacement is dropped and the button
  // shows the built-in "Play".
  std::ofstream(dataDir / "MenuLanguage.xml") << "<MenuLanguage><English><PlayOffline>cut sh";
  prefs.SetString(keys::kIdLanguage, "English");
  Start();
  EXPECT_TRUE(engine->log().Contains("MenuLanguage (data folder) is not readable XML"));
  EXPECT_EQ(TextBelow("ButtonPlayOffline", "Line0"), "Play");
  EXPECT_TRUE(std::filesystem::exists(dataDir / "MenuLanguage.xml"));  // nothing of the player's is touched
}

// The offer of a kept match is written by its own component, outside the menus above.
TEST(MenuTexts, TheResumeOfferIsInTheFourLanguages) {
  const LanguageDocument document = LanguageDocument::Load("MenuLanguage", nullptr, nullptr);
  for (std::string_view language : ManagerMenuLanguage::kLanguages) {
    for (const char* key :
         {"ResumeTitle", "ResumeComputerText", "ResumeTwoPlayersText", "ResumeYes", "ResumeNo"}) {
      const std::optional<std::string> text = document.Find(language, key);
      // A key that is absent and a key with an empty text both fail here.
      EXPECT_TRUE(text && !text->empty()) << language << " / " << key;
    }
  }
}

// Parts count from 0. A text without a dash is its own part 0, and an index past the last part
// gives an empty string instead of failing.
TEST(MenuTexts, SplitdadosTakesOnePartOfADashedText) {
  EXPECT_EQ(ManagerMenuLanguage::Splitdados("Play-Online", 0), "Play");
  EXPECT_EQ(ManagerMenuLanguage::Splitdados("Play-Online", 1), "Online");
  EXPECT_EQ(ManagerMenuLanguage::Splitdados("Play-Online", 2), "");
  EXPECT_EQ(ManagerMenuLanguage::Splitdados("Rank", 0), "Rank");
  EXPECT_EQ(ManagerMenuLanguage::Splitdados("", 0), "");
}

}  // namespace
}  // namespace tabuleiro::tests
