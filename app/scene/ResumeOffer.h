#pragma once

#include <optional>

#include "app/scene/SavedMatch.h"
#include "platform/engine/Component.h"

namespace tabuleiro {
class ManagerMenu;
class ManagerMenuLanguage;
namespace engine {
class SceneObject;
}
}  // namespace tabuleiro

namespace tabuleiro::scene {

struct MenuScene;

// The menu's offer to go on with the match the game kept (SavedMatch), shown over the menu when it
// starts and such a match can be read: Yes stores that match's choice and loads it, where it goes
// on; No gives it up; the close control leaves it for later (the same choice started again still
// goes on with it).
class ResumeOffer : public engine::Component {
 public:
  // "PanelResume", over a dimmer: "Title", "Text", "ButtonResumeYes", "ButtonResumeNo" and the
  // close control of every question.
  engine::SceneObject* panel = nullptr;
  ManagerMenu* menu = nullptr;
  ManagerMenuLanguage* language = nullptr;

  void Start() override;
  void Yes();
  void No();
  void Close();

 private:
  std::optional<MatchState> kept_;
};

// Adds the offer and its panel to the menu scene, over everything else.
void AddResumeOffer(const MenuScene& scene);

}  // namespace tabuleiro::scene
