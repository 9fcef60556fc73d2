#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class ManagerMenuLanguage;

// The controller of the menu scene "Menu": opens and closes the menus, records the way back,
// takes the choices of variant, opponent, level and bet into the preference store, shows the
// profile and rank screens, and loads the game scene "Game" or the tutorial scene "Tutorial".
//
// Scene layout it relies on: panelMenus holds the menus as children named "Menu" + number, and
// each menu its sub-panels named "Sub" + number; panelMainMenu holds the button groups "Group0"
// and "Group1", the counters "Moeda" and "Sementes". The parts of the versus panel (sub-panel 3
// of menu 1), the profile and the rank screen are named in ManagerMenu.cpp.
class ManagerMenu : public engine::Component {
 public:
  static constexpr const char* kGameScene = "Game";
  static constexpr const char* kTutorialScene = "Tutorial";
  static constexpr const char* kMenuScene = "Menu";
  // Menu numbers.
  static constexpr int kMenuOnline = 0, kMenuOffline = 1, kMenuRank = 2, kMenuProfile = 3, kMenuTutorial = 4,
                       kMenuSettings = 5, kMenuInfoTutorial = 8;

  bool checkPeltoNew = false;  // the start asks the news post component for a new post
  std::string PhotoNoUser = "pictures/NoUser.png";
  std::string mrNuviPhoto = "pictures/MrNuvi.png";
  engine::SceneObject* panelCabecalho = nullptr;
  engine::SceneObject* objButtonBackCabecalho = nullptr;
  engine::SceneObject* txtInfoPanelAtual = nullptr;
  engine::SceneObject* panelMainMenu = nullptr;
  engine::SceneObject* panelMenus = nullptr;
  engine::SceneObject* panelMainRank = nullptr;    // children "Page0".."Page2", each "List0" and "List1"
  engine::SceneObject* panelBottomRank = nullptr;  // its children: the two list tabs
  engine::SceneObject* panelTopRank = nullptr;     // its children: the three variant tabs
  engine::SceneObject* panelProfile = nullptr;
  engine::SceneObject* panelNickName = nullptr;
  engine::SceneObject* panelLoading = nullptr;
  std::vector<engine::SceneObject*> panelBottomOnline;
  std::vector<engine::SceneObject*> panelBottomOffline;
  std::vector<engine::SceneObject*> textRoles;
  std::vector<engine::SceneObject*> textNumPlayer;
  std::vector<engine::SceneObject*> textDificulty;
  std::vector<engine::SceneObject*> buttonPlayOne;
  std::vector<engine::SceneObject*> buttonPlayTwo;
  ManagerMenuLanguage* managerMenuLanguage = nullptr;
  int saveMenu = -1;
  int saveSubMenu = -1;
  int rolesactive = 0;
  int id = 0;
  engine::SceneObject* MoedaCabecalhoText = nullptr;

  void Start() override;
  void OnApplicationQuit() override;

  void UpdateInfoMainMenu();
  void OpenMenu();
  void CloseMenu();
  void ShowMenu(int idMenu);
  void ShowHideMenus(int indexMenu);
  void DisableButtonTopMenu();
  void SaveBack(std::string_view menuAndSubMenu);
  void GoBack();
  void ResetSaveBack();
  void ChooseRolesOffline(int idMode);
  void ChooseNumPlayer(int numberPlayer);
  void ChooseLevel(int numLevel);
  void PlayOffline();
  void PlayForAtalhoOne();
  void PlayForAtalhoTwo();
  void ShowRank(int idRoles);
  void ShowAllOrFriends(int panelShow);
  void ManagerProfile(int roles);
  void LoadTutorial(int tipo);
  void ShowInfoTutorial(int unused);
  void CloseInfoTutorial();
  void ShowCredits();
  void ShowInfo();
  void infoFacebook();
  static void DesableChild(engine::SceneObject* parent);
  void AtivePanelNickName();
  void LoadMainMenu();
  void LoadGame();

  // --- The online set-up (ManagerMenuOnline.cpp): variant, stake, opponent, the waiting screen.
  // The search of a random opponent; the scene sets it.
  std::function<void()> startRandomSearch;
  std::function<void()> stopSearch;
  void ChooseRoles(int idMode);
  void EscolherAposta(int aposta);
  void ChooseVsFriend();
  void ChooseVsWorld();
  void WaitSecundPlayer();
  // The waiting screen of a challenge sent or accepted.
  void WaitFriend();
  void PlayAtalhoOnline();
  void TouchToPlay();
  void CloseAllMenuOnline();
  // The waiting screen's cancel: the search stops and the choice of opponent shows again.
  void CancelWaiting();
  // The bars that repeat the last online choice: children 0 the variant, 1 the stake, 2 the
  // opponent, 3 the play button.
  void FillOnlineShortcut();

  // A sub-panel of a menu; nullptr when the scene has none.
  engine::SceneObject* Menu(int index) const;
  engine::SceneObject* SubPanel(int menu, int subPanel) const;

 private:
  void SetMainButtonsUsable(bool usable);
  void FillOfflineShortcut();
  void FillPlayerCards();
  std::string MenuText(std::string_view key) const;
  std::string JoinedTitle(std::string_view key) const;
  engine::Routine AfterOpenMenu();
  engine::Routine AfterCloseMenu();
  engine::Routine LoadGameInBackground();
  engine::Routine LoadTutorialAfter(double seconds);
};

}  // namespace tabuleiro
