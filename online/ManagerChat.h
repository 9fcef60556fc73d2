#pragma once

#include <array>
#include <string>
#include <vector>

#include "ingame/CanvasInGame.h"
#include "platform/engine/Component.h"

namespace tabuleiro {
class QueryManager;
namespace engine {
class SceneObject;
}
}  // namespace tabuleiro

namespace tabuleiro::online {

// The packs of chat phrases: the phrases of each pack from the phrase document in the player's
// language, the packs on offer with their prices, and a pack bought for coins or seeds.
//
// Scene layout it relies on: child p of panelChat is pack p's entry, whose children 0, 1 and 2
// show its first three phrases, with a "Price" text and an "Icon" image; child k of
// panelChatPackage shows phrase k of one pack.
class ManagerChat : public engine::Component {
 public:
  static constexpr int kStartSeeds = 50;

  engine::SceneObject* panelChat = nullptr;
  engine::SceneObject* panelChatPackage = nullptr;
  QueryManager* managerQuery = nullptr;
  std::array<Picture, 2> imageMoeda{};    // [0] coins, [1] seeds
  std::vector<std::string> saveChatInfo;  // the offer records last shown: "id-price-currency"

  void Start() override;

  // Phrase "Text" + (idText + 1) of `idLanguage` in pack `idPackage`, read from the document anew.
  std::string GetAllChat(int idPackage, int idText, const std::string& idLanguage) const;
  void GetChatByPackage(int idPackage);
  void ShowChat();
  void ShowInfoChat(const std::vector<std::string>& chatData);
  void BuyChat(int idChat);

 private:
  std::string Language() const;
};

}  // namespace tabuleiro::online
