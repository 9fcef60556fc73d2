// The online match scene against a scripted relay connection, on the virtual clock: the turn
// clock and its random move, absence, a lost connection, giving up and the rematch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene/MultiplayerScene.h"
#include "core/Master.h"
#include "core/NuviSowing.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "online/ConnectionHolder.h"
#include "online/JogabilidadeOnline.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/PictureNetwork.h"
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {
namespace {

using multiplayer::Event;
using multiplayer::EventType;
using multiplayer::User;
using multiplayer::UserVariable;

constexpr int kMe = 1, kOpponent = 2;
constexpr double kFrame = 1.0 / 30;

class OnlineMatch : public ::testing::Test {
 public:
  OnlineMatch() { scene::RegisterMultiplayerScene(engine.scenes()); }

  void SetUp() override {
    echoed = 0;
    preferences.SetInt("tipoJogo", variant);
    preferences.SetInt("numPlayer", 2);
    preferences.SetInt("firstPlayer", 0);
    preferences.SetInt("Moeda", 500);
    preferences.SetInt("Aposta", 50);
    // Instant animations: game time runs twelve times as fast, the turn clock does not.
    preferences.SetInt("animationSpeed", 2);
    online::ConnectionHolder::Instance(engine).SetConnection(factory.Create());
    relay = factory.created.back();
    relay->QueueConnection(true);
    relay->QueueLogin(kMe, "1");
    relay->ProcessEvents();
    engine.LoadScene("Multiplayer");
    engine.Step(kFrame);
    // The opponent's match data: the match starts, this player to move.
    From(kOpponent, {UserVariable::Int("leveladversa", 3), UserVariable::Int("idadversa", 7),
                     UserVariable::Text("idfacebook", opponentId), UserVariable::Text("nome", "Bia")});
    Run(0.2);
  }

  // An update of `sender`'s variables, as the relay delivers it.
  void From(int sender, std::vector<UserVariable> variables) {
    Event event;
    event.type = EventType::kUserVariablesUpdate;
    event.room = "1_seca_1";
    event.user = User{sender, std::to_string(sender), variables};
    for (const UserVariable& variable : variables) event.changedVariables.push_back(variable.name);
    relay->Queue(std::move(event));
  }

  // Steps the engine, echoing every set of this player's variables back, as the relay does.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      for (; echoed < relay->sentVariables.size(); ++echoed) From(kMe, relay->sentVariables[echoed]);
      engine.Step(kFrame);
    }
  }

  // Clicks `button` of the shown panel `panel`.
  void Click(const char* panel, const char* button);

  // The values of `name` this player sent, in order.
  std::vector<int> Sent(const std::string& name) const {
    std::vector<int> values;
    for (const auto& set : relay->sentVariables)
      for (const UserVariable& variable : set)
        if (variable.name == name) values.push_back(variable.intValue);
    return values;
  }

  preferences::MemoryPreferences preferences;
  ScriptedMultiplayerFactory factory;
  PictureNetwork network;
  engine::Engine engine{{.preferences = &preferences, .multiplayer = &factory, .social = &network}};
  ScriptedMultiplayer* relay = nullptr;
  std::size_t echoed = 0;
  int variant = 1;
  std::string opponentId = "nulo";  // the opponent's social-network id in its match data
};

class OnlineNuviMatch : public OnlineMatch {
 public:
  OnlineNuviMatch() { variant = 2; }
};

TEST_F(OnlineMatch, TheStakeIsTakenAndTheTurnOpensForTheFirstPlayer) {
  EXPECT_EQ(preferences.GetInt("Moeda"), 450);
  EXPECT_EQ(preferences.GetString("nameAdvers"), "Bia");
  EXPECT_EQ(preferences.GetInt("LevelAdversario"), 3);
  EXPECT_TRUE(Master::pdJogar);
  EXPECT_EQ(Sent("leveladversa").size(), 1u);  // sent again on the opponent's data
}

TEST_F(OnlineMatch, AnOpponentsUpdatesThatDoNotFitTheMatchAreIgnored) {
  // Not its turn, a total out of range, a rematch before the end.
  From(kOpponent, {UserVariable::Int("campo", 3)});
  From(kOpponent, {UserVariable::Int("pedradversa", 99)});
  From(kOpponent, {UserVariable::Int("revenge", 2)});
  Run(3);
  EXPECT_EQ(Master::iteracoes, 0);
  EXPECT_FALSE(Master::fim);
  EXPECT_TRUE(Master::pdJogar);
  RegraSeca::CallValidarJogada(0, 2);
  Run(3);
  EXPECT_EQ(Sent("campo"), std::vector<int>{2});
  EXPECT_EQ(Master::iteracoes, 1);
}

TEST_F(OnlineMatch, ARunOutClockSendsOneRandomLegalMoveAfterThirtySeconds) {
  Run(29);
  EXPECT_TRUE(Sent("campo").empty());
  Run(2);
  const std::vector<int> campo = Sent("campo");
  ASSERT_EQ(campo.size(), 1u);
  EXPECT_GE(campo[0], 0);
  EXPECT_LT(campo[0], 6);
  // Echoed, the move is played here; the opponent's device says it is shown, and the turn passes.
  Run(3);
  EXPECT_EQ(Master::iteracoes, 1);
  From(kOpponent, {UserVariable::Int("pronto", 1)});
  Run(1);
  EXPECT_EQ(Sent("vez").size() + Sent("pronto").size(), 1u);
  EXPECT_FALSE(Master::pdJogar);
  // The opponent's clock running out here sends nothing.
  Run(65);
  EXPECT_EQ(Sent("campo").size(), 1u);
}

// The end one side announces, or the relay reports, scored from this side: this player's total.
void ExpectEnd(OnlineMatch& m, int captured0, int captured1, int total) {
  Master::numPedras[0] = captured0;
  Master::numPedras[1] = captured1;
  m.Run(0.2);
  EXPECT_TRUE(Master::fim);
  EXPECT_EQ(Master::somaPlayer1, total);
  EXPECT_EQ(Master::somaPlayer2, 48 - total);
}

TEST_F(OnlineMatch, AnOpponentAwayForGoodLosesAndIsToldItsTotal) {
  From(kOpponent, {UserVariable::Int("focus", 0)});
  Run(32);
  ExpectEnd(*this, 0, 0, 30);
  EXPECT_EQ(Sent("pedradversa"), std::vector<int>{18});
}

TEST_F(OnlineMatch, AnOpponentWhoLeavesLoses) {
  Event exit;
  exit.type = EventType::kUserExitRoom;
  exit.user = User{kOpponent, "2", {}};
  relay->Queue(exit);
  ExpectEnd(*this, 5, 3, 30);
}

TEST_F(OnlineMatch, ALostConnectionIsALossUnlessTheCapturesSayOtherwise) {
  Event lost;
  lost.type = EventType::kConnectionLost;
  lost.message = "reset";
  relay->Queue(lost);
  ExpectEnd(*this, 10, 12, 10);
}

TEST_F(OnlineMatch, TheOpponentGivingUpLeavesTheBoardToThisPlayer) {
  From(kOpponent, {UserVariable::Int("giveup", 1)});
  ExpectEnd(*this, 20, 15, 33);
}

TEST_F(OnlineMatch, AbsenceAllowsThirtySecondsAtATimeAndSixtyInAll) {
  From(kOpponent, {UserVariable::Int("focus", 0)});
  Run(20);
  From(kOpponent, {UserVariable::Int("focus", 1)});
  Run(1);
  From(kOpponent, {UserVariable::Int("focus", 0)});
  Run(29);
  EXPECT_FALSE(Master::fim);
  Run(3);
  EXPECT_TRUE(Master::fim);
  EXPECT_EQ(Sent("pedradversa"), std::vector<int>{18});
}

TEST_F(OnlineMatch, ARematchBothAgreeToRestartsTheBoardAndTakesTheStakeAgain) {
  From(kOpponent, {UserVariable::Int("giveup", 1)});
  Run(0.5);
  ASSERT_TRUE(Master::fim);
  const int coins = preferences.GetInt("Moeda");
  From(kOpponent, {UserVariable::Int("revenge", 1)});
  Run(0.2);
  auto* online = online::JogabilidadeOnline::Of(engine);
  ASSERT_TRUE(online && online->panelRevenge->activeSelf());
  online->RevengeYes();
  Run(2);
  EXPECT_EQ(Sent("revenge"), std::vector<int>{2});
  EXPECT_FALSE(Master::fim);
  EXPECT_EQ(Master::numOru[0][0], 4);
  EXPECT_EQ(preferences.GetInt("Moeda"), coins - 50);
}

TEST_F(OnlineMatch, ARematchAskedWithTooFewCoinsIsRefusedAtOnce) {
  From(kOpponent, {UserVariable::Int("giveup", 1)});
  Run(0.5);
  preferences.SetInt("Moeda", 10);
  From(kOpponent, {UserVariable::Int("revenge", 1)});
  Run(0.2);
  EXPECT_EQ(Sent("revenge"), std::vector<int>{3});
  EXPECT_FALSE(online::JogabilidadeOnline::Of(engine)->panelRevenge->activeSelf());
}

// A late Seca position that repeats at once: one seed in each row, 23 captured by each player.
void RepeatingPosition() {
  for (auto& row : Master::numOru)
    for (int& pit : row) pit = 0;
  Master::numOru[0][5] = Master::numOru[1][5] = 1;
  Master::numPedras[0] = Master::numPedras[1] = 23;
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
}

void OnlineMatch::Click(const char* panel, const char* button) {
  engine::SceneObject* object = engine.Find(panel);
  ASSERT_TRUE(object && object->activeInHierarchy()) << panel;
  auto* control = object->FindDescendant(button)->GetComponent<engine::Button>();
  engine.QueueClick(*control);
  Run(0.2);
}

TEST_F(OnlineMatch, ARepetitionOfferedHereEndsWhenTheOpponentAgrees) {
  RepeatingPosition();
  engine.FindComponent<RegraSeca>()->VerificaLoop();
  Click("Panel End Game", "ButtonYes");
  EXPECT_EQ(Sent("requestendloop"), std::vector<int>{2});
  EXPECT_FALSE(Master::fim);
  From(kOpponent, {UserVariable::Int("requestendloop", 3)});
  Run(0.2);
  EXPECT_TRUE(Master::fim);
  EXPECT_EQ(Master::somaPlayer1, 24);
  EXPECT_EQ(Master::somaPlayer2, 24);
}

TEST_F(OnlineMatch, ARepetitionTheOpponentAsksToEndEndsWhenThisPlayerAgrees) {
  RepeatingPosition();
  From(kOpponent, {UserVariable::Int("requestendloop", 2)});
  Run(0.2);
  EXPECT_FALSE(RegraSeca::primeiroloop);
  Click("PanelLoopRequest", "ButtonYes");
  EXPECT_EQ(Sent("requestendloop"), std::vector<int>{3});
  EXPECT_TRUE(Master::fim);
  EXPECT_EQ(Master::somaPlayer1, 24);
}

TEST_F(OnlineMatch, ARefusedRepetitionEndsOnceTwentyMoreMovesStillRepeat) {
  RepeatingPosition();
  From(kOpponent, {UserVariable::Int("requestendloop", 2)});
  Run(0.2);
  Click("PanelLoopRequest", "ButtonNo");
  EXPECT_EQ(Sent("requestendloop"), std::vector<int>{0});
  RegraSeca::loop = true;
  Master::iteracoes += 20;
  Run(3);
  EXPECT_FALSE(Master::fim);
  Master::iteracoes += 1;
  Run(2);
  EXPECT_TRUE(Master::fim);
}

TEST_F(OnlineMatch, TheOpponentRefusingShowsTheRefusalAndWatchesTheRepetition) {
  RepeatingPosition();
  From(kOpponent, {UserVariable::Int("requestendloop", 0)});
  Run(0.2);
  EXPECT_TRUE(engine.Find("PanelLoopDenied")->activeInHierarchy());
  RegraSeca::loop = true;
  Master::iteracoes += 21;
  Run(2);
  EXPECT_TRUE(Master::fim);
}

// Nuvi moves are ring indexes seen from the sender: the opponent's near row is this one's far row.
TEST_F(OnlineNuviMatch, EachSidesMovesArePlayedOnItsOwnRows) {
  auto& rules = *engine.FindComponent<RulesNuvi>();
  auto expectMove = [&](int sender, int campo, int ring, int mover) {
    NuviBoard expected = rules.valores;
    int boardSeeds = RulesNuvi::boardSeeds;
    std::array<int, 2> seeds = rules.seeds;
    NuviLiveMove(expected, boardSeeds, seeds, NuviOwnership(rules.conquista), mover, ring).PlayOut();
    if (sender == kMe) {
      RulesNuvi::CallValidarJogada(0, campo);
    } else {
      From(kOpponent, {UserVariable::Int("campo", campo)});
    }
    Run(4);
    EXPECT_EQ(rules.valores, expected) << "campo " << campo;
  };
  expectMove(kMe, 2, 2, 0);
  EXPECT_EQ(Sent("campo"), std::vector<int>{2});
  // The opponent's device shows it is done; the turn passes to the opponent.
  From(kOpponent, {UserVariable::Int("pronto", 1)});
  Run(0.5);
  EXPECT_EQ(Master::vez, 1);
  expectMove(kOpponent, 4, 10, 1);
}

// Both players' pictures, as the social network answers them.
struct PicturesCase {
  std::string name;
  std::string opponentId;
  int failures;
  std::size_t asked;  // picture queries in all
  bool opponentShown;
  bool ownShown;

  friend void PrintTo(const PicturesCase& c, std::ostream* os) { *os << c.name; }
};

class OnlineMatchPictures : public OnlineMatch, public ::testing::WithParamInterface<PicturesCase> {
 public:
  void SetUp() override {
    network.me = "100002";
    opponentId = GetParam().opponentId;
    network.failures = GetParam().failures;
    OnlineMatch::SetUp();
  }
};

TEST_P(OnlineMatchPictures, AreAskedForTheOpponentThenThisPlayerWithFourRetriesInAll) {
  const PicturesCase& c = GetParam();
  Run(1);
  EXPECT_EQ(network.asked.size(), c.asked);
  EXPECT_EQ(network.asked.back(), "/100002/picture?g&width=180&height=180");
  const auto& pictures = online::JogabilidadeOnline::Of(engine)->fotoPlayers;
  EXPECT_EQ(pictures[0], c.opponentShown ? std::optional<std::string>("picture of 100001") : std::nullopt);
  EXPECT_EQ(pictures[1], c.ownShown ? std::optional<std::string>("picture of 100002") : std::nullopt);
  // This player's id went with its match data.
  bool sentId = false;
  for (const auto& set : relay->sentVariables)
    for (const UserVariable& variable : set)
      sentId |= variable.name == "idfacebook" && variable.textValue == "100002";
  EXPECT_TRUE(sentId);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineMatchPictures,
                         ::testing::Values(PicturesCase{"BothCome", "100001", 0, 2, true, true},
                                           PicturesCase{"RetriedThenBothCome", "100001", 3, 5, true, true},
                                           PicturesCase{"RetriesRunOut", "100001", 9, 6, false, false},
                                           PicturesCase{"NoOpponentAccount", "nulo", 0, 1, false, true},
                                           PicturesCase{"AnOpponentIdThatIsNoId", "../me", 0, 1, false,
                                                        true}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace tabuleiro::tests
