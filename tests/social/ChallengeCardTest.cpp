// The card of a received challenge: what it shows, its refusal by itself after a minute on the
// virtual clock, an answer in time, and the room record an acceptance leads to.
#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "social/FBManager.h"
#include "tests/backend/ScriptedBackend.h"

namespace tabuleiro {
namespace {

// Puts an FBManager and a hand-made card into the scene, feeds records straight to the manager's
// methods, and reads the result from the card, the preferences and the requests sent.
class ChallengeCardTest : public tests::ScriptedBackend {
 protected:
  void Prepare(QueryManager&, engine::SceneObject& root) override {
    fb = &root.AddChild("FBManager").AddComponent<FBManager>();
    card = &root.AddChild("PanelChallenge");
    // The texts are found by these names, so they have to match what the manager looks for.
    for (const char* part : {"Nome", "Foto", "Modo", "Texto1", "Texto2"})
      card->AddChild(part).AddComponent<engine::Text>();
    // Starts hidden, so an active card later means that a record has opened it.
    card->SetActive(false);
    fb->GmObjChallenge = card;
  }
  void SetUp() override {
    ScriptedBackend::SetUp();
    Load();
    // The player's own id; it comes back as the "guest" of a refusal.
    preferences.SetString(keys::kFbORappleID, "100002");
    preferences.SetInt(keys::kTipoJogo, 1);
  }
  std::string Shown(const char* part) const {
    return card->FindDescendant(part)->GetComponent<engine::Text>()->text;
  }

  FBManager* fb = nullptr;
  engine::SceneObject* card = nullptr;
};

TEST_F(ChallengeCardTest, TheCardShowsTheVariantAndTheRecordsTexts) {
  const std::pair<const char*, const char*> variants[] = {
      {"0", "Pia"}, {"1", "Seca"}, {"2", "Nuvi"}, {"7", "Nuvi"}};
  for (const auto& [variant, name] : variants) {
    // A record is challenger id, variant, stake and name, joined by underscores. "100001_1_50_Ana"
    // is Ana playing variant 1 for 50.
    fb->ApanharDesafio(std::string("100001_") + variant + "_50_Ana");
    Frames(2);
    EXPECT_EQ(Shown("Modo"), name) << variant;
    EXPECT_EQ(Shown("Texto1"), "50");
    EXPECT_EQ(Shown("Texto2"), "Ana");
    // The card object takes the challenger's id as its name, so reach it through `card` and not by
    // its first name.
    EXPECT_EQ(card->name(), "100001");
    EXPECT_TRUE(card->activeSelf());
  }
}

TEST_F(ChallengeCardTest, AnUnansweredCardIsRefusedAfterSixtySecondsOfGameTime) {
  fb->ApanharDesafio("100001_1_50_Ana");
  RunFor(59);
  EXPECT_TRUE(card->activeSelf());
  EXPECT_EQ(http.Count("RejectDesafio"), 0u);
  // 59 + 1.5 = 60.5 seconds, just past the minute.
  RunFor(1.5);
  EXPECT_FALSE(card->activeSelf());
  ASSERT_EQ(http.Count("RejectDesafio"), 1u);
  EXPECT_EQ(http.SentNamed("RejectDesafio")[0].fields,
            (http::FormFields{{"player", "100001"}, {"guest", "100002"}}));
  // The refusal must not repeat while the card is closed.
  RunFor(120);
  EXPECT_EQ(http.Count("RejectDesafio"), 1u);
}

TEST_F(ChallengeCardTest, AcceptingAfterFiftySecondsSendsNoRefusalLater) {
  // A stake of the player's own that differs from the record's 50, so that the last check can tell
  // which was used.
  preferences.SetInt(keys::kAposta, 200);
  fb->ApanharDesafio("100001_2_50_Ana");
  RunFor(50);
  fb->AceitarDesafio();
  // 50 + 30 = 80 seconds, well past the moment when the refusal would have been due.
  RunFor(30);
  EXPECT_EQ(http.Count("RejectDesafio"), 0u);
  EXPECT_EQ(http.Count("AcceptDesafio"), 1u);
  EXPECT_FALSE(card->activeSelf());
  EXPECT_EQ(preferences.GetInt(keys::kTipoJogo), 2);
  EXPECT_EQ(preferences.GetInt(keys::kAposta), 50) << "the match is played for the challenger's stake";
}

TEST_F(ChallengeCardTest, OnlyTheFirstRoomRecordIsUsedAndABadOneIsRefused) {
  // Each room record is id, variant and room, closed by a plus sign.
  fb->SplitDados("12_1_room9+13_2_room4+");
  EXPECT_EQ(fb->sala, "room9");
  EXPECT_EQ(fb->idV, "12");
  EXPECT_EQ(preferences.GetInt(keys::kTipoJogo), 1);
  // Nothing, the word null, a variant that is no number, one out of range, and an empty room name.
  for (const char* bad : {"", "null", "12_x_room9+", "12_5_room9+", "12_1_+"}) {
    // Cleared each time, as the room of the good record would otherwise still be there.
    fb->sala.clear();
    fb->SplitDados(bad);
    EXPECT_TRUE(fb->sala.empty()) << bad;
  }
  EXPECT_TRUE(engine.log().Contains("Challenge room refused"));
}

TEST_F(ChallengeCardTest, AChallengerIdThatIsNotAnIdShowsNoCard) {
  // The first part of the record has to be an id; "../me" is not, so the whole record is dropped
  // and logged.
  fb->ApanharDesafio("../me_1_50_Ana");
  RunFor(2);
  EXPECT_FALSE(card->activeSelf());
  EXPECT_TRUE(engine.log().Contains("Challenge refused"));
}

}  // namespace
}  // namespace tabuleiro
