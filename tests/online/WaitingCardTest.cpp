// The opponent's card on the online waiting screen: shown when the opponent's data comes, with the
// picture the social network gives (after its retries) or the default avatar, while the handshake
// goes on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/scene/CanvasWidgets.h"
#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"
#include "social/CanvasManager.h"
#include "tests/support/PictureNetwork.h"
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;
using online::ConnectionUI;

constexpr double kFrame = 1.0 / 60;

struct Case {
  const char* name;
  bool network;       // a social network on this platform
  std::string id;     // the opponent's social id in its data
  int failures;       // picture queries that fail first
  std::size_t asked;  // picture queries in all
  bool pictureShown;  // the card shows the opponent's picture, not the default avatar
};

class WaitingCard : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ConnectionUI::Random = false;
    network.failures = GetParam().failures;
    engine.scenes().Register("Menu", [this](engine::Engine& e, engine::SceneObject&) {
      engine::SceneObject& canvas = e.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>();
      card = &scene::ui::AddPlayerCard(canvas, "Player2", {0, 0, 460, 300});
      cover = &scene::ui::AddImage(canvas, "PicAdversCover", {0, 0, 460, 300}, {});
      auto& screens = e.CreateObject("FBManager").AddComponent<CanvasManager>();
      screens.panelInfoplayerTwo = card;
      screens.picAdversCover = cover;
      ui = &e.CreateObject("ConnectionUI").AddComponent<ConnectionUI>();
      ui->canvasObject = &screens.object();
    });
    engine.scenes().Register("Multiplayer", [](engine::Engine&, engine::SceneObject&) {});
    engine.LoadScene("Menu");
    preferences.SetInt("tipoJogo", 1);
    preferences.SetInt("level1", 5);
    preferences.SetInt("IdPlayer", 100);
    preferences.SetString("completeName", "Ana");
    // This player joins the room of a creator who has sent its data.
    ui->OnLoginButtonClick("5_seca_300", "100");
    relay().QueueConnection(true);
    relay().QueueLogin(1, "100", {{"5_seca_300", 1, 2}});
    engine.Step(kFrame);
    relay().QueueUserCount("5_seca_300", 2);
    engine.Step(kFrame);
  }

  ScriptedMultiplayer& relay() { return *factory.created.back(); }
  std::shared_ptr<const std::string> Picture() const {
    return card->FindDescendant("Foto")->GetComponent<engine::Image>()->picture;
  }
  std::string Text(const char* part) const {
    return card->FindDescendant(part)->GetComponentInChildren<engine::Text>()->text;
  }

  preferences::MemoryPreferences preferences;
  ScriptedMultiplayerFactory factory;
  PictureNetwork network;
  engine::Engine engine{{.preferences = &preferences,
                         .multiplayer = &factory,
                         .social = GetParam().network ? &network : nullptr}};
  ConnectionUI* ui = nullptr;
  engine::SceneObject* card = nullptr;
  engine::SceneObject* cover = nullptr;
};

TEST_P(WaitingCard, ShowsTheOpponentAndTheHandshakeGoesOnInTime) {
  const Case& c = GetParam();
  relay().QueueVariables("5_seca_300",
                         User{300,
                              "300",
                              {UserVariable::Int("leveladversar", 7), UserVariable::Int("idadversa", 300),
                               UserVariable::Text("nome", "Rui"), UserVariable::Text("idfacebook", c.id)}});
  engine.Step(kFrame);
  // Each query answers a frame later; the card is up once the last one has.
  for (std::size_t frame = 0; frame <= c.asked; ++frame) engine.Step(kFrame);
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_EQ(Text("Nome"), "Rui");
  EXPECT_EQ(Text("Level"), "7");
  EXPECT_EQ(network.asked.size(), c.asked);
  if (c.pictureShown) {
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(*Picture(), "picture of " + c.id);
  } else {
    EXPECT_EQ(Picture(), nullptr);
  }
  EXPECT_EQ(ui->fotoadversa.has_value(), c.pictureShown);
  // The decision goes out 1.4 s after the picture, as it did with no picture to fetch.
  const double fetched = static_cast<double>(c.asked + 2) * kFrame;
  double decided = fetched;
  while (relay().sentVariables.size() < 2 && decided < 5) {
    engine.Step(kFrame);
    decided += kFrame;
  }
  EXPECT_NEAR(decided, fetched + 1.4, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingCard,
                         ::testing::Values(Case{"NoSocialId", true, "nulo", 0, 0, false},
                                           Case{"NoSocialNetwork", false, "100001", 0, 0, false},
                                           Case{"NotAnId", true, "1/../me", 0, 0, false},
                                           Case{"Picture", true, "100001", 0, 1, true},
                                           Case{"PictureAfterRetries", true, "100001", 2, 3, true},
                                           Case{"NoPictureWhenRetriesRunOut", true, "100001", 9, 5, false}),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

}  // namespace
}  // namespace tabuleiro::tests
