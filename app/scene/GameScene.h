#pragma once

#include "app/scene/GameCanvas.h"
#include "app/scene/GameWorld.h"

namespace tabuleiro {
class AINuvi;
class AiSecaMedio;
class Master;
class QueryManager;
class RegraPia;
class RegraSeca;
class AiPiaMedio;
class RulesNuvi;
namespace engine {
class Engine;
class SceneObject;
class SceneRegistry;
}  // namespace engine
}  // namespace tabuleiro

// The offline game scene "Game": the match controller and the pieces on "Manager", the rules and
// the opponent on "Modalidades" (every rules component disabled until Master enables the one of
// "tipoJogo"), the back-end client on "QueryObject", the world of GameWorld.h and the interface of
// GameCanvas.h, with every reference and button between them wired.
namespace tabuleiro::scene {

inline constexpr const char* kGameSceneName = "Game";

struct GameScene {
  engine::SceneObject* manager = nullptr;      // "Manager"
  engine::SceneObject* modalidades = nullptr;  // "Modalidades"
  engine::SceneObject* queryObject = nullptr;  // "QueryObject"
  Master* master = nullptr;
  RegraSeca* regraSeca = nullptr;
  AiSecaMedio* aiSecaMedio = nullptr;
  RegraPia* regraPia = nullptr;
  AiPiaMedio* aiPiaMedio = nullptr;
  RulesNuvi* rulesNuvi = nullptr;
  AINuvi* aiNuvi = nullptr;
  QueryManager* queryManager = nullptr;
  GameWorld world;
  PieceComponents pieces;
  GameCanvas canvas;
};

GameScene BuildGameScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterGameScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
