#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class CanvasInGame;

// The flow of a game scene around the match, on the scene object "ManagerGui": players' names,
// pictures and levels, whose turn it is, the pause menu (resume, restart, exit), the way back to
// the menu and the slide-in and slide-out of the Seca question panels. The match itself lives in
// Master.
//
// Scene layout it relies on: child 1 of placarBottom and of placarTop is that player's turn
// marker; every text below placarPlayerTwo (its six pit labels among them) is turned round for
// two players on one device.
class ManagerInGame : public engine::Component {
 public:
  engine::SceneObject* objBtnNext = nullptr;  // the tutorial's next-step button
  engine::SceneObject* panelLoadingMenu = nullptr;
  engine::SceneObject* placarPlayerTwo = nullptr;
  engine::SceneObject* panelPauseMenu = nullptr;
  engine::SceneObject* textLevel = nullptr;
  engine::SceneObject* textPontos = nullptr;
  engine::SceneObject* barPontos = nullptr;
  bool isPause = false;
  engine::SceneObject* CobaTb0 = nullptr;
  engine::SceneObject* panelMsMLoop = nullptr;
  float sizeX = 0;
  float sixeY = 0;
  float percentSize = 0;
  int level = 0;
  engine::SceneObject* placarBottom = nullptr;
  engine::SceneObject* placarTop = nullptr;
  engine::SceneObject* panelInfoplayerOne = nullptr;
  engine::SceneObject* panelInfoplayerTwo = nullptr;
  CanvasInGame* canvasInGame = nullptr;
  std::string photoMrNuvi = "pictures/MrNuvi.png";
  std::string photoNoUser = "pictures/NoUser.png";

  // Scene names: "Menu" is loaded on exit; when no scene of that name exists the game closes.
  static constexpr const char* kMenuScene = "Menu";

  void Awake() override;
  void Start() override;

  void ShowVez(int vez);
  void PauseMenu();
  void Resume();
  void Restart();
  void RestartOnline();
  void RestartTutorial();
  void MainMenu();
  void MainMenuOnline();
  void YesEndGame();
  void NoEndGame();
  void ClosePanelLoop();
  void NoEndGamePanelLose();
  void NoEndGamePanelWin();
  engine::Routine DelayClick();
  engine::Routine FindCoba();
  engine::Routine EnableBtnNext();
  void UpdateLevelPontos(int tipo);
  void InfoPlayersOffline();

 private:
  // Turns the second player's scoreboard to face the far side of the device (two on one device).
  void MirrorPlacarPlayerTwo();
  void LoadScene(const std::string& name);
  engine::Routine LoadSceneAfter(std::string name, double seconds);
};

}  // namespace tabuleiro
