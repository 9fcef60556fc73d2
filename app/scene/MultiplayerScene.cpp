/*
 * Turns the game scene into an online match between two players. BuildMultiplayerScene builds the
 * game scene, adds the online component and a text writer on one object, marks the controller and
 * rules as online, and then WireOnline adds the question panels and replaces the buttons whose
 * offline action no longer fits. Panel labels are created empty and registered with the writer,
 * which fills them in its Start. User answers all end in calls on the online component, which is
 * given the panels it has to show.
 */
#include "app/scene/MultiplayerScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MatchChatPanel.h"
#include "core/Master.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelLayout.h"
#include "ingame/SoundInGame.h"
#include "online/JogabilidadeOnline.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {
namespace {

using engine::SceneObject;
using online::JogabilidadeOnline;

// Writes the online panels' texts in the player's language once the scene's lookup is loaded.
class OnlineTexts : public engine::Component {
 public:
  ManagerLanguageInGame* language = nullptr;
  // Filled while the scene is being built; entries added after Start has run would stay blank.
  std::vector<std::pair<engine::Text*, std::string>> texts;  // widget, text key

  void Start() override {
    // Without a language component the labels are left empty.
    if (!language) return;
    for (const auto& [text, key] : texts) text->text = language->Text(key);
  }
};

// An online question: a title, a text and its answers, each answer also closing the panel.
struct OnlinePanel {
  SceneObject* panel = nullptr;
  // In the order of the answers passed in, so callers can address them by index.
  std::vector<engine::Button*> buttons;
};

// Builds a modal card with a centred row of answer buttons and registers every label by its text
// key. Callers add their own handlers to the returned buttons; an answer without one just closes
// the panel.
OnlinePanel AddOnlinePanel(SceneObject& canvas, OnlineTexts& texts, std::string name, const char* titleKey,
                           const char* textKey,
                           const std::vector<std::pair<const char*, engine::Color>>& answers) {
  constexpr engine::Rect kCard{560, 300, 800, 460};
  constexpr float kButtonWidth = 290, kGap = 60;
  OnlinePanel built;
  built.panel = &ui::AddModalPanel(canvas, std::move(name), kCard);
  // The card is the modal panel's first child; title, text and buttons are placed relative to it.
  SceneObject& card = *built.panel->Child(0);
  auto text = [&texts](SceneObject& object, const char* key) {
    texts.texts.emplace_back(object.GetComponent<engine::Text>(), key);
  };
  text(ui::AddText(card, std::string(panel::kTitle), {40, 40, 720, 64}, "", 50, ui::colour::kGold, true),
       titleKey);
  text(ui::AddText(card, std::string(panel::kText), {60, 126, 680, 170}, "", 34, ui::colour::kCream),
       textKey);
  const auto count = static_cast<float>(answers.size());
  // Centres the row by halving the space it leaves free. Two answers give (800 - 580 - 60) / 2 =
  // 80, so the buttons start at 80 and 430 and leave 80 on the right; a single answer starts at
  // 255.
  float x = (kCard.width - count * kButtonWidth - (count - 1) * kGap) / 2;
  for (const auto& [key, colour] : answers) {
    // The answer's key serves twice: "Yes" names the object "ButtonYes" and is also the key of its
    // label, held by the button's first child.
    ui::ButtonParts button =
        ui::AddButton(card, std::string("Button") + key, {x, 330, kButtonWidth, 96}, colour, "");
    text(*button.object->Child(0), key);
    SceneObject* panelObject = built.panel;
    // Added before the caller's handlers, so the panel is already hidden when they run and they
    // may show another one. The pointer is copied because the struct it comes from is local.
    button.button->AddListener([panelObject] { panelObject->SetActive(false); });
    built.buttons.push_back(button.button);
    x += kButtonWidth + kGap;
  }
  return built;
}

void SetOnline(GameScene& game, JogabilidadeOnline& online) {
  RunOnline(game);
  game.master->_jogabilidadeOnline = &online;
  // Has to follow the building of the game scene, since WireNuvi sets this flag to false on its
  // rules.
  game.regraSeca->Multiplayer = true;
  game.regraPia->Multiplayer = true;
  game.rulesNuvi->Multiplayer = true;
}

void WireOnline(MultiplayerScene& scene, OnlineTexts& texts) {
  GameScene& game = scene.game;
  JogabilidadeOnline& online = *scene.online;
  SceneObject& canvas = *game.canvas.canvasObject;
  SoundInGame* sound = game.world.soundInGame;
  online.QueryObject = game.queryObject;
  online.ModalidadeObject = game.modalidades;
  online.canvasObject = game.canvas.canvasObject;
  online._master = game.master;

  const engine::Color yes = ui::colour::kGreen, no = ui::colour::kBrown;
  // The repetition: this player's offer asks the opponent; the opponent's request is agreed to
  // (the match ends) or refused (play goes on, watched).
  Rewire(game.canvas.repetitionOffer.yes, sound, [&online, panels = game.canvas.canvasInGame] {
    panels->HidePanelLoop();
    // The number tells the online component what is meant: 2 for this player's offer, and below 3
    // for agreeing and 0 for refusing.
    online.RequestEndLoop(2);
  });
  OnlinePanel request = AddOnlinePanel(canvas, texts, "PanelLoopRequest", "LoopCaseTitle", "LoopRequestText",
                                       {{"Yes", yes}, {"No", no}});
  // Index 0 is "Yes" and 1 is "No", following the order of the list just above.
  request.buttons[0]->AddListener([&online] { online.RequestEndLoop(3); });
  request.buttons[1]->AddListener([&online] { online.RequestEndLoop(0); });
  scene.panelLoopRequest = request.panel;
  // Appended, so its place depends on the panels already there; the index 2 given in the header
  // needs exactly two before it.
  game.canvas.canvasInGame->PanelLoop.push_back(request.panel);

  OnlinePanel revenge = AddOnlinePanel(canvas, texts, "PanelRevenge", "RematchRequestTitle",
                                       "RematchRequestText", {{"Yes", yes}, {"No", no}});
  revenge.buttons[0]->AddListener([&online] { online.RevengeYes(); });
  revenge.buttons[1]->AddListener([&online] { online.RevengeNo(); });
  online.panelRevenge = revenge.panel;
  OnlinePanel noRevenge = AddOnlinePanel(canvas, texts, "PanelNoRevenge", "RevengeDeniedTitle",
                                         "RevengeDeniedText", {{"Continue", yes}});
  noRevenge.buttons[0]->AddListener([&online] { online.ClosedNoRevenge(); });
  online.panelNoRevenge = noRevenge.panel;
  // No handler is added to "Continue", which only closes the panel.
  online.panelMoedaInsufNoAds =
      AddOnlinePanel(canvas, texts, "PanelMoedaInsuf", "NoCoinsTitle", "NoCoinsText", {{"Continue", yes}})
          .panel;

  SceneObject& waiting =
      ui::AddText(canvas, "WaitingText", {560, 520, 800, 56}, "", 40, ui::colour::kGold, true);
  // The writer sits on another object, so this label gets its text even though it is hidden from
  // the start.
  texts.texts.emplace_back(waiting.GetComponent<engine::Text>(), "WaitingForPlayer");
  online.waitingText = waiting.GetComponent<engine::Text>();
  waiting.SetActive(false);

  // The result screen asks for a rematch; leaving a match, running or over, leaves the room, so
  // that the opponent is told at once.
  ManagerInGame& manager = *game.canvas.managerInGame;
  for (SceneObject* result : {game.canvas.panelWin, game.canvas.panelLose, game.canvas.panelDraw}) {
    Rewire(ButtonIn(result, panel::kButtonRestart), sound, [&online] { online.SendRevenge(); });
    // The room is left before the menu is asked for, while the online component is still there to
    // do it.
    Rewire(ButtonIn(result, panel::kButtonExit), sound, [&online, &manager] {
      online.SairdaSala();
      manager.MainMenu();
    });
  }
  // Rewire clears whatever the button did before, so closing the confirmation panel has to be
  // repeated here.
  Rewire(game.canvas.confirmExit.yes, sound, [&online, &manager, panel = game.canvas.confirmExit.panel] {
    panel->SetActive(false);
    online.SairdaSala();
    manager.MainMenu();
  });
  // A restart would start a match the opponent is not in.
  if (SceneObject* restart = game.canvas.panelPauseMenu->FindDescendant(panel::kButtonRestart))
    restart->SetActive(false);
}

}  // namespace

MultiplayerScene BuildMultiplayerScene(engine::Engine& engine, engine::SceneObject& root) {
  MultiplayerScene scene;
  scene.game = BuildGameScene(engine, root);
  SceneObject& posicoes = root.AddChild(JogabilidadeOnline::kObjectName);
  // The online component and the text writer share this object, and both must exist before the two
  // wiring calls below.
  scene.online = &posicoes.AddComponent<JogabilidadeOnline>();
  auto& texts = posicoes.AddComponent<OnlineTexts>();
  texts.language = scene.game.canvas.managerLanguageInGame;
  SetOnline(scene.game, *scene.online);
  WireOnline(scene, texts);
  AddMatchChat(scene.game, true);
  return scene;
}

void RegisterMultiplayerScene(engine::SceneRegistry& registry) {
  // Both names build the same scene; the builder's result is dropped, as the scene lives on under
  // root.
  for (const char* name : {kMultiplayerSceneName, "multiplayer"}) {
    registry.Register(
        name, [](engine::Engine& engine, engine::SceneObject& root) { BuildMultiplayerScene(engine, root); });
  }
}

}  // namespace tabuleiro::scene
