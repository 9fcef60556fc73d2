#pragma once

namespace tabuleiro {
class AiSecaMedio;
class Master;
class TreinoController;
namespace engine {
class Engine;
class SceneObject;
class SceneRegistry;
}  // namespace engine
}  // namespace tabuleiro

// The training scene "Training": the Seca opponent playing itself. Master on "Manager" holds the
// match state; the opponent and the self-play controller share "Modalidades". There is no board to
// draw, no interface and no back-end client: nothing is shown and nothing is sent.
namespace tabuleiro::scene {

inline constexpr const char* kTrainingSceneName = "Training";

struct TrainingScene {
  engine::SceneObject* manager = nullptr;      // "Manager"
  engine::SceneObject* modalidades = nullptr;  // "Modalidades"
  Master* master = nullptr;
  AiSecaMedio* aiSecaMedio = nullptr;
  TreinoController* treinoController = nullptr;
};

TrainingScene BuildTrainingScene(engine::Engine& engine, engine::SceneObject& root);

void RegisterTrainingScene(engine::SceneRegistry& registry);

}  // namespace tabuleiro::scene
