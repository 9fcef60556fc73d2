#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ingame/LanguageDocument.h"
#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Engine;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

// Writes the texts of the game scene's panels in the player's language ("idLanguage") when the
// scene starts, from the language document "LanguageInGame", and offers the lookup to the other
// in-game components (round banner, result screen).
class ManagerLanguageInGame : public engine::Component {
 public:
  std::optional<LanguageDocument> xmldoc;  // none before LoadShapeXml
  std::string xmlativo = "LanguageInGame";
  engine::SceneObject* panelPauseMenu = nullptr;
  engine::SceneObject* panelLoopCase = nullptr;    // repetition offer
  engine::SceneObject* panelLoopDenied = nullptr;  // repetition refused
  engine::SceneObject* panelLoose = nullptr;       // the false-fire panel
  engine::SceneObject* panelWin = nullptr;
  engine::SceneObject* panelLose = nullptr;
  engine::SceneObject* panelDraw = nullptr;
  engine::SceneObject* panelLoadingMenu = nullptr;
  engine::SceneObject* panelAlreadyWon = nullptr;
  engine::SceneObject* panelAlreadyLost = nullptr;
  std::array<engine::SceneObject*, 2> levelCaptions{};  // what each card's level badge counts
  engine::SceneObject* panelConfirmRestart = nullptr;   // restart during a match?
  engine::SceneObject* panelConfirmExit = nullptr;      // leave during a match?
  engine::SceneObject* buttonLoop = nullptr;            // the end-the-match control of a repeated position

  void Start() override;

  // The text of `tag` in `idLanguage`; the empty text before the document is loaded. Missing
  // languages and keys fall back as LanguageDocument describes.
  std::string GetValue(std::string_view idLanguage, std::string_view tag) const;
  // The text of `tag` in the stored language.
  std::string Text(std::string_view tag) const;
  // The text of `tag` in the stored language for any part of a game scene: from the scene's
  // ManagerLanguageInGame, or from the document itself in a scene without one.
  static std::string TextIn(const engine::Engine& engine, std::string_view tag);
  // Reads the document named by xmlativo: "<xmlativo>.xml" in the data folder when that file
  // exists and is readable, otherwise the built-in document.
  void LoadShapeXml();

  void ChangePauseMenuLanguage();
  void CaseLoopLanguage();
  void CaseLoopDeniedLanguage();
  void LooseLanguage();
  void PanelEndLanguage();
  void panelLoadingMenuLanguage();
  void LanguageAlreadyWon();
  void LanguageAlreadyLost();

 private:
  // A Seca question panel: its title and text, and the answers "Yes" and "No".
  void WriteQuestion(const engine::SceneObject* question, std::string_view titleKey,
                     std::string_view textKey) const;
};

}  // namespace tabuleiro
