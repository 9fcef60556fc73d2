#pragma once

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::scene {

struct GameScene;

// The share control of a match scene's result panels, for a player logged in to the social
// network: a won match shares the win page, a lost or drawn one the played-match page, and a
// small panel says when it is shared. Adds the scene's copy of "FBManager" (not the menu's).
void AddResultShare(engine::Engine& engine, engine::SceneObject& root, GameScene& scene);

}  // namespace tabuleiro::scene
