/*
 * Holds the changes both online scenes make to a finished game scene: switching the controller to
 * online play and giving buttons new actions.
 */
#include "app/scene/OnlineScene.h"

#include <utility>

#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

void RunOnline(GameScene& game) {
  game.master->multiplayer = true;
  game.master->maxHealth = kOnlineTurnClock;
  // The bar's parent is shown, not just the bar; null bars and bars without a parent are skipped.
  for (engine::Image* bar : game.canvas.bar)
    if (bar && bar->object().parent()) bar->object().parent()->SetActive(true);
}

void Rewire(engine::Button* button, SoundInGame* sound, std::function<void()> handler) {
  if (!button) return;
  // Clearing also removes the touch sound, so it is added again before the new handler.
  button->onClick.clear();
  if (sound) button->AddListener([sound] { sound->PlayMusicTouch(); });
  button->AddListener(std::move(handler));
}

engine::Button* ButtonIn(engine::SceneObject* holder, std::string_view name) {
  engine::SceneObject* object = holder ? holder->FindDescendant(name) : nullptr;
  return object ? object->GetComponent<engine::Button>() : nullptr;
}

}  // namespace tabuleiro::scene
