#pragma once

#include "app/scene/GameScene.h"

// The Nuvi part of the game scene: its rules and opponent on "Modalidades" (the rules disabled
// until Master enables them), the round banner, and their references to the pieces and labels.
namespace tabuleiro::scene {

// Adds RulesNuvi and AINuvi to the rules holder.
void AddNuvi(GameScene& scene);
// Wires them to the interface and the pieces, once those are built; adds the round banner.
void WireNuvi(GameScene& scene);

}  // namespace tabuleiro::scene
