/*
 * Adds the Nuvi variant to a game scene in two steps. AddNuvi puts the rules and the opponent on
 * the rules holder; WireNuvi, which needs those rules, later connects them to the pieces, sound,
 * labels and a round banner.
 */
#include "app/scene/NuviScene.h"

#include "app/scene/CanvasWidgets.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "opponents/AINuvi.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

void AddNuvi(GameScene& scene) {
  scene.rulesNuvi = &scene.modalidades->AddComponent<RulesNuvi>();
  scene.rulesNuvi->SetEnabled(false);  // Master enables the rules of the chosen variant
  scene.aiNuvi = &scene.modalidades->AddComponent<AINuvi>();
}

void WireNuvi(GameScene& scene) {
  RulesNuvi& rules = *scene.rulesNuvi;
  const GameCanvas& canvas = scene.canvas;
  rules.Manager = scene.manager;
  rules.Modalidades = scene.modalidades;
  rules.CanvasObject = canvas.canvasObject;
  rules.soundGame = scene.world.soundInGame;
  rules.offlineLanguage = canvas.managerLanguageInGame;
  // Offline is the starting state; an online scene sets the flag to true afterwards.
  rules.Multiplayer = false;
  if (CanvasInGame* labels = canvas.canvasInGame) {
    rules.Campospl1 = labels->CamposPls[0];
    rules.Campospl2 = labels->CamposPls[1];
    labels->roundNuvi = &RulesNuvi::round;
  }
  // Without a canvas there is nowhere to put a banner, but the references above are already set.
  if (!canvas.canvasObject) return;
  // The banner lies between the two rows of pits, clear of both.
  engine::SceneObject& banner =
      ui::AddImage(*canvas.canvasObject, "RoundBanner", {660, 490, 600, 100}, ui::colour::kCard, 50);
  engine::SceneObject& text = ui::AddText(banner, "Text", {0, 0, 600, 100}, "", 64, ui::colour::kGold, true);
  rules.roundBanner = &banner;
  rules.roundText = text.GetComponent<engine::Text>();
  // Hidden until a round is announced; the rules hold both the banner and its text.
  banner.SetActive(false);
}

}  // namespace tabuleiro::scene
