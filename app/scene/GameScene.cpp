/*
 * Builds the game scene's object tree and connects its parts. BuildGameScene first creates the
 * manager, rules, opponent and back-end components, then the world, canvas and pieces, and gathers
 * pointers to them in one GameScene. The Wire functions then read that struct to copy references
 * into the rules and Master and to hang handlers on the buttons, so they have to run after the
 * parts they read exist. Handlers and callbacks hold references to components, not to the
 * GameScene, which is a local returned by value.
 */
#include "app/scene/GameScene.h"

#include <chrono>
#include <functional>
#include <utility>

#include "app/scene/AnimationSpeed.h"
#include "app/scene/HintMarker.h"
#include "app/scene/NuviScene.h"
#include "app/scene/PlayOnShow.h"
#include "app/scene/ResultShare.h"
#include "app/scene/ScreenLayout.h"
#include "backend/QueryManager.h"
#include "core/HintCredits.h"
#include "core/Master.h"
#include "core/MatchRecorder.h"
#include "core/MatchUndo.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "ingame/MoveMarks.h"
#include "ingame/SoundInGame.h"
#include "opponents/AiPiaMedio.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {
namespace {

// The hint marker over a pit; its copies are named "Anim(Clone)".
engine::Template HintMarkerTemplate() {
  return {"Anim", [](engine::SceneObject& marker) {
            marker.localScale = {0.1f, 0.1f, 0.1f};
            marker.AddComponent<HintMarker>();
          }};
}

// A null button is skipped, so a canvas built without some control still wires up. The handler is
// added to those the canvas builder already attached.
void OnClick(engine::Button* button, std::function<void()> handler) {
  if (button) button->AddListener(std::move(handler));
}

// The lambdas capture the component that `rules` refers to, so they stay valid after this function
// returns, for as long as the component lives. `scene` must not be captured the same way, as it
// dies with BuildGameScene.
void WireRules(RegraSeca& rules, const GameScene& scene) {
  const GameCanvas& canvas = scene.canvas;
  rules.soundGame = scene.world.soundInGame;
  rules.CanvasObject = canvas.canvasObject;
  rules.Manager = scene.manager;
  rules.PanelFogoFalso = canvas.panelFogoFalso;
  rules.panelMsmWin = canvas.alreadyWon.panel;
  rules.panelMsmLose = canvas.alreadyLost.panel;
  rules.buttonLoop = canvas.buttonLoop;
  rules.pojo = HintMarkerTemplate();
  rules.Multiplayer = false;
  rules.Modalidades = scene.modalidades;

  // Already won, already lost: play on, or end now leaving the board's seeds to the opponent.
  for (const QuestionPanel* panel : {&canvas.alreadyWon, &canvas.alreadyLost}) {
    OnClick(panel->no, [&rules] { rules.PdJogar(); });
    OnClick(panel->yes, [&rules] { rules.GiveUpSeeds(); });
  }
  // A repeated position: end by agreement, or play on.
  OnClick(canvas.repetitionOffer.yes, [&rules] { rules.TerminarLoop(); });
  OnClick(canvas.repetitionOffer.no, [&rules] { rules.PdJogar(); });
  // Closing the offer counts as declining it: play resumes just as with no.
  OnClick(canvas.repetitionClose, [&rules] { rules.PdJogar(); });
  OnClick(canvas.buttonLoopButton, [&rules] { rules.CantPlay(); });
  OnClick(canvas.fogoFalsoContinue, [&rules] { rules.FinalizarFogoFalso(); });
}

// Attaches no button handlers: the question panels answer to RegraSeca through WireRules.
void WirePiaRules(RegraPia& rules, const GameScene& scene) {
  rules.soundGame = scene.world.soundInGame;
  rules.CanvasObject = scene.canvas.canvasObject;
  rules.Manager = scene.manager;
  rules.pojo = HintMarkerTemplate();
  rules.Modalidades = scene.modalidades;
}

void WireMaster(Master& master, const GameScene& scene) {
  master.CanvasObject = scene.canvas.canvasObject;
  master.queryObject = scene.queryObject;
  master.Modalidades = scene.modalidades;
  master.multiplayer = false;
  master.bar = scene.canvas.bar;
  // A hint spends a tip.
  OnClick(scene.canvas.hintButton, [&master] { master.CallSugestao(); });
}

// Depth first, the object itself before its children; the recursion also goes below a button.
void ForEachButton(engine::SceneObject& object, const std::function<void(engine::Button&)>& visit) {
  if (auto* button = object.GetComponent<engine::Button>()) visit(*button);
  for (const auto& child : object.children()) ForEachButton(*child, visit);
}

// The result panels' sounds when they are shown, and the touch sound on every button, ahead of
// what the button does (which may leave the scene).
void WireSound(const GameScene& scene) {
  SoundInGame* sound = scene.world.soundInGame;
  if (!sound) return;
  // Holds the addresses of the sound fields, not their present values, so a source assigned to a
  // field after wiring is still found. SoundInGame therefore has to outlive the panels' PlayOnShow
  // components.
  const std::pair<engine::SceneObject*, engine::AudioSource* const*> results[] = {
      {scene.canvas.panelWin, &sound->sourceWin},
      {scene.canvas.panelLose, &sound->sourceLose},
      {scene.canvas.panelDraw, &sound->sourceDraw},
  };
  for (const auto& [panel, source] : results)
    if (panel) panel->AddComponent<PlayOnShow>().source = source;
  if (!scene.canvas.canvasObject) return;
  // Covers the buttons under the canvas at this moment; one added later gets no touch sound. That
  // is why WireSound comes after BuildGameCanvas and AddResultShare.
  ForEachButton(*scene.canvas.canvasObject, [sound](engine::Button& button) {
    button.onClick.insert(button.onClick.begin(), [sound] { sound->PlayMusicTouch(); });
  });
}

// What the opponent learns goes to the back-end client under the table's lock. "Modalidades"
// comes before "QueryObject", so the opponent's worker has ended before the client goes away.
void WireOpponent(AiSecaMedio& opponent, QueryManager& query) {
  // Points at the mutex inside the opponent's own table, so both sides lock the same object.
  query.learningLock = &opponent.transpositiontable.Mutex();
  opponent.scriptQuery = [&query](const std::string& key, int value) {
    query.CallAddStatetoCloudJson(key, value);
  };
}

}  // namespace

GameScene BuildGameScene(engine::Engine& engine, engine::SceneObject& root) {
  ApplyAnimationSpeed(engine);
  GameScene scene;
  // The order of these three children matters: see WireOpponent before changing it.
  scene.manager = &root.AddChild("Manager");
  scene.modalidades = &root.AddChild("Modalidades");
  scene.queryObject = &root.AddChild("QueryObject");

  scene.master = &scene.manager->AddComponent<Master>();
  scene.manager->AddComponent<MatchRecorder>();
  // This reference and `tips` are used again after more components have been added, so
  // AddComponent must leave existing components where they are.
  MatchUndo& undo = scene.manager->AddComponent<MatchUndo>();
  HintCredits& tips = scene.manager->AddComponent<HintCredits>();
  // Wall-clock seconds at which the engine's realtime was zero, so adding realtime gives the
  // current epoch time. With the clock at 1000000 and realtime at 12.7, the cast drops the
  // fraction and this is 999988.
  tips.epochAtStart =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count() -
      static_cast<std::int64_t>(engine.time().realtime);
  scene.regraSeca = &scene.modalidades->AddComponent<RegraSeca>();
  scene.regraSeca->SetEnabled(false);  // Master enables the rules of the chosen variant
  scene.aiSecaMedio = &scene.modalidades->AddComponent<AiSecaMedio>();
  scene.regraPia = &scene.modalidades->AddComponent<RegraPia>();
  scene.regraPia->SetEnabled(false);
  scene.aiPiaMedio = &scene.modalidades->AddComponent<AiPiaMedio>();
  AddNuvi(scene);
  scene.queryManager = &scene.queryObject->AddComponent<QueryManager>();

  // The world precedes the canvas and pieces: AttachPieces takes it as input, and the wiring below
  // copies its sound and camera pointers.
  scene.world = BuildGameWorld(root, *scene.modalidades);
  scene.canvas = BuildGameCanvas(engine, root);
  AddResultShare(engine, root, scene);
  scene.pieces = AttachPieces(scene.world, *scene.manager, *scene.modalidades);

  // The wiring copies pointers out of `scene` as they stand now, so a field filled in after these
  // calls would not reach the components.
  WireMaster(*scene.master, scene);
  WireRules(*scene.regraSeca, scene);
  WirePiaRules(*scene.regraPia, scene);
  WireSound(scene);
  if (scene.canvas.moveMarks) scene.canvas.moveMarks->sound = scene.world.soundInGame;
  if (scene.canvas.layout) scene.canvas.layout->camera = scene.world.cameraAnimation;
  WireOpponent(*scene.aiSecaMedio, *scene.queryManager);
  WireNuvi(scene);
  // Dereferenced unchecked, so `rulesNuvi` has to be set by this point.
  scene.rulesNuvi->pojo = HintMarkerTemplate();
  undo.button = scene.canvas.undoButton;
  tips.button = scene.canvas.hintButton;
  // Without a hint button there is no object to search, and the label keeps its default.
  if (scene.canvas.hintButton)
    tips.label = scene.canvas.hintButton->object().GetComponentInChildren<engine::Text>();
  OnClick(scene.canvas.undoButton, [&undo] { undo.Undo(); });
  return scene;
}

// The returned GameScene is discarded here; the objects live on under `root`, so nothing may
// depend on the struct itself surviving.
void RegisterGameScene(engine::SceneRegistry& registry) {
  registry.Register(kGameSceneName,
                    [](engine::Engine& engine, engine::SceneObject& root) { BuildGameScene(engine, root); });
}

}  // namespace tabuleiro::scene
