#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ingame/LanguageDocument.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::engine {
class InputField;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// The menu's texts in the player's language: the language document "MenuLanguage", the language
// kept in "idLanguage", and the texts of the menu's fixed panels rewritten when it changes. The
// texts it writes are the ones marked with a LocalizedText below its panels.
class ManagerMenuLanguage : public engine::Component {
 public:
  // A language as stored in "idLanguage" and its number (the index of its button).
  struct Language {
    std::string_view name;
    int number;
  };
  static constexpr std::array<std::string_view, 4> kLanguages = {"English", "Portugues", "Francais",
                                                                 "Kriolu"};
  // The stored name and number of `value`; "Kriolu" (3) for any value not listed.
  static Language LanguageOf(std::string_view value);

  engine::SceneObject* panelMainMenu = nullptr;
  engine::SceneObject* panelSettings = nullptr;
  engine::SceneObject* panelMenus = nullptr;
  engine::SceneObject* panelTutorial = nullptr;  // menu 4
  engine::SceneObject* panelLanguage = nullptr;
  engine::SceneObject* panelConvite = nullptr;
  engine::SceneObject* panelConviteRejeitado = nullptr;
  engine::SceneObject* panelNoNetwork = nullptr;
  engine::SceneObject* panelNickName = nullptr;
  engine::SceneObject* panelNoFBRanking = nullptr;
  engine::SceneObject* panelNoFBToPlay = nullptr;
  engine::SceneObject* panelSuccess = nullptr;
  engine::SceneObject* panelUpdate = nullptr;
  engine::InputField* placeHolder = nullptr;  // the nickname field
  // The four language buttons by language number, and the looks of the selected one and the others.
  std::array<engine::Image*, 4> languageButtons{};
  engine::Color buttonActive;
  engine::Color buttonDisabled;
  // The settings' entry that opens the language choice; it names the chosen language.
  engine::SceneObject* settingsLanguageButton = nullptr;
  std::optional<LanguageDocument> xmldoc;
  std::string xmlativo = "MenuLanguage";

  void Start() override;

  // The text `tag` of language `idLanguage`, from the document loaded afresh.
  std::string GetValue(std::string_view idLanguage, std::string_view tag);
  // Part `id` of `text` split at "-"; empty when there is no such part.
  static std::string Splitdados(std::string_view text, int id);
  std::string getPath(std::string_view fileName) const;
  void ChangeLanguage(std::string_view idLanguage);
  void ShowPanelLanguage();
  void PanelOnlineLanguage();
  void PanelOfflineLanguage();
  void TutorialLanguage();
  void ChangeNickLanguagem();
  // Rewrites every marked text below `panel` in the stored language.
  void RewriteTexts(const engine::SceneObject* panel);
  // The text `tag` in the stored language, from the loaded document.
  std::string Text(std::string_view tag) const;

 private:
  void LoadShapeXml();
  engine::SceneObject* Menu(int index) const;
};

}  // namespace tabuleiro
