#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

class ManagerMenuLanguage;

// The menu's screens of the player's identity and friends: the buttons that depend on the social
// login, the profile card, the list of friends who play (picture, online dot, name, level), the
// list of friends to invite, and the message and success panels.
class CanvasManager : public engine::Component {
 public:
  static constexpr int kPictureLoaders = 5;
  static constexpr int kInvitePictureLoaders = 15;

  std::vector<engine::SceneObject*> LoginButtons;   // shown only when logged out
  std::vector<engine::SceneObject*> LogoutButtons;  // shown only when logged in
  // The list of friends who play; child 0 is the row template (hidden). A row's child 0 is the
  // picture, 1 the online dot, 3 the name, 4 the level.
  engine::SceneObject* panelParentPlayers = nullptr;
  engine::Template playerRow;
  engine::SceneObject* PerfilPlayer = nullptr;  // child 0 picture, child 1 name
  nlohmann::json playerss = nlohmann::json::array();
  // The list of friends to invite; child 0 is the row template (hidden). A row's child 0 is the
  // full name, 1 the picture. The list's height grows by `addIndex` per row, from `index`.
  engine::SceneObject* panelParentFriends = nullptr;
  engine::Template friendRow;
  float index = 0;
  float addIndex = 0;
  nlohmann::json friendss = nlohmann::json::array();
  // The opponent's card on the online waiting screen ("Foto" with its "Level" badge, "Nome"), and
  // the cover over it until the opponent is known.
  engine::SceneObject* panelInfoplayerTwo = nullptr;
  engine::SceneObject* picAdversCover = nullptr;
  engine::SceneObject* Psucesso = nullptr;             // the success panel
  engine::SceneObject* Pmessage = nullptr;             // the message panel; child 1 is its text
  ManagerMenuLanguage* managerMenuLanguage = nullptr;  // the menu's texts
  bool todosnalista = false;
  int count = 0;
  std::string idfbplayers;

  void SetLogged(bool logged);
  void UsePlayersForChallenge(const nlohmann::json& players);
  void putLevels(const std::string& levels);
  void putOnlines(const std::string& onlines);
  // The profile card's name and, once the player's social picture exists, the picture.
  void UpdateInfoPlayer();
  // The opponent's card: `foto1` (the default avatar without one), "nameAdvers", "LevelAdversario";
  // the cover goes.
  void UpdateInfoAdversa(const std::optional<std::string>& foto1);
  // The friend rows, template excepted.
  std::vector<engine::SceneObject*> FriendRows() const;
  void UseFriendsForInvite(const nlohmann::json& friends);
  // The invite list's rows, template excepted.
  std::vector<engine::SceneObject*> InviteRows() const;
  void ShowMessage(const std::string& message);
  void ShowSuccess();

 private:
  engine::Routine LoadPictures(int loader);
  engine::Routine LoadInvitePictures(int loader);
  // Loader `loader` of `loaders`: the pictures of entries loader, loader + loaders, ... on the
  // child `pictureChild` of each one's row (named after its "id") below `parent`; `loaded` counts
  // those that came.
  engine::Routine LoadRowPictures(nlohmann::json entries, int loader, int loaders,
                                  engine::SceneObject* parent, int pictureChild, int& loaded);
  engine::Routine WaitForOwnPicture();
};

}  // namespace tabuleiro
