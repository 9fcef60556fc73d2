/*
 * Builds the chat widgets of an online match and wires them to a MatchChat component on the
 * canvas. The open button shows the panel, a phrase button passes its index to MatchChat::Send,
 * and the close button hides the panel again. The panel, the phrase group and both bubbles are
 * then handed to the component. The game's canvas has to exist before this runs.
 */
#include "app/scene/MatchChatPanel.h"

#include <string>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/GameScene.h"
#include "online/ChatInfo.h"
#include "online/MatchChat.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

namespace {

using engine::Rect;
using engine::SceneObject;

constexpr Rect kChatButton{44, 556, 104, 104};  // in "Coba"
constexpr Rect kCard{460, 190, 1000, 700};
constexpr float kPhraseWidth = 440, kPhraseHeight = 96, kPhraseGap = 16;
// Beside this player's card at the bottom, and beside the opponent's at the top.
constexpr Rect kBubbles[2] = {{580, 960, 800, 84}, {540, 36, 800, 84}};

SceneObject& AddBubble(SceneObject& canvas, int player) {
  SceneObject& bubble =
      ui::AddImage(canvas, "ChatBubble" + std::to_string(player), kBubbles[player], ui::colour::kCream, 42);
  ui::AddText(bubble, "Text", {20, 0, kBubbles[player].width - 40, kBubbles[player].height}, "", 36,
              ui::colour::kCard, true);
  bubble.SetActive(false);
  return bubble;
}

}  // namespace

online::MatchChat& AddMatchChat(GameScene& game, bool throughRelay) {
  SceneObject& canvas = *game.canvas.canvasObject;
  auto& chat = canvas.AddComponent<online::MatchChat>();
  chat.throughRelay = throughRelay;

  SceneObject& panel = ui::AddModalPanel(canvas, "PanelChat", kCard);
  SceneObject& card = *panel.Child(0);
  SceneObject& phrases = ui::AddGroup(card, "Phrases");
  for (int k = 0; k < online::ChatInfo::kPhrases; ++k) {
    // Two columns filled row by row: phrase 3 is column 1, row 1, at x = 40 + 480 = 520 and y = 40
    // + 112 = 152.
    const Rect rect{40 + static_cast<float>(k % 2) * (kPhraseWidth + 40),
                    40 + static_cast<float>(k / 2) * (kPhraseHeight + kPhraseGap), kPhraseWidth,
                    kPhraseHeight};
    ui::ButtonParts button =
        ui::AddButton(phrases, "ButtonPhrase" + std::to_string(k), rect, ui::colour::kBrown, "", 34);
    button.button->AddListener([&chat, k] { chat.Send(k); });
  }
  ui::ButtonParts close =
      ui::AddButton(card, "ButtonChatClose", {380, 610, 240, 72}, ui::colour::kGreen, "X");
  close.button->AddListener([&panel] { panel.SetActive(false); });

  // Without a "Coba" group the button goes straight on the canvas, so the chat can still be
  // opened.
  SceneObject* coba = game.canvas.coba ? game.canvas.coba : &canvas;
  ui::ButtonParts open = ui::AddButton(*coba, "ButtonChat", kChatButton, ui::colour::kCard, "...", 44);
  open.button->AddListener([&panel] { panel.SetActive(true); });

  chat.panelChat = &panel;
  chat.phraseButtons = &phrases;
  chat.bubbles = {&AddBubble(canvas, 0), &AddBubble(canvas, 1)};
  return chat;
}

}  // namespace tabuleiro::scene
