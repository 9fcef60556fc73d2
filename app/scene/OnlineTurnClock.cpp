/*
 * Switches a built game scene to online play: flags the controller, sets its turn clock and shows
 * the clock bars.
 */
#include "app/scene/OnlineTurnClock.h"

#include "app/scene/GameScene.h"
#include "core/Master.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

void RunOnline(GameScene& game) {
  game.master->multiplayer = true;
  game.master->maxHealth = kOnlineTurnClock;
  // Showing the parent reveals the whole clock; empty entries are passed over.
  for (engine::Image* bar : game.canvas.bar)
    if (bar && bar->object().parent()) bar->object().parent()->SetActive(true);
}

}  // namespace tabuleiro::scene
