/*
 * Fills the chat shop's panels and sells packs. ShowInfoChat keeps the offer records it is handed,
 * writes price and currency icon into each pack's entry, then has ShowChat add the preview
 * phrases. BuyChat reads the same kept records, so price and currency come from the list last
 * shown and not from the panel. Phrases are loaded again on each call, in the language the
 * preference store holds at that moment.
 */
#include "online/ManagerChat.h"

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/PanelParts.h"
#include "online/ChatInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::online {

namespace {

constexpr int kPreviewPhrases = 3;
constexpr const char* kCoinsCurrency = "1";
constexpr const char* kSeedsCurrency = "2";

}  // namespace

void ManagerChat::Start() {
  engine().preferences().SetInt(keys::kSemente, kStartSeeds);
}

std::string ManagerChat::Language() const {
  return engine().preferences().GetString(keys::kIdLanguage);
}

std::string ManagerChat::GetAllChat(int idPackage, int idText, const std::string& idLanguage) const {
  return ChatInfo::Load(engine().services().dataFolder, &engine().log())
      .Phrase(idPackage, idText, idLanguage);
}

void ManagerChat::GetChatByPackage(int idPackage) {
  if (!panelChatPackage) return;
  const ChatInfo info = ChatInfo::Load(engine().services().dataFolder, &engine().log());
  const std::string language = Language();
  for (int k = 0; k < ChatInfo::kPhrases; ++k)
    SetText(panelChatPackage->Child(k), info.Phrase(idPackage, k, language));
  SetShown(panelChatPackage, true);
}

void ManagerChat::ShowChat() {
  if (!panelChat) return;
  const ChatInfo info = ChatInfo::Load(engine().services().dataFolder, &engine().log());
  const std::string language = Language();
  for (int pack = 0; pack < ChatInfo::kPackages; ++pack) {
    engine::SceneObject* entry = panelChat->Child(pack);
    // The test for a missing entry sits in the loop condition, so such a pack is passed over and
    // the next one is still filled.
    for (int k = 0; entry && k < kPreviewPhrases; ++k)
      SetText(entry->Child(k), info.Phrase(pack, k, language));
  }
}

void ManagerChat::ShowInfoChat(const std::vector<std::string>& chatData) {
  // Records beyond the number of packs are dropped, so an index into saveChatInfo is also a child
  // number of panelChat. With a shorter list the remaining entries keep the price and icon they
  // had.
  saveChatInfo.assign(chatData.begin(),
                      chatData.begin() + std::min<std::size_t>(chatData.size(), ChatInfo::kPackages));
  for (int pack = 0; panelChat && pack < static_cast<int>(saveChatInfo.size()); ++pack) {
    engine::SceneObject* entry = panelChat->Child(pack);
    if (!entry) continue;
    const std::vector<std::string> fields = answer::Split(saveChatInfo[static_cast<std::size_t>(pack)], '-');
    SetText(entry->FindDescendant("Price"), fields.size() > 1 ? fields[1] : std::string());
    engine::SceneObject* icon = entry->FindDescendant("Icon");
    auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
    // Only currency "1" picks picture 0; a missing or different one falls to picture 1.
    const Picture& picture = imageMoeda[fields.size() > 2 && fields[2] == kCoinsCurrency ? 0 : 1];
    if (image && picture) image->sprite = *picture;
  }
  ShowChat();
}

void ManagerChat::BuyChat(int idChat) {
  // While saveChatInfo is empty, every pack number is refused here.
  if (idChat < 0 || idChat >= static_cast<int>(saveChatInfo.size())) {
    engine().log().Write("ManagerChat: no offer for pack " + std::to_string(idChat));
    return;
  }
  const std::vector<std::string> fields = answer::Split(saveChatInfo[static_cast<std::size_t>(idChat)], '-');
  const std::optional<int> price = fields.size() > 1 ? answer::ToInt(fields[1]) : std::nullopt;
  const std::string currency = fields.size() > 2 ? fields[2] : std::string();
  std::string_view key, message;
  if (currency == kCoinsCurrency) {
    key = keys::kMoeda;
    message = "BU CA TENE MOEDA PA CUMPRA";
  } else if (currency == kSeedsCurrency) {
    key = keys::kSemente;
    message = "BU CA TENE SEMENTE PA CUMPRA";
  } else {
    return;
  }
  // A price that is no whole number, or below 0, would pay the player.
  if (!price || *price < 0) {
    engine().log().Write("ManagerChat: no price in the offer " +
                         saveChatInfo[static_cast<std::size_t>(idChat)]);
    return;
  }
  preferences::Preferences& prefs = engine().preferences();
  const int balance = ReadStoredInt(engine(), key, stored::kCount);
  // A balance equal to the price is enough: 20 against a price of 20 leaves 0.
  if (balance < *price) {
    engine().log().Write(std::string(message));
    return;
  }
  // The checks above keep the new balance between 0 and the old one; 50 with a price of 20 becomes
  // 30.
  prefs.SetInt(key, balance - *price);
  if (managerQuery) managerQuery->StartRoutine(managerQuery->RegBuyChat(idChat), "RegBuyChat");
}

}  // namespace tabuleiro::online
