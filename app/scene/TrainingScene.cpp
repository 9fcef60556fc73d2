/*
 * Assembles the self-play scene from two objects and registers its builder by name, with Master
 * told where the opponent and the controller live.
 */
#include "app/scene/TrainingScene.h"

#include "core/Master.h"
#include "core/TreinoController.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"

namespace tabuleiro::scene {

TrainingScene BuildTrainingScene(engine::Engine& /*engine*/, engine::SceneObject& root) {
  TrainingScene scene;
  scene.manager = &root.AddChild("Manager");
  scene.modalidades = &root.AddChild("Modalidades");
  // Master is configured before the opponent and controller are added.
  scene.master = &scene.manager->AddComponent<Master>();
  scene.master->Modalidades = scene.modalidades;
  scene.master->multiplayer = false;
  scene.aiSecaMedio = &scene.modalidades->AddComponent<AiSecaMedio>();
  scene.treinoController = &scene.modalidades->AddComponent<TreinoController>();
  return scene;
}

void RegisterTrainingScene(engine::SceneRegistry& registry) {
  // The returned struct is dropped here: its pointers own nothing, and the objects stay under
  // `root`.
  registry.Register(kTrainingSceneName, [](engine::Engine& engine, engine::SceneObject& root) {
    BuildTrainingScene(engine, root);
  });
}

}  // namespace tabuleiro::scene
