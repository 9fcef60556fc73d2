/*
 * Fills the game scene's panels with words once, when the scene starts: the language document is
 * read first, then one writer per panel looks up its keys and puts the results into the panel's
 * named parts. Lookups go through Text, which reads the stored language on each call, and on to
 * GetValue. Panels already written keep their words until their writer runs again. TextIn offers
 * the same lookup to code that holds no pointer to this component.
 */
#include "ingame/ManagerLanguageInGame.h"

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/PanelLayout.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void ManagerLanguageInGame::Start() {
  engine().preferences().SetInt(keys::kOfflinePlay, 1);
  xmlativo = "LanguageInGame";
  // The writers below read from xmldoc, which this call fills; moved ahead of it, they would write
  // empty texts.
  LoadShapeXml();
  ChangePauseMenuLanguage();
  CaseLoopLanguage();
  CaseLoopDeniedLanguage();
  LooseLanguage();
  PanelEndLanguage();
  panelLoadingMenuLanguage();
  LanguageAlreadyWon();
  LanguageAlreadyLost();
  // The restart and exit questions share one body text, ConfirmLostText, and differ only in their
  // titles.
  WriteQuestion(panelConfirmRestart, "ConfirmRestartTitle", "ConfirmLostText");
  WriteQuestion(panelConfirmExit, "ConfirmExitTitle", "ConfirmLostText");
}

std::string ManagerLanguageInGame::GetValue(std::string_view idLanguage, std::string_view tag) const {
  return xmldoc ? xmldoc->GetValue(idLanguage, tag) : std::string();
}

std::string ManagerLanguageInGame::Text(std::string_view tag) const {
  return GetValue(engine().preferences().GetString(keys::kIdLanguage), tag);
}

std::string ManagerLanguageInGame::TextIn(const engine::Engine& engine, std::string_view tag) {
  // A component whose document is not loaded yet is passed over, so a caller that runs before
  // Start still gets its text from the path below.
  if (const auto* language = engine.FindComponent<ManagerLanguageInGame>(); language && language->xmldoc)
    return language->Text(tag);
  const std::string idLanguage =
      engine.services().preferences ? engine.services().preferences->GetString(keys::kIdLanguage) : "";
  // Nothing is kept on this path: each call loads the document again for a single lookup, which
  // suits an occasional text but not one per frame.
  return LanguageDocument::Load("LanguageInGame", engine.services().dataFolder, nullptr)
      .GetValue(idLanguage, tag);
}

// Uses xmlativo as it stands, so a different name must be set before the call; the new document
// replaces the old one whole.
void ManagerLanguageInGame::LoadShapeXml() {
  xmldoc = LanguageDocument::Load(xmlativo, engine().services().dataFolder, &engine().log());
}

void ManagerLanguageInGame::WriteQuestion(const engine::SceneObject* question, std::string_view titleKey,
                                          std::string_view textKey) const {
  SetPartText(question, panel::kTitle, Text(titleKey));
  SetPartText(question, panel::kText, Text(textKey));
  SetPartText(question, panel::kButtonYes, Text("Yes"));
  SetPartText(question, panel::kButtonNo, Text("No"));
}

void ManagerLanguageInGame::ChangePauseMenuLanguage() {
  SetPartText(panelPauseMenu, panel::kTitle, Text("Paused"));
  SetPartText(panelPauseMenu, "LevelLabel", Text("YourLevel"));
  SetPartText(panelPauseMenu, "PointsLabel", Text("PointsToNextLevel"));
  // Against the computer its card's badge is the computer's level; two on one device, each
  // player's own; online (against a bot too, who must pass for a person) the opponent's.
  const bool computer = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) == 0 ||
                        ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) != 0;
  SetText(levelCaptions[0], Text("YourLevel"));
  // The online test comes first and outranks the stored opponent: online with kNumPlayer 0 still
  // gives "OpponentLevel". Offline, 0 or a nonzero tutorial value gives "ComputerLevel", and the
  // rest give "YourLevel".
  SetText(levelCaptions[1], Text(Master::multiplayerstatic ? "OpponentLevel"
                                 : computer                ? "ComputerLevel"
                                                           : "YourLevel"));
  SetPartText(panelPauseMenu, panel::kButtonResume, Text("Resume"));
  SetPartText(panelPauseMenu, panel::kButtonRestart, Text("Restart"));
  SetPartText(panelPauseMenu, panel::kButtonExit, Text("Exit"));
}

void ManagerLanguageInGame::CaseLoopLanguage() {
  WriteQuestion(panelLoopCase, "LoopCaseTitle", "LoopCaseText");
  SetText(buttonLoop, Text("EndMatch"));
}

void ManagerLanguageInGame::CaseLoopDeniedLanguage() {
  // The refusal reuses the offer's title key, so editing LoopCaseTitle in the document changes
  // both panels.
  SetPartText(panelLoopDenied, panel::kTitle, Text("LoopCaseTitle"));
  SetPartText(panelLoopDenied, panel::kText, Text("LoopDiniedText"));
  SetPartText(panelLoopDenied, panel::kButtonContinue, Text("Continue"));
}

void ManagerLanguageInGame::LooseLanguage() {
  SetPartText(panelLoose, panel::kTitle, Text("LooseTitle"));
  SetPartText(panelLoose, panel::kText, Text("LooseText"));
  SetPartText(panelLoose, panel::kButtonContinue, Text("Continue"));
}

void ManagerLanguageInGame::PanelEndLanguage() {
  const std::pair<engine::SceneObject*, std::string_view> captions[] = {
      {panelWin, "Win"}, {panelLose, "Lose"}, {panelDraw, "Draw"}};
  // The three result panels differ only in their caption key; a button text added here reaches
  // them all.
  for (const auto& [resultPanel, key] : captions) {
    SetPartText(resultPanel, panel::kCaption, Text(key));
    SetPartText(resultPanel, panel::kButtonRestart, Text("Restart"));
    SetPartText(resultPanel, panel::kButtonExit, Text("Exit"));
    SetPartText(resultPanel, panel::kButtonShare, Text("Share"));
  }
}

void ManagerLanguageInGame::panelLoadingMenuLanguage() {
  // Only the first word is translated: if the document gives "Carregando", the panel reads
  // "Carregando Menu...".
  SetText(panelLoadingMenu, Text("Loading") + " Menu...");
}

void ManagerLanguageInGame::LanguageAlreadyWon() {
  WriteQuestion(panelAlreadyWon, "AlreadyDecidedGameTitle", "AlreadyWonText");
}

void ManagerLanguageInGame::LanguageAlreadyLost() {
  WriteQuestion(panelAlreadyLost, "AlreadyDecidedGameTitle", "AlreadyLostText");
}

}  // namespace tabuleiro
