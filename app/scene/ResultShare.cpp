/*
 * Adds a share button to each result panel and a small panel that confirms the sharing. The social
 * component is created with the screens it reports to, and each button then calls ShareWin or
 * SharePlayed depending on its panel.
 */
#include "app/scene/ResultShare.h"

#include "app/scene/CanvasWidgets.h"
#include "app/scene/GameScene.h"
#include "backend/BackendSettings.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelLayout.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"

namespace tabuleiro::scene {

namespace colour = ui::colour;
using engine::SceneObject;

void AddResultShare(engine::Engine& engine, SceneObject& root, GameScene& scene) {
  SceneObject& holder = root.AddChild("FBManager");
  auto& fb = holder.AddComponent<FBManager>();
  // Tells the social component that it is running in a match and not in the menu.
  fb.OnMenu = false;
  fb.sharePagesHost = BackendSettings::FromEnvironment().sharePagesHost;
  auto& screens = holder.AddComponent<CanvasManager>();
  fb.canvasManager = &screens;

  constexpr engine::Rect kCard{660, 400, 600, 280};
  SceneObject& shared = ui::AddModalPanel(*scene.canvas.canvasObject, "PanelShared", kCard);
  SceneObject& card = *shared.Child(0);
  SceneObject& text = ui::AddText(card, "Title", {20, 30, 560, 90}, "", 56, colour::kGold, true);
  ui::ButtonParts ok =
      ui::AddButton(card, std::string(panel::kButtonClose), {160, 160, 280, 86}, colour::kGreen, "OK");
  ok.button->AddListener([&shared] { shared.SetActive(false); });
  // Hands over the confirmation panel; its own button hides it again.
  screens.Psucesso = &shared;

  ManagerLanguageInGame* language = scene.canvas.managerLanguageInGame;
  // Read once while the scene is built, so a login made later does not reveal the buttons.
  const bool logged = FBManager::GetLogState(engine);
  const std::pair<SceneObject*, bool> results[] = {
      {scene.canvas.panelWin, true}, {scene.canvas.panelLose, false}, {scene.canvas.panelDraw, false}};
  // A draw counts as played, not won; a missing panel gets no button.
  for (const auto& [result, won] : results) {
    if (result == nullptr) continue;
    ui::ButtonParts share = ui::AddButton(*result->Child(0), std::string(panel::kButtonShare),
                                          {960, 40, 200, 76}, colour::kGreen, "", 34);
    share.object->SetActive(logged);
    share.button->AddListener([&fb, &text, language, won] {
      // The text is written before sharing starts, so the confirmation is ready whenever it is
      // shown.
      if (language != nullptr) SetText(&text, language->Text("Shared"));
      if (won)
        fb.ShareWin();
      else
        fb.SharePlayed();
    });
  }
}

}  // namespace tabuleiro::scene
