// The chat phrase packs: the phrase document, the offers and the purchases.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "online/ManagerChat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedHttp.h"
#include "tests/support/TempDir.h"

namespace tabuleiro::tests {
namespace {

using online::ManagerChat;

class ManagerChatTest : public ::testing::Test {
 protected:
  // The scene builder fills in chat, so the pointer is null until the scene has loaded. The
  // widgets it makes mirror what the component looks up: entries by pack index, and Price and Icon
  // by name.
  void SetUp() override {
    http.AnswerOthers("bought");
    // ShowInfoChat and GetChatByPackage take the language from this preference, which is why the
    // panel texts below are expected in French, while GetAllChat is told its language in the call.
    preferences.SetString(keys::kIdLanguage, "Francais");
    preferences.SetInt(keys::kIdPlayer, 7);
    engine.scenes().Register("Menu", [this](engine::Engine& e, engine::SceneObject&) {
      engine::SceneObject& holder = e.CreateObject("QueryObject");
      chat = &holder.AddComponent<ManagerChat>();
      chat->managerQuery = &holder.AddComponent<QueryManager>();
      // The offer's currency number less one picks the picture: currency 1 shows coin.png,
      // currency 2 seed.png.
      chat->imageMoeda = {std::string("coin.png"), std::string("seed.png")};
      chat->panelChat = &holder.AddChild("PanelChat");
      for (int pack = 0; pack < 5; ++pack) {
        engine::SceneObject& entry = chat->panelChat->AddChild("Pack");
        // The three previews must be added before Price and Icon, because they are reached by
        // child index.
        for (int k = 0; k < 3; ++k) entry.AddChild("Preview").AddComponent<engine::Text>();
        entry.AddChild("Price").AddComponent<engine::Text>();
        entry.AddChild("Icon").AddComponent<engine::Image>();
      }
      chat->panelChatPackage = &holder.AddChild("PanelChatPackage");
      // Starts hidden so that a test can see GetChatByPackage open it.
      chat->panelChatPackage->SetActive(false);
      for (int k = 0; k < 10; ++k) chat->panelChatPackage->AddChild("Phrase").AddComponent<engine::Text>();
    });
    engine.LoadScene("Menu");
    engine.Step(1.0 / 60);
  }

  static std::string TextOf(const engine::SceneObject* object) {
    return object->GetComponent<engine::Text>()->text;
  }

  TempDir dir;
  files::DataFolder folder{dir.Path()};
  preferences::MemoryPreferences preferences;
  ScriptedHttp http;
  // Declared after the services it points to, so that it is destroyed before them.
  engine::Engine engine{{.preferences = &preferences, .dataFolder = &folder, .http = &http}};
  ManagerChat* chat = nullptr;
};

TEST_F(ManagerChatTest, ThePhrasesOfEachPackShowInThePlayersLanguage) {
  EXPECT_EQ(chat->GetAllChat(0, 2, "English"), "Good move!");
  EXPECT_EQ(chat->GetAllChat(0, 2, "Kriolu"), "Bon jogada!");
  EXPECT_EQ(chat->GetAllChat(4, 9, "Portugues"), "Boa noite!");
  // No such language falls back to English; no such pack or phrase is empty.
  EXPECT_EQ(chat->GetAllChat(1, 0, "Klingon"), "You play well!");
  // Packs run from 0 to 4 and phrases from 0 to 9, so 5 and 10 are the first indexes past the end.
  EXPECT_EQ(chat->GetAllChat(5, 0, "English"), "");
  EXPECT_EQ(chat->GetAllChat(0, 10, "English"), "");
  EXPECT_EQ(chat->GetAllChat(-1, 0, "English"), "");

  // An offer reads pack-price-currency: "3-50-2" puts the price 50 and the seed picture on pack 3.
  chat->ShowInfoChat({"0-100-1", "1-150-1", "2-200-1", "3-50-2", "4-300-1"});
  const engine::SceneObject* pack3 = chat->panelChat->Child(3);
  EXPECT_EQ(TextOf(pack3->Child(0)), "Laisse-moi réfléchir...");
  EXPECT_EQ(TextOf(pack3->FindDescendant("Price")), "50");
  EXPECT_EQ(pack3->FindDescendant("Icon")->GetComponent<engine::Image>()->sprite, "seed.png");
  EXPECT_EQ(chat->panelChat->Child(0)->FindDescendant("Icon")->GetComponent<engine::Image>()->sprite,
            "coin.png");
  chat->GetChatByPackage(1);
  EXPECT_TRUE(chat->panelChatPackage->activeSelf());
  EXPECT_EQ(TextOf(chat->panelChatPackage->Child(9)), "Tu es rapide !");
}

TEST_F(ManagerChatTest, APhraseFileInTheDataFolderComesFirstUnlessItIsBroken) {
  // The stream is a temporary, so the file is flushed and closed before the next GetAllChat reads
  // it.
  const auto write = [this](const std::string& xml) { std::ofstream(dir.Path() / "ChatInfo.xml") << xml; };
  write("<ChatInfo><Package><English><Text1>Mine</Text1></English></Package></ChatInfo>");
  EXPECT_EQ(chat->GetAllChat(0, 0, "English"), "Mine");
  // The file replaces the built-in phrases as a whole: a phrase it lacks is empty, not filled in
  // from them.
  EXPECT_EQ(chat->GetAllChat(0, 1, "English"), "");
  // The same component sees the new content, so a phrase document read earlier must not be kept
  // once the file changes.
  write("<ChatInfo><Package>");
  EXPECT_EQ(chat->GetAllChat(0, 0, "English"), "Hello!");
  EXPECT_TRUE(engine.log().Contains("ChatInfo.xml cannot be read"));
}

// A pack is paid in the currency of its offer when the balance covers it, and registered on the
// back end; anything else changes nothing.
TEST_F(ManagerChatTest, APackIsBoughtOnlyWhenTheBalanceCoversIt) {
  EXPECT_EQ(preferences.GetInt(keys::kSemente), ManagerChat::kStartSeeds);
  preferences.SetInt(keys::kMoeda, 120);
  // Packs 0 and 1 have valid offers. Pack 2 names an unknown currency, pack 3 has a price that is
  // no number, and pack 4 has a stray dash before its 5.
  chat->ShowInfoChat({"0-100-1", "1-30-2", "2-10-3", "3-x-1", "4--5-1"});
  chat->BuyChat(1);
  // The seeds start at 50, and 50 - 30 leaves 20, too few for the same pack again.
  EXPECT_EQ(preferences.GetInt(keys::kSemente), 20);
  chat->BuyChat(1);
  EXPECT_EQ(preferences.GetInt(keys::kSemente), 20);
  EXPECT_TRUE(engine.log().Contains("BU CA TENE SEMENTE PA CUMPRA"));
  chat->BuyChat(0);
  // 120 - 100 leaves 20 coins, so the second purchase of pack 0 is refused.
  EXPECT_EQ(preferences.GetInt(keys::kMoeda), 20);
  chat->BuyChat(0);
  EXPECT_TRUE(engine.log().Contains("BU CA TENE MOEDA PA CUMPRA"));
  // Pack 5 has no offer and -1 is no pack at all; both must be refused without reading outside the
  // offers.
  for (const int refused : {2, 3, 4, 5, -1}) chat->BuyChat(refused);
  EXPECT_EQ(preferences.GetInt(keys::kMoeda), 20);
  EXPECT_EQ(preferences.GetInt(keys::kSemente), 20);
  engine.Step(1.0 / 60);
  const std::vector<SentRequest> bought = http.SentNamed("RegisterChatBuy");
  // Nine calls to BuyChat, but only the two that were paid reach the back end, in the order they
  // were made.
  ASSERT_EQ(bought.size(), 2u);
  EXPECT_EQ(bought[0].Field("idChat"), "1");
  EXPECT_EQ(bought[1].Field("idChat"), "0");
  EXPECT_EQ(bought[1].Field("idPlayer"), "7");
}

}  // namespace
}  // namespace tabuleiro::tests
