#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingame/LanguageDocument.h"
#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Button;
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro {

class ManagerMenu;
class ManagerMenuLanguage;

// In the menu scene: the introduction pages of a variant's tutorial, text and pictures page by
// page, from the variant's document ("Pia", "Seca", "Nuvi"), before the tutorial starts.
//
// Scene layout it relies on: panelTwo's child 0 (upper half) and child 1 (lower half) each hold
// "Text" and "Picture"; the lower half also "PlayGroup" with a button; panelOne holds "Text" and
// the play button "ButtonTutorialPlay". A button's label is its first text.
class ManagerLanguageTutorial : public engine::Component {
 public:
  engine::SceneObject* panelOne = nullptr;  // the closing page of Pia and Seca
  engine::SceneObject* panelTwo = nullptr;  // the page
  engine::Button* buttonNext = nullptr;
  engine::Button* buttonPrevious = nullptr;
  std::vector<std::string> imageSeca;  // two pictures per page; a page without one shows none
  std::vector<std::string> imagePia;
  std::vector<std::string> imageNuvi;
  std::vector<std::string> imageActive;
  std::optional<LanguageDocument> xmldoc;
  int index = 0;
  int totalDiv = 3;
  int tutorialId = 1;
  std::string xmlativo = "Seca";
  ManagerMenu* managerMenu = nullptr;
  ManagerMenuLanguage* managerMenuLanguage = nullptr;

  void InfoTutorial(int idTutorial);
  void Next();
  void Previous();
  void ShowInfo(int id);
  void LoadingTutorial();
  // The text `tag` of `idLanguage` in the loaded introduction document.
  std::string GetValue(std::string_view idLanguage, std::string_view tag) const;
  void LoadShapeXml();

 private:
  std::string Text(int number) const;
  void ShowPicture(engine::SceneObject* half, int picture);
  std::string PlayLabel() const;
};

}  // namespace tabuleiro
