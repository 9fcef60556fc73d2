/*
 * Turns the ordinary game scene into a match against a bot, run under the online settings. The
 * game scene is built first, RunOnline switches its controller over, and the bot component is
 * added. WireBot then links both directions: the bot receives the controller, canvas and language,
 * while the controller and the three rule sets receive the bot. The chat is attached last.
 */
#include "app/scene/MultiplayerBotScene.h"

#include <functional>
#include <utility>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MatchChatPanel.h"
#include "app/scene/OnlineScene.h"
#include "core/Master.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "ingame/ManagerInGame.h"
#include "ingame/PanelLayout.h"
#include "ingame/SoundInGame.h"
#include "online/MultiplayerBot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {
namespace {

using engine::SceneObject;

void WireBot(MultiplayerBotScene& scene) {
  GameScene& game = scene.game;
  online::MultiplayerBot& bot = *scene.bot;
  bot._master = game.master;
  bot.QueryScript = game.queryManager;
  bot.ModalidadeObject = game.modalidades;
  bot.canvasObject = game.canvas.canvasObject;
  bot.language = game.canvas.managerLanguageInGame;
  bot.noPicture = game.canvas.managerInGame->photoNoUser;
  // The controller and all three rule sets get the pointer, since the variant to be played is not
  // looked at here.
  game.master->multiBot = &bot;
  game.regraSeca->multiBot = &bot;
  game.regraPia->multiBot = &bot;
  game.rulesNuvi->multiBot = &bot;

  SceneObject& canvas = *game.canvas.canvasObject;
  scene.waitingText =
      &ui::AddText(canvas, "WaitingText", {560, 520, 800, 56}, "", 40, ui::colour::kGold, true);
  // Starts hidden and empty; the bot gets the text widget so that it can fill it in.
  scene.waitingText->SetActive(false);
  bot.waitingText = scene.waitingText->GetComponent<engine::Text>();

  // A person online gets no hint and cannot restart a match the other side is in.
  if (game.canvas.hint) game.canvas.hint->SetActive(false);
  if (SceneObject* restart = game.canvas.panelPauseMenu->FindDescendant(panel::kButtonRestart))
    restart->SetActive(false);
  // Rewire removes the restart handler of the game scene, so only the touch sound and RestartGame
  // remain. The exit button below merely gains a listener and keeps what it already did.
  for (SceneObject* result : {game.canvas.panelWin, game.canvas.panelLose, game.canvas.panelDraw})
    Rewire(ButtonIn(result, panel::kButtonRestart), game.world.soundInGame, [&bot] { bot.RestartGame(); });
  // Leaving in the middle frees the bot as well, while the scene is still there to tell the back end.
  if (game.canvas.confirmExit.yes) game.canvas.confirmExit.yes->AddListener([&bot] { bot.FreeBot(); });
}

}  // namespace

MultiplayerBotScene BuildMultiplayerBotScene(engine::Engine& engine, engine::SceneObject& root) {
  MultiplayerBotScene scene;
  scene.game = BuildGameScene(engine, root);
  RunOnline(scene.game);
  // Must exist before WireBot, which dereferences scene.bot.
  scene.bot = &root.AddChild(online::MultiplayerBot::kObjectName).AddComponent<online::MultiplayerBot>();
  WireBot(scene);
  scene.chat = &AddMatchChat(scene.game, false);
  return scene;
}

void RegisterMultiplayerBotScene(engine::SceneRegistry& registry) {
  registry.Register(kMultiplayerBotSceneName, [](engine::Engine& engine, engine::SceneObject& root) {
    BuildMultiplayerBotScene(engine, root);
  });
}

}  // namespace tabuleiro::scene
