#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {
class ManagerLanguageInGame;
namespace engine {
class SceneObject;
}
namespace multiplayer {
struct Event;
}
}  // namespace tabuleiro

namespace tabuleiro::online {

// Chat phrases during an online match or a bot's: the phrases of pack 0 on buttons in the player's
// language; a phrase chosen is sent to the opponent as the user variable "chat" (pack x 10 +
// phrase, so that each side shows it in its own language), and shown in the sender's bubble when
// the relay hands it back and in the opponent's bubble on the other device. Against a bot it shows
// at once and gets no answer.
//
// Scene layout it relies on: child k of phraseButtons is the button of phrase k (its first text
// widget the label), inside panelChat, which is hidden once a phrase is chosen; bubbles[p] holds a
// text widget and is hidden while player p says nothing.
class MatchChat : public engine::Component {
 public:
  static constexpr const char* kVariable = "chat";
  static constexpr double kBubbleSeconds = 4;  // real seconds a phrase stays
  static constexpr int kOfferedPackage = 0;    // the pack every player has

  engine::SceneObject* panelChat = nullptr;
  engine::SceneObject* phraseButtons = nullptr;
  std::array<engine::SceneObject*, 2> bubbles{};  // [0] this player's, [1] the opponent's
  bool throughRelay = false;                      // an online match; else a bot's

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Sends phrase `phrase` (0 to 9) of the offered pack.
  void Send(int phrase);
  // Shows `value` (pack x 10 + phrase) in player `player`'s bubble; a value naming no phrase is
  // ignored.
  void Show(int player, int value);

 private:
  void OnUserVariables(const multiplayer::Event& event);
  engine::Routine HideBubble(int player);

  // Cleared when this component goes, so that the listener it left on the connection (which
  // outlives the scene) does nothing.
  std::shared_ptr<MatchChat*> self_;
};

}  // namespace tabuleiro::online
